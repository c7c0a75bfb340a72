// The store-review ask: who qualifies, the 4 s wait (also while paused), one moment at a time,
// the three answers and what they record, the store pages per platform, the iOS request file,
// and the harness's staged test ask.
#include "services/review.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_root.h"
#include "service_fixture.h"

namespace glim_test {
namespace {

using glim::Review;

// Drives a Review node by hand: the fixture's clock supplies the days between asks, while the
// tree's steps supply the seconds of the wait. Hooks stand in for the system: they log tracked
// events and opened addresses, and keep the dialog's answer callback so that a test can press a
// button by calling it. The usual path is make, moment, run past the wait, then answer, with the
// record in gs->data.review read back afterwards. SetUp leaves a player who qualifies, so a test
// changes just the condition it is about.
struct ReviewTest : ServiceTest {
  eng::SceneTree tree;
  eng::UiRoot* ui = nullptr;
  Review* review = nullptr;
  std::vector<std::pair<std::string, eng::Json>> events;
  std::vector<std::string> opened;
  std::vector<std::string> refused;  // addresses the system could not open
  int notes = 0;
  bool poll_shown = false;
  std::function<void(const std::string&)> answer;

  void SetUp() override {
    ServiceTest::SetUp();
    gs->data.total_caught = 10;
    gs->data.tutorial_done = true;
    ui = tree.root()->make_child<eng::UiRoot>();
  }
  // The tree owns the node. A test that needs a second one frees the first with queue_free and a
  // step, and the member review then points at the new node.
  Review* make(Review::Setup setup = {}) {
    review = tree.root()->make_child<Review>(ui, *gs, setup);
    review->hooks.track = [this](const std::string& e, const eng::Json& p) {
      events.emplace_back(e, p);
    };
    review->hooks.open_url = [this](const std::string& url) {
      // A refused address reports failure and is not logged, so opened holds just the addresses
      // that worked.
      if (std::find(refused.begin(), refused.end(), url) != refused.end()) return false;
      opened.push_back(url);
      return true;
    };
    review->hooks.poll_shown = [this] { return poll_shown; };
    review->hooks.dialog = [this](eng::Control* root, std::function<void(const std::string&)> a) {
      root->add<eng::Control>()->set_name("Dialog");
      // Kept beyond this call: the test invokes it later in place of a button press.
      answer = std::move(a);
    };
    review->hooks.feedback = [this](eng::Control* root) {
      ++notes;
      // The name lets a test find the note and free it, which stands for the player closing it.
      root->add<eng::Control>()->set_name("Note");
    };
    return review;
  }
  void run(double seconds) {
    // Moves the tree in tenths of a second and leaves clock.t alone, so the days between asks do
    // not pass here.
    for (double t = 0; t < seconds; t += 0.1) tree.step(0.1);
  }
  eng::Json asks() { return review->_state()["asks"]; }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& [e, p] : events) n += e == name;
    return n;
  }
};

TEST_F(ReviewTest, WhoMayBeAsked) {
  struct Case {
    const char* what;
    int64_t caught;
    bool tutorial;
    const char* done;
    std::vector<double> asks_days_ago;
    bool poll;
    bool can;
  };
  // Each refused row breaks one condition of the first row. The pair {40, 29} shows that the
  // latest ask counts, not the oldest, and {30} that the limit itself is enough: exactly 30 days
  // passes.
  const Case cases[] = {
      {"ten catches, never asked", 10, false, "", {}, false, true},
      {"nine catches", 9, false, "", {}, false, false},
      {"in the tutorial", 10, true, "", {}, false, false},
      {"answered yes", 10, false, "yes", {}, false, false},
      {"answered no", 10, false, "no", {}, false, false},
      {"the poll ran in this run", 10, false, "", {}, true, false},
      {"last ask 29 days ago", 10, false, "", {40, 29}, false, false},
      {"last ask 30 days ago", 10, false, "", {30}, false, true},
      {"three asks already", 10, false, "", {300, 200, 100}, false, false},
  };
  make();
  for (const Case& c : cases) {
    gs->data.total_caught = c.caught;
    gs->data.tutorial_done = !c.tutorial;
    eng::Json asks = eng::Json::array();
    for (double d : c.asks_days_ago) asks.push_back(clock.t - d * 86400.0);
    // The whole record is replaced, so no row inherits asks or an answer from the row before.
    gs->data.review = eng::Json{{"asks", asks}, {"done", c.done}};
    poll_shown = c.poll;
    EXPECT_EQ(review->can_ask(), c.can) << c.what;
  }
}

