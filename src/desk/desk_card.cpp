// The desk's info card and what its refresh keeps current: the top bar's terrarium line, the
// climate gauges, the tool tiles' subtitles and alert dots, the tip tongue, the food slots;
// the card's header, gauges, hint, move button and actions; selling through the pet shop.
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "desk/desk_scene.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "interface/bug_card.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

constexpr float DORMANT_ALPHA = 0.35f;
constexpr float EMPTY_NAME = 24.0f;
constexpr float SELL_W = 560.0f;

// The tree itself is the record of whether a dot is shown: it is found by its child name, so no
// separate flag can fall out of step.
bool has_alert(const eng::Control* w) {
  for (size_t i = 0; i < w->child_count(); ++i)
    if (w->child(i)->name() == "Alert") return true;
  return false;
}

// The kit's dot is added or taken off only when the wish changes.
void set_alert(eng::Control* w, bool on) {
  if (w && has_alert(w) != on) UI::alert(w, on);
}

// Children go at the end of the frame (a press may be running in one); hidden now.
void clear_children(eng::Control* c, const eng::Control* keep = nullptr) {
  for (size_t i = 0; i < c->child_control_count(); ++i) {
    eng::Control* k = c->child_control(i);
    // Queued children stay in the list until the frame ends, so a second call in the same frame
    // meets them again and passes over them. For that reason the index loop is not disturbed by
    // the removals either.
    if (k == keep || k->is_queued_for_deletion()) continue;
    k->hide();
    k->queue_free();
  }
}

void set_label(eng::Label* l, const std::string& text, glm::vec4 color) {
  if (!l) return;
  l->set_text(text);
  if (l->color() != color) l->set_color(color);
}

// Gives an invalid reference when there is no Art instance; _refresh_info then tries again on
// later refreshes.
eng::TexRef photo_of(const Bug& b) {
  const Art* art = Art::instance();
  return art ? art->photo(b.type, b.stage) : eng::TexRef{};
}

}  // namespace

// ==== the refresh ====

