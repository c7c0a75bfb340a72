// Does: the widget kit every screen is built from: the palette and metrics, and static
//   factories that return ready-styled widgets (labels, buttons of every kind with their lips,
//   pills, tags, photos, chips, tiles, tongues, gauges, bars, HUD panels, alert dots, frosted
//   glass, safe roots) with the named metadata their setters and callers read.
// Does not: keep state beyond `fake_insets` and the shared glass program; place what it makes
//   (only safe_root, full_layer and alert attach to the widget given); play sounds (the sound
//   service gives every pressable widget its click as it enters the tree).
// Needs: the main thread. Fonts come from Art::instance() when it has started, else the
//   interface's default font. Tests that set fake_insets put it back to zero.
//
// Index:
//   palette and metrics ........ WHITE ... PAD
//   safe area .................. insets, safe_root, full_layer, fake_insets
//   surfaces ................... glass, glass_panel, card_style, hud_style, hud_panel,
//                                hud_inset, photo, set_photo, spacer
//   text ....................... label, title, caps, upper, tag
//   buttons .................... button, _style_button, action, chip, chip_button, tile,
//                                set_tile_kind, set_tile_sub, raised, raised_secondary, lip
//   read-outs .................. pill, set_pill, bar, stat, set_stat_name, set_stat, gauge,
//                                set_gauge
//   attention marks ............ alert, tongue, set_tongue, draw_mark
//   icons ...................... icon, set_icon_color
//   services' looks ............ dress_transition
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_material.h"
#include "engine/canvas/style_box.h"
#include "engine/text/font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/progress_bar.h"

namespace eng {
class DrawList;
class UiRoot;
}  // namespace eng

namespace glim {

class Transition;

class UI {
 public:
  UI() = delete;

  // --- palette (RGBA, channels 0 to 1) -------------------------------------------------
  static constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr glm::vec4 SOFT{1.0f, 1.0f, 1.0f, 0.72f};
  static constexpr glm::vec4 FAINT{1.0f, 1.0f, 1.0f, 0.5f};
  static constexpr glm::vec4 ACCENT{0.66f, 0.88f, 0.58f, 1.0f};
  static constexpr glm::vec4 GOLD{1.0f, 0.84f, 0.45f, 1.0f};
  static constexpr glm::vec4 DANGER{1.0f, 0.6f, 0.55f, 1.0f};
  static constexpr glm::vec4 LEAF{0.62f, 0.85f, 0.47f, 1.0f};
  static constexpr glm::vec4 LEAF_LIP{0.24f, 0.43f, 0.16f, 1.0f};
  static constexpr glm::vec4 LEAF_INK{0.05f, 0.12f, 0.04f, 1.0f};
  static constexpr glm::vec4 FACE{1.0f, 0.98f, 0.9f, 0.1f};
  static constexpr glm::vec4 LIP_DARK{0.0f, 0.0f, 0.0f, 0.38f};
  static constexpr glm::vec4 HUD_BG{0.055f, 0.07f, 0.05f, 0.8f};
  static constexpr glm::vec4 WARN{1.0f, 0.68f, 0.3f, 1.0f};
  static constexpr glm::vec4 BAD{1.0f, 0.42f, 0.36f, 1.0f};
  // --- metrics (interface pixels) ---
  static constexpr float LIP = 6.0f;
  static constexpr float SOFT_LIP = 3.0f;
  static constexpr float PAD = 32.0f;

  static constexpr glm::vec4 GLASS_TINT{0.05f, 0.07f, 0.06f, 0.45f};
  static constexpr const char* GLASS_SHADER = "shaders/glass_ui";
  // How strongly a glass surface blurs what lies behind it until its caller says otherwise.
  static constexpr float GLASS_BLUR = 3.0f;

