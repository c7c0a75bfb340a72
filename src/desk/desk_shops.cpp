// The desk's two full-screen screens in its modal layer: the live-food cultures (buy one, feed
// one) and the shop with its terrarium kinds and its tools. Every purchase goes through its own
// rule of the game model, which takes the coins itself or refuses.
#include <algorithm>
#include <string>
#include <vector>

#include "art/food_art.h"
#include "art/tool_art.h"
#include "desk/desk_scene.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/scroll_container.h"
#include "interface/ui.h"
#include "services/audio.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/decor_db.h"
#include "state/game_state.h"
#include "state/items_db.h"

namespace glim {

namespace {

// Used as it is for the left and top offsets and negated for the right and bottom ones, which
// insets the panel equally on all four sides.
constexpr float FRAME_EDGE = 24.0f;
constexpr float FEED_GLASS_AT = 60.0f;  // a culture fed this far shows its Feed button in glass
constexpr float BARS_SPACE = 88.0f;     // where an owned culture's bars stand
// The id of the one thing in the tools shop that is added by hand to the list from ItemsDB. It
// also forms the text keys "it_backdrop" and "it_backdrop_d".
constexpr const char* BACKDROP = "backdrop";

std::unique_ptr<eng::Label> wrapped(const std::string& text, float size, glm::vec4 color,
                                    glm::vec2 min_size, bool bold = false) {
  auto l = UI::label(text, size, color, UI::Align::Left, false, bold);
  l->set_wrap(true);
  l->set_valign(eng::Label::VAlign::Top);  // under its heading however tall its box
  // The width gives the wrapped text something to break against. A height above zero reserves
  // room, so a short text on one card does not pull up what stands below it.
  l->set_custom_minimum_size(min_size);
  return l;
}

// Joins a button's word and its price with two spaces: "Buy" and 120 give "Buy  120".
std::string price_text(const std::string& word, int64_t price) {
  return word + "  " + std::to_string(price);
}

void play(const char* sound, float db = 0.0f, float pitch = 1.0f) {
  // Without an audio service the call does nothing, so the handlers can play sounds without a
  // check of their own.
  if (Audio* a = Audio::instance_or_null()) a->play(sound, db, pitch);
}

// The names of the species that live in terrariums of this kind, in species order.
std::string kind_species(const TextSource& tx, std::string_view kind) {
  // Insects get one fixed phrase instead of a list. For the other kinds the species are joined
  // with ", ", and a kind that is nobody's home gives an empty string.
  if (kind == "insect") return tx.t("kind_for_insects");
  std::string out;
  for (std::string_view type : BugDB::TYPES) {
    if (BugDB::home(type) != kind) continue;
    if (!out.empty()) out += ", ";
    out += tx.t(type);
  }
  return out;
}

}  // namespace

// ==== the shared frame ====

eng::Control* DeskScene::_modal_frame(const std::string& title, const std::string& line) {
  // Clears the modal layer and builds the frame that both screens share. It returns the content
  // column, whose first child is the header row, or null when there is no modal layer, so callers
  // must test the result before using it.
  if (!_modal) return nullptr;
  // The screens reopen themselves from presses on buttons that live in the content being replaced.
  // Queueing the old content for deletion keeps such a button alive until its handler has
  // returned, and hiding it avoids showing two screens at once.
  for (size_t i = 0; i < _modal->child_control_count(); ++i) {
    eng::Control* c = _modal->child_control(i);
    c->hide();
    c->queue_free();
  }
  _modal->show();

  // Added before the panel so that it lies beneath it. Its Stop filter keeps presses beside the
  // panel from reaching the desk.
  auto* dim = _modal->add_child(UI::glass_panel(0.0f, {0.02f, 0.02f, 0.02f, 0.4f}, 0.0f));
  dim->set_name("Dim");
  dim->set_anchors_preset(eng::LayoutPreset::FullRect);
  dim->set_mouse_filter(eng::MouseFilter::Stop);
  UI::set_blur(dim, 5.0f);

  eng::Control* safe_area = UI::safe_root(_modal);
  safe_area->set_name("Screen");
  auto* panel = safe_area->add_child(UI::glass_panel(36.0f, {0.05f, 0.06f, 0.05f, 0.62f}));
  panel->set_name("Panel");
  panel->set_anchors_preset(eng::LayoutPreset::FullRect);
  panel->set_offsets(FRAME_EDGE, FRAME_EDGE, -FRAME_EDGE, -FRAME_EDGE);
  panel->set_mouse_filter(eng::MouseFilter::Stop);
  auto* col = panel->add<eng::VBoxContainer>(14.0f);
  col->set_name("Column");
  col->set_mouse_filter(eng::MouseFilter::Ignore);

  // Must stay the first child of the column: _open_cultures and _open_shop fetch the header with
  // child_control(0).
  auto* head = col->add<eng::HBoxContainer>(12.0f);
  head->set_name("Header");
  head->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* titles = head->add<eng::VBoxContainer>(2.0f);
  titles->set_mouse_filter(eng::MouseFilter::Ignore);
  titles->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  titles->add_child(UI::title(title, 36.0f))->set_name("Title");
  titles->add_child(UI::label(line, 18.0f, UI::SOFT, UI::Align::Left))->set_name("Line");
  // The growing spacer pushes whatever the callers add to the header afterwards over to its right
  // end.
  head->add_child(UI::spacer())->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  return col;
}

void DeskScene::_modal_close(eng::Control* head, bool rebuild) {
  // The button goes at the end of the header, so callers add their coins and tabs first to keep it
  // outermost.
  auto* close = head->add_child(UI::button("", "glass", 26.0f, {76.0f, 76.0f}, "close"));
  close->set_name("Close");
  close->pressed.connect(close, [this, rebuild] {
    // Closing just hides the layer. The old content stays in it until the next _modal_frame clears
    // it out.
    if (_modal) _modal->hide();
    if (rebuild) _build_ui();
  });
}

// ==== cultures ====

void DeskScene::_open_cultures() {
  const TextSource& tx = gs().text();
  // Also serves as the refresh: the feed and buy handlers call this method again, and the cards
  // and the coin count are made anew from the game state.
  eng::Control* col = _modal_frame(tx.t("cultures_title"), tx.t("cultures_hint"));
  if (!col) return;
  eng::Control* head = col->child_control(0);
  auto* pill = head->add_child(UI::pill("coin", std::to_string(gs().data.coins)));
  pill->set_name("Coins");
  pill->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  // Closing rebuilds the interface, so the live tray shows a culture just bought.
  _modal_close(head, true);

  auto* scroll = col->add<eng::ScrollContainer>();
  scroll->set_name("Scroll");
  scroll->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  auto* grid = scroll->add<eng::GridContainer>(5, 12.0f, 12.0f);
  grid->set_name("Cards");
  grid->set_mouse_filter(eng::MouseFilter::Ignore);
  for (std::string_view id : BugDB::LIVE_ORDER) {
    auto* card = grid->add_child(_culture_card(std::string(id)));
    card->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  }
}

// Builds one culture's card in one of two forms. An owned culture shows population, food, servings
// and a feed button, and any other shows a gap of the same purpose and a buy button.
std::unique_ptr<eng::Control> DeskScene::_culture_card(const std::string& id) {
  const TextSource& tx = gs().text();
  auto card = UI::hud_panel();
  card->set_name("Culture_" + id);
  auto* v = card->add<eng::VBoxContainer>(10.0f);
  v->set_mouse_filter(eng::MouseFilter::Ignore);

  auto* top = v->add<eng::HBoxContainer>(10.0f);
  top->set_mouse_filter(eng::MouseFilter::Ignore);
  top->add_child(FoodArt::make(id, 76.0f));
  auto* name = top->add_child(UI::label(tx.t(id), 22.0f, UI::WHITE, UI::Align::Left));
  name->set_font(UI::font_semibold());
  name->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  name->set_name("Name");

  std::string eaters;
  for (std::string_view type : BugDB::TYPES) {
    // A species is named if it has some liking for this food and the player has already found it.
    // When no species passes both tests, the line shows "?".
    if (BugDB::pref(type, id) <= 0.0 || !gs().data.found.contains(std::string(type))) continue;
    if (!eaters.empty()) eaters += ", ";
    eaters += tx.t(type);
  }
  if (eaters.empty()) eaters = "?";
  v->add_child(wrapped(Loc::format(tx.t("eaten_by"), {eaters}), 15.0f, UI::SOFT, {200.0f, 44.0f}))
      ->set_name("Eaters");

  const LiveFoodRow* row = BugDB::live(id);
  eng::Button* btn = nullptr;
  if (gs().owns_culture(id)) {
    const Culture c = gs().culture(id);
    // Guards the division below. A missing row or a maximum of zero counts as 1.
    const double max = row && row->max > 0.0 ? row->max : 1.0;
    auto* pop = v->add_child(UI::stat(tx.t("population"), {0.7f, 0.9f, 0.55f, 1.0f}));
    pop->set_name("Population");
    // The bar takes a percentage: a population of 30 with a maximum of 120 shows 25, and anything
    // above the maximum stays at 100.
    UI::set_stat(pop, float(std::clamp(c.pop / max * 100.0, 0.0, 100.0)));
    auto* food = v->add_child(UI::stat(tx.t("culture_food"), {0.98f, 0.76f, 0.48f, 1.0f}));
    food->set_name("Food");
    // Passed on without scaling, since fed is already on the scale of the bar and of
    // FEED_GLASS_AT.
    UI::set_stat(food, float(c.fed));
    v->add_child(UI::label(Loc::format(tx.t("servings"), {gs().portions(id)}), 16.0f, UI::SOFT,
                           UI::Align::Left))
        ->set_name("Servings");
    // At 59 the button still has the primary look, at 60 it turns to glass. It stays enabled in
    // both cases, even when the coins are short.
    btn = v->add_child(UI::button(price_text(tx.t("feed_culture"), GameState::CULTURE_FEED_COST),
                                  c.fed < FEED_GLASS_AT ? "primary" : "glass", 22.0f, {0.0f, 64.0f},
                                  "coin"));
    btn->set_name("Feed");
    btn->pressed.connect(btn, [this, id] {
      const TextSource& t = gs().text();
      // The model decides whether the feeding happens. A refusal is told to the player as a lack
      // of coins, which is why this button need not be disabled beforehand as the buy button is.
      if (gs().feed_culture(id)) {
        play("eat", -4.0f, 1.3f);
        _toast(Loc::format(t.t("culture_fed"), {t.lower(t.t(id))}));
      } else {
        _toast(t.t("no_coins"));
      }
      // Runs last, as it queues this card and its button for deletion. It follows a refusal too.
      _open_cultures();
    });
  } else {
    const int64_t cost = row ? row->cost : 0;
    // An empty block stands in for the bars, so that the buy button sits about level with the feed
    // buttons of owned cultures in the same row.
    v->add<eng::Control>()->set_custom_minimum_size({0.0f, BARS_SPACE});
    btn = v->add_child(
        UI::button(price_text(tx.t("buy"), cost), "primary", 22.0f, {0.0f, 64.0f}, "coin"));
    btn->set_name("Buy");
    // Worked out when the card is built. That is enough here, because a press on feed or buy
    // reopens the screen and so checks the other cards against the new balance.
    btn->set_disabled(gs().data.coins < cost);
    btn->pressed.connect(btn, [this, id] {
      const TextSource& t = gs().text();
      if (gs().buy_culture(id)) {
        play("coin");
        _toast(Loc::format(t.t("culture_new"), {t.lower(t.t(id))}));
        _refresh_coins();
      }
      _open_cultures();
    });
  }
  return card;
}

// ==== shop ====

void DeskScene::_open_shop() {
  const TextSource& tx = gs().text();
  // Any value other than "tools" shows the terrarium kinds. The tab is a member of the scene, so
  // it outlasts the screen and the shop opens next time where it was left.
  const bool tools = _shop_tab == "tools";
  eng::Control* col =
      tools ? _modal_frame(tx.t("shop_tools"), tx.t("shop_tools_desc"))
            : _modal_frame(tx.t("new_terrarium"),
                           Loc::format(tx.t("new_terrarium_desc"), {DecorDB::CAPACITY}));
  if (!col) return;
  eng::Control* head = col->child_control(0);
  struct Chip {
    const char* tab;
    const char* icon;
    const char* text;
  };
  for (const Chip& c :
       {Chip{"kinds", "terrarium", "shop_kinds"}, Chip{"tools", "bait", "shop_tools"}}) {
    const std::string tab = c.tab;
    auto* chip = head->add_child(
        UI::chip_button(c.icon, tx.t(c.text), _shop_tab == tab ? "leaf" : "", 56.0f));
    chip->set_name(std::string("Tab_") + c.tab);
    chip->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    // The tab is stored first because _open_shop reads it to choose the page.
    chip->pressed.connect(chip, [this, tab] {
      _shop_tab = tab;
      _open_shop();
    });
  }
  auto* coins =
      head->add_child(UI::chip_button("coin", std::to_string(gs().data.coins), "gold", 56.0f));
  coins->set_name("Coins");
  coins->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  // No rebuild on closing: the purchases made in this shop update the desk themselves, in their
  // own handlers.
  _modal_close(head, false);

  if (tools) {
    _fill_tools_shop(col);
    return;
  }
  auto* row = col->add<eng::HBoxContainer>(14.0f);
  row->set_name("Kinds");
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  row->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  const int64_t balance = gs().data.coins;
  for (std::string_view k : DecorDB::KIND_ORDER) {
    const std::string kind(k);
    const KindRow& kr = DecorDB::kind_or_insect(kind);
    auto* card = row->add_child(UI::glass_panel(30.0f, {0.08f, 0.09f, 0.07f, 0.55f}, 24.0f));
    card->set_name("Kind_" + kind);
    card->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    auto* v = card->add<eng::VBoxContainer>(10.0f);
    v->set_mouse_filter(eng::MouseFilter::Ignore);
    const char* icon = kind == "vivarium" ? "heat" : kind == "paludarium" ? "drop" : "terrarium";
    v->add_child(UI::icon(icon, 56.0f, UI::WHITE));
    v->add_child(UI::label(tx.t("kind_" + kind), 26.0f, UI::WHITE, UI::Align::Left, true, true))
        ->set_name("Name");
    v->add_child(wrapped(tx.t("kind_desc_" + kind), 17.0f, UI::SOFT, {300.0f, 70.0f}));
    v->add_child(wrapped(Loc::format(tx.t("kind_for"), {kind_species(tx, kind)}), 16.0f, UI::ACCENT,
                         {300.0f, 44.0f}))
        ->set_name("For");
    v->add_child(UI::spacer())->set_v_size_flags(eng::SIZE_EXPAND_FILL);
    // A terrarium with no kind stored counts as an insect one. With the kinds "", "insect" and
    // "vivarium" on record, the insect card shows ×2 and the vivarium card ×1.
    const int64_t owned = int64_t(std::count_if(
        gs().data.terrariums.begin(), gs().data.terrariums.end(), [&](const Terrarium& t) {
          return (t.kind.empty() ? std::string("insect") : t.kind) == kind;
        }));
    if (owned > 0)
      v->add_child(UI::label(tx.t("owned") + Loc::format(" ×%d", {owned}), 17.0f, UI::LEAF,
                             UI::Align::Left))
          ->set_name("Owned");
    auto* buy = v->add_child(
        UI::button(price_text(tx.t("buy"), kr.cost), "primary", 24.0f, {0.0f, 72.0f}, "coin"));
    buy->set_name("Buy");
    buy->set_disabled(balance < kr.cost);
    buy->pressed.connect(buy, [this, kind] {
      // A refused purchase leaves the shop open and unchanged.
      if (!gs().buy_terrarium(kind)) return;
      play("coin");
      // The desk moves to the model's active terrarium before _load_terrarium and _build_ui run,
      // so that both work on that one and not on the terrarium shown before.
      _tid = gs().data.active;
      if (_modal) _modal->hide();
      _load_terrarium();
      _build_ui();
    });
  }
}

// Fills the shop's column with one card per tool, with the backdrop last. The backdrop differs
// from the rest: it belongs to the shown terrarium and can be owned once, while the others are
// counted in the bag.
void DeskScene::_fill_tools_shop(eng::Control* v) {
  const TextSource& tx = gs().text();
  const Terrarium* shown = gs()._find_terrarium(_tid);
  // Stays false when no terrarium matches _tid.
  const bool has_backdrop = shown && shown->backdrop;
  const int64_t balance = gs().data.coins;
  auto* row = v->add<eng::HBoxContainer>(12.0f);
  row->set_name("Tools");
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  row->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  std::vector<std::string> ids(ItemsDB::ORDER.begin(), ItemsDB::ORDER.end());
  ids.emplace_back(BACKDROP);
  for (const std::string& id : ids) {
    const bool backdrop = id == BACKDROP;
    const ShopItemRow* item = ItemsDB::item(id);
    // The backdrop's price is chosen before item is looked at, so its card does not depend on a
    // row in ItemsDB. An id without a row costs 0.
    const int64_t price = backdrop ? DecorDB::BACKDROP_COST : item ? item->cost : 0;
    auto* card = row->add_child(UI::hud_panel());
    card->set_name("Tool_" + id);
    card->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    auto* c = card->add<eng::VBoxContainer>(8.0f);
    c->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* pic = c->add_child(ToolArt::make(id, 104.0f));
    pic->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
    c->add_child(wrapped(tx.t("it_" + id), 20.0f, UI::WHITE, {0.0f, 0.0f}, true))->set_name("Name");
    auto* desc = c->add_child(wrapped(tx.t("it_" + id + "_d"), 14.0f, UI::SOFT, {170.0f, 0.0f}));
    desc->set_v_size_flags(eng::SIZE_EXPAND_FILL);
    std::string status;
    bool lit = false;
    if (backdrop) {
      lit = has_backdrop;
      // The single space keeps the status line from being empty, so the buy button stays level
      // with those of the other cards.
      status = lit ? tx.t("owned") : " ";
    } else {
      const int64_t n = gs().item_count(id);
      lit = n > 0;
      status = Loc::format("%s ×%d", {tx.t("in_bag"), n});
    }
    c->add_child(UI::label(status, 15.0f, lit ? UI::LEAF : UI::FAINT, UI::Align::Left, false, true))
        ->set_name("Status");
    auto* buy =
        c->add_child(UI::button(std::to_string(price), "primary", 22.0f, {0.0f, 58.0f}, "coin"));
    buy->set_name("Buy");
    // A price equal to the balance can still be paid: with 100 coins, 100 is enabled and 101 is
    // not. A backdrop the terrarium already has is disabled at any balance.
    buy->set_disabled(balance < price || (backdrop && has_backdrop));
    buy->pressed.connect(buy, [this, id, backdrop] {
      if (!(backdrop ? gs().buy_backdrop(_tid) : gs().buy_item(id))) return;
      play("coin");
      // A backdrop is part of the terrarium's scene, so the terrarium is loaded again to show it.
      // A tool changes a count in the bag, for which refreshing the info is enough.
      if (backdrop) _load_terrarium();
      _refresh_info(true);
      _shop_tab = "tools";
      // Reopening builds the cards from the new balance and counts. The tab is set just before, so
      // that the player stays on the tools page.
      _open_shop();
    });
  }
}

}  // namespace glim