void DeskScene::_refresh_info(bool force) {
  // Nothing is refreshed until this label exists; the other widgets are optional and are tested
  // one by one.
  if (!t_label) return;
  const TextSource& tx = gs().text();
  t_label->set_text(DeskCard::tank_line(gs(), _tid));
  const double clean = gs().cleanliness(_tid);
  if (clean_stat) UI::set_stat(clean_stat, float(clean));
  // A copy of the record, empty when nothing is selected. The rest of the refresh works from this
  // one copy.
  const Bug b = _selected >= 0 ? gs().get_bug(_selected) : Bug{};

  // Has to run before the alerts and the tip: it sets _alert_spray, _alert_heat and _climate_msg,
  // which they read.
  _refresh_climate(b);
  if (sponge_btn)
    UI::set_tile_sub(sponge_btn, Loc::format(tx.t("sub_clean"), {std::lround(clean)}));
  // A tool that is already in use shows no alert, even while its reading is still bad.
  set_alert(sponge_btn, clean < DIRTY_AT && !_clean_mode);
  set_alert(spray_btn, _alert_spray && !_spray_mode);
  set_alert(heat_btn, _alert_heat);
  _refresh_tip(b, clean);
  _refresh_slots(force);

  if (b.empty()) {
    // A real key contains slashes, so "-" stands for the empty card alone and the header is
    // cleared once, not on each refresh.
    if (force || _header_key != "-") {
      _header_key = "-";
      _header_photo = false;
      if (info_name) {
        info_name->set_text(tx.t("empty"));
        info_name->set_font_size(EMPTY_NAME);
      }
      if (info_photo) UI::set_photo(info_photo, eng::TexRef{});
      // The name label lives in this box and is reused, so it is kept while its neighbours go.
      if (info_tag_box) clear_children(info_tag_box, info_name);
      if (info_tag_line) clear_children(info_tag_line);
      if (move_btn) move_btn->hide();
    }
    // The gauges are reset on every pass, opacity included, since a dormant creature may have left
    // two of them faded.
    for (auto& [key, gauge] : stats) {
      UI::set_gauge(gauge, 0.0f, "0%");
      gauge->set_alpha(1.0f);
    }
    set_label(info_hint, "", UI::SOFT);
    // Called with the empty record as well, so that buttons of the previous creature are taken
    // away.
    _refresh_card_actions(b);
    return;
  }

  // Holds what the header's tags depend on: creature 12, adult and without a morph, gives
  // "12/adult/". While it stays the same the tags and the sell chip are left alone instead of
  // being built anew.
  const std::string key =
      std::to_string(b.id) + "/" + std::string(name_of(b.stage)) + "/" + b.morph;
  if (force || key != _header_key) {
    _header_key = key;
    _refresh_header(b);
  } else if (!_header_photo) {
    // Photos rendered late fill the frame as soon as they exist; the rest stays.
    const eng::TexRef pic = photo_of(b);
    if (pic.valid() && info_photo) UI::set_photo(info_photo, pic);
    _header_photo = pic.valid();
  }

  const bool dormant = BugDB::dormant(b.stage);
  const std::pair<const char*, double> values[] = {
      {"hunger", b.hunger}, {"happy", b.happy}, {"growth", b.growth}};
  for (const auto& [name, v] : values) {
    auto it = stats.find(name);
    if (it == stats.end()) continue;
    UI::set_gauge(it->second, float(v), Loc::format("%d%%", {std::lround(v)}));
    // A dormant stage fades hunger and happiness and leaves growth at full strength.
    it->second->set_alpha(dormant && std::string_view(name) != "growth" ? DORMANT_ALPHA : 1.0f);
  }

  std::string hint = DeskCard::hint(gs(), b);
  const int64_t home = _home_for_move(b);
  if (move_btn) {
    // The button needs somewhere to go and a reason to go there: a home was found, and the
    // creature is either in the wrong one or threatened where it is.
    const bool show = home >= 0 && (!gs().right_home(b) || DeskCard::threatened(gs(), b));
    if (show) {
      const Terrarium* t = gs()._find_terrarium(home);
      // An unknown terrarium or an empty kind falls back to "insect", so the text key built from
      // it is never a bare "kind_".
      const std::string kind = t && !t->kind.empty() ? t->kind : "insect";
      // Indexes count from zero and the player's numbers from one, so index 0 reads as 1.
      move_btn->set_text(Loc::format(
          tx.t("move_to"),
          {tx.t("kind_" + kind) + " " + std::to_string(gs().terrarium_index(home) + 1)}));
    }
    move_btn->set_visible(show);
  }
  // The zoom hint is added only while no creature is in focus and the tip tongue is not showing.
  if (_focus < 0 && !(dock_tip && dock_tip->is_visible())) hint += " " + tx.t("tap_zoom");
  // An ailment takes the place of the whole hint, in the warning colour, instead of joining it.
  const std::string ail = DeskCard::ailment_line(gs(), b);
  if (ail.empty())
    set_label(info_hint, hint, UI::SOFT);
  else
    set_label(info_hint, ail, UI::BAD);
  _refresh_card_actions(b);
}

