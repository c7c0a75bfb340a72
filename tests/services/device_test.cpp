// Covers services/device.* and services/game_ticker.*: the tier choice and what it sets, the
// frame cap, the desktop window, and the pause with its catch-up.
#include "services/device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/files.h"
#include "engine/scene/scene_tree.h"
#include "service_fixture.h"
#include "services/audio.h"
#include "services/game_ticker.h"

using namespace glim;

namespace {

using glim::Device;
using glim::GameState;
using glim::GfxSettings;
using glim::ScreenRect;

// Plain fields answer the device layer's questions, and vectors log what it tells the platform to
// do. Device goes on using this same object after construction, so a test may change a field later
// and the next notice sees the new answer.
class FakeHost : public glim::DeviceHost {
 public:
  bool is_mobile = false;
  bool is_headless = false;
  int64_t memory = 0;
  std::string adapter;
  std::vector<std::string> args;
  float scale = 0.9f;
  ScreenRect usable{0, 0, 1920, 1040};

  // Whole histories rather than last values, so a test can count the entries and see that a
  // refused setting never reached the host.
  std::vector<GfxSettings> views;
  std::vector<int> caps;
  std::vector<int> physics;
  std::vector<ScreenRect> windows;

  bool mobile() const override { return is_mobile; }
  bool headless() const override { return is_headless; }
  int64_t physical_memory() const override { return memory; }
  std::string adapter_name() const override { return adapter; }
  std::vector<std::string> user_args() const override { return args; }
  float render_scale() const override { return scale; }
  void set_view(const GfxSettings& g) override { views.push_back(g); }
  void set_frame_cap(int fps) override { caps.push_back(fps); }
  void set_physics_rate(int steps) override { physics.push_back(steps); }
  ScreenRect usable_area() const override { return usable; }
  void place_window(const ScreenRect& r) override { windows.push_back(r); }
};

class DeviceTest : public glim_test::ServiceTest {
 protected:
  FakeHost host;
  eng::SceneTree tree;
  // Owned by the tree, null until start() or a derived SetUp() fills it. host is declared before
  // tree, so it is destroyed after the nodes that refer to it.
  Device* device = nullptr;

