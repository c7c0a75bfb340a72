/*
 * Builds the main menu on two layers of the interface root, a backdrop and the screen, and opens
 * its cards and panels. Entering the tree adds the layers, builds the screen and then picks at
 * most one popup to open at the end of the frame. A language change and the closing of some panels
 * build the whole screen again, so controls are held weakly or looked up afresh. The menu's own
 * cards live in `modal`, while shared panels and hooks open in `_modal_root` above it. Choices go
 * straight to the services, and the settings card reopens to show the result.
 */
#include "interface/menu.h"

#include <algorithm>
#include <cstdio>

#include "art/art.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/ui/center_container.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/ui_root.h"
#include "interface/menu_backdrop.h"
#include "interface/panel_parts.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/audio.h"
#include "services/device.h"
#include "services/loc.h"
#include "services/notify.h"
#include "services/review.h"
#include "services/transition.h"
#include "state/bug_db.h"
#include "state/game_state.h"

#ifndef GLIM_APP_VERSION
// Used when the build does not define the version itself, so that version() still compiles.
#define GLIM_APP_VERSION ""
#endif

namespace glim {

Menu::Hooks Menu::hooks;
// Taken while the program's static objects are set up, so the benchmark's time since start also
// covers the loading done before the menu exists.
std::chrono::steady_clock::time_point Menu::process_start = std::chrono::steady_clock::now();

namespace {

// Without a `Loc` the key itself is shown, so the screen can still be built.
std::string tr(std::string_view key) {
  const Loc* loc = Loc::global();
  return loc ? loc->t(key) : std::string(key);
}

std::string current_lang() {
  const Loc* loc = Loc::global();
  return loc ? loc->lang : std::string("en");
}

// A language counts as CJK when it has an entry of its own in the font table. The code must match
// exactly, so adding a font there also changes what _button_font returns.
bool is_cjk(std::string_view lang) {
  for (const auto& [code, path] : Loc::CJK_FONTS)
    if (code == lang) return true;
  return false;
}

template <class T>
T* weak_get(const eng::Weak<T>& w) {
  return w.get();
}

// A width of zero clears the border explicitly instead of leaving whatever a new StyleBox starts
// with.
eng::StyleBox flat_box(glm::vec4 bg, float radius, glm::vec4 border = {0, 0, 0, 0},
                       float border_w = 0.0f) {
  eng::StyleBox b;
  b.bg_color = bg;
  b.set_radius(radius);
  if (border_w > 0.0f)
    b.set_border(border_w, border);
  else
    b.border = eng::Sides();
  return b;
}

// A button whose whole look is its content (a box laid over it); only its fill changes when
// pressed.
void dark_button(eng::Button* b, glm::vec4 fill, float pressed_a, float radius, glm::vec4 border,
                 float border_w) {
  // All four states get a box of the same shape, so the button does not change form between them;
  // just the fill's opacity differs while pressed.
  for (auto st : {eng::Button::State::Normal, eng::Button::State::Hover,
                  eng::Button::State::Pressed, eng::Button::State::Disabled}) {
    glm::vec4 f = fill;
    if (st == eng::Button::State::Pressed) f.a = pressed_a;
    b->set_style(st, flat_box(f, radius, border, border_w));
  }
  b->set_focusable(false);
}

// Lays `content` over the whole of `b` without taking touches.
template <class T>
T* overlay_content(eng::Button* b, std::unique_ptr<T> content) {
  T* c = b->add_child(std::move(content));
  c->set_anchors_preset(eng::LayoutPreset::FullRect);
  c->set_mouse_filter(eng::MouseFilter::Ignore);
  return c;
}

std::unique_ptr<eng::Label> text_label(const std::string& text, std::shared_ptr<eng::Font> font,
                                       float size, glm::vec4 color,
                                       eng::TextAlign align = eng::TextAlign::Left) {
  auto l = std::make_unique<eng::Label>(text);
  // A null font leaves the label on its default one, so a font that failed to load does not cost
  // the text.
  if (font) l->set_font(std::move(font));
  l->set_font_size(size);
  l->set_color(color);
  l->set_align(align);
  l->set_mouse_filter(eng::MouseFilter::Ignore);
  return l;
}

}  // namespace

std::string Menu::version() {
  return GLIM_APP_VERSION;
}

// The short code on the language button: "pt_BR" gives "PT". Without an underscore find returns
// npos and the whole code is kept, so "de" gives "DE". The cast matters because toupper is
// undefined for negative char values.
std::string Menu::lang_code(std::string_view lang) {
  std::string code(lang.substr(0, lang.find('_')));
  for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));
  return code;
}

Menu::Menu(eng::UiRoot* root, std::vector<std::string> user_args)
    : eng::Node("menu"), _root(root), _args(std::move(user_args)) {}

Menu::~Menu() = default;

// Goes through the weak handle because the layer belongs to the root and may go before the menu
// does. The result is null when the layer is gone, is empty or holds something else first.
MenuBackdrop* Menu::backdrop() const {
  eng::Control* l = _back_layer_weak.get();
  return l && l->child_control_count() ? dynamic_cast<MenuBackdrop*>(l->child_control(0)) : nullptr;
}

// --- opening ------------------------------------------------------------------------------

