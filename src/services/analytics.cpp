/*
 * Records usage events, holds them until an allow check is settled, and uploads them in batches.
 * While the gate is pending, track() parks finished records in _held; _resolve() then either drops
 * them or loads the saved queue and sends them in behind it. With the gate open, on_process()
 * calls flush() on a timer, flush() posts the front of the queue, and _on_sent() removes what was
 * accepted, matching by serial number. The queue goes to disk on pause, on close and after each
 * accepted upload. UsageRelay buffers events until an Analytics is attached to it.
 */
#include "services/analytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <span>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/ini.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/net/http.h"
#include "engine/platform/os.h"
#include "engine/scene/scene_tree.h"
#include "services/loc.h"

#ifndef GLIM_TRACK_URL_DEFAULT
#define GLIM_TRACK_URL_DEFAULT ""
#endif
#ifndef GLIM_ALLOW_URL_DEFAULT
#define GLIM_ALLOW_URL_DEFAULT ""
#endif
#ifndef GLIM_APP_VERSION
#define GLIM_APP_VERSION ""
#endif

namespace glim {

namespace {

// Set by the first instance constructed and cleared only by that same one, so a second instance
// never displaces it.
Analytics* g_analytics = nullptr;

// Steady time, so changes to the wall clock cannot make the differences in _build() run backwards.
int64_t mono_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Two lower-case digits per byte, high half first: 175 becomes "af".
std::string hex(std::span<const uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    s.push_back(digits[b >> 4]);
    s.push_back(digits[b & 15]);
  }
  return s;
}

// An environment variable, else the address the build was given.
std::string setting(const char* name, const char* built_in) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string(built_in);
}

// An empty base stays empty, which callers read as "no address". Trailing slashes go, so that base
// "a//" and path "/b" give "a/b".
std::string join_url(const std::string& base, const char* path) {
  if (base.empty()) return "";
  std::string b = base;
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b + path;
}

}  // namespace

// ---- environment ----

AnalyticsEnv AnalyticsEnv::from_system(const std::string& gpu) {
  AnalyticsEnv env;
  env.data_dir = eng::user_data_dir();
  env.track_base = setting("GLIM_TRACK_URL", GLIM_TRACK_URL_DEFAULT);
  env.allow_base = setting("GLIM_ALLOW_URL", GLIM_ALLOW_URL_DEFAULT);
  env.debug = eng::is_debug_build();
  env.args = eng::cmdline_args();
  // Follows the usual POSIX precedence. A variable that is set but empty counts as unset, and the
  // platform's own locale is the last resort.
  const char* lang = std::getenv("LC_ALL");
  if (!lang || !*lang) lang = std::getenv("LC_MESSAGES");
  if (!lang || !*lang) lang = std::getenv("LANG");
  env.locale = lang && *lang ? std::string(lang) : eng::preferred_locale();
  env.zone = eng::time_zone_name();
  env.app_version = GLIM_APP_VERSION;
  env.os = eng::os_name();
  env.model = eng::device_model();
  env.gpu = gpu;
  return env;
}

// ---- start ----

Analytics::Analytics(eng::HttpClient& http, AnalyticsEnv env)
    : eng::Node("Analytics"), _http(http), _env(std::move(env)) {
  set_process_mode(eng::ProcessMode::Pausable);
  _mono_start_us = mono_us();
  // A generator of its own is made only when the environment brings none, so a supplied one keeps
  // full control of the random part of the record ids.
  if (!_env.rng) {
    const eng::Clock& clock = _env.clock ? *_env.clock : eng::system_clock();
    _own_rng = std::make_unique<eng::Rng>(uint64_t(clock.monotonic_ms()) ^ uint64_t(mono_us()));
  }
  // In debug builds events are only logged; see _send().
  _enabled = !_env.debug;
  // Must come before the first track(): it sets the id that goes into every record and decides
  // whether this is a first start.
  _load_id();
  _common = Json::object({{"app_version", _env.app_version},
                          {"$os", _env.os},
                          {"$model", _env.model},
                          {"locale", _env.locale},
                          {"gpu", _env.gpu}});
  _upload = std::make_unique<eng::HttpRequest>(_http, UPLOAD_TIMEOUT);
  _upload->completed.connect(this, [this](const eng::HttpResponse& r) { _on_sent(r); });
  if (_env.allow_base.empty() && !_env.debug)
    eng::log_info("[analytics] no allow address is set: no usage data leaves this device");
  if (!g_analytics) g_analytics = this;
  // Both events are normally held, since the gate is still pending here. On a first start
  // "first_open" comes ahead of "app_open".
  if (_first_start) track("first_open");
  track("app_open");
}

