// The one-time poll against a stand-in of the desk (its modal root, mode, own dialog layer
// and toast): when it is due, when the desk is calm enough, the record and the events of each
// answer, the free text cut by code point, the thanks, and the exclusion with the review ask.
#include "services/poll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_root.h"
#include "service_fixture.h"
#include "services/review.h"

namespace glim_test {
namespace {

using glim::Poll;
using glim::Review;

// What the desk offers the poll, and nothing else.
class DeskStandIn : public eng::Node, public glim::PollHost, public glim::ToastHost {
 public:
  // Children under this control stand for open dialogs, so the desk is calm only while it has
  // none. Both controls belong to the UI root.
  eng::Control* root_control = nullptr;
  // Always present in these tests; being visible is what marks it as open.
  eng::Control* own_modal = nullptr;
  std::string current_mode = "view";
  std::vector<std::pair<std::string, double>> toasts;

  eng::Control* modal_root() override { return root_control; }
  std::string mode() const override { return current_mode; }
  eng::Control* modal() override { return own_modal; }
  void _toast(const std::string& text, double hold) override { toasts.emplace_back(text, hold); }
};

// A scene without the desk's members (the garden, the room).
class OtherScene : public eng::Node {};

// The poll reaches the scene, the event tracking and the dialog through hooks. The fixture fills
// them with recorders, so tests steer it by changing scene, desk and play time and read the
// outcome from events, dialogs and toasts.
struct PollTest : ServiceTest {
  eng::SceneTree tree;
  eng::UiRoot* ui = nullptr;
  DeskStandIn* desk = nullptr;
  // Handed out by the scene hook at each call, so a test can move to another scene by assigning it
  // while the desk stays in the tree.
  eng::Node* scene = nullptr;
  Review* review = nullptr;
  Poll* poll = nullptr;
  std::vector<std::pair<std::string, eng::Json>> events;
  int dialogs = 0;

  void SetUp() override {
    ServiceTest::SetUp();
    gs->data.tutorial_done = true;
    ui = tree.root()->make_child<eng::UiRoot>();
    desk = tree.root()->make_child<DeskStandIn>();
    desk->root_control = ui->add_layer("desk_modal_root");
    desk->own_modal = ui->add_layer("desk_modal");
    desk->own_modal->hide();
    scene = desk;
    review = tree.root()->make_child<Review>(ui, *gs);
    make_poll("");
  }
  // Frees the earlier poll, if there is one, and steps by zero so that the queued removal happens
  // without time passing. The hooks belong to the poll object and have to be set again each time.
  void make_poll(const std::string& shot) {
    if (poll) poll->queue_free();
    tree.step(0);
    poll = tree.root()->make_child<Poll>(*gs, review, shot);
    poll->hooks.scene = [this] { return scene; };
    poll->hooks.track = [this](const std::string& e, const eng::Json& p) {
      events.emplace_back(e, p);
    };
    poll->hooks.dialog = [this](eng::Control* parent) {
      ++dialogs;
      // The control stays under its parent as a real dialog would, so the desk counts as busy
      // until a test frees it.
      parent->add<eng::Control>()->set_name("Poll");
    };
  }
  void play(double s) { gs->data.stats["play_s"] = s; }
  // Advances in 0.1 s steps like frames, so run(2.1) is sure to contain one of the checks made
  // every two seconds.
  void run(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) tree.step(0.1);
  }
};

TEST_F(PollTest, DueRules) {
  struct Case {
    const char* what;
    double play_s;
    bool tutorial;
    eng::Json record;
    bool review_asked, review_waiting;
    bool due;
  };
  // Each refused case breaks a single rule: 900 s of play would otherwise be plenty. A null record
  // means the poll was never shown. _due() is called directly, so the state of the desk plays no
  // part.
  const Case cases[] = {
      {"five minutes of play", 300, false, nullptr, false, false, true},
      {"a second short", 299, false, nullptr, false, false, false},
      {"in the tutorial", 900, true, nullptr, false, false, false},
      {"shown once, never answered", 900, false, eng::Json{{"at", 1.0}, {"pick", ""}}, false, false,
       false},
      {"a review dialog opened in this run", 900, false, nullptr, true, false, false},
      {"a review moment is waiting", 900, false, nullptr, false, true, false},
  };
  for (const Case& c : cases) {
    play(c.play_s);
    gs->data.tutorial_done = !c.tutorial;
    gs->data.poll = c.record;
    review->asked_this_session = c.review_asked;
    review->_pending = c.review_waiting;
    EXPECT_EQ(poll->_due(), c.due) << c.what;
  }
  review->asked_this_session = review->_pending = false;
  gs->data.poll = nullptr;
  gs->data.tutorial_done = true;
  // Play time is still 900 s from the last case and the other blocks are lifted, so only the shot
  // name can keep the poll from being due.
  make_poll("desk_poll_why");
  EXPECT_FALSE(poll->_due()) << "the screenshot harness never asks";
}

TEST_F(PollTest, OpensOnlyOnACalmDeskAndChecksEveryTwoSeconds) {
  play(300);
  desk->current_mode = "edit";
  run(0.5);
  EXPECT_EQ(dialogs, 0) << "edit mode";
  desk->current_mode = "view";
  desk->own_modal->show();
  run(2.1);
  EXPECT_EQ(dialogs, 0) << "the shop is open";
  desk->own_modal->hide();
  desk->root_control->add<eng::Control>()->set_name("Letter");
  run(2.1);
  EXPECT_EQ(dialogs, 0) << "a letter is open";
  desk->root_control->child_control(0)->queue_free();
  // Lets the queued removal of the letter take effect; otherwise the letter, not the scene, could
  // be what blocks the next check.
  tree.step(0);
  OtherScene other;
  scene = &other;
  run(2.1);
  EXPECT_EQ(dialogs, 0) << "not on the desk";
  scene = desk;
  // The first check comes at once and the rest every 2 s, at about 0.1, 2.1, 4.1 and 6.1 s. By now
  // 6.8 s have run, so 1.0 s more stops short of the check near 8.1 and the following 1.2 s passes
  // it.
  run(1.0);
  EXPECT_EQ(dialogs, 0) << "the next check is 2 s after the last";
  run(1.2);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(poll->shown_this_session);
  // The record is written on opening, with an empty pick, so a poll closed without an answer still
  // counts as shown.
  EXPECT_EQ(gs->data.poll["pick"], "");
  EXPECT_EQ(gs->data.poll["at"], clock.t);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0], (std::pair<std::string, eng::Json>{"poll_shown", {{"play_min", 5}}}));
  // Clears the desk again, so an open dialog cannot be the reason that no second poll appears.
  desk->root_control->child_control(0)->queue_free();
  run(5);
  EXPECT_EQ(dialogs, 1) << "once in the life of the installation";
}

