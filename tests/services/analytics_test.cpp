// Covers services/analytics.*: install id, event properties, the allow gate with its cache and
// retries, the held list, the queue and its file, uploads and their statuses, debug printing and
// the screenshot switch. Network cases talk to a real server on 127.0.0.1 run by the test.
#include "services/analytics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/ini.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/net/test_http_server.h"
#include "engine/scene/scene_tree.h"
#include "service_fixture.h"
#include "state/game_state.h"

using namespace glim;

namespace {

using glim::Analytics;
using Gate = glim::Analytics::Gate;
using glim_test::TestHttpServer;

// Counts up from 41, so the first number drawn is 42 and two draws never match within a test. The
// fixture owns it, so the count runs on when the service is started again, and a test can tell
// from n which event drew which number.
class CountingRandom : public eng::Random {
 public:
  uint32_t n = 41;
  uint32_t next_u32() override { return ++n; }
};

TestHttpServer::Reply answer(int status, std::string body) {
  TestHttpServer::Reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// Drives the service by hand. Nothing happens until a test calls frame(), until() or run(), so
// what start() alone does can be checked before the first frame. The clock, random source, HTTP
// client and data folder belong to the fixture and survive a restart of the service; only the
// tree, which owns the service, is replaced.
class AnalyticsTest : public ::testing::Test {
 protected:
  std::string dir;
  glim::fakes::FakeClock clock{glim_test::TEST_START};
  CountingRandom rng;
  eng::HttpClient http;
  std::unique_ptr<eng::SceneTree> tree;
  std::unique_ptr<TestHttpServer> server;
  // Owned by the tree. After the tree is replaced it points to a destroyed service until start()
  // sets it again.
  Analytics* a = nullptr;
  double t = 0.0;  // seconds of frames since the service started

  // What the server answers on the allow endpoint and on uploads.
  std::atomic<int> upload_status{200};
  // A plain string read by the server's handler, unlike the atomic status above, so tests change
  // it only before a start or once the gate has settled, when no ask is under way.
  std::string allow_body = "{\"allow\":true}";

  void SetUp() override {
    dir = glim_test::fresh_test_dir("glim_analytics_");
    tree = std::make_unique<eng::SceneTree>();
  }
  void TearDown() override {
    // The tree goes first because the service in it holds a reference to http and pointers to the
    // clock and random source. The folder is removed last, when nothing that reads or writes it is
    // left.
    tree.reset();
    server.reset();
    std::filesystem::remove_all(dir);
  }

  void serve() {
    server = std::make_unique<TestHttpServer>(
        [this](const TestHttpServer::Request& q) {
          if (q.path == "/api/allow") return answer(200, allow_body);
          return answer(upload_status, "ok");
        },
        30.0);
    // A failed ASSERT returns from this helper only; the calling test runs on after it. The same
    // holds for write_cache() and open_gate().
    ASSERT_TRUE(server->ok());
  }

  glim::AnalyticsEnv env() {
    glim::AnalyticsEnv e;
    e.data_dir = dir;
    // Both endpoints share one test server. A test that wants them apart changes the returned
    // struct before passing it to start(), and one that never made a server keeps the struct's
    // default addresses.
    if (server) e.allow_base = e.track_base = server->base();
    e.locale = "en_US.UTF-8";
    e.zone = "Europe/Istanbul";
    e.os = "Linux";
    e.model = "desk";
    e.gpu = "llvmpipe";
    e.app_version = "1.0";
    e.clock = &clock;
    e.rng = &rng;
    e.language = [] { return std::string("tr"); };
    return e;
  }

  // Makes a new service under the current tree's root. To play a second run of the game, replace
  // the tree first; otherwise the earlier service would still be there beside the new one.
  Analytics* start(glim::AnalyticsEnv e) {
    a = tree->root()->make_child<Analytics>(http, std::move(e));
    t = 0.0;
    return a;
  }
  Analytics* start() { return start(env()); }

  // One frame as the game runs it: network first, then the tree.
  void frame(double dt) {
    // Polling first lets the service see a finished request in the same frame's tree step. The
    // clock moves last, so the service reads the time at which the frame began.
    http.poll(dt);
    tree->step(dt);
    clock.t += dt;
    t += dt;
    // The server needs real time to answer, while frames take almost none. Without this pause,
    // until() could use up its 2000 frames before a reply arrives.
    if (http.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Short frames until cond holds (at most about two seconds of frames).
  template <class F>
  bool until(F cond) {
    // The condition is tested before each frame, so the loop stops right after the frame that made
    // it true, and runs no frame when it holds already. At 0.001 s a frame the longest wait is 2 s
    // of game time, too short to bring on the periodic upload by itself.
    for (int i = 0; i < 2000 && !cond(); ++i) frame(0.001);
    return cond();
  }
  void run(double seconds, double dt = 0.25) {
    // The small tolerance in the loop below keeps rounding in the sum of many steps from adding
    // one frame too many. With run(1.5, 0.5) exactly three frames pass.
    const double end = t + seconds;
    while (t < end - 1e-9) frame(dt);
  }

  // Gives one parsed body per upload the server has received since it was made, across restarts of
  // the service. It needs a server, and it counts arrivals: an upload is listed even if its answer
  // was an error or has not come back yet.
  std::vector<eng::Json> uploads() const {
    std::vector<eng::Json> out;
    for (const auto& r : server->requests())
      if (r.path == "/wisplet/track") out.push_back(eng::json_parse(r.body));
    return out;
  }
  // The value is written as text, not as a bool, so a test can also store something that is
  // neither true nor false. The stamp is in the clock's seconds.
  void write_cache(const std::string& allow, double at) {
    eng::IniFile ini;
    ini.set_string("allow", "allow", allow);
    ini.set_number("allow", "at", at);
    ASSERT_TRUE(ini.save(dir + "/allow.cfg"));
  }
  // A returning player's gate, opened from a fresh cache without asking: only app_open waits.
  void open_gate() {
    // The stored id makes this a later start, so first_open is not tracked, and a cache one hour
    // old opens the gate without an ask. Tests can therefore count on exactly one event, app_open,
    // ahead of their own, plus whatever the queue file held.
    ASSERT_TRUE(
        eng::write_file_atomic(dir + "/analytics_id.cfg",
                               "[analytics]\ndistinct_id=\"00112233445566778899aabbccddeeff\"\n"));
    write_cache("true", clock.t - 3600);
    start();
    frame(0.01);
    ASSERT_EQ(a->gate(), Gate::OPEN);
  }
};

TEST(AnalyticsRegion, LocalesAndZones) {
  struct Case {
    const char* locale;
    const char* zone;
    bool china;
  };
  // The region may follow "_" or "-", in either case, also after a script part as in zh-Hans-CN,
  // and may be followed by an encoding or a modifier. In "en_US.CN" the CN stands where the
  // encoding goes, so it does not count. A Chinese zone is enough by itself: en_US with
  // Asia/Shanghai is true.
  const Case cases[] = {
      {"zh_CN.UTF-8", "UTC", true},
      {"zh-Hans-CN", "UTC", true},
      {"zh_cn", "UTC", true},
      {"zh_CN@pinyin", "UTC", true},
      {"zh_TW", "Asia/Taipei", false},
      {"en_US.UTF-8", "China Standard Time", true},
      {"en_US", "Asia/Shanghai", true},
      {"en_US", "Asia/Urumqi", true},
      {"en_GB", "中国标准时间", true},
      {"CN", "UTC", false},  // the language part alone is no region
      {"en_US.CN", "UTC", false},
      {"", "", false},
      {"tr_TR", "Europe/Istanbul", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Analytics::in_china(c.locale, c.zone), c.china) << c.locale << " / " << c.zone;
}

TEST_F(AnalyticsTest, InstallIdIsMadeOnceAndTheFirstStartSaysSo) {
  start();
  const std::string id = a->distinct_id();
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  eng::IniFile ini;
  ASSERT_TRUE(ini.load(dir + "/analytics_id.cfg"));
  EXPECT_EQ(ini.get_string("analytics", "distinct_id"), id);
  // No frame has run yet, so the gate cannot have been decided and both events are still held, not
  // queued.
  EXPECT_EQ(a->held(), 2u) << "first_open and app_open wait for the gate";

  tree = std::make_unique<eng::SceneTree>();  // next run, same folder
  start();
  EXPECT_EQ(a->distinct_id(), id);
  EXPECT_EQ(a->held(), 1u) << "only app_open";

  // The key is there but holds no text. It has to be treated like a missing file, or this
  // installation would go on with no id.
  ASSERT_TRUE(eng::write_file_atomic(dir + "/analytics_id.cfg", "[analytics]\ndistinct_id=\"\"\n"));
  tree = std::make_unique<eng::SceneTree>();
  start();
  EXPECT_NE(a->distinct_id(), id);
  EXPECT_EQ(a->held(), 2u) << "an empty id is a new installation";
}

TEST_F(AnalyticsTest, FirstStartAllowedQueuesTheStartEventsAndUploadsThemOnTheFirstPeriod) {
  serve();
  // Taken before the first frame moves the clock, to compare with the time inside the events
  // further down.
  const double t0 = clock.t;
  start();
  frame(0.001);  // end of the first frame: the ask goes out
  EXPECT_TRUE(a->asking());
  ASSERT_TRUE(until([&] { return a->gate() != Gate::PENDING; }));
  EXPECT_EQ(a->gate(), Gate::OPEN);
  EXPECT_TRUE(a->is_allowed());
  EXPECT_EQ(server->count("/api/allow"), 1u);

  eng::IniFile cache;
  ASSERT_TRUE(cache.load(dir + "/allow.cfg"));
  EXPECT_TRUE(cache.get_bool("allow", "allow"));
  // The stamp is the moment of the answer, some short frames after the start, so it is compared
  // with the clock as it is now, give or take a second.
  EXPECT_NEAR(cache.get_number("allow", "at"), clock.t, 1.0);

  const eng::Json q = a->queue_json();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0]["event"], "first_open");
  EXPECT_EQ(q[1]["event"], "app_open");
  // Milliseconds of the clock at start, although the event entered the queue only after the
  // answer. Holding an event must not shift its time.
  EXPECT_EQ(q[0]["properties"]["time"], int64_t(t0 * 1000)) << "built when tracked, at the start";

  // These two runs close in on the upload period: nothing has gone out after 29 s, and the batch
  // is on its way by 30.5 s. The few short frames spent waiting for the gate fit in the margin.
  run(29.0, 0.5);
  EXPECT_TRUE(uploads().empty());
  run(1.5, 0.5);
  // The queue empties only when the upload has been accepted, not when it is sent, so this waits
  // for the whole round trip.
  ASSERT_TRUE(until([&] { return a->queued() == 0; }));
  auto up = uploads();
  ASSERT_EQ(up.size(), 1u);
  ASSERT_TRUE(up[0].is_array());
  ASSERT_EQ(up[0].size(), 2u);
  EXPECT_EQ(up[0][0]["event"], "first_open");
  EXPECT_EQ(up[0][1]["properties"]["distinct_id"], a->distinct_id());
  const auto reqs = server->requests();
  EXPECT_EQ(reqs.back().headers.at("content-type"), "application/json");
  EXPECT_EQ(reqs.back().headers.at("accept"), "text/plain");
  // The file is rewritten after the upload, so the next start does not send these events again.
  // The "?" makes a missing file fail the check instead of passing for an empty queue.
  EXPECT_EQ(eng::read_file(dir + "/analytics_queue.json").value_or("?"), "[]");
}

TEST_F(AnalyticsTest, PropertiesAreBuiltInTheirOrder) {
  open_gate();
  // Chosen for its fraction: 1'800'000'123.4567 s is 1'800'000'123'456.7 ms, and the event must
  // carry 456 at the end, cut off and not rounded to 457.
  clock.t = 1'800'000'123.4567;
  // Each caller key tests one layer of the merge. The common values go in first, the caller's
  // replace them, and the service's own are written last: "gpu" keeps the caller's "mine", while
  // "time" and "language" are overwritten.
  a->track(
      "bug_caught",
      eng::Json::object({{"type", "ladybug"}, {"time", 5}, {"gpu", "mine"}, {"language", "xx"}}));
  a->track("odd", eng::Json::array({1, 2}));  // not a dictionary: no caller properties
  const eng::Json q = a->queue_json();
  ASSERT_EQ(q.size(), 3u);
  const eng::Json& p = q[1]["properties"];
  EXPECT_EQ(p["type"], "ladybug");
  EXPECT_EQ(p["gpu"], "mine") << "a caller's key replaces a common one";
  EXPECT_EQ(p["language"], "tr") << "the service's own keys come last";
  EXPECT_EQ(p["time"], int64_t(1'800'000'123'456)) << "the caller's time is replaced";
  EXPECT_EQ(p["distinct_id"], a->distinct_id());
  EXPECT_EQ(p["app_version"], "1.0");
  EXPECT_EQ(p["$os"], "Linux");
  EXPECT_EQ(p["$model"], "desk");
  EXPECT_EQ(p["locale"], "en_US.UTF-8");
  const std::string insert = p["$insert_id"];
  EXPECT_EQ(insert.rfind(a->distinct_id().substr(0, 8) + "-", 0), 0u) << insert;
  // One number is drawn per event. "odd" was tracked last and took the current n, so this event,
  // tracked just before it, ends in n - 1. The two ids differ for that reason even though the
  // clock stood still between them.
  EXPECT_EQ(insert.substr(insert.rfind('-') + 1), std::to_string(rng.n - 1));
  EXPECT_NE(q[2]["properties"]["$insert_id"], p["$insert_id"]);
  // Had the array been merged like an object, its items could have turned up under their indexes.
  EXPECT_FALSE(q[2]["properties"].contains("0"));
}

TEST_F(AnalyticsTest, TheAllowCache) {
  serve();
  struct Case {
    const char* what;
    const char* allow;
    double age_s;
    Gate gate;  // right after the first frame
    size_t asks;
  };
  const double day = 86400.0;
  // An answer counts for 3 days in either direction, yes or no, and no longer after 8. A negative
  // age puts the stamp ahead of the clock, here by 60 s, and such an entry is ignored, so a clock
  // set back cannot keep an old answer alive.
  const Case cases[] = {
      {"false, 3 days old", "false", 3 * day, Gate::DENIED, 0},
      {"true, 3 days old", "true", 3 * day, Gate::OPEN, 0},
      {"false, 8 days old", "false", 8 * day, Gate::PENDING, 1},
      {"stamped in the future", "false", -60.0, Gate::PENDING, 1},
      {"not a bool", "maybe", 60.0, Gate::PENDING, 1},
  };
  size_t asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, since an answer to the previous case's ask has stored a fresh
    // "true". The age is taken from the current clock, which moves on from case to case.
    write_cache(c.allow, clock.t - c.age_s);
    tree = std::make_unique<eng::SceneTree>();
    start();
    frame(0.001);
    EXPECT_EQ(a->gate(), c.gate);
    // The server says yes, so a case that asks must end open even if the cached value was "false".
    if (c.asks) {
      ASSERT_TRUE(until([&] { return a->gate() == Gate::OPEN; }));
    }
    // The server's count runs over the whole table, so the expected totals after the five cases
    // are 0, 0, 1, 2 and 3.
    asked += c.asks;
    EXPECT_EQ(server->count("/api/allow"), asked);
  }
}

TEST_F(AnalyticsTest, AFalseAnswerDeniesAndIsCached) {
  serve();
  allow_body = "{\"allow\":false}";
  start();
  ASSERT_TRUE(until([&] { return a->gate() != Gate::PENDING; }));
  EXPECT_EQ(a->gate(), Gate::DENIED);
  EXPECT_EQ(a->held(), 0u);
  a->track("coin");
  EXPECT_EQ(a->queued(), 0u);
  eng::IniFile cache;
  ASSERT_TRUE(cache.load(dir + "/allow.cfg"));
  // The default is true on purpose: if the key were missing, the read would give true and the
  // check would fail.
  EXPECT_FALSE(cache.get_bool("allow", "allow", true));
}

TEST_F(AnalyticsTest, FourAsksWithoutAnswerFailTheGate) {
  server = std::make_unique<TestHttpServer>(
      [](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        // The connection is taken but never answered, so each ask has to end by its time limit and
        // not by an error.
        r.hang = true;
        return r;
      },
      30.0);
  start();
  std::vector<double> ask_times;
  bool was_asking = false;
  double failed_at = -1.0;
  // A frame of no length sends the first ask while t is still 0, so the loop can record it at 0.0.
  frame(0.0);
  while (t < 60.0) {
    // Only the step from idle to asking is recorded, so an ask that lasts many frames counts once.
    if (a->asking() && !was_asking) ask_times.push_back(t);
    was_asking = a->asking();
    if (failed_at < 0 && a->gate() == Gate::FAILED) failed_at = t;
    frame(0.25);
  }
  ASSERT_EQ(ask_times.size(), 4u);
  // Asks start 15 s apart. The fourth goes out at 45 s and gets about 5 s before the gate fails
  // near 50 s. The tolerance of 0.6 s leaves room for two frames of 0.25 s, because states are
  // seen only between frames.
  const double expect[] = {0.0, 15.0, 30.0, 45.0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ask_times[size_t(i)], expect[i], 0.6) << i;
  EXPECT_NEAR(failed_at, 50.0, 0.6);
  EXPECT_EQ(a->held(), 0u);
  a->track("coin");
  EXPECT_EQ(a->held() + a->queued(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir + "/allow.cfg")) << "no answer is not cached";
}

TEST_F(AnalyticsTest, BadAnswersAreNoAnswerAndTheNextAskMayStillOpen) {
  std::atomic<int> n{0};
  server = std::make_unique<TestHttpServer>(
      [&n](const TestHttpServer::Request&) {
        // The first three replies each break one rule: a good body under a bad status, a body that
        // is no JSON, and an "allow" that is a string and not a bool. The first would open the
        // gate if the body were read without looking at the status.
        switch (n++) {
          case 0:
            return answer(503, "{\"allow\":true}");
          case 1:
            return answer(200, "not json");
          case 2:
            return answer(200, "{\"allow\":\"yes\"}");
          default:
            return answer(200, "{\"allow\":true}");
        }
      },
      30.0);
  start();
  for (int i = 0; i < 400 && a->gate() == Gate::PENDING; ++i) {
    // While an ask is out, short frames give the server real time without using up the ask's time
    // limit. Between asks, long frames skip quickly to the next one.
    if (a->asking()) {
      until([&] { return !a->asking(); });
    } else {
      frame(0.5);
    }
  }
  EXPECT_EQ(a->gate(), Gate::OPEN);
  EXPECT_EQ(n.load(), 4);
  // The first ask is not counted here: four requests reached the server, three of them further
  // ones.
  EXPECT_EQ(a->further_asks(), 3);
}

TEST_F(AnalyticsTest, HeldEventsAreCappedWhilePending) {
  start();
  // With first_open and app_open that makes 150 events offered. No frame runs, so the gate stays
  // pending and the held list is the only place they can go.
  for (int i = 0; i < 148; ++i) a->track("e" + std::to_string(i));
  EXPECT_EQ(a->held(), Analytics::HELD_MAX);
  EXPECT_EQ(a->queued(), 0u);
}

TEST_F(AnalyticsTest, UploadsGoInBatchesEachStartedAtTheEndOfTheAcceptingFrame) {
  serve();
  open_gate();
  for (int i = 0; i < 119; ++i) a->track("e" + std::to_string(i));  // 120 with app_open
  ASSERT_EQ(a->queued(), 120u);
  a->flush();
  EXPECT_EQ(a->in_flight(), 50u);
  // until() stops after the frame in which the queue shrank. Finding the next batch in flight at
  // that point shows that no frame and no upload period passes between batches: 120 leaves 70 with
  // 50 under way, then 20 with 20 under way.
  for (size_t left : {70u, 20u}) {
    ASSERT_TRUE(until([&] { return a->queued() == left; }));
    EXPECT_EQ(a->in_flight(), left < 50 ? left : 50u) << "the next batch started in the same frame";
  }
  ASSERT_TRUE(until([&] { return a->queued() == 0; }));
  std::vector<size_t> sizes;
  for (const auto& u : uploads()) sizes.push_back(u.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{50, 50, 20}));
  // The first batch was app_open and e0 to e48, which is 50 events, so the second has to begin
  // with e49. This catches an event sent twice or skipped at the border.
  EXPECT_EQ(uploads()[1][0]["event"], "e49");
}

TEST_F(AnalyticsTest, StatusesThatKeepOrDropTheBatch) {
  serve();
  open_gate();
  struct Case {
    int status;
    bool removed;
  };
  // A 400 will not get better by sending the same events again, so they are dropped. 503, 408 and
  // 429 may pass, so the events stay and pile up: the queue holds 1, 2 and 3 after them, and the
  // final 200 clears all 4.
  for (Case c :
       {Case{400, true}, Case{503, false}, Case{408, false}, Case{429, false}, Case{200, true}}) {
    SCOPED_TRACE(c.status);
    upload_status = c.status;
    a->track("coin");
    const size_t before = a->queued();
    const size_t posts = uploads().size();
    a->flush();
    // Both conditions are needed. An empty in_flight() alone does not show that a request reached
    // the server, and the count alone is reached before the answer is back.
    ASSERT_TRUE(until([&] { return a->in_flight() == 0 && uploads().size() == posts + 1; }));
    EXPECT_EQ(a->queued(), c.removed ? 0u : before);
  }
}

TEST_F(AnalyticsTest, AFullQueueDropsItsOldestAndAnUploadInFlightLosesNothingUnsent) {
  // The network is down: the usage endpoint is a closed port.
  {
    TestHttpServer closed([](const TestHttpServer::Request&) { return answer(200, ""); });
    auto e = env();
    e.track_base = closed.base();
    // Starting a server and stopping it yields a local port on which nothing listens, so uploads
    // fail to connect.
    closed.stop();
    write_cache("true", clock.t - 60);
    start(e);
  }
  frame(0.01);
  ASSERT_EQ(a->gate(), Gate::OPEN);
  for (int i = 0; i < 1000; ++i) a->track("e" + std::to_string(i));  // 1001 with app_open
  // No id file was written here, so first_open is queued ahead of app_open. That makes 1002 events
  // for a queue of 1000, and both start events are pushed out, which leaves e0 in front.
  EXPECT_EQ(a->queued(), Analytics::MAX_QUEUE);
  EXPECT_EQ(a->queue_json()[0]["event"], "e0") << "app_open, the oldest, went";
  a->flush();
  ASSERT_TRUE(until([&] { return a->in_flight() == 0; }));
  EXPECT_EQ(a->queued(), Analytics::MAX_QUEUE) << "a failed transfer keeps the batch";
}

TEST_F(AnalyticsTest, AcceptedUploadRemovesExactlyTheEventsItSent) {
  std::atomic<bool> release{false};
  server = std::make_unique<TestHttpServer>(
      [&](const TestHttpServer::Request& q) {
        // Holds back the answer to an upload until the test sets release, or for 2 s at most (400
        // waits of 5 ms). The flag is atomic because the handler does not run on the test's
        // thread.
        if (q.path == "/wisplet/track")
          for (int i = 0; i < 400 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return answer(200, "{\"allow\":true}");
      },
      30.0);
  open_gate();
  a->flush();
  ASSERT_EQ(a->in_flight(), 1u);
  // While app_open is on its way, the queue overflows and drops it.
  for (int i = 0; i < 1000; ++i) a->track("e" + std::to_string(i));
  // The one event in flight is no longer in the queue. If acceptance removed as many events from
  // the front as the batch had, e0 would be lost unsent.
  ASSERT_EQ(a->queue_json()[0]["event"], "e0");
  release = true;
  // Once app_open is accepted the next batch starts at once, and every unsent event is kept.
  ASSERT_TRUE(until([&] { return a->in_flight() == Analytics::BATCH; }));
  EXPECT_EQ(a->queued(), Analytics::MAX_QUEUE);
  EXPECT_EQ(a->queue_json()[0]["event"], "e0");
  ASSERT_TRUE(until([&] { return uploads().size() == 2; }));
  EXPECT_EQ(uploads()[1][0]["event"], "e0");
}

TEST_F(AnalyticsTest, TheQueueFileIsCheckedWhenTheGateOpens) {
  eng::Json file = eng::Json::array();
  // Only an object with a string "event" and an object "properties" is taken over. The five
  // entries after this one each miss that in a different way and are skipped one by one, without
  // giving up the rest of the file.
  file.push_back({{"event", "kept"}, {"properties", {{"a", 1}}}});
  file.push_back({{"event", 5}, {"properties", eng::Json::object()}});
  file.push_back({{"properties", eng::Json::object()}});
  file.push_back({{"event", "no_props"}});
  file.push_back({{"event", "props_not_object"}, {"properties", "x"}});
  file.push_back(7);
  ASSERT_TRUE(eng::write_file_atomic(dir + "/analytics_queue.json", eng::json_dump_compact(file)));
  open_gate();
  eng::Json q = a->queue_json();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0]["event"], "kept");
  // Events from the file go in front of this run's own, so the oldest are still sent first.
  EXPECT_EQ(q[1]["event"], "app_open");