Analytics::~Analytics() {
  // The requests go first, because their handlers call back into this object.
  _ask_req.reset();
  _upload.reset();
  if (g_analytics == this) g_analytics = nullptr;
}

Analytics* Analytics::instance_or_null() {
  return g_analytics;
}

void Analytics::on_enter_tree() {
  // The allow check runs once the first frame is done.
  call_deferred([this] { _check_allow(); });
}

// Without a data folder the path is empty, which the callers take to mean that nothing is read or
// written.
std::string Analytics::_path(const char* file) const {
  return _env.data_dir.empty() ? std::string() : eng::path_join(_env.data_dir, file);
}

int64_t Analytics::_now_s() const {
  const eng::Clock& clock = _env.clock ? *_env.clock : eng::system_clock();
  return int64_t(std::floor(clock.unix_time()));
}

// The hook, when set, decides alone; the arguments are not consulted. A bare "--shot=" is 7
// characters long and names no shot, so it does not count.
bool Analytics::_shot_running() const {
  if (_env.shot) return !_env.shot().empty();
  for (const std::string& a : _env.args)
    if (a.rfind("--shot=", 0) == 0 && a.size() > 7) return true;
  return false;
}

void Analytics::_load_id() {
  const std::string path = _path(ID_FILE);
  if (!path.empty() && eng::file_exists(path)) {
    eng::IniFile ini;
    if (ini.load(path)) _id = ini.get_string("analytics", "distinct_id");
  }
  // A missing, unreadable or empty id falls through to a new one and counts as a first start.
  // Without a data folder that happens at every start.
  if (!_id.empty()) return;
  std::array<uint8_t, 16> bytes{};
  if (!eng::random_bytes(bytes)) {
    eng::log_error(
        "[analytics] the system's random source failed; the install id comes from "
        "std::random_device");
    std::random_device rd;
    for (auto& b : bytes) b = uint8_t(rd());
  }
  // The 16 bytes become 32 hex digits.
  _id = hex(bytes);
  _first_start = true;
  if (path.empty()) return;
  (void)eng::make_dirs(_env.data_dir);  // a failure shows in the write below
  eng::IniFile ini;
  ini.set_string("analytics", "distinct_id", _id);
  if (!ini.save(path)) eng::log_error("[analytics] could not write " + path);
}

// ---- region rule ----

bool Analytics::in_china(std::string_view locale, std::string_view zone) {
  // Either the locale's region or the time zone is enough. "zh-Hans-CN.UTF-8" becomes
  // "zh_Hans_CN", whose parts are "zh", "Hans" and "CN", and the last one matches. The first part
  // is the language and is skipped, so a plain "cn" does not match.
  std::string l(locale);
  std::replace(l.begin(), l.end(), '-', '_');
  l = l.substr(0, l.find('.'));
  l = l.substr(0, l.find('@'));
  size_t start = 0;
  bool first = true;
  // A part that ends at the end of the text sets start to one past the size, which ends the loop
  // after that part has been looked at.
  while (start <= l.size()) {
    size_t end = l.find('_', start);
    if (end == std::string::npos) end = l.size();
    std::string part = l.substr(start, end - start);
    if (!first && part.size() == 2 && std::toupper((unsigned char)part[0]) == 'C' &&
        std::toupper((unsigned char)part[1]) == 'N')
      return true;
    first = false;
    start = end + 1;
  }
  for (std::string_view z : CHINA_ZONES)
    if (zone.find(z) != std::string_view::npos) return true;
  return false;
}