std::string Menu::popup_choice(GameState& gs) {
  if (!gs.save_enabled) return "";
  // The default of -1 makes a save without the field count as not having read chapter 0, since -1
  // < 0. The test against CHAPTERS below stops the story popup once the last chapter is behind the
  // player.
  const int64_t seen = eng::json_get_int(gs.data.story, "seen", -1);
  const int64_t ch = gs.chapter_index();
  if (seen < ch && ch < CHAPTERS) return "story";
  if (!gs.pending_event().empty()) return "event";
  return "daily";
}

void Menu::on_enter_tree() {
  const auto t0 = std::chrono::steady_clock::now();
  // Everything below hangs on the root, so without one the menu adds no layer and stays empty.
  REFUSE_IF(!_root, , "the menu has no interface root");
  // The backdrop behind, then the interface layer.
  _back_layer = _root->add_layer("menu_backdrop", MenuBackdrop::LAYER);
  _back_layer->set_mouse_filter(eng::MouseFilter::Ignore);
  _back_layer_weak = eng::Weak<eng::Control>(_back_layer);
  const eng::Clock clock;
  _back_layer->add<MenuBackdrop>(BugDB::daypart(clock), _root->canvas_size());
  // Added after the backdrop and set as `ui` before _build runs, because _build returns at once
  // while `ui` is null.
  ui = _root->add_layer("menu_ui", 0);
  ui->set_mouse_filter(eng::MouseFilter::Ignore);
  _ui_layer = eng::Weak<eng::Control>(ui);

  if (Audio* a = Audio::instance_or_null()) {
    a->music(true);
    a->ambience(true);
  }
  // Must come before the popup is chosen and opened: the popup goes into `_modal_root`, which
  // _build creates.
  _build();
  if (GameState* gs = GameState::instance_or_null()) {
    _popup = popup_choice(*gs);
    // At the end of this frame: the popup opens over a screen that has laid itself out.
    if (!_popup.empty()) call_deferred([this] { _open_popup(); });
  }
  // This is how a choice on the language card reaches the screen: set_lang sends `changed`, and
  // the rebuild reads each text anew.
  if (Loc* loc = Loc::global()) loc->changed.connect(this, [this] { _build(); });

  const auto t1 = std::chrono::steady_clock::now();
  // Measured in fractional microseconds and divided down to milliseconds, so 12345 becomes 12.345,
  // which the line below prints as 12.
  _build_ms = std::chrono::duration<double, std::micro>(t1 - t0).count() / 1000.0;
  const bool bench = std::find(_args.begin(), _args.end(), "--bench") != _args.end();
  if (bench) {
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(t1 - process_start).count();
    char line[96];
    std::snprintf(line, sizeof line, "MENU_READY build_ms=%.0f since_start_ms=%d", _build_ms,
                  int(since));
    _ready_line = line;
    std::printf("%s\n", line);
    // Flushed so that a program reading the output through a pipe gets the line at once, not when
    // the buffer fills or the game ends.
    std::fflush(stdout);
  }
}

// Both layers are children of the root, not of this node, so they would stay on screen if they
// were not freed here. The weak handles cover a root that has already dropped them, and clearing
// the pointers makes later calls such as _build and _hide_card do nothing.
void Menu::on_exit_tree() {
  if (eng::Control* l = _back_layer_weak.get()) l->queue_free();
  if (eng::Control* l = _ui_layer.get()) l->queue_free();
  ui = modal = _modal_root = nullptr;
}

void Menu::_open_popup() {
  eng::Control* where = _modal_root;
  // The call was deferred, so the menu may have left the tree in the meantime.
  if (!where) return;
  // Closing the story refreshes just the badges. The letter and the daily reward build the screen
  // again, as the numbers on the play button and the tiles are written only by _build.
  if (_popup == "story") {
    Panels::story(where, [this] { _refresh_badges(); });
  } else if (_popup == "event") {
    Panels::letter(where, [this] { _build(); });
  } else if (_popup == "daily" && hooks.daily_reward) {
    hooks.daily_reward(where, [this] { _build(); });
  }
}

// --- screen -------------------------------------------------------------------------------

std::shared_ptr<eng::Font> Menu::_button_font() {
  const std::string lang = current_lang();
  // Checked before the cached font is used, so `_bfont` holds the face for the other scripts and
  // stays right when the language changes back and forth.
  if (is_cjk(lang)) return UI::font_bold();
  if (!_bfont) {
    _bfont = eng::Font::create(eng::resource_path(BUTTON_FONT), BUTTON_WEIGHT);
    if (_bfont) {
      if (auto bold = UI::font_bold()) _bfont->add_fallback(bold);
    } else {
      // A face that cannot be loaded is replaced by the interface font, and caching that saves
      // another attempt for every label.
      _bfont = UI::font_bold();
    }
  }
  return _bfont;
}

std::shared_ptr<eng::Font> Menu::title_font() {
  if (!_tfont) {
    // The title face has no Turkish, Polish or Cyrillic letters: the interface font (with
    // its own fallbacks for the CJK scripts) fills in what it lacks.
    _tfont = eng::Font::create(eng::resource_path(TITLE_FONT));
    if (_tfont) {
      if (auto bold = UI::font_bold()) _tfont->add_fallback(bold);
    } else {
      _tfont = UI::font_bold();
    }
  }
  return _tfont;
}