  // Colour helpers: alpha replaced; each of r, g, b moved the fraction f toward 1; each
  // multiplied by 1 - f. Alpha is kept by the last two.
  static glm::vec4 at_alpha(glm::vec4 c, float a) { return {c.r, c.g, c.b, a}; }
  static glm::vec4 lightened(glm::vec4 c, float f);
  static glm::vec4 darkened(glm::vec4 c, float f);

  // The three interface weights (Art's once it started, else the default font).
  static std::shared_ptr<eng::Font> font_regular();
  static std::shared_ptr<eng::Font> font_semibold();
  static std::shared_ptr<eng::Font> font_bold();

  // --- safe area -----------------------------------------------------------------------
  // Left, top, right, bottom. While any is non-zero, insets() returns it on every platform.
  static eng::Sides fake_insets;
  // The safe-area insets of a view in its own units: fake_insets when set, zeros off the
  // phones, else the display's safe area scaled from window pixels to units.
  static eng::Sides insets(const eng::UiRoot* view);
  // Adds to `parent` a child that fills it inside the safe area and lets taps through; it
  // follows the view's size while on screen. Null (and a log line) without a parent.
  static eng::Control* safe_root(eng::Control* parent);
  // Adds to `parent` a named child that fills it edge to edge (no safe area); by default it
  // lets taps through. Null (and a log line) without a parent.
  static eng::Control* full_layer(eng::Control* parent, const char* name,
                                  eng::MouseFilter filter = eng::MouseFilter::Ignore);

  // --- surfaces --------------------------------------------------------------------------
  // Frosted glass on a panel: white box, 2 px grey rim, the glass program with `tint`.
  // Callers may then set "blur" on the panel's material.
  static void glass(eng::PanelContainer* panel, float radius = 36.0f, glm::vec4 tint = GLASS_TINT,
                    float pad = 28.0f);
  static std::unique_ptr<eng::PanelContainer> glass_panel(float radius = 36.0f,
                                                          glm::vec4 tint = GLASS_TINT,
                                                          float pad = 28.0f);
  // Sets a glass surface's blur strength (1.5 and 5.0 in use).
  static void set_blur(eng::PanelContainer* glass, float blur);
  static eng::StyleBox card_style(float radius = 30.0f, float margin = 30.0f);
  static eng::StyleBox hud_style(float radius = 18.0f, float margin = 14.0f, bool border = true);
  static std::unique_ptr<eng::PanelContainer> hud_panel(float radius = 18.0f, float margin = 14.0f,
                                                        bool border = true);
  static std::unique_ptr<eng::PanelContainer> hud_inset();
  // A grey frame of minimum size `size` that clips its picture to its rounded shape; child 0
  // is the picture (covering the frame, or whole and centred when `fit`). An empty
  // reference leaves the grey frame.
  static std::unique_ptr<eng::PanelContainer> photo(const eng::TexRef& picture, glm::vec2 size,
                                                    float radius = 28.0f, bool fit = false);
  // Puts another picture into a frame made by photo().
  static void set_photo(eng::Control* frame, const eng::TexRef& picture);
  static std::unique_ptr<eng::Control> spacer();

  // --- text ------------------------------------------------------------------------------
  enum class Align { Left, Center, Right };
  static std::unique_ptr<eng::Label> label(const std::string& text, float size = 26.0f,
                                           glm::vec4 color = WHITE, Align align = Align::Center,
                                           bool shadow = true, bool bold = false);
  static std::unique_ptr<eng::Label> title(const std::string& text, float size = 44.0f);
  static std::unique_ptr<eng::Label> caps(const std::string& text, float size = 17.0f,
                                          glm::vec4 color = LEAF);
  // Upper case; in Turkish the dotted i becomes the dotted capital.
  static std::string upper(std::string_view text);
  static std::unique_ptr<eng::PanelContainer> tag(const std::string& text, glm::vec4 color);