void DeskScene::_refresh_header(const Bug& b) {
  const TextSource& tx = gs().text();
  const Stage stage = b.stage;
  const eng::TexRef pic = photo_of(b);
  // Remembers whether a photo was there, so _refresh_info can fill the frame later without
  // rebuilding the header.
  _header_photo = pic.valid();
  if (info_photo) UI::set_photo(info_photo, pic);
  const std::string name = DeskCard::species(gs(), b.type);
  if (info_name) {
    info_name->set_text(name);
    info_name->set_font_size(DeskCard::name_size(name, stage));
  }
  if (info_tag_line) {
    clear_children(info_tag_line);
    const std::string rarity(name_of(BugDB::info(b.type).rarity));
    info_tag_line->add_child(UI::tag(UI::upper(tx.t(rarity)), BugCard::rarity_color(rarity)));
    if (!b.morph.empty())
      info_tag_line->add_child(UI::tag(UI::upper(tx.t("morph_" + b.morph)), UI::GOLD));
    // Adults carry no stage tag, so a plain adult shows its rarity alone.
    if (stage != Stage::adult)
      info_tag_line->add_child(
          UI::tag(UI::upper(tx.t(BugDB::stage_key(b.type, stage, &tx))), BugCard::STAGE_TAG));
  }
  if (info_tag_box) {
    // The old sell chip goes and a new one is added, while the name label stays in place.
    clear_children(info_tag_box, info_name);
    auto* sell = info_tag_box->add_child(UI::chip_button("coin", tx.t("sell"), "gold", 42.0f));
    sell->set_name("SellChip");
    sell->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    sell->pressed.connect(sell, [this] { _ask_sell(); });
  }
  // The growth gauge's caption depends on the stage, so it changes together with the header.
  if (auto it = stats.find("growth"); it != stats.end())
    UI::set_stat_name(it->second, tx.t("grow_" + std::string(name_of(stage))));
}

void DeskScene::_refresh_climate(const Bug& b) {
  const ClimateRead r = DeskCard::climate(gs(), _tid, b);
  // Pairs each gauge key with a pointer into r, which lives until the function returns. Keys
  // without a gauge are skipped.
  const std::pair<const char*, const GaugeRead*> gauges[] = {
      {"humid", &r.humid}, {"temp", &r.temp}, {"water", &r.water}};
  for (const auto& [key, g] : gauges)
    if (auto it = climate_labels.find(key); it != climate_labels.end())
      UI::set_gauge(it->second, g->fill, g->text, g->warn);
  // Kept as members because _refresh_info and _refresh_tip use them after this returns.
  _alert_spray = r.spray_alert;
  _alert_heat = r.heat_alert;
  _climate_msg = r.message;
  if (spray_btn)
    UI::set_tile_sub(spray_btn, Loc::format(gs().text().t("sub_humid"), {r.humid_pct}));
}

void DeskScene::_refresh_tip(const Bug& b, double clean) {
  if (!dock_tip) return;
  const TipRead tip = DeskCard::tip(gs(), _tid, b, clean, _climate_msg);
  // The tongue measures its text when set: only a change is written.
  const std::string key = tip.title + "\n" + tip.text + "\n" + std::to_string(tip.color.r) +
                          std::to_string(tip.color.g);
  if (key == _tip_key) return;
  _tip_key = key;
  UI::set_tongue(dock_tip, tip.title, tip.text, tip.color);
}

// ==== card actions ====