void Menu::_build() {
  if (!ui) return;
  ++_builds;
  // The old screen goes at the end of the frame (a handler of one of its buttons may be
  // running); hidden now, it takes no touch and draws nothing meanwhile.
  for (size_t i = 0; i < ui->child_control_count(); ++i) {
    // queue_free does not remove the child yet, so the count and the indexes stay valid throughout
    // the loop. The new name leaves "Screen" free for the screen added below.
    eng::Control* c = ui->child_control(i);
    c->hide();
    c->set_name("Leaving");
    c->queue_free();
  }
  // Both pointed into the screen that is leaving. They are set again at the end of this function,
  // once the new layers exist.
  modal = _modal_root = nullptr;
  GameState& gs = GameState::instance();

  auto* full = ui->add<eng::Control>();
  full->set_name("Screen");
  full->set_anchors_preset(eng::LayoutPreset::FullRect);
  full->set_mouse_filter(eng::MouseFilter::Ignore);

  // Shade: darkens the picture behind the title and behind the dock.
  auto* shade = full->add<eng::CustomDraw>([](eng::DrawList& dl, glm::vec2 s) {
    // Half dark at the top, clear between 36% and 52% of the height, and darkest at the bottom. On
    // a screen 720 px tall the clear band runs from about 259 to 374.
    const glm::vec4 c(SHADE, 0.0f);
    const eng::GradientStop stops[] = {{0.0f, UI::at_alpha(c, 0.5f)},
                                       {0.36f, UI::at_alpha(c, 0.0f)},
                                       {0.52f, UI::at_alpha(c, 0.0f)},
                                       {1.0f, UI::at_alpha(c, 0.72f)}};
    dl.draw_gradient_rect(eng::Rect2({0, 0}, s), stops, true);
  });
  shade->set_name("Shade");
  shade->set_anchors_preset(eng::LayoutPreset::FullRect);

  // The shade above is a child of `full` and covers the whole screen, while everything to be read
  // or pressed goes inside this root.
  eng::Control* safe = UI::safe_root(full);

  // Head: the title and the tagline.
  auto* head = safe->add<eng::VBoxContainer>(4.0f);
  head->set_name("Head");
  head->set_mouse_filter(eng::MouseFilter::Ignore);
  head->set_anchors_preset(eng::LayoutPreset::CenterTop);
  // Growing to both sides keeps the title centred whatever its length in the chosen language.
  head->set_grow_horizontal(eng::GrowDirection::Both);
  head->set_offset(eng::SIDE_TOP, 30.0f);
  // Read at build time only: the title takes its size from the canvas width as it is now, and a
  // later resize does not change it until the next build.
  const float visible_w = _root ? _root->canvas_size().x : 1280.0f;
  auto* title =
      head->add_child(text_label(tr("app_name"), title_font(), visible_w < 1200.0f ? 60.0f : 76.0f,
                                 CREAM, eng::TextAlign::Center));
  title->set_name("Title");
  title->set_outline(10.0f, TITLE_OUTLINE);
  title->set_shadow({0, 0, 0, 0.45f}, {0, 5});
  auto* tag = head->add_child(UI::label(tr("tagline"), 24.0f, UI::SOFT));
  tag->set_name("Tagline");

  // Corner buttons.
  auto* left = safe->add<eng::HBoxContainer>(12.0f);
  left->set_name("CornerLeft");
  left->set_mouse_filter(eng::MouseFilter::Ignore);
  left->set_anchors_preset(eng::LayoutPreset::TopLeft);
  left->set_position({28.0f, 26.0f});
  auto* gear = left->add_child(_round("gear"));
  gear->set_name("Settings");
  gear->pressed.connect(gear, [this] { _open_settings(); });
  auto* info = left->add_child(_round("info"));
  info->set_name("About");
  info->pressed.connect(info, [this] { _open_about(); });

  auto* right = safe->add<eng::HBoxContainer>(0.0f);
  right->set_name("CornerRight");
  right->set_mouse_filter(eng::MouseFilter::Ignore);
  right->set_anchors_preset(eng::LayoutPreset::TopRight);
  // Left and right offsets are equal, so the row has no width of its own. It grows leftwards from
  // a point 28 px inside the right edge, and a wider language button cannot run off the screen.
  right->set_grow_horizontal(eng::GrowDirection::Begin);
  right->set_offset(eng::SIDE_LEFT, -28.0f);
  right->set_offset(eng::SIDE_RIGHT, -28.0f);
  right->set_offset(eng::SIDE_TOP, 26.0f);
  auto* globe = right->add_child(_round("globe", lang_code(current_lang())));
  globe->set_name("Language");
  globe->pressed.connect(globe, [this] { _open_languages(); });

  // The dock.
  auto* dock = safe->add<eng::PanelContainer>([] {
    eng::StyleBox b = flat_box(DOCK, 34.0f);
    // A border on the top edge only, the sides being given as left, top, right, bottom.
    b.border = eng::Sides(0, 1.5f, 0, 0);
    b.border_color = UI::at_alpha(UI::LEAF, 0.35f);
    b.content_margin = eng::Sides(16, 14, 16, 14);
    return b;
  }());
  dock->set_name("Dock");
  dock->set_mouse_filter(eng::MouseFilter::Ignore);
  dock->set_anchors_preset(eng::LayoutPreset::CenterBottom);
  dock->set_grow_horizontal(eng::GrowDirection::Both);
  dock->set_grow_vertical(eng::GrowDirection::Begin);
  // Equal top and bottom offsets again: the dock grows upwards from 42 px above the bottom edge.
  // The footer's box starts at 34 px, which leaves 8 px between them.
  dock->set_offset(eng::SIDE_TOP, -42.0f);
  dock->set_offset(eng::SIDE_BOTTOM, -42.0f);
  auto* row = dock->add<eng::HBoxContainer>(14.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);

  const int64_t chapter = gs.chapter_index();
  // The index counts from 0 and the tile from 1, so index 0 shows as chapter 1. The cap keeps a
  // finished story at CHAPTERS of CHAPTERS instead of one more.
  auto* story = row->add_child(
      _tile("book", tr("story"), std::min<int64_t>(chapter + 1, CHAPTERS), CHAPTERS));
  story->set_name("StoryTile");
  story->pressed.connect(story, [this] {
    if (_modal_root) Panels::story(_modal_root, [this] { _refresh_badges(); });
  });
  _story_tile = eng::Weak<eng::Button>(story);

  // Both must be zero: a player who has caught something but holds no bugs now is still offered
  // "continue".
  const bool fresh = gs.data.total_caught == 0 && gs.data.bugs.empty();
  const std::string sub =
      fresh ? tr("play_sub")
            : Loc::format(tr("continue_sub"), {int64_t(gs.data.bugs.size()), gs.data.coins,
                                               int64_t(gs.data.discovered.size())});
  auto* play = row->add_child(_play_button(tr(fresh ? "play" : "continue"), sub));
  play->set_name("Play");
  play->pressed.connect(play, [this] { press_play(); });
  _play = eng::Weak<eng::Button>(play);

  int64_t done = 0, total = 0;
  const eng::Json& quests = gs.daily()["quests"];
  // Daily data without a quest list leaves both counts at 0, and _tile copes with a total of 0.
  // With three quests and two at their goal the tile shows 2/3.
  if (quests.is_array())
    for (const eng::Json& q : quests) {
      ++total;
      if (eng::json_get_int(q, "n", 0) >= eng::json_get_int(q, "goal", 0)) ++done;
    }
  auto* qt = row->add_child(_tile("list", tr("quests_short"), done, total));
  qt->set_name("QuestsTile");
  qt->pressed.connect(qt, [this] {
    if (_modal_root && hooks.quests) hooks.quests(_modal_root, [this] { _refresh_badges(); });
  });
  _quests_tile = eng::Weak<eng::Button>(qt);

  // The feedback pill sits 12 px over the dock and follows it.
  auto* pill = safe->add_child(_feedback_pill());
  pill->set_name("FeedbackPill");
  pill->set_anchors_preset(eng::LayoutPreset::TopLeft);
  // The pill follows the dock by a signal, not by layout, so both are held weakly in case one goes
  // first during a rebuild. They share the same parent, which lets the dock's position be used
  // directly for the pill.
  eng::Weak<eng::Control> wd(dock), wp(pill);
  auto place_pill = [wd, wp] {
    eng::Control* d = wd.get();
    eng::Control* p = wp.get();
    if (!d || !p) return;
    const glm::vec2 s = p->minimum_size();
    // Centres the pill on the dock and leaves 12 px between them. A dock at (400, 500) that is 800
    // wide and a pill of 500 x 56 give (550, 432).
    const glm::vec2 at(d->position().x + (d->size().x - s.x) * 0.5f, d->position().y - 12.0f - s.y);
    if (p->position() != at) p->set_position(at);
  };
  dock->rect_changed.connect(pill, place_pill);
  // Places the pill once by hand, without waiting for the dock's next change.
  place_pill();

  // Footer.
  auto* foot = safe->add_child(
      UI::label(Loc::format(tr("footer"), {version()}), 15.0f, UI::at_alpha(UI::WHITE, 0.5f)));
  foot->set_name("Footer");
  foot->set_anchors_preset(eng::LayoutPreset::CenterBottom);
  foot->set_grow_horizontal(eng::GrowDirection::Both);
  // A box 900 px wide about the centre, from 34 to 10 px above the bottom edge.
  foot->set_offsets(-450.0f, -34.0f, 450.0f, -10.0f);

  // The card layer (hidden) and the modal root above it.
  modal = full->add<eng::Control>();
  modal->set_name("CardLayer");
  modal->set_anchors_preset(eng::LayoutPreset::FullRect);
  modal->set_mouse_filter(eng::MouseFilter::Ignore);
  modal->hide();
  _modal_root = full->add<eng::Control>();
  _modal_root->set_name("ModalRoot");
  _modal_root->set_anchors_preset(eng::LayoutPreset::FullRect);
  _modal_root->set_mouse_filter(eng::MouseFilter::Ignore);

  // Comes last because it needs the weak handles of the two new tiles, set above.
  _refresh_badges();
}