TEST_F(ReviewTest, PerformanceOverlayOfTheSameLayerDrawsOverTheDialog) {
  make();
  // Added after make() with the same layer number, so the order of creation decides which of the
  // two comes later in the list.
  eng::Control* overlay = ui->add_layer("PerfHud", Review::LAYER);
  size_t at_review = 0, at_overlay = 0;
  for (size_t i = 0; i < ui->layer_count(); ++i) {
    if (ui->layer_at(i) == review->layer()) at_review = i;
    if (ui->layer_at(i) == overlay) at_overlay = i;
  }
  EXPECT_LT(at_review, at_overlay);
  review->ask("test");
  ASSERT_NE(review->dialog_root(), nullptr);
  // The dialog hangs in the layer that existed before the overlay. A layer created at ask time
  // would come after the overlay and cover it.
  EXPECT_EQ(review->dialog_root()->parent_control(), review->layer()) << "no layer made later";
}

TEST_F(ReviewTest, BrokenRecordIsRepaired) {
  make();
  // A string where an object is expected. can_ask() treats it as a fresh record and also writes
  // the empty form back, which the next check compares.
  gs->data.review = "garbage";
  EXPECT_TRUE(review->can_ask());
  EXPECT_EQ(gs->data.review, (eng::Json{{"asks", eng::Json::array()}, {"done", ""}}));
}

TEST_F(ReviewTest, MomentWaitsFourSecondsEvenWhilePausedAndDropsASecond) {
  make();
  tree.set_paused(true);
  review->moment("raised");
  review->moment("chapter");  // during the first one's wait: dropped
  // 3.8 s is just short of the wait; the 0.4 s further down brings it to 4.2 s, just past it.
  run(3.8);
  EXPECT_EQ(review->dialog_root(), nullptr);
  EXPECT_TRUE(review->_pending);
  run(0.4);
  ASSERT_NE(review->dialog_root(), nullptr);
  EXPECT_FALSE(review->_pending);
  EXPECT_TRUE(review->asked_this_session);
  EXPECT_EQ(asks().size(), 1u);
  ASSERT_EQ(count("review_prompt_shown"), 1);
  EXPECT_EQ(events[0].second, (eng::Json{{"moment", "raised"}, {"ask", 1}}));
  EXPECT_EQ(review->layer()->process_mode(), eng::ProcessMode::Always);
}

TEST_F(ReviewTest, TutorialRestartedDuringTheWaitAsksNothing) {
  make();
  review->moment("first_egg");
  // The player qualified when the moment came, so this passes only if the conditions are checked
  // again once the wait is over.
  gs->restart_tutorial();
  run(5);
  EXPECT_EQ(review->dialog_root(), nullptr);
  EXPECT_EQ(asks().size(), 0u);
  EXPECT_EQ(count("review_prompt_shown"), 0);
}

TEST_F(ReviewTest, AnswersAndWhatTheyLeave) {
  struct Case {
    const char* answer;
    const char* done;
    bool note;
    bool store;
  };
  for (const Case& c : {Case{"later", "", false, false}, Case{"no", "no", true, false},
                        Case{"yes", "yes", false, true}}) {
    SCOPED_TRACE(c.answer);
    // Clears the record of the previous answer; a "no" left in it would bar the next round's ask.
    gs->data.review = nullptr;
    events.clear();
    opened.clear();
    notes = 0;
    if (review) review->queue_free();
    // queue_free takes effect during a step, so one of zero length removes the old node before
    // make() adds the next.
    tree.step(0.0);
    make();
    review->moment("species_5");
    run(4.2);
    ASSERT_NE(review->dialog_root(), nullptr);
    answer(c.answer);
    answer(c.answer);  // a second press answers nothing more
    EXPECT_EQ(count("review_prompt_answer"), 1);
    EXPECT_EQ(review->_state()["done"], c.done);
    EXPECT_EQ(notes, c.note ? 1 : 0);
    EXPECT_EQ(opened.size(), c.store ? 1u : 0u);
    run(0.3);
    // The root stays while the note is open, and goes with the dialog otherwise.
    EXPECT_EQ(review->dialog_root() != nullptr, c.note);
    if (c.note) {
      review->dialog_root()->find_child("Note")->queue_free();
      run(0.3);
      EXPECT_EQ(review->dialog_root(), nullptr);
    }
  }
}

