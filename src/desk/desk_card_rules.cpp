// The info card's judgements: the tank line, the climate read-out, the tip, the hint, the home
// to move to and the sell dialog's texts.
#include <algorithm>
#include <cmath>

#include "desk/desk_card.h"
#include "engine/core/utf8.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

// Reads the game state afresh on each call and turns it into the texts, flags and numbers that the
// desk's card shows; nothing is kept between calls. The one order to respect is that climate runs
// before tip, because its message is passed on to tip as an argument. Both pick a single statement
// from several that may apply: the first match in a fixed order wins, so moving a test changes
// what the player gets to read. Empty creature records are met with early returns or skipped
// branches.
constexpr double CLIMATE_SPAN = 10.0;  // any span: only "outside at all" is asked here

bool outside(double v, const std::array<double, 2>& range) {
  return BugDB::off_range(v, range, CLIMATE_SPAN) > 0.0;
}

std::string stage_name(const GameState& gs, const std::string& type, Stage stage) {
  return gs.text().t(BugDB::stage_key(type, stage, &gs.text()));
}

// Everything up to and including the first ": " goes; the whole text when there is none.
std::string after_colon(const std::string& s) {
  // The 2 skips the colon and the blank: in "Danger: a mantis is near" the match is at 6, so the
  // text from 8 on, "a mantis is near", stays.
  const size_t at = s.find(": ");
  return at == std::string::npos ? s : s.substr(at + 2);
}

}  // namespace

std::string DeskCard::species(const GameState& gs, const std::string& type) {
  return gs.text().t(type);
}

std::string DeskCard::tank_line(const GameState& gs, int64_t tid) {
  const TextSource& tx = gs.text();
  const Terrarium* t = gs._find_terrarium(tid);
  // A missing terrarium or an empty kind reads as "insect". home_for_move applies the same
  // default, so the two must stay in step.
  const std::string kind = t && !t->kind.empty() ? t->kind : "insect";
  const int64_t pos = gs.terrarium_index(tid) + 1;
  // Insect terrariums have a whole pattern of their own; for other kinds the number is appended to
  // the translated kind name. With three terrariums, index 1 becomes "2" and the next step adds "
  // / 3"; a lone terrarium gets no total.
  std::string name = kind == "insect" ? Loc::format(tx.t("terrarium_n"), {pos})
                                      : Loc::format(tx.t("kind_" + kind) + " %d", {pos});
  const size_t n = gs.data.terrariums.size();
  if (n > 1) name += Loc::format(" / %d", {int64_t(n)});
  const std::string bugs =
      Loc::format(tx.t("bugs_n"), {int64_t(gs.bugs_in(tid).size()), gs.cap(tid)});
  return Loc::format("%s  ·  %s", {name, bugs});
}

ClimateRead DeskCard::climate(const GameState& gs, int64_t tid, const Bug& b) {
  // The gauges are filled before the early returns, so they hold values even when no creature is
  // given or the dish is empty; only the alerts and the message depend on getting further.
  ClimateRead r;
  const Terrarium* t = gs._find_terrarium(tid);
  if (!t) return r;
  const double h = t->humid, temp = t->temp, w = t->water;
  const bool known = !b.empty();
  // The default Climate is a mere placeholder: its ranges are not consulted, since the warnings
  // test known first and the code below returns without a creature.
  const Climate c = known ? BugDB::climate(b.type) : Climate{};
  r.humid_pct = std::lround(h);
  r.humid = {float(h), Loc::format("%d%%", {std::lround(h)}), known && outside(h, c.h)};
  // The bar spans 10 to 40 degrees: 25 degrees gives (25 - 10) / 30 * 100 = 50, half full.
  r.temp = {float((temp - 10.0) / 30.0 * 100.0), Loc::format("%d°", {std::lround(temp)}),
            known && outside(temp, c.t)};
  r.water = {float(w), Loc::format("%d%%", {std::lround(w)}), w <= 0.0};
  if (!known) return r;
  r.spray_alert = h < c.h[0];
  // Heat above the range raises the alert only while the heater runs; with heat at 0 the creature
  // still gets the "cl_hot" message, but no alert.
  r.heat_alert = temp < c.t[0] || (temp > c.t[1] && t->heat > 0);
  // An empty dish suppresses the climate message, yet the two alerts above are already set and
  // stay.
  if (w <= 0.0) return r;
  // One message at most, humidity before temperature: air that is both too dry and too cold
  // reports "cl_dry". The comparisons are strict, so a value exactly on a limit is fine.
  const char* key = h < c.h[0]      ? "cl_dry"
                    : h > c.h[1]    ? "cl_wet"
                    : temp < c.t[0] ? "cl_cold"
                    : temp > c.t[1] ? "cl_hot"
                                    : nullptr;
  if (!key) return r;
  const TextSource& tx = gs.text();
  r.message = Loc::format(tx.t(key), {species(gs, b.type)}) + " " +
              Loc::format(tx.t("cl_ideal"), {std::lround(c.h[0]), std::lround(c.h[1]),
                                             std::lround(c.t[0]), std::lround(c.t[1])});
  return r;
}

bool DeskCard::threatened(const GameState& gs, const Bug& b) {
  return !b.empty() && !gs.threats(b).empty();
}