// Zero is passed on too, so the hook also hears when there is nothing left to collect. Without the
// hook the tiles carry no badges.
void Menu::_refresh_badges() {
  if (!hooks.badge) return;
  GameState& gs = GameState::instance();
  if (eng::Button* q = _quests_tile.get()) hooks.badge(q, gs.quest_claimable());
  if (eng::Button* s = _story_tile.get()) hooks.badge(s, gs.chapter_done() ? 1 : 0);
}

std::unique_ptr<eng::Button> Menu::_play_button(const std::string& title, const std::string& sub) {
  auto b = std::make_unique<eng::Button>();
  auto content = std::make_unique<eng::HBoxContainer>(18.0f);
  content->set_alignment(eng::BoxContainer::Align::Center);
  auto* disc_holder = content->add<eng::CenterContainer>();
  disc_holder->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* disc = disc_holder->add<eng::PanelContainer>(flat_box(UI::LEAF_INK, 34.0f));
  // A side of 68 px with a corner radius of 34 makes the box a circle.
  disc->set_custom_minimum_size({68, 68});
  disc->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* ic_c = disc->add<eng::CenterContainer>();
  ic_c->set_mouse_filter(eng::MouseFilter::Ignore);
  ic_c->add_child(UI::icon("play", 32.0f, UI::LEAF));
  auto* texts = content->add<eng::VBoxContainer>(0.0f);
  texts->set_alignment(eng::BoxContainer::Align::Center);
  texts->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* t = texts->add_child(text_label(title, _button_font(), 44.0f, UI::LEAF_INK));
  t->set_name("PlayTitle");
  auto* s = texts->add_child(
      text_label(sub, UI::font_semibold(), 17.0f, UI::at_alpha(UI::LEAF_INK, 0.72f)));
  s->set_name("PlaySub");
  // Measured before the content is moved into the button, as `content` is null afterwards. A
  // content 420 px wide asks for 468, while a short one gets the 440 px minimum below.
  const float w = content->minimum_size().x + 48.0f;
  auto* c = overlay_content(b.get(), std::move(content));
  UI::raised(b.get(), 34.0f, {24.0f, 10.0f}, c, 8.0f);
  b->set_custom_minimum_size({std::max(440.0f, w), 136.0f});
  b->set_focusable(false);
  return b;
}

