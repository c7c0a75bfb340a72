// The paper of the letters: the sheet over the screen, the paper itself, handwriting, ruled
// lines and stamps; and the hooks through which the letters reach sound and usage events.
#include <cmath>
#include <map>
#include <random>

#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/scene/tween.h"
#include "engine/ui/center_container.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/ui_text.h"
#include "interface/panel_parts.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/audio.h"
#include "services/loc.h"

namespace glim {

// Builds the letters' paper and gives the panels their access to texts, usage events and sounds.
// letter_sheet opens the backdrop, has _paper put the sheet into a holder, adds an empty row for
// buttons and starts the entrance; the caller then fills the returned column and row. Text made by
// _hand can be ruled through _rule_under, which finds the paper's background by its place as child
// 0 and writes to the material there. Signal and tween callbacks hold weak references, so they do
// nothing once their controls are gone. Without a Loc, a text key stands for its own text.
std::string panel_text(std::string_view key) {
  const Loc* loc = Loc::global();
  return loc ? loc->t(key) : std::string(key);
}

// A set hook replaces the game's own tracking, so an event goes to one of them and not both. With
// neither a hook nor a game, the event is dropped.
void panel_track(const std::string& event, const eng::Json& props) {
  if (Panels::hooks.track) {
    Panels::hooks.track(event, props);
    return;
  }
  if (GameState* gs = GameState::instance_or_null()) gs->track(event, props);
}

// Same order as panel_track: the hook first, else the audio service, else silence.
void panel_play(const std::string& sound) {
  if (Panels::hooks.play) {
    Panels::hooks.play(sound);
    return;
  }
  if (Audio* a = Audio::instance_or_null()) a->play(sound);
}

namespace {

// Each paper draws its own grain; the seed only has to differ between papers.
float paper_seed() {
  // The generator is seeded once per run and then advances with every call, so papers opened one
  // after another get different draws from 0 to 10.
  static std::minstd_rand gen(std::random_device{}());
  return std::uniform_real_distribution<float>(0.0f, 10.0f)(gen);
}

}  // namespace

// --- the sheet -------------------------------------------------------------------------------

Panels::Sheet Panels::letter_sheet(eng::Control* parent, float width, bool closable, float tilt) {
  REFUSE_IF(!parent, Sheet{}, "no parent for the letter");
  Sheet s;
  Backdrop b = open_backdrop(parent, "Letter", closable, LETTER_BLUR);
  s.overlay = b.overlay;
  s.dim = b.dim;
  // The fade's callback keeps this weak handle because it runs on later frames, when the overlay
  // may already be freed.
  eng::Weak<eng::Control> self(s.overlay);
  auto* center = b.center;
  auto* col = center->add<eng::VBoxContainer>(22.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* holder = col->add<PaperHolder>();
  holder->set_name("Holder");
  holder->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  s.holder = holder;
  s.row = col->add<eng::HBoxContainer>(14.0f);
  s.row->set_name("Buttons");
  s.row->set_mouse_filter(eng::MouseFilter::Ignore);
  s.row->set_alignment(eng::BoxContainer::Align::Center);

  Paper p = _paper(holder);
  s.paper = p.paper;
  s.v = p.v;
  s.paper->set_anchors_preset(eng::LayoutPreset::TopLeft);
  // The width is fixed while a minimum height of zero lets the paper grow with the text put into
  // it.
  s.paper->set_custom_minimum_size({width, 0.0f});
  s.paper->set_rotation_degrees(tilt);
  eng::Weak<eng::Control> paper(s.paper);
  // The tilt turns about the pivot, so the pivot has to follow the size. A paper of 900 by 600
  // gets its pivot at (450, 300); when more text makes it 700 high, the pivot moves to (450, 350).
  s.paper->resized.connect(s.paper, [paper]() {
    if (eng::Control* pp = paper.get()) pp->set_pivot(pp->size() * 0.5f);
  });

  // Entrance: the overlay fades in while the paper rises to its place.
  s.overlay->set_alpha(0.0f);
  // Alpha and position are set to the tween's starting values here, so the letter cannot show at
  // its final place before the first tween step.
  s.paper->set_position({0.0f, PAPER_RISE_FROM});
  auto tw = s.overlay->create_tween();
  tw->set_parallel(true);
  tw->tween_float(
      [self](const float& a) {
        if (eng::Control* o = self.get()) o->set_alpha(a);
      },
      0.0f, 1.0f, LETTER_FADE);
  tw->tween_float(
        [paper](const float& y) {
          if (eng::Control* pp = paper.get()) pp->set_position({0.0f, y});
        },
        PAPER_RISE_FROM, 0.0f, PAPER_RISE)
      .set_trans(eng::Trans::Cubic)
      .set_ease(eng::Ease::Out);
  return s;
}

// --- the paper ---------------------------------------------------------------------------------

Panels::Paper Panels::_paper(eng::Control* parent) {
  REFUSE_IF(!parent, Paper{}, "no parent for the paper");
  eng::StyleBox face;
  face.bg_color = PAPER;
  face.border = eng::Sides();
  face.set_radius(3.0f);
  face.set_margin(0.0f);
  face.set_shadow({0, 0, 0, 0.4f}, 12.0f, {3, 6});
  Paper out;
  out.paper = parent->add<eng::PanelContainer>(face);
  out.paper->set_name("Paper");
  out.paper->set_mouse_filter(eng::MouseFilter::Ignore);

  // The background the paper program draws. Every paper sets all the program's values, so
  // nothing of one paper carries over to the next.
  eng::StyleBox back = face;
  // The background copies the face but drops the shadow, which would otherwise be drawn a second
  // time on top of the paper.
  back.set_shadow({0, 0, 0, 0}, 0.0f, {0, 0});
  // Must stay the first child added to the paper: _rule_under looks for the background at child 0.
  auto* bg = out.paper->add<eng::PanelContainer>(back);
  bg->set_name("PaperBack");
  bg->set_mouse_filter(eng::MouseFilter::Ignore);
  out.material = std::make_shared<eng::CanvasMaterial>(PAPER_SHADER);
  out.material->set_param("seed", paper_seed());
  out.material->set_param("rect_size", glm::vec2(0.0f));
  out.material->set_param("line_h", 0.0f);
  out.material->set_param("line_y0", 0.0f);
  out.material->set_param("line_end", 0.0f);
  out.material->set_param("folds", 1.0f);
  bg->set_material(out.material);
  eng::Weak<eng::Control> b(bg);
  std::weak_ptr<eng::CanvasMaterial> mat = out.material;
  // The program is given the size in pixels, so every resize has to pass it on and ask for a
  // redraw. The material is held weakly to keep this handler from prolonging its life.
  bg->resized.connect(bg, [b, mat]() {
    eng::Control* c = b.get();
    auto m = mat.lock();
    if (!c || !m) return;
    m->set_param("rect_size", c->size());
    c->queue_redraw();
  });

  // The text's inset sits in this container and not in the face, whose margin is zero, so the
  // background still reaches the paper's edges.
  auto* margins = out.paper->add<eng::MarginContainer>(eng::Sides(40, 20, 36, 18));
  margins->set_mouse_filter(eng::MouseFilter::Ignore);
  out.v = margins->add<eng::VBoxContainer>(2.0f);
  out.v->set_mouse_filter(eng::MouseFilter::Ignore);
  return out;
}

// --- handwriting ---------------------------------------------------------------------------------

std::shared_ptr<eng::Font> Panels::_hand_font(float weight) {
  static std::map<float, std::shared_ptr<eng::Font>> fonts;
  std::shared_ptr<eng::Font>& f = fonts[weight];
  if (!f) f = eng::Font::create(eng::resource_path(HAND_FONT), weight);
  if (!f) {
    static bool told = false;
    if (!told)
      eng::log_error(std::string("[interface] cannot read the handwriting font ") + HAND_FONT);
    told = true;
    // Removes the empty entry so that the next call tries the file again. The reference f points
    // into the map and must not be used after this.
    fonts.erase(weight);
    return UI::font_regular();
  }
  // What the handwriting lacks (ideographs, kana, hangul) comes from the interface font,
  // whose chain ends in the CJK subsets; it follows the studio's font once that exists.
  std::shared_ptr<eng::Font> regular = UI::font_regular();
  if (regular && (f->fallbacks().size() != 1 || f->fallbacks()[0] != regular))
    f->set_fallbacks({regular});
  return f;
}

// Top alignment and zero extra line spacing matter to _rule_under, which counts the first baseline
// from the label's top edge and takes the pitch from the font's height.
std::unique_ptr<eng::Label> Panels::_hand(const std::string& text, float size, glm::vec4 color,
                                          float weight) {
  auto l = UI::label(text, size, color, UI::Align::Left, false);
  l->set_valign(eng::Label::VAlign::Top);
  l->set_font(_hand_font(weight));
  l->set_line_spacing(0.0f);
  return l;
}

void Panels::_rule_under(eng::PanelContainer* paper, eng::Label* label) {
  REFUSE_IF(!paper || !label, , "nothing to rule");
  // The paper's child 0 is the background its program draws.
  auto* bg = dynamic_cast<eng::PanelContainer*>(paper->child_control(0));
  REFUSE_IF(!bg || !bg->material(), , "not a paper");
  std::weak_ptr<eng::CanvasMaterial> mat = bg->material();
  eng::Weak<eng::Control> p(paper);
  eng::Weak<eng::Label> l(label);
  auto rule = [p, l, mat]() {
    eng::Control* pp = p.get();
    eng::Label* ll = l.get();
    auto m = mat.lock();
    // A hidden label leaves the last values standing; the next change of either rect measures
    // again.
    if (!pp || !ll || !m || !ll->is_visible_in_tree()) return;
    const eng::FontMetrics fm = eng::ui_text().metrics(ll->font(), ll->font_size());
    const float pitch = fm.height + ll->line_spacing();
    // The label's top edge in the paper's own, unturned space.
    const float top = ll->transform_to(pp).apply({0.0f, 0.0f}).y;
    m->set_param("line_h", pitch);
    // Example: top 60, ascent 28 and pitch 36 put the first rule at 91, three pixels under the
    // baseline. Five lines make the label 180 high, so line_end is 254.4: past the fifth rule at
    // 235, short of a sixth at 271.
    m->set_param("line_y0", top + fm.ascent + 3.0f);
    m->set_param("line_end", top + ll->size().y + 0.4f * pitch);
    pp->queue_redraw();
  };
  // The rules depend on where the label lies within the paper, so a change of either rect measures
  // them anew. The call below covers a layout that is already in place.
  label->rect_changed.connect(label, rule);
  paper->rect_changed.connect(label, rule);
  rule();
}

std::unique_ptr<eng::PanelContainer> Panels::_stamp(std::string_view icon) {
  eng::StyleBox s;
  s.bg_color = {0.86f, 0.36f, 0.26f, 1.0f};
  s.set_border(5.0f, {0.99f, 0.97f, 0.9f, 1.0f});
  s.set_margin(10.0f);
  s.set_shadow({0, 0, 0, 0.18f}, 2.0f, {0, 0});
  auto stamp = std::make_unique<eng::PanelContainer>(s);
  stamp->set_name("Stamp");
  stamp->set_mouse_filter(eng::MouseFilter::Ignore);
  stamp->set_h_size_flags(eng::SIZE_SHRINK_BEGIN);
  stamp->set_v_size_flags(eng::SIZE_SHRINK_BEGIN);
  auto* area = stamp->add<eng::Control>();
  area->set_mouse_filter(eng::MouseFilter::Ignore);
  area->set_custom_minimum_size({46, 52});
  // A plain control does no layout of its own, so the icon is placed by hand: 36 wide at x 5 in 46
  // leaves 5 on both sides, and 36 high at y 8 in 52 leaves 8.
  auto* ic = area->add_child(UI::icon(icon, 36.0f, {1.0f, 0.96f, 0.88f, 1.0f}));
  ic->set_anchors_preset(eng::LayoutPreset::TopLeft);
  ic->set_position({5, 8});
  return stamp;
}

}  // namespace glim