void DeskScene::_refresh_card_actions(const Bug& b) {
  if (!card_actions) return;
  const TextSource& tx = gs().text();
  // arg is the request's index for a delivery and the number of items owned for the other two. It
  // also goes into the key below.
  struct Action {
    std::string what, text;
    bool enabled = true;
    int64_t arg = 0;
  };
  std::vector<Action> acts;
  if (!b.empty()) {
    // A negative index means nobody asks for this creature. The index is also checked against the
    // board's list before the reward is read.
    const int64_t i = gs().wanted_for(b);
    const Json& reqs = gs().board()["req"];
    if (i >= 0 && reqs.is_array() && size_t(i) < reqs.size())
      acts.push_back(
          {"deliver",
           Loc::format(tx.t("deliver"), {eng::json_get_int(reqs[size_t(i)], "reward", 0)}), true,
           i});
    if (BugDB::dormant(b.stage)) {
      const int64_t n = gs().item_count("incubator");
      // The chip is shown with a count of zero too, but disabled, so the player still sees which
      // item would help.
      acts.push_back({"incubator", Loc::format("%s ×%d", {tx.t("it_incubator"), n}), n >= 1, n});
    }
    if (b.ail == Ailment::mites) {
      const Terrarium* t = gs()._find_terrarium(b.terrarium);
      // Once drops are at work in the terrarium, no more are offered.
      if (t && !t->drops) {
        const int64_t n = gs().item_count("mite_drops");
        acts.push_back({"mites", Loc::format("%s ×%d", {tx.t("it_mite_drops"), n}), n >= 1, n});
      }
    }
  }
  // Describes the whole row of buttons. Two incubators owned by creature 12's player give
  // "12|incubator:", the text, then ":1:2"; using one changes the count and so rebuilds the row.
  // An unchanged key leaves the existing buttons alone.
  std::string key = std::to_string(b.id);
  for (const Action& a : acts)
    key +=
        "|" + a.what + ":" + a.text + ":" + (a.enabled ? "1" : "0") + ":" + std::to_string(a.arg);
  if (key == _card_key) return;
  _card_key = key;
  clear_children(card_actions);

  const int64_t id = b.id;
  for (const Action& a : acts) {
    if (a.what == "deliver") {
      auto* btn =
          card_actions->add_child(UI::button(a.text, "primary", 17.0f, {0.0f, 46.0f}, "coin"));
      btn->set_name("DeliverButton");
      // The index and id are captured by value, since acts is gone by the time the button is
      // pressed.
      const int64_t index = a.arg;
      btn->pressed.connect(btn, [this, index, id] {
        const int64_t paid = gs().deliver_wanted(index, id);
        // A delivery that pays nothing leaves the desk as it was.
        if (paid <= 0) return;
        _play("coin", 0.0f, 1.0f);
        _toast(Loc::format(gs().text().t("delivered"), {paid}), 1.6);
        // The delivered creature is deselected before the reload and the refresh, so the card
        // comes back empty.
        _selected = -1;
        _load_terrarium();
        _refresh_info(true);
      });
      continue;
    }
    const bool incubator = a.what == "incubator";
    auto* chip = card_actions->add_child(
        UI::chip_button(incubator ? "egg" : "drop", a.text, a.arg > 0 ? "leaf" : "", 46.0f));
    chip->set_name(incubator ? "IncubatorChip" : "MiteDropsChip");
    chip->set_disabled(!a.enabled);
    if (incubator) {
      chip->pressed.connect(chip, [this, id] {
        if (!gs().use_incubator(id)) return;
        _play("coin", -6.0f, 1.3f);
        _toast(gs().text().t("incubated"), 1.4);
        _load_terrarium();
        _refresh_info(true);
      });
    } else {
      // Drops treat a terrarium, so the press carries its id and not the creature's. Here the card
      // is refreshed without reloading the terrarium.
      const int64_t tid = b.terrarium;
      chip->pressed.connect(chip, [this, tid] {
        if (!gs().use_mite_drops(tid)) return;
        _toast(gs().text().t("drops_used"), 1.6);
        _refresh_info(true);
      });
    }
  }
}

// ==== moving home ====

int64_t DeskScene::_home_for_move(const Bug& b) const {
  // A negative result means there is no home to move to.
  return DeskCard::home_for_move(gs(), b);
}

void DeskScene::_move_selected() {
  const Bug b = _selected >= 0 ? gs().get_bug(_selected) : Bug{};
  if (b.empty()) return;
  const int64_t home = _home_for_move(b);
  // The move is attempted only when a home was found; if it is refused, neither the desk nor the
  // selection changes.
  if (home < 0 || !gs().move_bug(b.id, home)) return;
  _toast(Loc::format(gs().text().t("moved"), {DeskCard::species(gs(), b.type)}));
  _play("coin", -4.0f, 1.2f);
  _load_terrarium();
  // Has to follow the move, because it reads who is left in this terrarium. _tid is not changed
  // here, so the desk stays where it is.
  _select_first();
  _refresh_info(true);
}

void DeskScene::_select_first() {
  const std::vector<Bug> left = gs().bugs_in(_tid);
  // With nobody left the selection becomes -1, which the refresh shows as the empty card.
  _selected = left.empty() ? -1 : left.front().id;
}

// ==== selling ====