// A dock tile with an icon, the count "n/total", a title and a progress bar. The numbers are fixed
// when the tile is built, so new progress shows after the next _build.
std::unique_ptr<eng::Button> Menu::_tile(std::string_view icon, const std::string& title, int64_t n,
                                         int64_t total) {
  auto b = std::make_unique<eng::Button>();
  auto margin = std::make_unique<eng::MarginContainer>();
  margin->set_margins(18.0f, 14.0f, 18.0f, 16.0f);
  auto* v = margin->add<eng::VBoxContainer>(6.0f);
  v->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* top = v->add<eng::HBoxContainer>(8.0f);
  top->set_mouse_filter(eng::MouseFilter::Ignore);
  top->add_child(UI::icon(icon, 30.0f, UI::LEAF));
  auto* count = top->add_child(text_label(Loc::format("%d/%d", {n, total}), _button_font(), 18.0f,
                                          UI::SOFT, eng::TextAlign::Right));
  count->set_name("Count");
  count->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  count->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* name = v->add_child(text_label(title, _button_font(), 22.0f, UI::WHITE));
  name->set_name("TileTitle");
  // Long translations wrap, but to two lines at most, so that the title does not crowd out the
  // bar.
  name->set_wrap(true);
  name->set_max_lines(2);
  name->set_line_spacing(0.9f);
  name->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  // Raising the total to at least 1 avoids a division by zero, so 0/0 gives an empty bar. The
  // clamp keeps a count above its total from drawing past the end.
  const float f = std::clamp(float(n) / float(std::max<int64_t>(total, 1)), 0.0f, 1.0f);
  auto* bar = v->add<eng::CustomDraw>([f, n](eng::DrawList& dl, glm::vec2 s) {
    dl.draw_rounded_rect(eng::Rect2({0, 0}, s), 3.0f, UI::at_alpha(UI::WHITE, 0.12f));
    // Any progress shows as at least 6 px: 1 of 40 on a 160 px bar would be 4 px and is drawn as
    // 6, a full dot at this height and radius.
    const float w = std::max(s.x * f, n > 0 ? 6.0f : 0.0f);
    if (w > 0.0f) dl.draw_rounded_rect(eng::Rect2({0, 0}, {w, s.y}), 3.0f, UI::LEAF);
  });
  bar->set_name("Bar");
  bar->set_custom_minimum_size({0, 6});
  auto* c = overlay_content(b.get(), std::move(margin));
  UI::raised_secondary(b.get(), 24.0f, {18.0f, 10.0f}, c, 6.0f);
  b->set_custom_minimum_size({200, 134});
  b->set_focusable(false);
  return b;
}

std::unique_ptr<eng::Button> Menu::_round(std::string_view icon, const std::string& code) {
  auto b = std::make_unique<eng::Button>();
  dark_button(b.get(), ROUND, 0.92f, 34.0f, UI::at_alpha(UI::LEAF, 0.25f), 1.0f);
  auto h = std::make_unique<eng::HBoxContainer>(8.0f);
  h->set_alignment(eng::BoxContainer::Align::Center);
  auto* ic = h->add_child(UI::icon(icon, 32.0f, UI::LEAF));
  ic->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  if (!code.empty()) {
    auto* l = h->add_child(text_label(code, _button_font(), 22.0f, UI::WHITE));
    l->set_name("Code");
    l->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  }
  overlay_content(b.get(), std::move(h));
  // Without a code the button is a 68 px circle; with one it widens to a pill of 114 px at the
  // same height and radius.
  b->set_custom_minimum_size({code.empty() ? 68.0f : 114.0f, 68.0f});
  return b;
}