// ---- allow switch ----

void Analytics::_check_allow() {
  // The node may enter the tree more than once; a settled gate is not asked about again.
  if (_gate != Gate::PENDING) return;
  // Screenshot runs ask nothing and send nothing.
  if (_shot_running()) return;
  // Settled by the region alone, before the stored answer is read or any request is made.
  if (in_china(_env.locale, _env.zone)) return _resolve(false);
  const int64_t now = _now_s();
  const std::string path = _path(ALLOW_FILE);
  eng::IniFile ini;
  // A stored answer younger than ALLOW_TTL saves the request. Anything missing, expired or other
  // than "true" or "false" leads to a fresh ask.
  if (!path.empty() && eng::file_exists(path) && ini.load(path) && ini.has("allow", "allow")) {
    std::string raw = ini.get_string("allow", "allow");
    for (char& c : raw) c = char(std::tolower((unsigned char)c));
    const int64_t at = int64_t(ini.get_number("allow", "at", 0.0));
    // An answer stamped in the future counts as expired.
    if ((raw == "true" || raw == "false") && at <= now && now - at < ALLOW_TTL)
      return _resolve(raw == "true");
  }
  _asks_more = 0;
  _ask();
}

void Analytics::_ask() {
  _ask_req = std::make_unique<eng::HttpRequest>(_http, ALLOW_TIMEOUT);
  _ask_req->completed.connect(this, [this](const eng::HttpResponse& r) { _on_allow(r); });
  const std::string url = join_url(_env.allow_base, ALLOW_PATH);
  // An empty address or a request that cannot start is treated like a failed one, so it uses up
  // the same retries before the gate fails.
  if (url.empty() || !_ask_req->get(url, {"Accept: application/json"})) {
    _ask_req.reset();
    call_deferred([this] { _no_answer(); });
  }
}

void Analytics::_on_allow(const eng::HttpResponse& r) {
  // The request object goes once this handler is done with it (the client allows that).
  std::unique_ptr<eng::HttpRequest> done = std::move(_ask_req);
  bool answer = false;
  bool valid = false;
  // Only status 200 with a JSON object whose "allow" is a real boolean is an answer. The string
  // "true" or the number 1 counts as none and leads to a retry.
  if (r.ok && r.status == 200) {
    bool parsed = false;
    Json body = eng::json_parse(r.body, &parsed);
    if (parsed && body.is_object()) {
      auto it = body.find("allow");
      if (it != body.end() && it->is_boolean()) {
        valid = true;
        answer = it->get<bool>();
      }
    }
  }
  // Handled at the end of the frame, like a request that could not start, so the wait before
  // the next ask counts from the frame after the one that brought the news.
  if (!valid) return call_deferred([this] { _no_answer(); });
  const std::string path = _path(ALLOW_FILE);
  if (!path.empty()) {
    (void)eng::make_dirs(_env.data_dir);  // a failure shows in the write below
    eng::IniFile ini;
    ini.set_bool("allow", "allow", answer);
    // The time stamp is what _check_allow() measures the age of the answer against.
    ini.set_number("allow", "at", double(_now_s()));
    if (!ini.save(path)) eng::log_error("[analytics] could not write " + path);
  }
  _resolve(answer);
}

void Analytics::_no_answer() {
  if (_gate != Gate::PENDING) return;
  // Counts the asks after the first: a RETRY_COUNT of 3 would mean four asks in all. The countdown
  // itself runs in on_process().
  if (_asks_more < RETRY_COUNT) {
    ++_asks_more;
    _retry_left = RETRY_SECONDS;
    return;
  }
  // Nothing is written to disk, so this failure lasts for this run only and the next start asks
  // again.
  _gate = Gate::FAILED;
  _held.clear();
}