  // --- buttons ---------------------------------------------------------------------------
  static std::unique_ptr<eng::Button> button(const std::string& text,
                                             std::string_view kind = "glass", float size = 26.0f,
                                             glm::vec2 min_size = {0.0f, 88.0f},
                                             std::string_view icon = "");
  // Styles a button by kind ("primary"/"accent" raised green; "glass", "selected", "danger"
  // flat; anything else as "glass") and returns the colour its text and icons take.
  static glm::vec4 _style_button(eng::Button* b, std::string_view kind, float radius,
                                 float pad_x = 28.0f);
  static std::unique_ptr<eng::VBoxContainer> action(std::string_view icon, const std::string& text,
                                                    std::string_view kind = "glass");
  static std::unique_ptr<eng::Button> chip(std::string_view icon, const std::string& text);
  static std::unique_ptr<eng::Button> chip_button(std::string_view icon, const std::string& text,
                                                  std::string_view tint = "", float height = 52.0f);
  static std::unique_ptr<eng::Button> tile(std::string_view icon, const std::string& title,
                                           const std::string& sub = "",
                                           std::string_view kind = "glass", float width = 158.0f);
  static void set_tile_kind(eng::Button* tile, std::string_view kind);
  static void set_tile_sub(eng::Button* tile, const std::string& text);
  // The raised styles: the face stands on a lip `depth` px deep and sinks onto it while
  // pressed; `content` (laid over the whole button) sinks with it.
  static void raised(eng::Button* b, float radius = 22.0f, glm::vec2 pad = {24.0f, 10.0f},
                     eng::Control* content = nullptr, float depth = LIP);
  static void raised_secondary(eng::Button* b, float radius = 18.0f, glm::vec2 pad = {18.0f, 10.0f},
                               eng::Control* content = nullptr, float depth = SOFT_LIP);
  // Gives a box its lip for the up or the down state.
  static void lip(eng::StyleBox& box, bool down, glm::vec4 color, float depth = LIP);

  // --- read-outs -------------------------------------------------------------------------
  static std::unique_ptr<eng::PanelContainer> pill(std::string_view icon, const std::string& text,
                                                   float size = 24.0f);
  // Sets the label named by the widget's metadata "label" (a pill, or a chip button with text).
  static void set_pill(eng::Control* widget, const std::string& text);
  static std::unique_ptr<eng::ProgressBar> bar(glm::vec4 color);
  static std::unique_ptr<eng::VBoxContainer> stat(const std::string& name, glm::vec4 color);
  static void set_stat_name(eng::Control* stat, const std::string& name);
  // The bar to v, the value text to v rounded to a whole percent.
  static void set_stat(eng::Control* stat, float v);
  static std::unique_ptr<eng::VBoxContainer> gauge(const std::string& name, glm::vec4 color,
                                                   float width = 0.0f);
  static void set_gauge(eng::Control* gauge, float fill, const std::string& text,
                        bool warn = false);

  // --- attention marks -------------------------------------------------------------------
  // Puts a 26 x 26 dot named "Alert" on the widget's top-right corner, or takes it off.
  static void alert(eng::Control* widget, bool on, glm::vec4 color = WARN);
  static std::unique_ptr<eng::PanelContainer> tongue();
  static void set_tongue(eng::Control* tongue, const std::string& title, const std::string& text,
                         glm::vec4 color = WARN, float text_w = 660.0f);
  // The round exclamation mark of the alert dot and the tongue.
  static void draw_mark(eng::DrawList& dl, glm::vec2 c, float r, glm::vec4 color);

  // --- icons -----------------------------------------------------------------------------
  // A square line icon of the given name that lets taps through, and its recolouring.
  static std::unique_ptr<eng::Control> icon(std::string_view name, float size,
                                            glm::vec4 color = WHITE);
  static void set_icon_color(eng::Control* icon, glm::vec4 color);

  // Gives the scene transition its turning leaf and its caption in the kit's look.
  static void dress_transition(Transition& t);

  // The shared glass program (made on first use, kept for the run).
  static const std::shared_ptr<eng::CanvasMaterial>& _glass_program();
};

}  // namespace glim
