// Does: the field journal's own pieces, shared by its two source files: measures, the
//   handwriting labels, the paper pages, the sticker slot of the left page, the entry of the
//   right page and the drawing of the binding, the ring and the cover.
// Does not: open the journal (Panels::notebook does) or change the game.
// Needs: the main thread; Art::instance() for stickers and photos (none: silhouettes and
//   empty frames), Loc::global() for texts.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_material.h"
#include "engine/text/font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/texture_rect.h"

namespace glim::journal {

inline constexpr const char* SILHOUETTE_SHADER = "shaders/silhouette";
inline constexpr glm::vec2 SLOT{134.0f, 150.0f};
inline constexpr glm::vec2 STICKER_AREA{124.0f, 108.0f};
inline constexpr glm::vec2 BIG_STICKER{170.0f, 150.0f};
inline constexpr float GUTTER_W = 88.0f;
// The cover reaches 16 px beyond the pages left and right, 14 above and 18 below.
inline constexpr glm::vec2 COVER_OUT{16.0f, 14.0f};
inline constexpr glm::vec2 BOOK_WITH_COVER{620.0f * 2 + 32.0f, 590.0f + 32.0f};
// The right page's column: the page less its margins.
inline constexpr float ENTRY_W = 620.0f - 56.0f - 30.0f;
inline constexpr float ENTRY_H = 590.0f - 22.0f - 14.0f;

std::string tr(std::string_view key);
// Places a control by its top-left corner and size inside a parent that does not lay out.
void place_at(eng::Control* c, glm::vec2 pos, glm::vec2 size);
const std::shared_ptr<eng::CanvasMaterial>& silhouette_material();
// The letters' handwriting (Panels::_hand).
std::unique_ptr<eng::Label> hand(const std::string& text, float size, glm::vec4 color,
                                 float weight = 500.0f);

struct PaperPage {
  eng::PanelContainer* panel = nullptr;
  eng::VBoxContainer* column = nullptr;
};
// A page of the letters' paper, without shadow and folds, clipping what would leave it.
PaperPage paper_page(eng::Control* parent, eng::Sides margins, float separation);

void draw_gutter(eng::DrawList& dl, glm::vec2 size);
void draw_ring(eng::DrawList& dl);
void draw_cover(eng::DrawList& dl, glm::vec2 size);
// How much the book is scaled to fit a safe area of this size (at most 1).
float fit_scale(glm::vec2 safe);

// One species on the left page: its sticker (a silhouette while not found), name, stage
// pips and the red selection loop. A sticker rendered late is placed when it arrives.
class NbSlot : public eng::Button {
 public:
  NbSlot(std::string type, bool known, std::vector<bool> seen);
  const std::string& type() const { return _type; }
  bool known() const { return _known; }
  bool placed() const { return _placed; }
  void set_selected(bool on);

 private:
  void _place(const eng::TexRef& tex, bool pop);
  std::string _type;
  bool _known;
  std::vector<bool> _seen;
  bool _placed = false;
  eng::TextureRect* _sticker = nullptr;
  eng::Label* _mark = nullptr;
  eng::Control* _ring = nullptr;
};

// Clears the right page's column and writes the entry of `type` into it, laid out smaller
// when the language's texts would not fit the page.
void fill_entry(eng::VBoxContainer* column, const std::string& type);
// The text scale the entry was last written at (1 = full size).
float entry_scale(eng::VBoxContainer* column);

}  // namespace glim::journal
