// Does: the art studio's first slice: the three interface fonts (one variable font at weights
//   500, 600 and 700, following the current language through Loc), the interface's default
//   font, and the photo queries with their ready signals.
// Does not: render photos, stickers or atlases yet: every photo query answers "none" (an empty
//   texture reference) and the ready signals have not fired, so cards show their empty frames.
//   The CJK subsets stand behind the Latin font until Loc fits the fonts to its language.
// Needs: the main thread; one Art for the run (main creates it after Loc and calls start);
//   tests build their own and it registers itself as Art::instance() while it lives.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/canvas/canvas_image.h"
#include "engine/core/signal.h"
#include "engine/text/font.h"
#include "services/loc.h"

namespace glim {

class Art : public LocFonts, public eng::Trackable {
 public:
  // The variable interface font with a weight axis.
  static constexpr const char* UI_FONT = "assets/fonts/OpenSans.ttf";
  static constexpr float WEIGHT_REGULAR = 500.0f;  // regular is 500, not 400
  static constexpr float WEIGHT_SEMIBOLD = 600.0f;
  static constexpr float WEIGHT_BOLD = 700.0f;
  static constexpr float DEFAULT_FONT_SIZE = 26.0f;

  Art();
  ~Art() override;
  Art(const Art&) = delete;
  Art& operator=(const Art&) = delete;

  // The running studio, or null.
  static Art* instance();

  // Builds the three fonts, makes the regular one the interface's default font and lets
  // `loc` fit them to its language (loc may be null: the Latin font stays). False, with one
  // log line, when the font file cannot be read; the interface then keeps the engine default.
  [[nodiscard]] bool start(Loc* loc);

  // Null until start() succeeded.
  std::shared_ptr<eng::Font> font_regular, font_semibold, font_bold;

  // Photos by photo key ("ladybug", "butterfly/larva"). Empty until the studio renders.
  std::unordered_map<std::string, eng::TexRef> photos;
  bool ready_done = false;   // every adult photo exists
  bool stages_done = false;  // every stage photo exists
  eng::Signal<> photos_ready;
  eng::Signal<> stages_ready;

  // Decor and desk-prop photos ("gazania", "desk:gnome") and species stickers.
  std::unordered_map<std::string, eng::TexRef> decor_photos;
  std::unordered_map<std::string, eng::TexRef> stickers;
  bool decor_done = false;
  eng::Signal<> decor_ready;
  eng::Signal<std::string> sticker_ready;

  // For a stage other than "adult" the stage photo once it exists, else the adult photo;
  // an empty reference while there is none.
  eng::TexRef photo(std::string_view type, std::string_view stage = "adult") const;
  // An empty reference for a key without a picture.
  eng::TexRef decor_photo(std::string_view key) const;
  eng::TexRef sticker(std::string_view type) const;

  // --- LocFonts: how Loc fits the fonts to a language ---
  bool fonts_ready() const override { return font_regular != nullptr; }
  std::string ui_font() const override { return UI_FONT; }
  void set_fonts(const std::string& base, const std::vector<std::string>& fallbacks) override;
  void set_text_locale(const std::string& code) override;

 private:
  std::vector<std::shared_ptr<eng::Font>> _fonts() const;
};

}  // namespace glim