TEST_F(PollTest, CheckStandsStillWhilePaused) {
  play(300);
  tree.set_paused(true);
  run(5);
  EXPECT_EQ(dialogs, 0);
  tree.set_paused(false);
  // The first check was held back, not used up, so it runs as soon as the tree moves again.
  run(0.2);
  EXPECT_EQ(dialogs, 1);
}

TEST_F(PollTest, AnswersRecordAndSendTheirEvents) {
  play(754);  // 12.6 minutes: 13
  // Opens the poll directly, without waiting for the timer. Its poll_shown event is then cleared
  // so that only the answer is counted.
  ASSERT_TRUE(poll->check());
  events.clear();
  poll->answer("species");
  EXPECT_EQ(gs->data.poll["pick"], "species");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "poll_answer");
  EXPECT_EQ(events[0].second, (eng::Json{{"pick", "species"}, {"play_min", 13}}));
}

TEST_F(PollTest, FreeTextIsTrimmedCutByCodePointAndThanked) {
  struct Case {
    const char* what;
    std::string text;
    bool sent;
    std::string kept;
    // Counted after trimming but before the cut: the long text reports 310 although 300 are kept.
    int64_t chars;
  };
  std::string long_text;
  // 310 letters take 620 bytes. A cut at 300 bytes would keep only 150 of them, so the expected
  // 300 letters show that code points are counted.
  for (int i = 0; i < 310; ++i) long_text += "ğ";  // two bytes each
  std::string kept;
  for (int i = 0; i < 300; ++i) kept += "ğ";
  const Case cases[] = {
      {"a line", "  more snails  ", true, "more snails", 11},
      {"only spaces", "   ", false, "", 0},
      {"longer than the field keeps", long_text, true, kept, 310},
  };
  for (const Case& c : cases) {
    events.clear();
    desk->toasts.clear();
    poll->finish("other", c.text);
    if (c.sent) {
      ASSERT_EQ(events.size(), 1u) << c.what;
      EXPECT_EQ(events[0].first, "feedback");
      EXPECT_EQ(
          events[0].second,
          (eng::Json{{"text", c.kept}, {"source", "poll"}, {"pick", "other"}, {"chars", c.chars}}))
          << c.what;
    } else {
      EXPECT_TRUE(events.empty()) << c.what;
    }
    ASSERT_EQ(desk->toasts.size(), 1u) << "thanks also without text";
    EXPECT_EQ(desk->toasts[0].second, 2.2);
  }
}

TEST_F(PollTest, ShownPollKeepsTheReviewAskAwayInThisRun) {
  play(300);
  run(0.2);
  ASSERT_TRUE(poll->shown_this_session);
  // The poll is given the review object, but the review learns of the poll only through this hook,
  // read when can_ask() runs.
  review->hooks.poll_shown = [this] { return poll->shown_this_session; };
  gs->data.total_caught = 20;
  EXPECT_FALSE(review->can_ask());
}

}  // namespace
}  // namespace glim_test