void Analytics::_resolve(bool allow) {
  if (_gate != Gate::PENDING) return;
  // A negative value means that no retry is due.
  _retry_left = -1.0;
  if (!allow) {
    _gate = Gate::DENIED;
    _held.clear();
    return;
  }
  _gate = Gate::OPEN;
  // Must run before the held events are sent: loading replaces the whole queue and would wipe out
  // anything already in it. It also keeps older records in front.
  _load_queue();
  std::vector<Held> held;
  held.swap(_held);
  for (Held& h : held) _send(h.event, h.caller, std::move(h.built));
}

// ---- events ----

Json Analytics::_build(const Json& caller) const {
  // Later writes win: the caller's properties override the common ones, while language, id, time
  // and insert id are set last and cannot be overridden by the caller.
  Json p = _common;
  if (caller.is_object())
    for (auto it = caller.begin(); it != caller.end(); ++it) p[it.key()] = it.value();
  if (_env.language) {
    p["language"] = _env.language();
  } else {
    const Loc* loc = Loc::global();
    p["language"] = loc ? loc->lang : std::string();
  }
  p["distinct_id"] = _id;
  const eng::Clock& clock = _env.clock ? *_env.clock : eng::system_clock();
  // Seconds to whole milliseconds: 12.5 becomes 12500.
  p["time"] = int64_t(clock.unix_time() * 1000.0);
  eng::Random& rng = _env.rng ? *_env.rng : *_own_rng;
  // Eight characters of the install id, the microseconds since construction and a random number,
  // which together tell apart events tracked at nearly the same moment.
  p["$insert_id"] = _id.substr(0, 8) + "-" + std::to_string(mono_us() - _mono_start_us) + "-" +
                    std::to_string(rng.next_u32());
  return p;
}

void Analytics::track(const std::string& event, const Json& props) {
  if (_shot_running()) return;
  if (_gate == Gate::DENIED || _gate == Gate::FAILED) return;
  const Json caller = props.is_object() ? props : Json::object();
  // Built before the gate is looked at, so a held event keeps the time and language of the moment
  // it happened.
  Json built = _build(caller);
  if (_gate == Gate::PENDING) {
    // A full hold drops the newest event, whereas the upload queue drops its oldest. The caller's
    // properties are kept beside the record for the debug log.
    if (_held.size() < HELD_MAX) _held.push_back(Held{event, caller, std::move(built)});
    return;
  }
  _send(event, caller, std::move(built));
}

void Analytics::_send(const std::string& event, const Json& caller, Json built) {
  if (!_enabled) {
    eng::log_info("[Analytics] " + event + " " + eng::json_dump_compact(caller));
    return;
  }
  // The serial identifies the record inside this run only. It is not part of what is saved or
  // uploaded.
  _queue.push_back(
      Queued{_next_serial++, Json::object({{"event", event}, {"properties", std::move(built)}})});
  while (_queue.size() > MAX_QUEUE) _queue.pop_front();
}

Json Analytics::queue_json() const {
  Json a = Json::array();
  for (const Queued& q : _queue) a.push_back(q.record);
  return a;
}

// Replaces _queue rather than adding to it, and only once the file has parsed as an array; before
// that, any failure leaves the queue as it was. Malformed entries are skipped one by one and the
// rest get new serials.
void Analytics::_load_queue() {
  const std::string path = _path(QUEUE_FILE);
  if (path.empty() || !eng::file_exists(path)) return;
  auto text = eng::read_file(path);
  if (!text) return;
  bool ok = false;
  Json a = eng::json_parse(*text, &ok);
  if (!ok || !a.is_array()) return;
  std::deque<Queued> queue;
  for (Json& r : a) {
    // Only whole records: an event name and a properties object.
    if (!r.is_object()) continue;
    auto e = r.find("event");
    auto p = r.find("properties");
    if (e == r.end() || !e->is_string() || p == r.end() || !p->is_object()) continue;
    queue.push_back(
        Queued{_next_serial++, Json::object({{"event", *e}, {"properties", std::move(*p)}})});
  }
  while (queue.size() > MAX_QUEUE) queue.pop_front();
  _queue = std::move(queue);
}