TipRead DeskCard::tip(const GameState& gs, int64_t tid, const Bug& b, double clean,
                      const std::string& climate_msg) {
  // The order of the returns is the priority: danger to the creature, its own hunting, a wrong
  // home, illness, thirst, climate, dirt. Without a creature the chain starts at illness.
  const TextSource& tx = gs.text();
  if (!b.empty()) {
    const std::string name = species(gs, b.type);
    if (const auto preds = gs.threats(b); !preds.empty())
      return {tx.t("w_danger"),
              after_colon(Loc::format(tx.t("in_danger"),
                                      {tx.lower(species(gs, preds.front())), tx.lower(name)})),
              UI::BAD};
    // A low hunger value means a hungry creature. The margin brings the tip forward by 15 points:
    // if hunting began below 30, the tip would show from below 45.
    if (const auto prey = gs.prey_near(b);
        !prey.empty() && b.hunger < GameState::HUNT_HUNGER + HUNTER_MARGIN) {
      std::string list;
      for (const std::string& p : prey)
        list += (list.empty() ? "" : ", ") + tx.lower(species(gs, p));
      return {tx.t("w_hunter"), Loc::format(tx.t("is_hunter"), {name, list}), UI::BAD};
    }
    if (!gs.right_home(b))
      return {
          tx.t("w_home"),
          Loc::format(tx.t("wrong_home"), {name, tx.lower(tx.t("kind_" + BugDB::home(b.type)))}),
          UI::WARN};
  }
  // Illness concerns the whole terrarium, so a healthy selected creature can still show this tip
  // for a neighbour. The first ill one in stored order is named.
  for (const Bug& o : gs.data.bugs) {
    if (o.terrarium != tid || o.ail == Ailment::none) continue;
    return {
        tx.t("w_ill"),
        Loc::format(tx.t("ill_line"), {species(gs, o.type), tx.lower(tx.t("ill_" + o.ail.name()))}),
        UI::BAD};
  }
  const Terrarium* t = gs._find_terrarium(tid);
  if (t && t->water <= 0.0) return {tx.t("w_thirsty"), tx.t("w_thirsty_t"), UI::WARN};
  if (!climate_msg.empty()) return {tx.t("w_climate"), climate_msg, UI::WARN};
  if (clean < DIRTY_AT) return {tx.t("w_dirty"), tx.t("w_dirty_t"), UI::WARN};
  return {};
}

std::string DeskCard::hint(const GameState& gs, const Bug& b) {
  std::string key = "hint_" + std::string(name_of(b.stage));
  // Growth counts as complete from 99.9, so a value left slightly short of 100 by rounding
  // qualifies. The full hint then needs no free place: 6 creatures at a capacity of 6 are enough.
  if (b.stage == Stage::adult && b.growth >= 99.9 &&
      int64_t(gs.bugs_in(b.terrarium).size()) >= gs.cap(b.terrarium))
    key = "hint_full";
  const std::string text = gs.text().t(key);
  // The text is formatted only when there is a next stage whose name can fill it; otherwise it is
  // used as it stands.
  const std::optional<Stage> next = BugDB::next_stage(b.type, b.stage);
  return next ? Loc::format(text, {stage_name(gs, b.type, *next)}) : text;
}

std::string DeskCard::ailment_line(const GameState& gs, const Bug& b) {
  if (b.ail == Ailment::none) return "";
  const TextSource& tx = gs.text();
  return tx.t("ill_" + b.ail.name()) + " " + tx.t(gs.ailment_hint(b));
}

int64_t DeskCard::home_for_move(const GameState& gs, const Bug& b) {
  if (b.empty()) return -1;
  const std::string home = BugDB::home(b.type);
  for (const Terrarium& t : gs.data.terrariums) {
    const std::string kind = t.kind.empty() ? "insect" : t.kind;
    if (t.id == b.terrarium || kind != home) continue;
    // One list serves both tests: its size against the capacity and its members as possible
    // predators.
    const std::vector<Bug> in = gs.bugs_in(t.id);
    if (int64_t(in.size()) >= gs.cap(t.id)) continue;
    // The test runs one way: residents that eat this species rule the terrarium out, whatever the
    // newcomer itself eats.
    const bool unsafe = std::any_of(
        in.begin(), in.end(), [&](const Bug& o) { return BugDB::eats(o.type, b.type) > 0.0; });
    if (!unsafe) return t.id;
  }
  return -1;
}

float DeskCard::name_size(const std::string& name, Stage stage) {
  float size = stage == Stage::adult ? 32.0f : 28.0f;
  // Counts code points, not bytes, so an accented letter is one. A young creature with a 9-letter
  // name gets 28 - 6 = 22; exactly 8 letters keep the full size.
  if (eng::utf8_length(name) > LONG_NAME) size -= 6.0f;
  return size;
}

SellRead DeskCard::sell(const GameState& gs, const Bug& b) {
  SellRead r;
  if (b.empty()) return r;
  const TextSource& tx = gs.text();
  const std::string lower = tx.lower(species(gs, b.type));
  r.price = gs.sell_price(b);
  r.question = Loc::format(tx.t("sell_q"), {lower});
  // Bred is asked first, so a bred adult gets the bred note; the bred price is quoted to wild
  // adults alone.
  if (b.bred) {
    r.note = tx.t("sell_bred");
    r.note_bred = true;
  } else if (b.stage == Stage::adult) {
    r.note = Loc::format(tx.t("sell_raise"), {gs.bred_price(b)});
  } else {
    r.note = tx.t("sell_why");
  }
  if (gs.is_last_adult(b) && BugDB::has_stage(b.type, Stage::egg))
    r.last_warning = Loc::format(tx.t("sell_last"), {lower});
  return r;
}

}  // namespace glim
