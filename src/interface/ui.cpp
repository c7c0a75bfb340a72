// The kit's palette helpers, fonts, safe area, surfaces and text factories.
#include "interface/ui.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "art/art.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/text/case_map.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_text.h"
#include "services/loc.h"

namespace glim {

// All four sides start at zero, which insets() takes to mean that no fake value is set.
eng::Sides UI::fake_insets;

// Each channel covers the fraction f of its distance to 1, so f = 0 changes nothing and f = 1
// gives white. For example, 0.6 with f = 0.5 becomes 0.6 + 0.4 * 0.5 = 0.8. Nothing is clamped, so
// f has to stay between 0 and 1.
glm::vec4 UI::lightened(glm::vec4 c, float f) {
  return {c.r + (1.0f - c.r) * f, c.g + (1.0f - c.g) * f, c.b + (1.0f - c.b) * f, c.a};
}

// Scales toward black: 0.8 with f = 0.25 becomes 0.6. As in lightened(), f is not clamped.
glm::vec4 UI::darkened(glm::vec4 c, float f) {
  return {c.r * (1.0f - f), c.g * (1.0f - f), c.b * (1.0f - f), c.a};
}

// --- fonts ---------------------------------------------------------------------------------

std::shared_ptr<eng::Font> UI::font_regular() {
  // Both the instance and its font are checked, because either may be null. The lookup runs on
  // every call, so a widget built before Art has its fonts is given the default one, and nothing
  // here changes it later.
  Art* art = Art::instance();
  return art && art->font_regular ? art->font_regular : eng::ui_default_font();
}

std::shared_ptr<eng::Font> UI::font_semibold() {
  Art* art = Art::instance();
  return art && art->font_semibold ? art->font_semibold : eng::ui_default_font();
}

std::shared_ptr<eng::Font> UI::font_bold() {
  Art* art = Art::instance();
  return art && art->font_bold ? art->font_bold : eng::ui_default_font();
}

// --- safe area -----------------------------------------------------------------------------

eng::Sides UI::insets(const eng::UiRoot* view) {
  // This test comes before the null check, so fake insets work even without a view. One non-zero
  // side is enough for all four to be returned, zeros included.
  if (fake_insets.left != 0 || fake_insets.top != 0 || fake_insets.right != 0 ||
      fake_insets.bottom != 0)
    return fake_insets;
  if (!view || !eng::is_mobile()) return {};
  // The view converts the display's safe area (window pixels) to its units; a window or
  // safe area without width gives zeros there.
  return view->safe_area();
}

namespace {

// Relies on the anchors 0, 0, 1, 1 that safe_root() sets: offsets then count from the parent's
// edges, so right and bottom must be negative to move inward. Insets of 0, 47, 0, 34 give offsets
// 0, 47, 0, -34.
void apply_insets(eng::Control* root) {
  const eng::Sides s = UI::insets(root->ui_root());
  root->set_offsets(s.left, s.top, -s.right, -s.bottom);
}

}  // namespace

// The returned pointer is only for further setup; the layer belongs to the parent it was added to.
eng::Control* UI::full_layer(eng::Control* parent, const char* name, eng::MouseFilter filter) {
  REFUSE_IF(!parent, nullptr, "no parent for the layer");
  auto* c = parent->add<eng::Control>();
  c->set_name(name);
  c->set_anchors_preset(eng::LayoutPreset::FullRect);
  c->set_mouse_filter(filter);
  return c;
}

eng::Control* UI::safe_root(eng::Control* parent) {
  REFUSE_IF(!parent, nullptr, "no parent for the safe root");
  auto* root = parent->add<eng::Control>();
  root->set_name("SafeRoot");
  root->set_mouse_filter(eng::MouseFilter::Ignore);
  root->set_anchors(0, 0, 1, 1);
  apply_insets(root);
  // Follow the view's size while on screen: listen from entering the screen to leaving it.
  eng::Weak<eng::Control> self(root);
  // Holds the view being listened to and the connection's id, or null and 0 while there is none.
  // It is shared because both handlers below capture by value and must still see each other's
  // changes.
  auto listening = std::make_shared<std::pair<eng::UiRoot*, int>>(nullptr, 0);
  auto follow = [self, listening]() {
    eng::Control* r = self.get();
    if (!r) return;
    eng::UiRoot* view = r->ui_root();
    // Running follow twice for the same view must not connect twice. If the view differs, the old
    // connection is dropped first, as its id means something only to the old view.
    if (view && listening->first != view) {
      if (listening->first) listening->first->canvas_resized.disconnect(listening->second);
      listening->first = view;
      listening->second = view->canvas_resized.connect(r, [self]() {
        if (eng::Control* c = self.get()) apply_insets(c);
      });
    }
    // The signal reports only later size changes, so the current insets are applied at once.
    apply_insets(r);
  };
  // Clearing the pair matters as much as disconnecting: with the old view still stored, coming
  // back to that same view would look like a connection already made, and the root would stop
  // following its size.
  root->tree_exiting.connect(root, [listening]() {
    if (listening->first) listening->first->canvas_resized.disconnect(listening->second);
    *listening = {nullptr, 0};
  });
  root->tree_entered.connect(root, follow);
  // A parent already on screen may have brought the root in before the handler above was
  // connected, so the first run is made by hand.
  if (root->ui_root()) follow();
  return root;
}

// --- surfaces -----------------------------------------------------------------------------

const std::shared_ptr<eng::CanvasMaterial>& UI::_glass_program() {
  // A function-local static is built once, on the first call. Parameters belong on a duplicate, as
  // in glass(), since values set here would be on the object that every surface is copied from.
  static const std::shared_ptr<eng::CanvasMaterial> program =
      std::make_shared<eng::CanvasMaterial>(GLASS_SHADER);
  return program;
}

void UI::glass(eng::PanelContainer* panel, float radius, glm::vec4 tint, float pad) {
  REFUSE_IF(!panel, , "no panel for the glass");
  eng::StyleBox box;
  box.bg_color = WHITE;
  box.set_border(2.0f, {0.5f, 0.5f, 0.5f, 1.0f});
  box.set_radius(radius);
  box.set_margin(pad);
  panel->set_style(box);
  // One program for every glass surface; each carries only its own parameter values.
  auto mat = _glass_program()->duplicate();
  mat->set_param("tint", tint);
  mat->set_param("blur", GLASS_BLUR);
  panel->set_material(std::move(mat));
  // Stops taps on the panel from reaching what lies behind it.
  panel->set_mouse_filter(eng::MouseFilter::Stop);
}

std::unique_ptr<eng::PanelContainer> UI::glass_panel(float radius, glm::vec4 tint, float pad) {
  auto p = std::make_unique<eng::PanelContainer>();
  glass(p.get(), radius, tint, pad);
  return p;
}

// Changes this panel only, because glass() gave it a material of its own. The redraw is requested
// explicitly after the parameter changes.
void UI::set_blur(eng::PanelContainer* glass, float blur) {
  REFUSE_IF(!glass || !glass->material(), , "not a glass surface");
  glass->material()->set_param("blur", blur);
  glass->queue_redraw();
}

eng::StyleBox UI::card_style(float radius, float margin) {
  eng::StyleBox s;
  s.bg_color = {0.055f, 0.075f, 0.055f, 0.97f};
  s.set_border(1.0f, at_alpha(LEAF, 0.3f));
  s.set_radius(radius);
  s.set_shadow({0, 0, 0, 0.55f}, 36.0f, {0, 12});
  s.set_margin(margin);
  return s;
}

eng::StyleBox UI::hud_style(float radius, float margin, bool border) {
  eng::StyleBox s;
  s.bg_color = HUD_BG;
  if (border)
    s.set_border(1.0f, {1, 1, 1, 0.07f});
  else
    s.border = eng::Sides();
  s.set_radius(radius);
  s.set_margin(margin);
  s.set_shadow({0, 0, 0, 0.2f}, 8.0f, {0, 3});
  return s;
}

// Takes taps itself, unlike hud_inset(), which lets them through.
std::unique_ptr<eng::PanelContainer> UI::hud_panel(float radius, float margin, bool border) {
  auto p = std::make_unique<eng::PanelContainer>(hud_style(radius, margin, border));
  p->set_mouse_filter(eng::MouseFilter::Stop);
  return p;
}

std::unique_ptr<eng::PanelContainer> UI::hud_inset() {
  eng::StyleBox s;
  s.bg_color = {0, 0, 0, 0.24f};
  s.border = eng::Sides();
  s.set_radius(12.0f);
  s.content_margin = eng::Sides(14, 7, 14, 8);
  auto p = std::make_unique<eng::PanelContainer>(s);
  p->set_mouse_filter(eng::MouseFilter::Ignore);
  return p;
}

std::unique_ptr<eng::PanelContainer> UI::photo(const eng::TexRef& picture, glm::vec2 size,
                                               float radius, bool fit) {
  eng::StyleBox s;
  s.bg_color = {0.86f, 0.87f, 0.84f, 1.0f};
  s.border = eng::Sides();
  s.set_radius(radius);
  s.set_margin(0.0f);
  auto frame = std::make_unique<eng::PanelContainer>(s);
  frame->set_name("Photo");
  frame->set_custom_minimum_size(size);
  // Without clipping, a picture that covers the frame would spill past the rounded corners
  // whenever its proportions differ from the frame's.
  frame->set_clip_children(true);
  frame->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* pic = frame->add<eng::TextureRect>();
  pic->set_mouse_filter(eng::MouseFilter::Ignore);
  pic->set_stretch(fit ? eng::TextureRect::Stretch::KeepAspectCentered
                       : eng::TextureRect::Stretch::KeepAspectCovered);
  if (picture.valid()) pic->set_texture(picture);
  return frame;
}

void UI::set_photo(eng::Control* frame, const eng::TexRef& picture) {
  REFUSE_IF(!frame, , "no photo frame");
  // set_photo() depends on the picture being child 0, so nothing may be inserted before it. The
  // cast gives null for a child of another type, and the call is then refused.
  auto* pic = dynamic_cast<eng::TextureRect*>(frame->child_control(0));
  REFUSE_IF(!pic, , "not a photo frame");
  pic->set_texture(picture);
}

std::unique_ptr<eng::Control> UI::spacer() {
  auto c = std::make_unique<eng::Control>();
  c->set_mouse_filter(eng::MouseFilter::Ignore);
  // Takes up the spare width of a row, which pushes the neighbours on either side apart.
  c->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  return c;
}

// --- text ----------------------------------------------------------------------------------

namespace {

eng::TextAlign text_align(UI::Align a) {
  switch (a) {
    case UI::Align::Left:
      return eng::TextAlign::Left;
    case UI::Align::Right:
      return eng::TextAlign::Right;
    case UI::Align::Center:
      break;
  }
  return eng::TextAlign::Center;
}

}  // namespace

std::unique_ptr<eng::Label> UI::label(const std::string& text, float size, glm::vec4 color,
                                      Align align, bool shadow, bool bold) {
  auto l = std::make_unique<eng::Label>(text);
  l->set_font(bold ? font_bold() : font_regular());
  l->set_font_size(size);
  l->set_color(color);
  l->set_align(text_align(align));
  l->set_valign(eng::Label::VAlign::Center);
  // Lets a tap on the text reach the button or panel under it.
  l->set_mouse_filter(eng::MouseFilter::Ignore);
  if (shadow) l->set_shadow({0, 0, 0, 0.3f}, {0, 2}, 4.0f);
  return l;
}

std::unique_ptr<eng::Label> UI::title(const std::string& text, float size) {
  return label(text, size, WHITE, Align::Left, true, true);
}

std::unique_ptr<eng::Label> UI::caps(const std::string& text, float size, glm::vec4 color) {
  auto l = label(upper(text), size, color, Align::Left, false, true);
  l->set_letter_spacing(4.0f);
  return l;
}

// The language is read at the time of the call, so text converted earlier keeps its form after a
// language change. Without a Loc the general rules apply.
std::string UI::upper(std::string_view text) {
  const Loc* loc = Loc::global();
  const bool turkish = loc && loc->lang == "tr";
  return eng::to_upper(text, turkish ? "tr" : "");
}

// One colour serves at three strengths: 0.22 alpha for the fill, 0.6 for the rim, and unchanged
// for the text.
std::unique_ptr<eng::PanelContainer> UI::tag(const std::string& text, glm::vec4 color) {
  eng::StyleBox s;
  s.bg_color = at_alpha(color, 0.22f);
  s.set_border(2.0f, at_alpha(color, 0.6f));
  s.set_radius(14.0f);
  s.content_margin = eng::Sides(12, 4, 12, 4);
  auto t = std::make_unique<eng::PanelContainer>(s);
  t->set_name("Tag");
  t->set_mouse_filter(eng::MouseFilter::Ignore);
  // In a row it keeps its own width and sits at the row's start.
  t->set_h_size_flags(eng::SIZE_SHRINK_BEGIN);
  t->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto l = label(text, 16.0f, color, Align::Center, false);
  // label() chooses only between regular and bold, so the semibold weight is set afterwards,
  // before the label is moved into the panel.
  l->set_font(font_semibold());
  t->add_child(std::move(l));
  return t;
}

}  // namespace glim
