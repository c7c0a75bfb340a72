// The daily pacing dialogs: quests with the story row and the wanted board, the daily
// reward with its streak dots, the count badge and the reminder ask.
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "engine/core/log.h"
#include "engine/scene/weak.h"
#include "engine/text/text_draw.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/panel_container.h"
#include "interface/bug_card.h"
#include "interface/panel_parts.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"
#include "state/wanted.h"

namespace glim {

namespace {

// Builds the quests dialog, the daily reward, the count badge and the question about reminders.
// Each dialog is put together from the game state as it stands at opening and is not updated in
// place: after a quest claim, refresh frees the overlay, tells the caller and opens a new dialog
// from the changed state. Button handlers reach their dialog through a weak reference to its
// overlay and look up the game state again when pressed. The row and board builders return
// detached controls, which the dialog then adds to its columns.
std::string tr(std::string_view key) {
  return panel_text(key);
}

// Frees a dialog's overlay if it still exists.
void free_overlay(const eng::Weak<eng::Control>& overlay) {
  // The deletion is queued because callers run inside the handler of a button on this very overlay
  // and go on using their captures afterwards.
  if (eng::Control* o = overlay.get()) o->queue_free();
}

// A label that wraps inside the width it is given, never narrower than `min_w`.
std::unique_ptr<eng::Label> wrapped(const std::string& text, float size, glm::vec4 color,
                                    float min_w, bool bold = false) {
  auto l = UI::label(text, size, color, UI::Align::Left, false, bold);
  l->set_wrap(true);
  // The minimum matters for a wrapped label: it is the width the layout may not squeeze it below.
  // With 0 the width comes from the expand flag alone.
  l->set_custom_minimum_size({min_w, 0.0f});
  l->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  return l;
}

// The middle of a row: a column that takes the free width, centred across the row.
eng::VBoxContainer* middle_column(eng::Control* row, float separation) {
  auto* mid = row->add<eng::VBoxContainer>(separation);
  mid->set_mouse_filter(eng::MouseFilter::Ignore);
  mid->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  mid->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  return mid;
}

// A round disc of a colour holding a line icon.
std::unique_ptr<eng::PanelContainer> icon_disc(std::string_view icon, float d, glm::vec4 disc,
                                               glm::vec4 ink) {
  eng::StyleBox s;
  s.bg_color = disc;
  s.border = eng::Sides();
  // Half the side as radius turns the square panel into a circle: 56 gives a radius of 28 and an
  // icon of 30.8.
  s.set_radius(d * 0.5f);
  s.set_margin(0.0f);
  auto p = std::make_unique<eng::PanelContainer>(s);
  p->set_custom_minimum_size({d, d});
  p->set_mouse_filter(eng::MouseFilter::Ignore);
  p->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* ic = p->add_child(UI::icon(icon, d * 0.55f, ink));
  ic->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  ic->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  return p;
}

}  // namespace

// An id not listed here gets the check mark, so a new kind of quest still has an icon.
std::string_view Panels::quest_icon(std::string_view id) {
  if (id == "catch") return "net";
  if (id == "feed") return "leaf";
  if (id == "clean") return "sponge";
  return "check";
}

// Part days round up and the result stays within 1 to 7: 90000 seconds is 1.04 days and gives 2,
// zero or less gives 1, and 700000 seconds would give 9 but is held at 7.
int64_t Panels::renew_days(double seconds_left) {
  const int64_t days = static_cast<int64_t>(std::ceil(seconds_left / 86400.0));
  return std::clamp<int64_t>(days, 1, 7);
}

// ---- quests dialog ----

Panels::Modal Panels::quests(eng::Control* parent, std::function<void()> on_change) {
  REFUSE_IF(!parent, Modal{}, "no parent for the quests");
  GameState& gs = GameState::instance();
  Modal m = modal(parent, tr("quests"), QUESTS_WIDTH, true);
  m.overlay->set_name("Quests");
  eng::Weak<eng::Control> overlay(m.overlay);
  eng::Weak<eng::Control> p(parent);
  // Two ways to leave: close just drops the dialog, for the story row that opens a letter next,
  // while refresh brings a new dialog after a claim.
  auto close = [overlay]() { free_overlay(overlay); };
  // After a claim: the dialog closes, the caller hears of it, and a fresh one opens.
  auto refresh = [overlay, p, on_change]() {
    free_overlay(overlay);
    if (on_change) on_change();
    if (eng::Control* pc = p.get()) Panels::quests(pc, on_change);
  };

  auto* cols = m.content->add<eng::HBoxContainer>(22.0f);
  cols->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* left = cols->add<eng::VBoxContainer>(12.0f);
  left->set_name("Left");
  left->set_mouse_filter(eng::MouseFilter::Ignore);
  left->set_custom_minimum_size({QUESTS_LEFT_MIN, 0.0f});
  left->add_child(_story_row(parent, close, on_change));
  // Every row gets its own copy of refresh, so a claim in one row rebuilds the whole dialog and
  // not just that row.
  for (const eng::Json& q : gs.daily()["quests"]) left->add_child(_quest_row(q, refresh));
  auto* foot = left->add_child(
      wrapped(Loc::format(tr("quests_foot"), {gs.login_state().streak}), 18.0f, UI::FAINT, 0.0f));
  foot->set_name("Foot");

  // The board takes the width the left column leaves free; the left column has a minimum of its
  // own.
  auto* board = cols->add_child(_wanted_board());
  board->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  return m;
}

std::unique_ptr<eng::Control> Panels::_quest_row(const eng::Json& q,
                                                 std::function<void()> refresh) {
  const std::string id = eng::json_get_string(q, "id", "");
  const int64_t goal = eng::json_get_int(q, "goal", 0);
  const int64_t n = eng::json_get_int(q, "n", 0);
  const int64_t reward = eng::json_get_int(q, "reward", 0);
  const bool done = eng::json_get_bool(q, "done", false);

  eng::StyleBox s;
  s.bg_color = {1, 1, 1, 0.05f};
  s.border = eng::Sides();
  s.set_radius(20.0f);
  s.content_margin = eng::Sides(14, 12, 16, 12);
  auto row_panel = std::make_unique<eng::PanelContainer>(s);
  // The id becomes part of the name, as in Quest_feed, which tells the rows apart; the title's
  // text key is formed the same way, as q_feed.
  row_panel->set_name("Quest_" + id);
  row_panel->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* row = row_panel->add<eng::HBoxContainer>(16.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  row->add_child(icon_disc(quest_icon(id), 56.0f, UI::at_alpha(UI::LEAF, 0.22f), UI::LEAF));

  auto* mid = middle_column(row, 8.0f);
  auto* head = mid->add<eng::HBoxContainer>(12.0f);
  head->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* title =
      head->add_child(wrapped(Loc::format(tr("q_" + id), {goal}), 22.0f, UI::WHITE, 0.0f, true));
  title->set_name("Title");
  auto* prog = head->add_child(
      UI::label(Loc::format("%d/%d", {n, goal}), 20.0f, UI::SOFT, UI::Align::Right, false));
  prog->set_name("Progress");
  prog->set_v_size_flags(eng::SIZE_SHRINK_BEGIN);
  auto* bar = mid->add_child(UI::bar(UI::LEAF));
  // The bar takes percent: 3 of 4 gives 75. The divisor is at least 1, so a goal of zero cannot
  // divide by zero.
  bar->set_value(100.0f * float(n) / float(std::max<int64_t>(goal, 1)));

  // The order of the cases matters: a claimed quest has usually reached its goal too, so done is
  // tested before the count, or it would offer Claim again.
  if (done) {
    auto* pill = row->add_child(UI::pill("check", tr("claimed"), 20.0f));
    pill->set_name("Claimed");
    pill->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  } else if (n >= goal) {
    auto* b = row->add_child(
        UI::button(Loc::format(tr("claim"), {reward}), "primary", 22.0f, {0.0f, 68.0f}, "coin"));
    b->set_name("Claim");
    b->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    // The id is captured as a copy because q refers to data owned elsewhere and the handler runs
    // later.
    b->pressed.connect(b, [id, refresh]() {
      // A refused claim earns nothing; the dialog still shows the state anew.
      (void)GameState::instance().claim_quest(id);
      panel_play("coin");
      // Comes last, after the claim, so the new dialog reads the quest as it stands afterwards.
      if (refresh) refresh();
    });
  } else {
    // Still short of the goal: the reward is shown faded as a preview, with nothing to press.
    auto* pill = row->add_child(UI::pill("coin", Loc::format("+%d", {reward}), 20.0f));
    pill->set_name("Preview");
    pill->set_alpha(0.6f);
    pill->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  }
  return row_panel;
}

// ---- wanted board ----

std::unique_ptr<eng::Control> Panels::_wanted_board() {
  GameState& gs = GameState::instance();
  // May be null; the board then shows its photos with an empty texture and is otherwise complete.
  const Art* art = Art::instance();
  auto panel = UI::hud_panel(18.0f, 16.0f);
  panel->set_name("Wanted");
  auto* col = panel->add<eng::VBoxContainer>(12.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);

  auto* head = col->add<eng::HBoxContainer>(10.0f);
  head->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* ic = head->add_child(UI::icon("list", 26.0f, UI::GOLD));
  ic->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* title = head->add_child(
      UI::label(tr("wanted_title"), 24.0f, UI::WHITE, UI::Align::Left, false, true));
  // The title takes the free width and is cut with an ellipsis, which keeps room for the renewal
  // time at the right.
  title->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  title->set_overrun(eng::Label::Overrun::Ellipsis);
  auto* renews = head->add_child(
      UI::label(Loc::format(tr("wanted_renews"), {renew_days(Wanted::renews_in(gs.now()))}), 16.0f,
                UI::FAINT, UI::Align::Right, false));
  renews->set_name("Renews");
  col->add_child(wrapped(tr("wanted_sub"), 18.0f, UI::SOFT, 480.0f));

  const eng::Json& req = gs.board()["req"];
  for (size_t i = 0; i < req.size(); ++i) {
    WantedRequest r;
    // An entry that cannot be read is skipped, but the rows keep their index in the list: with
    // entry 1 unreadable, Request0 is followed by Request2.
    if (!WantedRequest::from_json(req[i], r)) continue;
    auto* row = col->add<eng::HBoxContainer>(12.0f);
    row->set_name("Request" + std::to_string(i));
    row->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* pic =
        row->add_child(UI::photo(art ? art->photo(r.type) : eng::TexRef(), {64.0f, 64.0f}, 14.0f));
    pic->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    auto* mid = middle_column(row, 4.0f);
    auto* name_row = mid->add<eng::HBoxContainer>(10.0f);
    name_row->set_mouse_filter(eng::MouseFilter::Ignore);
    // The rarity's name serves twice below, as the text key of the tag and as the key to its
    // colour.
    const std::string_view rarity = name_of(BugDB::info(r.type).rarity);
    name_row->add_child(UI::label(tr(r.type), 21.0f, UI::WHITE, UI::Align::Left, false, true));
    name_row->add_child(UI::tag(UI::upper(tr(rarity)), BugCard::rarity_color(rarity)));
    // A request for a bred bug shows that condition alone; otherwise the line names the happiness
    // asked for.
    const std::string cond =
        r.bred ? tr("wanted_bred") : Loc::format(tr("wanted_happy"), {r.happy});
    mid->add_child(wrapped(cond, 17.0f, UI::SOFT, 0.0f))->set_name("Condition");

    if (r.done) {
      auto* pill = row->add_child(UI::pill("check", tr("claimed"), 18.0f));
      pill->set_name("Claimed");
      pill->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
      // A claimed request ends here, so it gets neither the reward chip nor the search for a
      // fitting bug.
      continue;
    }
    auto* chip =
        row->add_child(UI::chip_button("coin", Loc::format("+%d", {r.reward}), "gold", 46.0f));
    chip->set_name("Reward");
    // The chip is a button by its looks alone: it ignores the mouse and has no handler, so it
    // merely shows the reward.
    chip->set_mouse_filter(eng::MouseFilter::Ignore);
    chip->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    // One fitting bug is enough and ends the search. The answer holds for the moment of building;
    // a bug that fits later shows once the dialog is opened again.
    const bool fits = std::any_of(gs.data.bugs.begin(), gs.data.bugs.end(), [&](const Bug& b) {
      return Wanted::matches(r, b.type, b.stage, b.happy, b.bred);
    });
    if (fits) UI::alert(chip, true, UI::LEAF);
  }
  col->add_child(wrapped(tr("wanted_foot"), 16.0f, UI::FAINT, 0.0f))->set_name("Foot");
  return panel;
}

// ---- daily reward ----

Panels::Modal Panels::daily_reward(eng::Control* parent, std::function<void()> on_claim) {
  REFUSE_IF(!parent, Modal{}, "no parent for the daily reward");
  GameState& gs = GameState::instance();
  const GameState::LoginState st = gs.login_state();
  // Nothing to collect yet gives an empty Modal and opens no dialog, so a caller has to check the
  // result before using its overlay.
  if (!st.ready) return {};
  Modal m = modal(parent, tr("daily_reward"), DAILY_WIDTH, false);
  m.overlay->set_name("DailyReward");
  auto centred = [](eng::Control* c) {
    c->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
    return c;
  };
  centred(m.content->add_child(UI::icon("coin", 96.0f, UI::GOLD)));
  auto* amount = m.content->add_child(UI::label(Loc::format(tr("reward"), {st.reward}), 44.0f,
                                                UI::GOLD, UI::Align::Center, true, true));
  amount->set_name("Amount");
  auto* streak = m.content->add_child(UI::label(Loc::format(tr("streak_day"), {st.streak}), 22.0f,
                                                UI::SOFT, UI::Align::Center, false));
  streak->set_name("Streak");
  streak->set_wrap(true);

  // One dot per day of the streak's cap, lit up to the streak.
  constexpr float R = 13.0f, GAP = 10.0f;
  const int days = int(GameState::LOGIN_MAX_DAYS);
  const int64_t lit = st.streak;
  // The values are captured by copy, as the drawing runs on later frames when this function's
  // locals are gone.
  auto* dots = m.content->add<eng::CustomDraw>([days, lit](eng::DrawList& dl, glm::vec2 size) {
    const float total = days * 2 * R + (days - 1) * GAP;
    // Centres the row and gives the middle of the first dot. Five days make 5 * 26 + 4 * 10 = 170;
    // in a width of 200 the first centre is at 15 + 13 = 28 and the next at 64.
    const float x0 = (size.x - total) * 0.5f + R;
    for (int i = 0; i < days; ++i) {
      const glm::vec2 c(x0 + i * (2 * R + GAP), size.y * 0.5f);
      // A streak longer than the row simply lights every dot.
      if (i < lit) {
        dl.draw_disc(c, R, UI::GOLD);
        dl.draw_circle(c, R - 1.0f, DOT_RING, 2.0f);
      } else {
        dl.draw_disc(c, R, {1, 1, 1, 0.12f});
      }
    }
  });
  dots->set_name("Dots");
  dots->set_custom_minimum_size({days * 2 * R + (days - 1) * GAP, 2 * R + 8.0f});
  // Holds the number of dots really lit, so the streak is capped here: 9 with a row of 5 is stored
  // as 5.
  dots->set_meta("lit", int64_t(std::min<int64_t>(lit, days)));

  auto* claim = m.content->add_child(
      UI::button(Loc::format(tr("claim"), {st.reward}), "primary", 26.0f, {0.0f, 84.0f}, "coin"));
  claim->set_name("Claim");
  eng::Weak<eng::Control> overlay(m.overlay);
  claim->pressed.connect(claim, [overlay, on_claim]() {
    // With the overlay gone there is no reward to take, and neither the sound nor the callback
    // runs.
    if (!overlay.get()) return;
    (void)GameState::instance().claim_login();
    panel_play("coin");
    free_overlay(overlay);
    // Called after the claim and after the overlay is queued to go, so the caller finds the new
    // state and may open its next dialog.
    if (on_claim) on_claim();
  });
  return m;
}

// ---- count badge ----

void Panels::badge(eng::Control* b, int64_t n) {
  REFUSE_IF(!b, , "no control for the badge");
  // Looks for an earlier badge by name, so calling this again replaces the number and does not
  // stack a second badge. The loop stops right after the removal, since the child list has
  // changed.
  for (size_t i = 0; i < b->child_count(); ++i) {
    if (b->child(i)->name() == "Badge") {
      // Gone at once, so the new badge can take the name in this same step.
      std::unique_ptr<eng::Node> old = b->remove_child(b->child(i));
      break;
    }
  }
  // Zero or less has removed the old badge by now and adds none, which is how a badge is cleared.
  if (n <= 0) return;
  const std::string digits = std::to_string(n);
  auto* badge = b->add<eng::CustomDraw>([digits, n](eng::DrawList& dl, glm::vec2) {
    dl.draw_disc({14.0f, 14.0f}, 14.0f, UI::GOLD);
    // The font is fetched at each drawing; without one the gold disc still shows, with no number.
    std::shared_ptr<eng::Font> font = UI::font_bold();
    if (!font) return;
    // A rough centring by digit count: one digit starts at x 9, two or more start at 5.
    const float left = 14.0f - (n < 10 ? 5.0f : 9.0f);
    eng::draw_text(dl, *font, digits, {left, 20.0f}, 18.0f, UI::LEAF_INK);
  });
  badge->set_name("Badge");
  badge->set_mouse_filter(eng::MouseFilter::Ignore);
  // Pinned by its anchors to the top-right corner, it follows every size change of `b`.
  badge->set_anchors(1, 0, 1, 0);
  // From the corner this spans -22 to 6 across and -6 to 22 down: 28 by 28, the size of the disc
  // of radius 14 drawn above, with 6 pixels standing out past the control's corner.
  badge->set_offsets(-22.0f, -6.0f, 6.0f, 22.0f);
  badge->set_meta("count", n);
}

// ---- reminder ask ----

Panels::Modal Panels::ask_notify(eng::Control* parent) {
  REFUSE_IF(!parent, Modal{}, "no parent for the reminder ask");
  GameState& gs = GameState::instance();
  // Marked before anything shows: closing the app now still counts as asked.
  gs.data.notify_asked = true;
  (void)gs.save();
  Modal m = modal(parent, tr("notifications"), ASK_WIDTH, false);
  m.overlay->set_name("AskNotify");
  auto* q = m.content->add_child(UI::title(tr("ask_notify_t"), 34.0f));
  q->set_wrap(true);
  q->set_name("Question");
  auto* body =
      m.content->add_child(UI::label(tr("ask_notify_b"), 21.0f, UI::SOFT, UI::Align::Left, false));
  body->set_wrap(true);
  body->set_name("Body");

  auto* row = m.content->add<eng::HBoxContainer>(16.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  eng::Weak<eng::Control> overlay(m.overlay);
  auto* no = row->add_child(UI::button(tr("not_now"), "glass", 24.0f, {0.0f, 80.0f}));
  no->set_name("NotNow");
  auto* yes = row->add_child(UI::button(tr("allow"), "primary", 24.0f, {0.0f, 80.0f}, "check"));
  yes->set_name("Allow");
  // The casts give the list one common element type. Equal stretch ratios then share the row's
  // free width evenly between the two answers.
  for (eng::Control* b : {static_cast<eng::Control*>(no), static_cast<eng::Control*>(yes)}) {
    b->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    b->set_stretch_ratio(1.0f);
  }
  // A refusal is stored as well, so the setting is plainly off and not left at an earlier value.
  no->pressed.connect(no, [overlay]() {
    if (!overlay.get()) return;
    GameState& g = GameState::instance();
    g.data.notify = false;
    (void)g.save();
    free_overlay(overlay);
  });
  yes->pressed.connect(yes, [overlay]() {
    if (!overlay.get()) return;
    GameState& g = GameState::instance();
    // Set before the hook runs, so code behind the hook already finds reminders switched on.
    g.data.notify = true;
    // The hook is optional; without it the choice is still saved and the dialog closes.
    if (Panels::hooks.request_reminders) Panels::hooks.request_reminders();
    (void)g.save();
    free_overlay(overlay);
  });
  return m;
}

}  // namespace glim