std::unique_ptr<eng::Button> Menu::_feedback_pill() {
  auto b = std::make_unique<eng::Button>();
  dark_button(b.get(), DOCK, 0.92f, 28.0f, UI::at_alpha(UI::LEAF, 0.3f), 1.0f);
  auto h = std::make_unique<eng::HBoxContainer>(10.0f);
  h->set_alignment(eng::BoxContainer::Align::Center);
  auto* disc = h->add<eng::PanelContainer>(flat_box(DISC, 20.0f));
  disc->set_custom_minimum_size({40, 40});
  disc->set_mouse_filter(eng::MouseFilter::Ignore);
  disc->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* dc = disc->add<eng::CenterContainer>();
  dc->set_mouse_filter(eng::MouseFilter::Ignore);
  dc->add_child(UI::icon("mail", 24.0f, Panels::INK_BLUE));
  auto* invite = h->add_child(text_label(tr("fb_invite"), _button_font(), 22.0f, UI::WHITE));
  invite->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* sub =
      h->add_child(text_label("·  " + tr("fb_invite_sub"), UI::font_semibold(), 18.0f, UI::SOFT));
  sub->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* next = h->add_child(UI::icon("next", 22.0f, UI::SOFT));
  next->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  // Taken while `h` is still owned here, and equal to the content plus the margins set below, 28
  // on each side and 8 above and below. place_pill in _build reads this minimum size, so it must
  // follow if the margins change.
  const glm::vec2 s = h->minimum_size() + glm::vec2(28.0f * 2.0f, 16.0f);
  auto* m = b->add<eng::MarginContainer>();
  m->set_margins(28.0f, 8.0f, 28.0f, 8.0f);
  m->set_anchors_preset(eng::LayoutPreset::FullRect);
  m->set_mouse_filter(eng::MouseFilter::Ignore);
  m->add_child(std::move(h))->set_mouse_filter(eng::MouseFilter::Ignore);
  b->set_custom_minimum_size(s);
  b->pressed.connect(b.get(), [this] {
    if (_modal_root) Panels::feedback_note(_modal_root, "menu");
  });
  return b;
}

// --- cards --------------------------------------------------------------------------------

void Menu::_hide_card() {
  if (modal) modal->hide();
}

// Replaces the open card with an empty one and returns the column its rows go into. It gives null
// when the screen is not built, so each caller tests the result before adding rows.
eng::VBoxContainer* Menu::_card(const std::string& title, float width) {
  REFUSE_IF(!modal, nullptr, "the menu is not built");
  for (size_t i = 0; i < modal->child_control_count(); ++i) {
    modal->child_control(i)->hide();
    // Freed later, not now, since the card being replaced may hold the button whose handler led
    // here. Hidden meanwhile, the old card does not show through the new one.
    modal->child_control(i)->queue_free();
  }
  modal->show();
  modal->set_mouse_filter(eng::MouseFilter::Ignore);

  // Lies under the card and covers the screen, so a press beside the card closes it and does not
  // reach the menu below.
  auto* dim = modal->add<PressPanel>([this] { _hide_card(); });
  dim->set_name("Dim");
  UI::glass(dim, 0.0f, {0.02f, 0.03f, 0.02f, 0.45f}, 0.0f);
  UI::set_blur(dim, 5.0f);
  dim->set_anchors_preset(eng::LayoutPreset::FullRect);

  eng::Control* safe = UI::safe_root(modal);
  auto* center = safe->add<eng::CenterContainer>();
  center->set_mouse_filter(eng::MouseFilter::Ignore);
  center->set_anchors_preset(eng::LayoutPreset::FullRect);
  auto* card = center->add<eng::PanelContainer>(UI::card_style());
  card->set_name("Card");
  card->set_custom_minimum_size({width, 0.0f});
  // Takes the touches that land on the card itself; if they fell through to the dim area, they
  // would close it.
  card->set_mouse_filter(eng::MouseFilter::Stop);
  auto* v = card->add<eng::VBoxContainer>(18.0f);
  v->set_mouse_filter(eng::MouseFilter::Ignore);
  card_header(v, title);
  pop_in(card, 0.95f, 0.18, 0.35);
  return v;
}