void DeskScene::_ask_sell() {
  if (!_modal_root || _selected < 0) return;
  const Bug b = gs().get_bug(_selected);
  if (b.empty()) return;
  const TextSource& tx = gs().text();
  // The price in this reading is only shown on the button; the coins reported after the sale are
  // what sell_bug returns.
  const SellRead r = DeskCard::sell(gs(), b);
  const Panels::Modal m = Panels::modal(_modal_root, tx.t("pet_shop"), SELL_W);
  if (!m.overlay || !m.content) return;
  m.overlay->set_name("SellDialog");
  // The buttons hold the dialog weakly: if it has already gone when one is pressed, get() gives
  // null and nothing is freed twice.
  eng::Weak<eng::Control> overlay(m.overlay);

  auto* row = m.content->add<eng::HBoxContainer>(18.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  // The picture keeps its square when the texts beside it run to more lines.
  row->add_child(UI::photo(photo_of(b), {110.0f, 110.0f}, 22.0f))
      ->set_v_size_flags(eng::SIZE_SHRINK_BEGIN);
  auto* col = row->add<eng::VBoxContainer>(8.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  col->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  col->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  // Adds one wrapping line of text to the column. The minimum width gives the text room to wrap
  // in, and the name lets the line be found in the tree.
  const auto line = [col](const std::string& text, float size, glm::vec4 color, const char* name) {
    auto l = UI::label(text, size, color, UI::Align::Left);
    l->set_name(name);
    l->set_wrap(true);
    l->set_custom_minimum_size({360.0f, 0.0f});
    col->add_child(std::move(l));
  };
  line(r.question, 24.0f, UI::WHITE, "Question");
  line(r.note, 17.0f, r.note_bred ? UI::LEAF : UI::SOFT, "Note");
  // The extra warning line exists only when there is something to warn about.
  if (!r.last_warning.empty()) line(r.last_warning, 17.0f, UI::WARN, "LastWarning");

  auto* buttons = m.content->add<eng::HBoxContainer>(14.0f);
  buttons->set_name("Buttons");
  buttons->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* cancel = buttons->add_child(UI::button(tx.t("cancel"), "glass", 24.0f, {0.0f, 72.0f}));
  cancel->set_name("CancelButton");
  cancel->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  cancel->pressed.connect(cancel, [overlay] {
    if (eng::Control* o = overlay.get()) o->queue_free();
  });
  auto* sell = buttons->add_child(UI::button(tx.t("sell") + Loc::format("  +%d", {r.price}),
                                             "primary", 24.0f, {0.0f, 72.0f}, "coin"));
  sell->set_name("SellButton");
  sell->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  // The dialog sells the creature it was opened for, whatever is selected by then.
  const int64_t id = b.id;
  sell->pressed.connect(sell, [this, overlay, id] {
    // The dialog is queued and not deleted on the spot, because this code is running inside a
    // press of one of its own buttons.
    if (eng::Control* o = overlay.get()) o->queue_free();
    _sell(id);
  });
}

void DeskScene::_sell(int64_t id) {
  const int64_t paid = gs().sell_bug(id);
  // Takes the single creature off the desk without reloading the terrarium, so the others are not
  // rebuilt.
  _forget_bug(id);
  // The sound and the message appear only when coins were paid.
  if (paid > 0) {
    _play("coin", 0.0f, 1.0f);
    _toast(Loc::format(gs().text().t("sold"), {paid}));
  }
  // Runs after the sale, so the sold creature is no longer among those to choose from, and before
  // the refresh, which shows the new selection.
  _select_first();
  _refresh_info(true);
}

void DeskScene::_forget_bug(int64_t id) {
  // The node is looked up before its entry is erased. An id without a node still has its entries
  // and focus cleared.
  if (Bug3D* n = bug(id)) n->queue_free();
  _bugs.erase(id);
  std::erase(_bug_order, id);
  // Focus on a creature that is gone is released; focus on another one stays.
  if (_focus == id) set_focus(-1);
}

}  // namespace glim