TEST_F(ReviewTest, LaterThenThirtyDaysAsksAgainButNeverAFourthTime) {
  make();
  for (int i = 1; i <= 4; ++i) {
    review->moment("chapter");
    run(4.2);
    if (i == 4) {
      EXPECT_EQ(review->dialog_root(), nullptr) << "three asks are the most";
      break;
    }
    ASSERT_NE(review->dialog_root(), nullptr) << "ask " << i;
    // The event carries the running number of the ask: 1, 2, then 3. The same node asks each time,
    // so asked_this_session does not bar a later ask.
    EXPECT_EQ(events.back().second["ask"], i);
    answer("later");
    run(0.3);
    clock.t += 29 * 86400.0;
    review->moment("chapter");
    run(4.2);
    EXPECT_EQ(review->dialog_root(), nullptr) << "29 days later";
    // Completes the 30 days: 29 were refused above, and one more reaches the limit. In the fourth
    // round the days are enough again, so the refusal there comes from the count of three.
    clock.t += 1 * 86400.0;
  }
}

TEST_F(ReviewTest, StorePagesPerPlatform) {
  Review::Setup android;
  android.platform = Review::Platform::Android;
  make(android);
  review->open_store();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "market://details?id=com.orvenna.wisplet");
  // With the market address refused, the same call has to go on to the web page.
  refused = {"market://details?id=com.orvenna.wisplet"};
  opened.clear();
  review->open_store();
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "https://play.google.com/store/apps/details?id=com.orvenna.wisplet"}));
  // One event per open_store() call, not per address tried: the second call tried two addresses
  // and still adds one.
  EXPECT_EQ(count("review_link_opened"), 2);

  review->queue_free();
  tree.step(0);
  opened.clear();
  make();  // the desktop: the App Store's write-review page, also for "yes"
  review->native();
  EXPECT_EQ(
      opened,
      (std::vector<std::string>{"https://apps.apple.com/app/id4172905583?action=write-review"}));
}

TEST_F(ReviewTest, AndroidFlowAndItsErrorFallback) {
  Review::Setup android;
  android.platform = Review::Platform::Android;
  make(android);
  int flows = 0;
  review->hooks.native_flow = [&] { ++flows; };
  review->native();
  EXPECT_EQ(flows, 1);
  EXPECT_EQ(opened.size(), 0u);
  review->on_review_done("ok");
  EXPECT_EQ(opened.size(), 0u);
  // An error from the flow opens the store, while "ok" above opened nothing. Both results are
  // tracked, hence two events.
  review->on_review_done("error");
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(count("review_native_done"), 2);
}

TEST_F(ReviewTest, IosWritesTheRequestFileOrFallsBackToTheStore) {
  Review::Setup ios;
  ios.platform = Review::Platform::Ios;
  ios.data_dir = dir + "/data";
  make(ios);
  review->native();
  EXPECT_EQ(eng::read_file(dir + "/data/notify/review").value_or(""), "1");
  EXPECT_EQ(opened.size(), 0u);
  review->queue_free();
  tree.step(0);
  // The kernel's /proc takes no new folders, so writing the request fails whatever rights the test
  // runs with.
  ios.data_dir = "/proc/glim_cannot_write_here";
  make(ios);
  review->native();
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ReviewTest, HarnessOnlyShowsTheStagedTestAsk) {
  Review::Setup shot;
  shot.shot = "menu_review";
  make(shot);
  review->moment("raised");
  EXPECT_FALSE(review->_pending);
  // The staged ask comes without any moment, between 0.3 and 0.6 s after the start and so well
  // before the usual 4 s.
  run(0.3);
  EXPECT_EQ(review->dialog_root(), nullptr);
  run(0.3);
  ASSERT_NE(review->dialog_root(), nullptr);
  EXPECT_EQ(events[0].second["moment"], "test");
  EXPECT_EQ(asks().size(), 0u) << "a test ask records nothing";

  review->queue_free();
  tree.step(0);
  shot.shot = "desk_adult";
  make(shot);
  review->moment("raised");
  // Longer than the 4 s wait, so a moment that had been accepted would show by now.
  run(5);
  EXPECT_EQ(review->dialog_root(), nullptr);
}

}  // namespace
}  // namespace glim_test
