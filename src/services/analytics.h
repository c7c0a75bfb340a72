// Does: usage events: the install id, the properties common to every event, the allow switch
//       (asked once per run from the allow endpoint, cached for ALLOW_TTL, never asked in the
//       China region), events held while the answer is pending, the queue and its file, and
//       uploads in batches to the usage endpoint. Debug builds print each event instead.
//       Under the screenshot harness every event is dropped.
// Does not: decide which events exist (callers do); keep anything once the switch is off.
// Needs: the main thread; an HttpClient polled by the frame loop, outliving it. Runs only
//        while the tree is not paused (its upload and retry timers stand still then).
//
//   glim::Analytics* a = root->make_child<glim::Analytics>(http,
//   glim::AnalyticsEnv::from_system()); a->track("bug_caught", {{"type", "ladybug"}});
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "engine/scene/node.h"
#include "state/seams.h"

namespace eng {
class Clock;
class Random;
class HttpClient;
class HttpRequest;
struct HttpResponse;
}  // namespace eng

namespace glim {

// What the service learns about the machine and the run; from_system() reads the real ones.
struct AnalyticsEnv {
  std::string data_dir;    // where the id, queue and allow cache live; "" keeps them in memory
  std::string track_base;  // base address of the usage endpoint; "" sends nothing
  std::string allow_base;  // base address of the allow endpoint; "" never gets an answer
  bool debug = false;      // print events instead of queueing them
  std::vector<std::string> args;  // the command line; "--shot=<name>" silences the service
  std::string locale;             // the system locale string
  std::string zone;               // the system time zone's name
  std::string app_version, os, model, gpu;
  const eng::Clock* clock = nullptr;      // null: the system clock
  eng::Random* rng = nullptr;             // null: a generator of its own
  std::function<std::string()> language;  // the current language; null: the text service's
  std::function<std::string()> shot;      // the harness's shot name; null: from args

  // The running game's: folders, build type, command line, locale, zone, device, and the two
  // endpoint addresses (built-in defaults, replaced by GLIM_TRACK_URL / GLIM_ALLOW_URL).
  static AnalyticsEnv from_system(const std::string& gpu = "");
};

class Analytics : public eng::Node, public UsageSink {
 public:
  enum class Gate { PENDING, OPEN, DENIED, FAILED };

  static constexpr double FLUSH_SECONDS = 30.0;
  static constexpr size_t BATCH = 50;
  static constexpr size_t MAX_QUEUE = 1000;
  static constexpr double UPLOAD_TIMEOUT = 15.0;
  static constexpr int64_t ALLOW_TTL = 7 * 86400;
  static constexpr double ALLOW_TIMEOUT = 5.0;
  static constexpr size_t HELD_MAX = 100;
  static constexpr int RETRY_COUNT = 3;
  static constexpr double RETRY_SECONDS = 10.0;
  static constexpr const char* TRACK_PATH = "/wisplet/track";
  static constexpr const char* ALLOW_PATH = "/api/allow";
  static constexpr const char* ID_FILE = "analytics_id.cfg";
  static constexpr const char* QUEUE_FILE = "analytics_queue.json";
  static constexpr const char* ALLOW_FILE = "allow.cfg";
  static constexpr std::array<std::string_view, 8> CHINA_ZONES = {
      "Shanghai", "Chongqing", "Chungking",      "Harbin",
      "Urumqi",   "Beijing",   "China Standard", "中国"};

  Analytics(eng::HttpClient& http, AnalyticsEnv env);
  ~Analytics() override;

  // The running service, or null.
  static Analytics* instance_or_null();

  // Records one usage event with the caller's own properties (an object; anything else
  // counts as none).
  void track(const std::string& event, const Json& props) override;
  void track(const std::string& event) { track(event, Json::object()); }

  const std::string& distinct_id() const { return _id; }
  bool is_allowed() const { return _gate == Gate::OPEN; }
  Gate gate() const { return _gate; }
  bool enabled() const { return _enabled; }

  // Starts an upload of the oldest events when allowed and none is running.
  void flush();
  // Going away: the app is paused or the window asked to close.
  void on_app_paused();
  void on_close_requested();

  // Region rule: a locale whose region is CN, or a time zone of mainland China.
  static bool in_china(std::string_view locale, std::string_view zone);

  // --- for tests and the harness ---
  size_t queued() const { return _queue.size(); }
  Json queue_json() const;  // the queue as the queue file holds it
  size_t held() const { return _held.size(); }
  size_t in_flight() const { return _in_flight.size(); }
  int further_asks() const { return _asks_more; }
  bool asking() const { return _ask_req != nullptr; }
  const Json& common_properties() const { return _common; }

 protected:
  void on_enter_tree() override;
  void on_process(double dt) override;

 private:
  struct Held {
    std::string event;
    Json caller;
    Json built;
  };
  struct Queued {
    uint64_t serial;  // identifies the record in memory only
    Json record;      // {"event", "properties"}
  };

  std::string _path(const char* file) const;
  bool _shot_running() const;
  void _load_id();
  Json _build(const Json& caller) const;
  void _check_allow();
  void _ask();
  void _on_allow(const eng::HttpResponse& r);
  void _no_answer();
  void _resolve(bool allow);
  void _send(const std::string& event, const Json& caller, Json built);
  void _load_queue();
  void _save_queue() const;
  void _on_sent(const eng::HttpResponse& r);
  int64_t _now_s() const;

  eng::HttpClient& _http;
  AnalyticsEnv _env;
  std::unique_ptr<eng::Random> _own_rng;
  bool _enabled = true;
  bool _first_start = false;
  std::string _id;
  Json _common = Json::object();
  Gate _gate = Gate::PENDING;
  std::vector<Held> _held;
  std::deque<Queued> _queue;
  uint64_t _next_serial = 1;
  std::vector<uint64_t> _in_flight;  // serials of the records in the running upload
  std::unique_ptr<eng::HttpRequest> _upload;
  std::unique_ptr<eng::HttpRequest> _ask_req;
  double _flush_timer = 0.0;
  double _retry_left = -1.0;  // seconds until the next ask; below 0 when none waits
  int _asks_more = 0;
  int64_t _mono_start_us = 0;
};

// The game model's usage seam. Events that come before the service exists (those of the
// catch-up at load) wait here, up to HELD_MAX, and are tracked once it is attached.
class UsageRelay : public UsageSink {
 public:
  void track(const std::string& event, const Json& props) override;
  void attach(Analytics* analytics);
  size_t waiting() const { return _early.size(); }

 private:
  Analytics* _analytics = nullptr;
  std::vector<std::pair<std::string, Json>> _early;
};

}  // namespace glim