  eng::Json big = eng::Json::array();
  for (int i = 0; i < 1200; ++i)
    big.push_back({{"event", "old" + std::to_string(i)}, {"properties", eng::Json::object()}});
  ASSERT_TRUE(eng::write_file_atomic(dir + "/analytics_queue.json", eng::json_dump_compact(big)));
  tree = std::make_unique<eng::SceneTree>();
  open_gate();
  EXPECT_EQ(a->queued(), Analytics::MAX_QUEUE);
  // 1200 from the file and app_open make 1201. Keeping the newest 1000 drops old0 to old200, so
  // old201 is in front.
  EXPECT_EQ(a->queue_json()[0]["event"], "old201");

  ASSERT_TRUE(eng::write_file_atomic(dir + "/analytics_queue.json", "{\"not\":\"an array\"}"));
  tree = std::make_unique<eng::SceneTree>();
  open_gate();
  EXPECT_EQ(a->queued(), 1u) << "a file that is no array leaves the queue as it was";
}

TEST_F(AnalyticsTest, GoingAwayWritesTheQueueAndUploadsAndPausedTimersStandStill) {
  serve();
  open_gate();
  a->track("coin", {{"n", 1}});
  tree->set_paused(true);
  // Longer than the upload period, so a timer that ran on during the pause would have sent
  // something.
  run(40.0, 0.5);
  EXPECT_TRUE(uploads().empty()) << "the upload timer stands still while paused";
  // Read back before another frame runs, so the file must be written inside this call, while both
  // events still await their upload. The upload it starts then finishes although the tree stays
  // paused, because frame() polls the network outside the tree.
  a->on_app_paused();
  const eng::Json saved =
      eng::json_parse(eng::read_file(dir + "/analytics_queue.json").value_or(""));
  ASSERT_TRUE(saved.is_array());
  EXPECT_EQ(saved.size(), 2u);
  ASSERT_TRUE(until([&] { return a->queued() == 0; }));
  EXPECT_EQ(uploads().size(), 1u);
}

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so the
// destructor has to take it out again, or later log output would write into a dead object.
class LogRecorder {
 public:
  std::vector<std::string> lines;
  LogRecorder() {
    eng::set_log_quiet(false);
    eng::set_log_sink([this](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
  }
  ~LogRecorder() { eng::set_log_sink({}); }
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind("[Analytics] ", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(AnalyticsTest, DebugBuildsPrintEventsOnceTheGateOpens) {
  serve();
  LogRecorder log;
  auto e = env();
  e.debug = true;
  start(e);
  a->track("bug_caught", {{"type", "ant"}});
  EXPECT_TRUE(log.events().empty()) << "nothing while pending";
  ASSERT_TRUE(until([&] { return a->gate() == Gate::OPEN; }));
  a->track("coin");
  // A line shows only what the caller passed: the start events print "{}", without the common
  // properties. Events held while pending come out in the order they were tracked, ahead of
  // "coin".
  const std::vector<std::string> want = {"[Analytics] first_open {}", "[Analytics] app_open {}",
                                         "[Analytics] bug_caught {\"type\":\"ant\"}",
                                         "[Analytics] coin {}"};
  EXPECT_EQ(log.events(), want);
  EXPECT_EQ(a->queued(), 0u);
  a->flush();
  EXPECT_EQ(a->in_flight(), 0u);

  allow_body = "{\"allow\":false}";
  // The first run stored a "true" that would open the gate at once. Without the file the service
  // asks again and gets the new answer.
  std::filesystem::remove(dir + "/allow.cfg");
  tree = std::make_unique<eng::SceneTree>();
  log.lines.clear();
  start(e);
  ASSERT_TRUE(until([&] { return a->gate() == Gate::DENIED; }));
  a->track("coin");
  EXPECT_TRUE(log.events().empty());
}

TEST_F(AnalyticsTest, TheChinaRegionNeverAsksAndNeverSends) {
  serve();
  LogRecorder log;
  struct Case {
    const char* locale;
    const char* zone;
    bool debug;
  };
  // The second case also turns debug on, since debug events take another way out, the log, which
  // has to stay silent too.
  const Case cases[] = {{"zh_CN", "UTC", false}, {"en_US.UTF-8", "Asia/Shanghai", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    write_cache("true", clock.t - 60);  // even a fresh "yes" from before does not count
    auto e = env();
    e.locale = c.locale;
    e.zone = c.zone;
    e.debug = c.debug;
    tree = std::make_unique<eng::SceneTree>();
    start(e);
    frame(0.001);
    EXPECT_EQ(a->gate(), Gate::DENIED);
    a->track("coin");
    // Runs past one upload period, so a timer that was started in spite of the denied gate would
    // show up.
    run(31.0, 0.5);
    EXPECT_EQ(a->held() + a->queued(), 0u);
  }
  EXPECT_EQ(server->count("/api/allow"), 0u);
  EXPECT_TRUE(uploads().empty());
  EXPECT_TRUE(log.events().empty());
}

TEST_F(AnalyticsTest, TheScreenshotSwitchSilencesEverythingFromTheFirstEvent) {
  serve();
  // A fresh "true" and a leftover queue file would normally lead to an open gate and an upload of
  // "old". The run of 40 s and on_app_paused() below then try both ways an upload can start.
  write_cache("true", clock.t - 60);
  ASSERT_TRUE(eng::write_file_atomic(dir + "/analytics_queue.json",
                                     "[{\"event\":\"old\",\"properties\":{}}]"));
  auto e = env();
  e.args = {"--shot=desk_feed", "--time=9"};
  start(e);
  EXPECT_EQ(a->held(), 0u) << "first_open and app_open are dropped too";
  run(40.0, 0.5);
  a->track("poll_shown", {{"play_min", 6}});
  a->on_app_paused();
  EXPECT_EQ(a->held() + a->queued(), 0u);
  EXPECT_EQ(server->count("/api/allow"), 0u);
  EXPECT_TRUE(uploads().empty());
}

TEST_F(AnalyticsTest, EventsFromBeforeTheServiceArePassedOnAfterItsOwn) {
  glim::UsageRelay relay;
  relay.track("egg_laid", {{"type", "ant"}, {"offline", true}, {"first", true}});
  EXPECT_EQ(relay.waiting(), 1u);
  // The service's own app_open is queued before attach() hands over what the relay has kept, which
  // fixes the order checked below. Once attached, the relay passes an event on directly.
  open_gate();
  relay.attach(a);
  relay.track("tutorial_done", eng::Json::object());
  const eng::Json q = a->queue_json();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0]["event"], "app_open");
  EXPECT_EQ(q[1]["event"], "egg_laid");
  EXPECT_EQ(q[1]["properties"]["offline"], true);
  EXPECT_EQ(q[2]["event"], "tutorial_done");
  EXPECT_EQ(relay.waiting(), 0u);
}

TEST_F(AnalyticsTest, TheGameModelsEventsReachTheQueueThroughItsSeam) {
  // Declared before gs, which reports through a pointer to it, so it is destroyed after gs.
  glim::UsageRelay relay;
  Seams seams;
  seams.clock = &clock;
  // A folder of its own keeps the game model's files apart from the service's id, cache and queue
  // files.
  seams.paths.data_dir = dir + "/game";
  seams.paths.mobile = true;
  seams.usage = &relay;
  GameState gs(seams);
  gs.start();
  gs.set_tutorial_step("net");  // before the service exists: waits in the relay
  open_gate();
  relay.attach(a);
  gs.set_tutorial_step("net");  // the same step again is no new event
  gs.finish_tutorial();
  std::vector<std::string> events;
  for (const eng::Json& r : a->queue_json()) events.push_back(r["event"]);
  EXPECT_EQ(events, (std::vector<std::string>{"app_open", "tutorial_step", "tutorial_done"}));
  EXPECT_EQ(a->queue_json()[1]["properties"]["step"], "net");
  relay.attach(nullptr);
}

}  // namespace