void Analytics::_save_queue() const {
  const std::string path = _path(QUEUE_FILE);
  if (path.empty()) return;
  (void)eng::make_dirs(_env.data_dir);  // a failure shows in the write below
  if (!eng::write_file_atomic(path, eng::json_dump_compact(queue_json())))
    eng::log_error("[analytics] could not write " + path);
}

// ---- uploads ----

void Analytics::flush() {
  // One batch at a time: a non-empty _in_flight blocks the next until _on_sent() has cleared it.
  if (!_enabled || _gate != Gate::OPEN || !_in_flight.empty() || _queue.empty() || _shot_running())
    return;
  const std::string url = join_url(_env.track_base, TRACK_PATH);
  if (url.empty()) return;
  // The oldest records go first. With a BATCH of 50, a queue of 120 would leave as 50, 50 and 20.
  const size_t n = std::min(BATCH, _queue.size());
  Json batch = Json::array();
  std::vector<uint64_t> serials;
  for (size_t i = 0; i < n; ++i) {
    batch.push_back(_queue[i].record);
    serials.push_back(_queue[i].serial);
  }
  // Serials are noted only when the request has started; otherwise _in_flight stays empty and a
  // later flush tries the same records again.
  if (_upload->post(url, eng::json_dump_compact(batch),
                    {"Content-Type: application/json", "Accept: text/plain"}))
    _in_flight = std::move(serials);
}

void Analytics::_on_sent(const eng::HttpResponse& r) {
  // Emptied whatever the outcome, or a failed upload would block all later ones.
  std::vector<uint64_t> sent;
  sent.swap(_in_flight);
  // Other client errors such as 400 count as accepted, so a batch the server rejects for good is
  // not sent forever. Timeouts, rate limits and server errors keep the records for a later flush.
  const bool accepted = r.ok && r.status < 500 && r.status != 429 && r.status != 408;
  if (!accepted) return;
  // Exactly the records that went out: the queue may have moved on meanwhile.
  std::sort(sent.begin(), sent.end());
  std::erase_if(_queue, [&](const Queued& q) {
    return std::binary_search(sent.begin(), sent.end(), q.serial);
  });
  _save_queue();
  // Works through a backlog batch by batch without waiting for the timer.
  if (!_queue.empty()) call_deferred([this] { flush(); });
}

// Runs two countdowns: the wait before the next allow ask and the upload interval.
void Analytics::on_process(double dt) {
  if (_retry_left >= 0.0) {
    _retry_left -= dt;
    if (_retry_left <= 0.0) {
      _retry_left = -1.0;
      if (_gate == Gate::PENDING) _ask();
    }
  }
  _flush_timer += dt;
  if (_flush_timer >= FLUSH_SECONDS) {
    _flush_timer = 0.0;
    flush();
  }
}

void Analytics::on_app_paused() {
  // Until the gate opens the saved queue has not been loaded, so saving now would overwrite it
  // with an empty one.
  if (_gate != Gate::OPEN) return;
  // Saved before the upload, since the process may end before the answer arrives. The records stay
  // on disk until _on_sent() saves the shortened queue.
  _save_queue();
  flush();
}

void Analytics::on_close_requested() {
  on_app_paused();
}

// ---- relay ----

void UsageRelay::track(const std::string& event, const Json& props) {
  if (_analytics) return _analytics->track(event, props);
  // Beyond the limit the newest events are dropped, as in Analytics::track().
  if (_early.size() < Analytics::HELD_MAX) _early.emplace_back(event, props);
}

// Attaching null detaches the relay, and later events are buffered again. Otherwise the buffered
// events are replayed in order; their records are built here, so they carry the time of attaching.
void UsageRelay::attach(Analytics* analytics) {
  _analytics = analytics;
  if (!analytics) return;
  auto early = std::move(_early);
  _early.clear();
  for (auto& [event, props] : early) analytics->track(event, props);
}

}  // namespace glim
