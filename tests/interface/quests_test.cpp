// The quests dialog and its claim cycle, the story row, the wanted board, the daily reward,
// the count badge and the reminder ask, against a real game model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/panels.h"
#include "interface/ui.h"
#include "pacing_fixture.h"
#include "state/story.h"
#include "state/wanted.h"

namespace glim {
namespace {

using Pacing = test::PacingFixture;

// Hands out a reference into the model's own daily data, so a write through it is what the next
// opened dialog reads. Index 0 is catch, 1 is feed and 2 is clean.
eng::Json& quest(GameState& gs, size_t i) {
  return gs.daily()["quests"][i];
}

TEST_F(Pacing, EachQuestRowShowsClaimedClaimOrItsDimmedReward) {
  struct Case {
    int64_t n;
    bool done;
    const char* shows;
  };
  // catch (goal 3), feed (goal 3), clean (goal 1)
  const Case cases[] = {{3, true, "Claimed"}, {3, false, "Claim"}, {0, false, "Preview"}};
  // Written before the dialog opens, as the rows are checked without reopening. A count at its
  // goal with done still false is what makes a reward claimable: feed at 3 of 3 shows Claim, while
  // catch at 3 of 3 with done set shows Claimed.
  for (size_t i = 0; i < 3; ++i) {
    quest(*gs, i)["n"] = cases[i].n;
    quest(*gs, i)["done"] = cases[i].done;
  }
  Panels::Modal m = Panels::quests(layer);
  ASSERT_NE(m.overlay, nullptr);
  const char* ids[] = {"catch", "feed", "clean"};
  const char* titles[] = {"Catch 3 critters", "Feed your critters 3 times",
                          "Get a terrarium sparkling 1 time"};
  for (size_t i = 0; i < 3; ++i) {
    eng::Control* row = find(std::string("Quest_") + ids[i]);
    ASSERT_NE(row, nullptr) << ids[i];
    EXPECT_EQ(text_of("Title", row), titles[i]);
    // All three kinds are looked up in each row, so a row that showed its right state next to a
    // leftover one would fail too.
    for (const char* kind : {"Claimed", "Claim", "Preview"})
      EXPECT_EQ(find(kind, row) != nullptr, std::string(kind) == cases[i].shows) << ids[i] << kind;
  }
  EXPECT_EQ(text_of("Progress", find("Quest_feed")), "3/3");
  EXPECT_NE(texts(find("Quest_feed")).find("Claim +30"), std::string::npos);
  EXPECT_FLOAT_EQ(find("Preview", find("Quest_clean"))->alpha(), 0.6f);
  EXPECT_NE(texts(find("Quest_clean")).find("+30"), std::string::npos);
  EXPECT_EQ(Panels::quest_icon("catch"), "net");
  EXPECT_EQ(Panels::quest_icon("feed"), "leaf");
  EXPECT_EQ(Panels::quest_icon("clean"), "sponge");
  // An id without an icon of its own falls back to the check mark.
  EXPECT_EQ(Panels::quest_icon("dance"), "check");
  // The streak in the footer.
  EXPECT_EQ(text_of("Foot", find("Left")), "Quests renew at midnight  ·  Login streak: 1 days");
}

TEST_F(Pacing, ClaimPaysOnceTellsTheCallerAndReopensWithTheNewState) {
  // Catch reaches its goal of 3 while the other quests stay short of theirs, so the one Claim
  // button in the dialog belongs to catch.
  quest(*gs, 0)["n"] = 3;
  const int64_t coins = gs->data.coins;
  int changes = 0;
  int64_t coins_seen = 0;
  Panels::quests(layer, [&] {
    ++changes;
    // Sampled inside the callback, because a look at the coins after the press could not tell
    // whether payment came before or after the call.
    coins_seen = gs->data.coins;
  });
  press(find<eng::Button>("Claim"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(coins_seen, coins + 40) << "the caller hears of a claim after it is paid";
  // The press queues the old dialog for freeing; without this frame both dialogs could still be
  // counted.
  frames(1);
  ASSERT_EQ(dialogs(), 1u) << "the old dialog is gone and one new one stands";
  EXPECT_NE(find("Claimed", find("Quest_catch")), nullptr);
  EXPECT_EQ(find("Claim"), nullptr);
  EXPECT_EQ(gs->data.coins, coins + 40);

  // A claim the rules refuse (claimed meanwhile elsewhere) pays nothing, yet the dialog
  // still closes and opens on the current state.
  quest(*gs, 1)["n"] = 3;
  // Clears the dialog that the first claim reopened, so the search for Claim below can find just
  // the new one.
  layer->child_control(0)->queue_free();
  frames(1);
  Panels::quests(layer, [&] { ++changes; });
  auto* claim = find<eng::Button>("Claim");
  ASSERT_NE(claim, nullptr);
  // Claims through the model while the dialog stays open. The button on screen is now stale, which
  // is the state the next press needs.
  EXPECT_EQ(gs->claim_quest("feed"), 30);
  // Taken after the direct claim, so the 30 coins already paid do not hide a second payment.
  const int64_t after = gs->data.coins;
  press(claim);
  frames(1);
  EXPECT_EQ(gs->data.coins, after);
  // The callback ran for the refused claim too, going from 1 to 2. A caller may refresh on it but
  // cannot count it as a payment.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(dialogs(), 1u);
  EXPECT_NE(find("Claimed", find("Quest_feed")), nullptr);
}

TEST_F(Pacing, StoryRowClosesTheQuestsAndOpensTheChapterLetter) {
  Panels::Modal m = Panels::quests(layer);
  auto* row = find<eng::Button>("StoryRow");
  ASSERT_NE(row, nullptr);
  // The expected title is built from the story and text services, so a reworded chapter does not
  // break the test.
  const std::string title = loc.t(Story::title_key(Story::chapter(0)));
  EXPECT_NE(texts(row).find("Grandpa's notebook  ·  " + title), std::string::npos) << texts(row);
  // Needed because pressing the row frees this overlay, and m.overlay must not be read after that.
  eng::Weak<eng::Control> overlay(m.overlay);
  press(row);
  frames(1);
  EXPECT_FALSE(overlay.get()) << "the quests close before the letter opens";
  ASSERT_EQ(dialogs(), 1u);
  EXPECT_EQ(layer->child_control(0)->name(), "Letter");
}

TEST_F(Pacing, RenewalIsCountedInWholeDaysRoundedUp) {
  struct Case {
    double seconds;
    int64_t days;
  };
  // Part days round up and the result is at least 1: 86400 s is exactly 1 day, 86401 s already
  // counts as 2, 3.5 days give 4, and 0 s still gives 1.
  for (Case c : {Case{1800, 1}, Case{86400, 1}, Case{86401, 2}, Case{3.5 * 86400, 4},
                 Case{7 * 86400, 7}, Case{0, 1}})
    EXPECT_EQ(Panels::renew_days(c.seconds), c.days) << c.seconds;
  // On the board: Wednesday noon leaves four and a half days to Monday.
  Panels::quests(layer);
  // 12 hours of Wednesday plus Thursday to Sunday make 4.5 days, shown as 5.
  EXPECT_EQ(text_of("Renews"), "renews in 5 days");
  // One minute into Monday leaves 7 days less 60 s, which rounds up to 7. The clock's zone offset
  // is 0, so UTC midnight is also local midnight.
  clock.t = double(eng::unix_from_civil(2027, 6, 14)) + 60;  // just after the week began
  layer->child_control(0)->queue_free();
  frames(1);
  Panels::quests(layer);
  EXPECT_EQ(text_of("Renews"), "renews in 7 days");
}

TEST_F(Pacing, WantedRowsMarkAFittingCreatureAndShowDeliveredOnesAsClaimed) {
  const eng::Json& req = gs->board()["req"];
  ASSERT_EQ(req.size(), 3u);
  WantedRequest first, second;
  // The requests are read into structs first, since the expected type, reward and condition come
  // from whatever the board drew.
  ASSERT_TRUE(WantedRequest::from_json(req[0], first));
  ASSERT_TRUE(WantedRequest::from_json(req[1], second));
  // A kept creature that fits the first request; the second was delivered already.
  Bug b;
  b.id = 77;
  b.type = first.type;
  b.stage = Stage::adult;
  // Full happiness and bred are both set, so the creature fits whether the request asks for a
  // happy adult or for one raised from an egg.
  b.happy = 100;
  b.bred = true;
  gs->data.bugs.push_back(b);
  // Marks the delivery directly in the saved data, before the dialog is built from it.
  gs->data.board["req"][1]["done"] = true;
  Panels::quests(layer);

  eng::Control* r0 = find("Request0");
  eng::Control* r1 = find("Request1");
  eng::Control* r2 = find("Request2");
  ASSERT_TRUE(r0 && r1 && r2);
  ASSERT_NE(find("Reward", r0), nullptr);
  // The alert dot inside the reward is the sign that a kept creature fits; the third request has a
  // reward but no dot.
  EXPECT_NE(find("Alert", find("Reward", r0)), nullptr);
  EXPECT_NE(texts(find("Reward", r0)).find("+" + std::to_string(first.reward)), std::string::npos);
  // The reward is a read-out and must not take the tap itself.
  EXPECT_EQ(find("Reward", r0)->mouse_filter(), eng::MouseFilter::Ignore);
  EXPECT_EQ(find("Reward", r1), nullptr);
  EXPECT_NE(find("Claimed", r1), nullptr);
  ASSERT_NE(find("Reward", r2), nullptr);
  EXPECT_EQ(find("Alert", find("Reward", r2)), nullptr) << "nobody fits the third request";
  // The condition line depends on the kind of request. A bred one names the egg; otherwise a
  // minimum of, say, 70 reads "Adult, at least 70% happy".
  const std::string cond = first.bred
                               ? "An adult raised from an egg"
                               : "Adult, at least " + std::to_string(first.happy) + "% happy";
  EXPECT_EQ(text_of("Condition", r0), cond);
  EXPECT_NE(texts(r0).find(loc.t(first.type)), std::string::npos);
}

TEST_F(Pacing, DailyRewardPaysOnceADayAndCannotBeDismissed) {
  int claims = 0;
  const int64_t coins = gs->data.coins;
  Panels::Modal m = Panels::daily_reward(layer, [&] { ++claims; });
  ASSERT_NE(m.overlay, nullptr);
  // Stays valid to ask after the claim has freed the dialog.
  eng::Weak<eng::Control> overlay(m.overlay);
  EXPECT_EQ(text_of("Amount"), "+20 coins");
  EXPECT_EQ(text_of("Streak"), "Streak: day 1 · grows every day");
  frames(30);
  root->layout();
  tap({8, 8});  // the dim
  frames(1);
  ASSERT_TRUE(overlay.get()) << "only its button closes it";
  press(find<eng::Button>("Claim"));
  frames(1);
  EXPECT_FALSE(overlay.get());
  EXPECT_EQ(claims, 1);
  EXPECT_EQ(gs->data.coins, coins + 20);
  // A second call on the same day returns a Modal with a null overlay and adds nothing to the
  // layer, so callers have to check the overlay before using it.
  EXPECT_EQ(Panels::daily_reward(layer, [&] { ++claims; }).overlay, nullptr);
  EXPECT_EQ(dialogs(), 0u);

  // The next day it opens again, one day further on.
  clock.t += 86400;
  m = Panels::daily_reward(layer);
  ASSERT_NE(m.overlay, nullptr);
  // The clock moved on by exactly one day after a claim, so the streak continues from 1 to 2 and
  // two dots are lit.
  EXPECT_EQ(text_of("Streak"), "Streak: day 2 · grows every day");
  EXPECT_EQ(*find("Dots")->template meta<int64_t>("lit"), 2);
}

TEST_F(Pacing, AStreakAboveTheCapLightsEveryDot) {
  // The stored record is marked claimed, yet the assert below needs a reward to be ready, so it
  // has to belong to another day. Its streak of 11 must light LOGIN_MAX_DAYS dots, not 11.
  gs->data.login = eng::Json{{"day", gs->day_key(1)}, {"streak", 11}, {"claimed", true}};
  ASSERT_TRUE(gs->login_state().ready);
  Panels::daily_reward(layer);
  EXPECT_EQ(*find("Dots")->template meta<int64_t>("lit"), GameState::LOGIN_MAX_DAYS);
}

TEST_F(Pacing, BadgeIsReplacedRemovedAndFollowsItsButton) {
  auto* b = place(UI::button("Quests", "glass", 24, {160, 60}));
  // Counts direct children by name, so a badge added on top of an old one shows up as 2.
  auto badges = [&] {
    int n = 0;
    for (size_t i = 0; i < b->child_count(); ++i) n += b->child(i)->name() == "Badge";
    return n;
  };
  struct Step {
    int64_t n;
    int badges;
  };
  // The order matters: 3 then 12 must replace the badge, 0 removes it, 5 brings it back, -2 counts
  // as nothing to show, and the last 0 runs with no badge there.
  for (Step s : {Step{3, 1}, Step{12, 1}, Step{0, 0}, Step{5, 1}, Step{-2, 0}, Step{0, 0}}) {
    Panels::badge(b, s.n);
    EXPECT_EQ(badges(), s.badges) << s.n;
    if (s.badges) {
      EXPECT_EQ(*find("Badge", b)->template meta<int64_t>("count"), s.n);
      EXPECT_EQ(find("Badge", b)->mouse_filter(), eng::MouseFilter::Ignore);
    }
  }
  Panels::badge(b, 9);
  root->layout();
  const float w = b->size().x;
  eng::Control* badge = find("Badge", b);
  // The badge is 28 wide but starts 22 before the right edge, so it overhangs the button by 6 to
  // the right and 6 at the top. On a button 200 wide it would span 178 to 206.
  EXPECT_EQ(badge->position(), glm::vec2(w - 22, -6));
  EXPECT_EQ(badge->size(), glm::vec2(28, 28));
  // Resized without another badge call: the same badge object has to move along with the button.
  b->set_custom_minimum_size({260, 60});
  root->layout();
  EXPECT_EQ(badge->position(), glm::vec2(b->size().x - 22, -6));
}

TEST_F(Pacing, ReminderAskIsSavedAsAskedBeforeItShowsAndEachButtonSavesItsAnswer) {
  struct Case {
    const char* button;
    bool notify;
    int requests;
  };
  for (Case c : {Case{"NotNow", false, 0}, Case{"Allow", true, 1}}) {
    // Back to the state of a player who was not asked yet, as the previous pass left an answer
    // behind.
    gs->data.notify_asked.reset();
    // Starts from the opposite of the expected answer, so a button that changed nothing would
    // fail.
    gs->data.notify = !c.notify;
    int requests = 0;
    // The hooks are shared by all panels. The fixture puts the old ones back when the test ends.
    Panels::hooks.request_reminders = [&] { ++requests; };
    // The save counter runs on through both passes, so each pass compares with its own starting
    // value.
    const int before = saved.saves;
    Panels::Modal m = Panels::ask_notify(layer);
    ASSERT_NE(m.overlay, nullptr);
    EXPECT_EQ(saved.saves, before + 1) << "saved at once";
    auto stored = files.read("/mem/data/save.json");
    ASSERT_TRUE(stored.has_value());
    // A missing key reads as false here, so the mark must really be in the file before either
    // button is pressed.
    EXPECT_TRUE(eng::Json::parse(*stored).value("notify_asked", false));
    eng::Weak<eng::Control> overlay(m.overlay);
    frames(30);
    root->layout();
    tap({8, 8});
    frames(1);
    ASSERT_TRUE(overlay.get()) << "only its buttons close it";
    EXPECT_FLOAT_EQ(find("NotNow")->size().x, find("Allow")->size().x)
        << "two buttons of one width";
    press(find<eng::Button>(c.button));
    frames(1);
    EXPECT_FALSE(overlay.get()) << c.button;
    EXPECT_EQ(gs->data.notify, c.notify) << c.button;
    EXPECT_EQ(requests, c.requests) << c.button;
    // One save when the dialog was shown and one for the answer.
    EXPECT_EQ(saved.saves, before + 2) << c.button;
    stored = files.read("/mem/data/save.json");
    // The fallback is the wrong answer on purpose, so a file without the key fails.
    EXPECT_EQ(eng::Json::parse(*stored).value("notify", !c.notify), c.notify) << c.button;
  }
}

}  // namespace
}  // namespace glim