void Menu::_close_row(eng::Control* v) {
  auto* row = v->add<eng::HBoxContainer>(0.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  row->set_alignment(eng::BoxContainer::Align::End);
  auto* close = row->add_child(UI::button(tr("close"), "primary", 24.0f, {180, 64}));
  close->set_name("Close");
  close->set_focusable(false);
  close->pressed.connect(close, [this] { _hide_card(); });
}

// One settings row: a label and a button for each option as key and shown text. `pick` receives
// the key, not the text, so the handlers do not depend on the language.
void Menu::_choice_row(eng::Control* v, const std::string& text,
                       const std::vector<std::pair<std::string, std::string>>& options,
                       const std::string& current, std::function<void(const std::string&)> pick) {
  auto* row = v->add<eng::HBoxContainer>(10.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  // The label gets smaller type when it carries a second line, as the notification row does when
  // permission was denied.
  const bool two_lines = text.find('\n') != std::string::npos;
  auto* l =
      row->add_child(UI::label(text, two_lines ? 20.0f : 24.0f, UI::WHITE, UI::Align::Left, false));
  l->set_name("RowLabel");
  l->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  // The buttons share one copy of the handler, and each connection keeps it alive after this
  // function has returned.
  auto shared_pick = std::make_shared<std::function<void(const std::string&)>>(std::move(pick));
  for (const auto& [key, shown] : options) {
    auto* b = row->add_child(UI::button(shown, "primary", 22.0f, {150, 56}));
    b->set_name("Option_" + key);
    b->set_focusable(false);
    // All options start with the primary look, and those not chosen are then toned down. If
    // `current` matches no key, none stands out.
    if (key != current) UI::raised_secondary(b, 32.0f, {20.0f, 8.0f});
    b->pressed.connect(b, [shared_pick, k = key] { (*shared_pick)(k); });
  }
}

// Reports what is in force, which can differ from what was saved: notifications read "off" when
// the system denied them, even if the player had them on. Without a Device graphics read "high",
// and without Notify the saved flag decides. The values must equal the option keys in
// _open_settings, or no option is highlighted.
std::vector<std::pair<std::string, std::string>> Menu::settings_current() {
  GameState& gs = GameState::instance();
  const Device* dev = Device::instance_or_null();
  const Notify* notify = Notify::instance_or_null();
  const bool low = dev && dev->low();
  const bool denied = notify && notify->status() == "denied";
  const bool notify_on = (notify ? notify->enabled() : gs.data.notify) && !denied;
  return {{"sound", gs.data.sound ? "on" : "off"},
          {"music", gs.data.music ? "on" : "off"},
          {"graphics", low ? "low" : "high"},
          {"frame_rate", std::to_string(gs.data.fps)},
          {"notifications", notify_on ? "on" : "off"}};
}

void Menu::_open_settings() {
  eng::VBoxContainer* v = _card(tr("settings"));
  if (!v) return;
  v->set_separation(12.0f);
  GameState& gs = GameState::instance();
  const auto current = settings_current();
  auto cur = [&](const char* row) {
    for (const auto& [k, val] : current)
      if (k == row) return val;
    return std::string();
  };
  const std::vector<std::pair<std::string, std::string>> on_off = {{"on", tr("on")},
                                                                   {"off", tr("off")}};
  // Opens the card anew once the pressed button's handler has returned. The new card reads
  // settings_current again, so it shows what the services accepted and not just what was pressed.
  auto again = [this] { call_deferred([this] { _open_settings(); }); };
  _choice_row(v, tr("sound"), on_off, cur("sound"), [&gs, again](const std::string& k) {
    gs.set_sound(k == "on");
    again();
  });
  _choice_row(v, tr("music"), on_off, cur("music"), [&gs, again](const std::string& k) {
    gs.set_music(k == "on");
    again();
  });
  _choice_row(v, tr("graphics"), {{"low", tr("gfx_light")}, {"high", tr("gfx_full")}},
              cur("graphics"), [again](const std::string& k) {
                // The result is dropped because the reopened card reads the level back from the
                // Device.
                if (Device* d = Device::instance_or_null()) (void)d->set_gfx(k);
                again();
              });
  _choice_row(v, tr("frame_rate"), {{"30", tr("fps_saver")}, {"60", "60 FPS"}}, cur("frame_rate"),
              [again](const std::string& k) {
                // stoi throws on text that is not a number, so the keys of this row must stay
                // numeric.
                if (Device* d = Device::instance_or_null()) (void)d->set_fps(std::stoi(k));
                again();
              });
  const Notify* notify = Notify::instance_or_null();
  std::string notif_label = tr("notifications");
  if (notify && notify->status() == "denied") notif_label += "\n" + tr("notif_denied");
  _choice_row(v, notif_label, on_off, cur("notifications"), [again](const std::string& k) {
    if (Notify* n = Notify::instance_or_null()) n->set_enabled(k == "on");
    again();
  });
  const Loc* loc = Loc::global();
  // A row with a single option that is also the current one, so it gets the primary look and works
  // as a link to the language card.
  _choice_row(v, tr("language"), {{"lang", loc ? loc->language_name() : std::string("English")}},
              "lang", [this](const std::string&) { call_deferred([this] { _open_languages(); }); });

  auto* chips = v->add<eng::HBoxContainer>(12.0f);
  chips->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* replay = chips->add_child(UI::chip("replay", tr("replay_tutorial")));
  replay->set_name("Replay");
  replay->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  replay->set_stretch_ratio(1.4f);
  replay->pressed.connect(replay, [this] { _replay_tutorial(); });
  auto* rate = chips->add_child(UI::chip("star", tr("rate_us")));
  rate->set_name("RateUs");
  rate->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  rate->pressed.connect(rate, [] {
    if (Review* r = Review::instance_or_null()) r->open_store();
  });
  _close_row(v);
}

void Menu::_replay_tutorial() {
  // Reset first, so that the garden scene already finds the tutorial restarted.
  GameState::instance().restart_tutorial();
  if (Transition* t = Transition::instance()) t->go(Transition::GARDEN);
}

void Menu::_open_languages() {
  eng::VBoxContainer* v = _card(tr("language"), 980.0f);
  if (!v) return;
  // Four buttons of 225 px and three gaps of 10 take 930 px, which leaves 50 of the card's 980 for
  // its margins.
  auto* grid = v->add<eng::GridContainer>(4, 10.0f, 10.0f);
  grid->set_name("Languages");
  grid->set_mouse_filter(eng::MouseFilter::Ignore);
  const std::string lang = current_lang();
  const Loc* loc = Loc::global();
  for (std::string_view code : Loc::LANGUAGES) {
    const std::string name = loc ? loc->language_name(code) : std::string(code);
    auto* b = grid->add_child(UI::button(name, "primary", 22.0f, {225, 60}));
    b->set_name("Lang_" + std::string(code));
    b->set_focusable(false);
    if (code != lang) UI::raised_secondary(b, 30.0f, {14.0f, 8.0f});
    b->pressed.connect(b, [c = std::string(code)] {
      Loc* l = Loc::global();
      // Picking the language in use does nothing and leaves the card open. Any other closes it,
      // because the rebuild brings a new, hidden card layer.
      if (l && l->lang != c) l->set_lang(c);  // `changed` rebuilds the screen
    });
  }
  _close_row(v);
}

void Menu::_open_about() {
  eng::VBoxContainer* v = _card(tr("about"), 660.0f);
  if (!v) return;
  v->add_child(UI::title(tr("app_name"), 40.0f))->set_name("AboutTitle");
  v->add_child(
       UI::label(Loc::format(tr("version"), {version()}), 20.0f, UI::LEAF, UI::Align::Left, false))
      ->set_name("Version");
  // The seventh letter tells the two keys apart: "about_text" has a 't' there and gets 20 px,
  // "about_credits" a 'c' and gets 16. A further key in this list would need a check of that
  // letter.
  for (auto [key, color] :
       {std::pair{"about_text", UI::SOFT}, std::pair{"about_credits", UI::FAINT}}) {
    auto* l = v->add_child(
        UI::label(tr(key), key[6] == 't' ? 20.0f : 16.0f, color, UI::Align::Left, false));
    l->set_wrap(true);
    l->set_custom_minimum_size({590.0f, 0.0f});
  }
  auto* links = v->add<eng::HBoxContainer>(18.0f);
  links->set_name("Links");
  links->set_mouse_filter(eng::MouseFilter::Ignore);
  Panels::legal_links(links, {"privacy", "terms", "support"}, 18.0f);
  auto* write = v->add_child(UI::chip("mail", tr("team_write")));
  write->set_name("WriteToUs");
  write->pressed.connect(write, [this] {
    // Opens in the modal root, which lies above the card layer, so the note covers this card and
    // the card is still there afterwards.
    if (_modal_root) Panels::feedback_note(_modal_root, "about");
  });
  _close_row(v);
}

// --- actions ------------------------------------------------------------------------------

void Menu::press_play() {
  GameState& gs = GameState::instance();
  // A save without the flag counts as not welcomed yet. Then the letter comes first and its
  // callback starts the garden, so this path returns without a transition of its own.
  if (!gs.data.welcome_seen.value_or(false)) {
    if (_modal_root)
      Panels::team_letter(_modal_root, [] {
        if (Transition* t = Transition::instance()) t->go(Transition::GARDEN);
      });
    return;
  }
  if (Transition* t = Transition::instance()) t->go(Transition::GARDEN);
}

// --- staging ------------------------------------------------------------------------------

eng::Task Menu::shot_prepare(std::string name) {
  GameState& gs = GameState::instance();
  Art* art = Art::instance();
  if (art) co_await art->ensure();  // the adult photos first, for every shot
  if (name == "menu_settings") {
    _open_settings();
  } else if (name == "menu_notebook") {
    // Waits only if the stages are still to come: a signal that has already been sent would not
    // wake this coroutine.
    if (art && !art->stages_done) co_await eng::signal(art->stages_ready);
    gs.data.photos["butterfly"] = eng::Json{{"stars", 3}, {"file", ""}};
    gs.data.moments["butterfly"]["emerged"] = 2;
    gs.data.moments["butterfly"]["hatched"] = 1;
    // Sets the morph on an entry that exists already and adds none, so a species not found stays
    // unknown in the journal.
    if (auto it = gs.data.found.find("butterfly"); it != gs.data.found.end())
      it->second.morphs = {"blue"};
    if (hooks.notebook && _modal_root) hooks.notebook(_modal_root, "butterfly");
    // Waits with the notebook already open, since the journal's big sticker fills itself in when
    // it becomes ready.
    if (art) co_await art->ensure_stickers();
  } else if (name == "menu_quests") {
    gs.quest_progress("feed", 3);
    if (hooks.quests && _modal_root) hooks.quests(_modal_root, [this] { _refresh_badges(); });
  } else if (name == "menu_daily") {
    gs.data.login = eng::Json{{"day", gs.day_key(1)}, {"streak", 3}, {"claimed", true}};
    if (hooks.daily_reward && _modal_root) hooks.daily_reward(_modal_root, [this] { _build(); });
  } else if (name == "menu_story") {
    // The counters are set before the story opens, so that the panel is built with them.
    gs.data.total_caught = 2;
    gs.data.stats["fed"] = 3;
    if (_modal_root) Panels::story(_modal_root, [this] { _refresh_badges(); });
  } else if (name == "menu_about") {
    _open_about();
  } else if (name == "menu_welcome") {
    gs.data.welcome_seen = false;
    // The empty callback keeps the menu in place when the letter closes, where press_play would go
    // on to the garden.
    if (_modal_root) Panels::team_letter(_modal_root, [] {});
  } else if (name == "menu_feedback") {
    if (_modal_root) Panels::feedback_note(_modal_root, "shot");
  }
  // Gives the newly opened panel a frame to lay itself out before the caller carries on.
  co_await eng::next_frame();
}

}  // namespace glim
