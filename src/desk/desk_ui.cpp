// The desk's interface frame: its layers, the top bar, the side column with the info card, the
// dock with the food tray and the tool tiles, the coin pill and the toast.
#include <algorithm>

#include "desk/desk_scene.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/ui_root.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "services/transition.h"
#include "state/game_state.h"

namespace glim {

namespace {

// One gauge: key names the control and indexes its map, text is looked up in the text source for
// the caption.
struct GaugeRow {
  const char* key;
  const char* text;
  glm::vec4 color;
};

constexpr GaugeRow CLIMATE[] = {{"humid", "humidity", {0.45f, 0.72f, 1.0f, 1.0f}},
                                {"temp", "temperature", {1.0f, 0.62f, 0.36f, 1.0f}},
                                {"water", "dish_short", {0.42f, 0.86f, 0.9f, 1.0f}}};
// The row with an empty key stays out of stats; _build_view_ui keeps its gauge in clean_stat
// instead.
constexpr GaugeRow CARD[] = {{"hunger", "hunger", {0.98f, 0.76f, 0.48f, 1.0f}},
                             {"happy", "happy", {0.98f, 0.62f, 0.7f, 1.0f}},
                             {"growth", "growth", {0.66f, 0.88f, 0.58f, 1.0f}},
                             {"", "clean_lvl", {0.62f, 0.82f, 1.0f, 1.0f}}};

constexpr float CLIMATE_W = 112.0f;
constexpr float TOP_GAP = 14.0f;
constexpr float SIDE_TOP = 104.0f;
constexpr float SIDE_EDGE = 24.0f;

// Does nothing when no Transition exists.
void go_to(const char* path) {
  if (Transition* tr = Transition::instance()) tr->go(path);
}

}  // namespace

// ==== frame ====

eng::Control* DeskScene::_side(eng::Control* parent) {
  auto* side = parent->add<eng::Control>();
  side->set_name("Side");
  side->set_mouse_filter(eng::MouseFilter::Ignore);
  // Pinned to the left edge over the full height, so the offsets give a fixed width, from
  // SIDE_EDGE to 8 units short of SIDE_W, and insets at top and bottom.
  side->set_anchors(0.0f, 0.0f, 0.0f, 1.0f);
  side->set_offsets(SIDE_EDGE, SIDE_TOP, SIDE_W - 8.0f, -SIDE_EDGE);
  return side;
}

// Dialogs come in two kinds: _modal is a lasting layer that is shown and hidden, while _modal_root
// counts as open as soon as it holds a child.
bool DeskScene::_dialog_open() const {
  return (_modal && _modal->is_visible()) ||
         (_modal_root && _modal_root->child_control_count() > 0);
}

// Builds the whole interface anew and may run many times in a scene's life. The layer is kept
// through a weak handle and reused, while everything in it is replaced. Control pointers held from
// before the call are stale afterwards; read the members again.
void DeskScene::_build_ui() {
  if (!ui_root) return;
  _cancel_food_drag();
  eng::Control* layer = _ui_layer.get();
  if (!layer) {
    layer = ui_root->add_layer("desk_ui", 0);
    layer->set_mouse_filter(eng::MouseFilter::Ignore);
    _ui_layer = eng::Weak<eng::Control>(layer);
  }
  ++_builds;
  // The old interface goes at the end of the frame (one of its buttons may be running);
  // hidden now, it takes no touch and draws nothing meanwhile.
  for (size_t i = 0; i < layer->child_control_count(); ++i) {
    eng::Control* c = layer->child_control(i);
    c->hide();
    // The old root gives up its name, since the new one is added as "DeskUi" while the old still
    // sits in the layer.
    c->set_name("Leaving");
    c->queue_free();
  }
  // These point into the tree that was just queued for deletion. Clearing them all before building
  // keeps checks such as "if (toast)" truthful, also for controls that the current mode doesn't
  // create. A new control member belongs in this list.
  climate_labels.clear();
  stats.clear();
  food_slots.clear();
  t_label = nullptr;
  climate_row = nullptr;
  coin_pill = quest_chip = letter_chip = back_chip = next_chip = nullptr;
  view_ui = edit_ui = nullptr;
  info_photo = info_tag_box = info_tag_line = nullptr;
  info_name = info_hint = nullptr;
  clean_stat = card_actions = dock_tip = food_tray = nullptr;
  move_btn = sponge_btn = spray_btn = heat_btn = edit_btn = garden_btn = nullptr;
  clean_hint = toast = nullptr;
  // A negative time means no toast is running, so one that was showing ends with the rebuild; the
  // new label starts empty and transparent.
  _toast_t = -1.0f;
  // The new controls start out blank, so the keys remembered for the old ones are dropped before
  // the forced _refresh_info below.
  _header_key.clear();
  _tip_key.clear();
  _card_key.clear();
  _header_photo = false;

  // The order of the layers from here on matters, as later siblings lie over earlier ones:
  // overlay, bars and dock, _modal, toast, and _modal_root on top.
  auto* root = UI::full_layer(layer, "DeskUi");
  auto* over = root->add<eng::CustomDraw>([this](eng::DrawList& dl, glm::vec2 size) {
    (void)size;
    _draw_overlay(dl);
  });
  over->set_name("Overlay");
  over->set_anchors_preset(eng::LayoutPreset::FullRect);
  overlay = over;
  safe = UI::safe_root(root);
  _build_top_bar(safe);
  _build_view_ui(safe);
  _build_edit_ui(safe);
  _build_tutorial(safe);

  _modal = UI::full_layer(root, "Modal");
  // Takes the touches while shown, so they don't reach the desk beneath it.
  _modal->set_mouse_filter(eng::MouseFilter::Stop);
  _modal->hide();

  // The toast lies above the shop and cultures screens, so what they report is seen.
  eng::Control* toast_safe = UI::safe_root(root);
  toast_safe->set_name("ToastLayer");
  auto lbl = UI::label("", 30.0f, UI::WHITE, UI::Align::Center);
  lbl->set_name("Toast");
  lbl->set_wrap(true);
  lbl->set_mouse_filter(eng::MouseFilter::Ignore);
  lbl->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
  const float cx = SIDE_W / 2.0f;
  // Centred over the space right of the side column, like the tutorial panel. Equal top and bottom
  // offsets let a wrapped text grow downwards from 200 units above the middle.
  lbl->set_offsets(cx - TOAST_W / 2.0f, -200.0f, cx + TOAST_W / 2.0f, -200.0f);
  lbl->set_grow_vertical(eng::GrowDirection::End);
  lbl->set_alpha(0.0f);
  toast = toast_safe->add_child(std::move(lbl));

  _modal_root = UI::full_layer(root, "ModalRoot");

  // Both mode layers are built each time and _mode picks the visible one; the edit strip is filled
  // just when it will be seen.
  if (view_ui) view_ui->set_visible(_mode == "view");
  if (edit_ui) edit_ui->set_visible(_mode == "edit");
  if (_mode == "edit") _fill_strip();
  // The refreshes come last because they write into controls made by the builders above.
  _refresh_info(true);
  _refresh_tutorial();
}

// The content follows _mode at the time of building. In edit mode the arrow, quest and letter
// chips and the climate gauges aren't made and their members stay null, so code outside must check
// them before use.
void DeskScene::_build_top_bar(eng::Control* parent) {
  const TextSource& tx = gs().text();
  const bool view = _mode == "view";
  auto* bar = parent->add_child(UI::hud_panel());
  bar->set_name("TopBar");
  bar->set_anchors(0.0f, 0.0f, 1.0f, 0.0f);
  bar->set_offsets(UI::PAD, TOP_GAP, -UI::PAD, TOP_GAP);
  auto* row = bar->add<eng::HBoxContainer>(12.0f);
  row->set_name("Row");

  auto* menu = row->add_child(UI::chip_button("menu", ""));
  menu->set_name("MenuChip");
  menu->pressed.connect(menu, [] { go_to(Transition::MENU); });

  auto* titles = row->add<eng::VBoxContainer>(0.0f);
  titles->set_name("Titles");
  titles->set_custom_minimum_size({250.0f, 0.0f});
  titles->set_mouse_filter(eng::MouseFilter::Ignore);
  auto line = UI::label("", 15.0f, UI::SOFT, UI::Align::Left);
  line->set_name("TankLine");
  line->set_overrun(eng::Label::Overrun::Ellipsis);
  line->set_max_lines(1);
  t_label = titles->add_child(std::move(line));
  auto head = UI::label(tx.t("desk"), 28.0f, UI::WHITE, UI::Align::Left, true, true);
  head->set_name("Title");
  titles->add_child(std::move(head));

  if (view) {
    // Counted once per build: with a single terrarium both arrows are shown but disabled.
    const bool several = gs().data.terrariums.size() > 1;
    back_chip = row->add_child(UI::chip_button("back", ""));
    back_chip->set_name("BackChip");
    back_chip->set_disabled(!several);
    back_chip->pressed.connect(back_chip, [this] { _switch(-1); });
    next_chip = row->add_child(UI::chip_button("next", ""));
    next_chip->set_name("NextChip");
    next_chip->set_disabled(!several);
    next_chip->pressed.connect(next_chip, [this] { _switch(1); });

    auto* inset = row->add_child(UI::hud_inset());
    inset->set_name("Climate");
    climate_row = inset->add<eng::HBoxContainer>(16.0f);
    climate_row->set_mouse_filter(eng::MouseFilter::Ignore);
    for (const GaugeRow& g : CLIMATE) {
      auto* gauge = climate_row->add_child(UI::gauge(tx.t(g.text), g.color, CLIMATE_W));
      gauge->set_name(g.key);
      climate_labels[g.key] = gauge;
    }
  }

  // Takes up the free width, which pushes the chips, the coins and the last button to the right
  // end.
  auto* space = row->add_child(UI::spacer());
  space->set_h_size_flags(eng::SIZE_EXPAND_FILL);

  if (view) {
    auto* chips = row->add<eng::HBoxContainer>(8.0f);
    chips->set_name("Chips");
    chips->set_mouse_filter(eng::MouseFilter::Ignore);
    // The chip shows quests reached out of all. Counts of 3 of 3 and 1 of 5 give "1/2". An entry
    // lacking both numbers reads as 0 of 1 and so is not reached. The badge is separate and shows
    // what can still be claimed.
    const Json& quests = gs().daily()["quests"];
    int64_t reached = 0, total = 0;
    if (quests.is_array())
      for (const Json& q : quests) {
        ++total;
        if (eng::json_get_int(q, "n", 0) >= eng::json_get_int(q, "goal", 1)) ++reached;
      }
    quest_chip = chips->add_child(UI::chip_button("check", Loc::format("%d/%d", {reached, total})));
    quest_chip->set_name("QuestChip");
    if (eng::Control* ic = quest_chip->meta_control("icon")) UI::set_icon_color(ic, UI::LEAF);
    Panels::badge(quest_chip, gs().quest_claimable());
    quest_chip->pressed.connect(quest_chip, [this] {
      if (!_modal_root) return;
      Panels::quests(_modal_root, [this] {
        // Reads the member when the panel calls back instead of capturing the chip: a rebuild in
        // between may have replaced it or left it null.
        if (quest_chip) Panels::badge(quest_chip, gs().quest_claimable());
      });
    });
    auto* book = chips->add_child(UI::chip_button("book", ""));
    book->set_name("NotebookChip");
    book->pressed.connect(book, [this] {
      if (_modal_root) Panels::hooks.notebook(_modal_root);
    });
    // The chip exists only while an event is pending at build time, which is why the letter's
    // callback rebuilds the interface.
    if (!gs().pending_event().empty()) {
      letter_chip = chips->add_child(UI::chip_button("mail", ""));
      letter_chip->set_name("LetterChip");
      Panels::badge(letter_chip, 1);
      letter_chip->pressed.connect(letter_chip, [this] {
        if (!_modal_root) return;
        Panels::letter(_modal_root, [this] {
          // Deferred because the rebuild would otherwise tear down the letter's own panel while
          // its callback is still running. _live() is checked first so that a closed desk
          // schedules nothing.
          if (_live()) call_deferred([this] { _build_ui(); });
        });
      });
    }
    row->add<eng::Control>()->set_custom_minimum_size({6.0f, 0.0f});
  }

  // Made in both modes, so _refresh_coins can update the amount in place without a rebuild.
  coin_pill = row->add_child(UI::chip_button("coin", std::to_string(gs().data.coins), "gold"));
  coin_pill->set_name("CoinPill");

  // The last place in the bar leads to the shop in view mode and back out of editing in edit mode.
  if (view) {
    auto* shop = row->add_child(UI::chip_button("plus", tx.t("shop_short"), "leaf"));
    shop->set_name("ShopChip");
    shop->pressed.connect(shop, [this] { _open_shop(); });
  } else {
    auto* done = row->add_child(UI::button(tx.t("done"), "primary", 26.0f, {0.0f, 52.0f}, "check"));
    done->set_name("DoneButton");
    done->pressed.connect(done, [this] { set_mode("view"); });
  }
}

// Makes the card's controls blank; the photo, name and hint get their content from later
// refreshes. The info members set here must exist before _build_ui calls _refresh_info.
void DeskScene::_build_view_ui(eng::Control* parent) {
  const TextSource& tx = gs().text();
  view_ui = UI::full_layer(parent, "ViewUi");

  // The info card in the side column.
  eng::Control* side = _side(view_ui);
  auto* col = side->add<eng::VBoxContainer>(0.0f);
  col->set_name("Column");
  col->set_anchors(0.0f, 0.0f, 1.0f, 0.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* card = col->add_child(UI::hud_panel());
  card->set_name("InfoCard");
  auto* v = card->add<eng::VBoxContainer>(12.0f);
  v->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* head = v->add<eng::HBoxContainer>(14.0f);
  head->set_mouse_filter(eng::MouseFilter::Ignore);
  info_photo = head->add_child(UI::photo(eng::TexRef{}, {72.0f, 72.0f}, 14.0f));
  info_photo->set_name("Photo");
  // The name with the sell chip, and under them the tags: one row would squeeze the name
  // to a few letters once a stage tag and a longer language come in.
  auto* titles = head->add<eng::VBoxContainer>(4.0f);
  titles->set_name("Titles");
  titles->set_mouse_filter(eng::MouseFilter::Ignore);
  titles->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  titles->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  // Despite the variable's name, this is the upper row that holds the name, kept as info_tag_box;
  // the tags go into info_tag_line below it. The name is added last but still lands in this upper
  // row.
  auto* tags = titles->add<eng::HBoxContainer>(8.0f);
  tags->set_name("NameRow");
  tags->set_mouse_filter(eng::MouseFilter::Ignore);
  info_tag_box = tags;
  info_tag_line = titles->add<eng::HBoxContainer>(6.0f);
  info_tag_line->set_name("Tags");
  info_tag_line->set_mouse_filter(eng::MouseFilter::Ignore);
  auto name = UI::title("", 28.0f);
  name->set_name("Name");
  name->set_overrun(eng::Label::Overrun::Ellipsis);
  name->set_max_lines(1);
  name->set_custom_minimum_size({90.0f, 0.0f});
  // The name takes the width left over in its row and ends in an ellipsis when too long, but keeps
  // at least 90 units.
  name->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  info_name = tags->add_child(std::move(name));

  auto* grid = v->add<eng::GridContainer>(2, 22.0f, 12.0f);
  grid->set_name("Gauges");
  grid->set_mouse_filter(eng::MouseFilter::Ignore);
  for (const GaugeRow& g : CARD) {
    auto* gauge = grid->add_child(UI::gauge(tx.t(g.text), g.color));
    gauge->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    // A keyed gauge is found through stats; the keyless one is named "clean" and kept apart in
    // clean_stat.
    if (*g.key) {
      gauge->set_name(g.key);
      stats[g.key] = gauge;
    } else {
      gauge->set_name("clean");
      clean_stat = gauge;
    }
  }
  auto hint = UI::label("", 16.0f, UI::SOFT, UI::Align::Left);
  hint->set_name("Hint");
  hint->set_wrap(true);
  hint->set_max_lines(2);
  hint->set_overrun(eng::Label::Overrun::Ellipsis);
  hint->set_custom_minimum_size({440.0f, 0.0f});
  info_hint = v->add_child(std::move(hint));
  move_btn = v->add_child(UI::button("", "primary", 18.0f, {0.0f, 52.0f}));
  move_btn->set_name("MoveButton");
  move_btn->hide();
  move_btn->pressed.connect(move_btn, [this] { _move_selected(); });
  card_actions = v->add<eng::HBoxContainer>(8.0f);
  card_actions->set_name("CardActions");
  card_actions->set_mouse_filter(eng::MouseFilter::Ignore);

  _build_dock(view_ui);

  auto hint_line = UI::label("", 22.0f, UI::WHITE, UI::Align::Left);
  hint_line->set_name("CleanHint");
  hint_line->set_anchors(0.0f, 0.0f, 1.0f, 0.0f);
  // Starts where the side column ends, so the line never lies over the info card.
  hint_line->set_offsets(SIDE_W, SIDE_TOP, 0.0f, SIDE_TOP);
  hint_line->set_mouse_filter(eng::MouseFilter::Ignore);
  hint_line->hide();
  clean_hint = view_ui->add_child(std::move(hint_line));

  // The tool modes outlive a rebuild, so they are applied again to the new controls. This has to
  // follow _build_dock and the clean hint, which create the tiles and the label concerned.
  set_clean_mode(_clean_mode);
  set_spray_mode(_spray_mode);
  _refresh_heat_btn();
}

// Hung from the bottom centre: both vertical offsets are -14, so the dock has no height of its own
// and grows upwards and to both sides with its content. A tip shown above the panel therefore
// doesn't push the panel down.
void DeskScene::_build_dock(eng::Control* parent) {
  const TextSource& tx = gs().text();
  auto* dock = parent->add<eng::VBoxContainer>(0.0f);
  dock->set_name("Dock");
  dock->set_mouse_filter(eng::MouseFilter::Ignore);
  dock->set_anchors_preset(eng::LayoutPreset::CenterBottom);
  dock->set_grow_horizontal(eng::GrowDirection::Both);
  dock->set_grow_vertical(eng::GrowDirection::Begin);
  dock->set_offset(eng::SIDE_TOP, -14.0f);
  dock->set_offset(eng::SIDE_BOTTOM, -14.0f);

  auto* tip_row = dock->add<eng::HBoxContainer>(0.0f);
  tip_row->set_name("TipRow");
  // The tip sits at the right end, held 20 units off the edge by the empty control added after it.
  tip_row->set_alignment(eng::BoxContainer::Align::End);
  tip_row->set_mouse_filter(eng::MouseFilter::Ignore);
  dock_tip = tip_row->add_child(UI::tongue());
  dock_tip->set_name("Tip");
  dock_tip->hide();
  tip_row->add<eng::Control>()->set_custom_minimum_size({20.0f, 0.0f});

  auto* panel = dock->add_child(UI::hud_panel(18.0f, 14.0f, false));
  panel->set_name("DockPanel");
  auto* row = panel->add<eng::HBoxContainer>(10.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  _build_tray(row);
  // The lambda is called on the spot to make the style: a faint white fill with default border
  // sides, which the minimum width below turns into a thin line.
  auto* divider = row->add<eng::PanelContainer>([] {
    eng::StyleBox b;
    b.bg_color = UI::at_alpha(UI::WHITE, 0.12f);
    b.border = eng::Sides();
    return b;
  }());
  divider->set_name("Divider");
  divider->set_custom_minimum_size({1.0f, 0.0f});
  divider->set_mouse_filter(eng::MouseFilter::Ignore);

  auto* tools = row->add<eng::HBoxContainer>(6.0f);
  tools->set_name("Tools");
  tools->set_mouse_filter(eng::MouseFilter::Ignore);
  sponge_btn = tools->add_child(UI::tile("sponge", tx.t("sponge"), "", "glass", 144.0f));
  sponge_btn->set_name("SpongeTile");
  // The tile is a switch: pressing it again leaves the mode. The spray tile works the same way.
  sponge_btn->pressed.connect(sponge_btn, [this] { set_clean_mode(!_clean_mode); });
  spray_btn = tools->add_child(UI::tile("spray", tx.t("spray"), "", "glass", 144.0f));
  spray_btn->set_name("SprayTile");
  spray_btn->pressed.connect(spray_btn, [this] { set_spray_mode(!_spray_mode); });
  heat_btn = tools->add_child(UI::tile("heat", tx.t("heater"), "", "glass", 144.0f));
  heat_btn->set_name("HeatTile");
  heat_btn->pressed.connect(heat_btn, [this] { _cycle_heat(); });
  edit_btn = tools->add_child(UI::tile("edit", tx.t("edit"), tx.t("edit_sub"), "glass", 144.0f));
  edit_btn->set_name("EditTile");
  edit_btn->pressed.connect(edit_btn, [this] { set_mode("edit"); });
  // Fixes the tile's icon and captions at build time, while the handler below reads desk_from
  // again when pressed.
  const bool from_room = gs().desk_from == "room";
  garden_btn =
      tools->add_child(UI::tile(from_room ? "home" : "tree", tx.t(from_room ? "room" : "garden"),
                                tx.t(from_room ? "room_sub" : "garden_sub"), "primary", 146.0f));
  garden_btn->set_name("ExitTile");
  garden_btn->pressed.connect(garden_btn, [this] {
    if (gs().desk_from == "room") {
      // Set before the transition starts, so the state already names the desk as the place the
      // player comes from.
      gs().arrive = "desk";
      go_to(Transition::ROOM);
    } else {
      go_to(Transition::GARDEN);
    }
  });
}

// ==== coins and toast ====

void DeskScene::_refresh_coins() {
  if (coin_pill) UI::set_pill(coin_pill, std::to_string(gs().data.coins));
}

// A new toast replaces the running one and restarts its clock; nothing is queued. The text and
// times are stored even without a label, and _toast_step does the fading.
void DeskScene::_toast(const std::string& text, double hold) {
  _toast_text = text;
  _toast_hold = float(hold);
  _toast_t = 0.0f;
  if (toast) {
    toast->set_text(text);
    toast->set_alpha(1.0f);
  }
}

// Advances the toast by dt, in the same unit as the hold time. With a hold of 1.0 the text stays
// opaque up to 1.0, is at half alpha when half of TOAST_FADE has passed after that, and is gone
// after the whole of it.
void DeskScene::_toast_step(float dt) {
  if (_toast_t < 0.0f) return;
  _toast_t += dt;
  const float past = _toast_t - _toast_hold;
  const float a = past <= 0.0f ? 1.0f : std::max(0.0f, 1.0f - past / TOAST_FADE);
  if (toast) toast->set_alpha(a);
  // Marked idle after the alpha was written, so the last step leaves the label fully transparent
  // before later calls return early.
  if (past >= TOAST_FADE) _toast_t = -1.0f;
}

}  // namespace glim