  // Host fields and saved settings have to be filled in before this call, because the new node
  // reads them as it starts.
  Device* start() {
    device = tree.root()->make_child<Device>(host, gs.get());
    return device;
  }
};

// Precedence under test: the --low argument, then a saved "low" or "high", then the automatic
// choice. The automatic choice leaves a desktop high; on a phone either little memory or a listed
// adapter is enough for low. So 4 GB with a strong adapter is low, while unknown memory (0) leaves
// the decision to the adapter name.
TEST_F(DeviceTest, TierChoice) {
  struct Case {
    const char* what;
    bool mobile;
    int64_t memory;
    const char* adapter;
    const char* gfx;  // nullptr: no key
    bool low_arg;
    bool low;
  };
  const Case cases[] = {
      {"desktop, no choice", false, 2'000'000'000, "Mali-G52", nullptr, false, false},
      {"--low beats a saved high", false, 0, "", "high", true, true},
      {"saved low", false, 0, "", "low", false, true},
      {"saved high on a weak phone", true, 2'000'000'000, "Mali-400", "high", false, false},
      {"\"auto\" is automatic", true, 2'000'000'000, "", "auto", false, true},
      {"phone with 4 GB", true, 4'000'000'000, "Adreno (TM) 740", nullptr, false, true},
      {"phone with 6 GB and a Mali-G52 MC2", true, 6'000'000'000, "Mali-G52 MC2", nullptr, false,
       true},
      {"phone with 6 GB and a Mali-G57", true, 6'000'000'000, "Mali-G57", nullptr, false, false},
      {"phone, memory unknown, strong adapter", true, 0, "Adreno (TM) 650", nullptr, false, false},
      {"phone, memory unknown, weak adapter", true, 0, "PowerVR Rogue GE8320", nullptr, false,
       true},
      {"adapter names match as written", true, 6'000'000'000, "mali-g52", nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh host for each row: args is assigned only when low_arg is set, so without the reset
    // the --low of the second row would carry over to the rows after it.
    host = FakeHost{};
    host.is_mobile = c.mobile;
    host.memory = c.memory;
    host.adapter = c.adapter;
    // Another argument stands in front, so the flag has to be found when it is not the first one.
    if (c.low_arg) host.args = {"--time=9", "--low"};
    gs->data.gfx = c.gfx ? std::optional<std::string>(c.gfx) : std::nullopt;
    // Built directly, outside the tree: the constructor alone settles the tier.
    Device d(host, gs.get());
    EXPECT_EQ(d.low(), c.low);
    EXPECT_EQ(d.shadows(), !c.low);
  }
}

TEST_F(DeviceTest, StartAppliesTheTierTheFrameCapAndTheWindow) {
  // Differs from the fake's default of 0.9, so the expected 0.75 can only have come from the host.
  host.scale = 0.75f;
  start();
  ASSERT_EQ(host.views.size(), 1u);
  EXPECT_EQ(host.views[0], (GfxSettings{2, 0.75f, 2048, 4}));
  EXPECT_EQ(host.caps, std::vector<int>{60});
  EXPECT_EQ(host.physics, std::vector<int>{60});
  ASSERT_EQ(host.windows.size(), 1u);
  // The full scale is kept apart from the applied one. That is how the switch to low (0.6) and
  // back to high ends at 0.75 again.
  EXPECT_FLOAT_EQ(device->full_render_scale(), 0.75f);

  ASSERT_TRUE(device->set_gfx("low"));
  EXPECT_TRUE(device->low());
  EXPECT_EQ(host.views.back(), (GfxSettings{0, 0.6f, 1024, 1}));
  EXPECT_EQ(gs->data.gfx, "low");
  ASSERT_TRUE(device->set_gfx("high"));
  EXPECT_EQ(host.views.back(), (GfxSettings{2, 0.75f, 2048, 4}))
      << "high goes back to the full scale";
  // A missing save file becomes an empty string, which fails the search below instead of stopping
  // the test on an empty optional.
  const std::string saved = eng::read_file(save_path()).value_or("");
  EXPECT_NE(saved.find("\"high\""), std::string::npos) << "the choice is saved";

  // A refused value must leave no trace: no new view and no change to the saved choice. "auto" is
  // understood when it is read from a save, but set_gfx() does not take it.
  const size_t views = host.views.size();
  EXPECT_FALSE(device->set_gfx("auto"));
  EXPECT_FALSE(device->set_gfx("medium"));
  EXPECT_EQ(host.views.size(), views);
  EXPECT_EQ(gs->data.gfx, "high");
}

TEST_F(DeviceTest, FrameCapAndPhysicsRate) {
  // Set before start(), since the saved rate is what the first cap is taken from.
  gs->data.fps = 30;
  start();
  EXPECT_EQ(device->frame_cap(), 30) << "the saved rate applies at start";
  EXPECT_EQ(device->physics_rate(), 30);
  // Frame cap and physics rate move together; both logs are checked after each change.
  ASSERT_TRUE(device->set_fps(60));
  EXPECT_EQ(host.caps.back(), 60);
  EXPECT_EQ(host.physics.back(), 60);
  ASSERT_TRUE(device->set_fps(30));
  EXPECT_EQ(host.caps.back(), 30);
  EXPECT_EQ(host.physics.back(), 30);
  EXPECT_EQ(gs->data.fps, 30);
  EXPECT_NE(eng::read_file(save_path()).value_or("").find("\"fps\""), std::string::npos);
  // Rates other than the accepted ones are turned down, and both the save and the last applied cap
  // stay at 30.
  EXPECT_FALSE(device->set_fps(45));
  EXPECT_FALSE(device->set_fps(0));
  EXPECT_EQ(gs->data.fps, 30);
  EXPECT_EQ(host.caps.back(), 30);
}

// The expected sizes fit 85% of the width at a 19.5:9 shape, held to 90% of the height, then
// centred. For 1920 x 1040: 1632 wide, 753 high, left (1920 - 1632) / 2 = 144. For 2560 x 1040 the
// width would give 1004 high, over the limit of 936, so the height rules and the width becomes
// 2028. An empty rectangle means no placement.
TEST(DeviceWindow, SizeAndPlaceForAUsableArea) {
  struct Case {
    ScreenRect usable, window;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1040}, {144, 143, 1632, 753}},
      {{0, 0, 2560, 1040}, {266, 52, 2028, 936}},
      {{1920, 24, 1920, 1040}, {1920 + 144, 24 + 143, 1632, 753}},  // a second screen below a bar
      {{0, 0, 0, 0}, {}},                                           // unknown area: left alone
      {{0, 0, 1920, 0}, {}},
      {{0, 0, 300, 200}, {}},  // would be smaller than a usable window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usable.w << " x " << c.usable.h);
    EXPECT_EQ(Device::window_rect(c.usable), c.window);
  }
}

// An empty rectangle from window_rect() must end in no call at all, not in a window of size zero.
// Of the arguments, --low still allows placement while --shot= prevents it.
TEST_F(DeviceTest, TheWindowIsLeftAloneOnPhonesHeadlessAndUnderTheHarness) {
  struct Case {
    const char* what;
    bool mobile, headless;
    std::vector<std::string> args;
    ScreenRect usable;
    bool placed;
  };
  const Case cases[] = {
      {"desktop", false, false, {"--low"}, {0, 0, 1920, 1040}, true},
      {"phone", true, false, {}, {0, 0, 1920, 1040}, false},
      {"headless", false, true, {}, {0, 0, 1920, 1040}, false},
      {"screenshot", false, false, {"--shot=menu"}, {0, 0, 1920, 1040}, false},
      {"no usable area", false, false, {}, {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host = FakeHost{};
    host.is_mobile = c.mobile;
    host.is_headless = c.headless;
    host.args = c.args;
    host.usable = c.usable;
    Device d(host, gs.get());
    EXPECT_EQ(host.windows.size(), c.placed ? 1u : 0u);
  }
}

// Puts audio, ticker and device into one tree, so a pause can be followed through the tree, the
// mixer and the game state together.
class DevicePauseTest : public DeviceTest {
 protected:
  eng::Mixer mixer;
  glim::Audio* audio = nullptr;

  void SetUp() override {
    // The base goes first: the nodes made below take gs.
    DeviceTest::SetUp();
    audio = tree.root()->make_child<glim::Audio>(mixer, gs.get());
    tree.root()->make_child<glim::GameTicker>(gs.get());
    // Has to precede the notices under test, because focus loss pauses on mobile only.
    host.is_mobile = true;
    device = tree.root()->make_child<Device>(host, gs.get(), audio);
  }
  void TearDown() override {
    // mixer belongs to this derived class and is destroyed before the base's tree. Emptying the
    // tree here lets the audio node go while its mixer still exists.
    while (!tree.root()->children().empty())
      tree.root()->remove_child(tree.root()->children().back().get());
    DeviceTest::TearDown();
  }
  double floor_clean() const { return gs->data.terrariums.at(0).clean; }
};

// Two notices for one absence: focus goes at t0, the app-paused notice follows 60 s later, the
// return another 40 s later. The second notice must not move the start of the pause, otherwise the
// catch-up would be 40 s instead of 100 s.
TEST_F(DevicePauseTest, FocusLossThenPauseIsOnePauseCountedFromTheFocusLoss) {
  const double t0 = clock.t;
  device->on_focus_lost();
  EXPECT_TRUE(device->paused());
  EXPECT_TRUE(tree.paused());
  EXPECT_TRUE(mixer.bus_mute("Master"));
  EXPECT_EQ(device->frame_cap(), 5);
  EXPECT_TRUE(eng::file_exists(save_path())) << "going away saves";

  clock.t += 60.0;
  device->on_app_paused();
  EXPECT_DOUBLE_EQ(device->pause_time(), t0);

  clock.t += 40.0;
  const double clean = floor_clean();
  device->on_app_resumed();
  EXPECT_FALSE(device->paused());
  EXPECT_FALSE(tree.paused());
  EXPECT_FALSE(mixer.bus_mute("Master"));
  EXPECT_DOUBLE_EQ(device->last_catch_up(), 100.0);
  EXPECT_NEAR(floor_clean(), clean - 100.0 * GameState::CLEAN_DECAY, 1e-9);
  EXPECT_EQ(device->frame_cap(), 60) << "the saved rate again, not 5";
  EXPECT_EQ(host.caps.back(), 60);
}

// The tree's frame time and the fake clock advance separately. Ten seconds of paused frames change
// nothing; the ten clock seconds are then paid once on the return. If the ticker ran while paused,
// the floor would decay for 20 s.
TEST_F(DevicePauseTest, PausedFramesDoNotRunTheTimeAwayTwice) {
  tree.step(0.5);
  const double play = gs->play_s();
  EXPECT_NEAR(play, 0.5, 1e-9);
  device->on_app_paused();
  const double clean = floor_clean();
  for (int i = 0; i < 50; ++i) tree.step(0.2);  // 10 s of frames at the paused cap
  EXPECT_DOUBLE_EQ(gs->play_s(), play);
  EXPECT_DOUBLE_EQ(floor_clean(), clean);
  clock.t += 10.0;
  // Regaining focus ends a pause that the app-paused notice began, so either return notice will
  // do.
  device->on_focus_gained();
  EXPECT_NEAR(floor_clean(), clean - 10.0 * GameState::CLEAN_DECAY, 1e-9);
  tree.step(0.5);
  EXPECT_NEAR(gs->play_s(), play + 0.5, 1e-9) << "the tick runs on after the resume";
}

// Ten hours away is cut down to OFFLINE_CAP. In the second part the clock ends up an hour before
// the pause began, and the negative span counts as 0 while the resume itself still takes place.
TEST_F(DevicePauseTest, AwayTimeIsCappedAndAClockSetBackSimulatesNothing) {
  device->on_app_paused();
  clock.t += 10 * 3600.0;
  device->on_app_resumed();
  EXPECT_DOUBLE_EQ(device->last_catch_up(), GameState::OFFLINE_CAP);

  device->on_app_paused();
  clock.t -= 3600.0;
  const double clean = floor_clean();
  device->on_app_resumed();
  EXPECT_DOUBLE_EQ(device->last_catch_up(), 0.0);
  EXPECT_DOUBLE_EQ(floor_clean(), clean);
  EXPECT_FALSE(tree.paused());
}

TEST_F(DevicePauseTest, NoticesWithoutAPauseAndDesktopFocusChangeNothing) {
  device->on_app_resumed();
  device->on_focus_gained();
  EXPECT_FALSE(tree.paused());
  // The single entry is the cap set at start; a return without a pause must not apply it again.
  EXPECT_EQ(host.caps.size(), 1u);

  // Changed after construction on purpose: the platform is asked at the time of the notice.
  host.is_mobile = false;
  device->on_focus_lost();  // a desktop window that loses the focus keeps running
  EXPECT_FALSE(device->paused());
  device->on_app_paused();  // the app-paused notice pauses everywhere
  EXPECT_TRUE(device->paused());
}

}  // namespace
