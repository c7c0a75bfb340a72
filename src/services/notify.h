// Does: plans the local reminders (a hungry creature, a dirty terrarium, an empty water dish, an
//       egg about to hatch, a young creature about to grow, a ready trap, the daily reward) from
//       the game state and writes them for the phone's native side into the exchange folder
//       "notify" of the per-user data folder; follows the permission status the native side
//       reports; the settings switch and the permission request.
// Does not: show or schedule a system notification itself (the native side does; see
//       ReminderExchange for what it reads and writes).
// Needs: the main thread; a game model that outlives it. Keeps running while the tree is paused.
#pragma once

#include <string>

#include "engine/core/json.h"
#include "engine/scene/node.h"
#include "state/save_data.h"
#include "state/seams.h"

namespace glim {

class GameState;

class Notify : public eng::Node, public ReminderPlanner {
 public:
  static constexpr const char* DIR = "notify";
  static constexpr const char* REQUEST_FILE = "request";
  static constexpr const char* STATUS_FILE = "status.json";
  static constexpr const char* SCHEDULE_FILE = "schedule.json";
  static constexpr double HUNGRY_AT = 25.0;
  static constexpr double DIRTY_AT = 40.0;
  static constexpr double MIN_DELAY = 3600.0;
  static constexpr double DIRTY_DELAY = MIN_DELAY + 1800.0;
  static constexpr int REWARD_HOUR = 10;
  static constexpr double SHORTEST = 300.0;  // the trap's least delay; shorter items are dropped
  static constexpr double STATUS_EVERY = 1.5;

  // data_dir: the per-user data folder ("" writes nothing); ios: the native side exists.
  Notify(GameState& gs, std::string data_dir, bool ios);
  ~Notify() override;

  static Notify* instance_or_null();

  // "undetermined", "unsupported" (off iOS, for the run) or what the native side last wrote.
  const std::string& status() const { return _status; }

  bool enabled() const;
  void set_enabled(bool on);
  void request();
  bool should_ask() const;
  void write_schedule() override;
  Json plan() const;
  // Seconds until a young creature reaches its next stage; infinity when it will not.
  double life_eta(const Bug& bug) const;

  std::string folder() const { return _dir; }

 protected:
  void on_process(double dt) override;

 private:
  void _read_status();
  double _seconds_until_reward() const;

  GameState& _gs;
  std::string _dir;  // "" when there is no data folder
  std::string _status = "undetermined";
  double _status_timer = 0.0;
};

// The game model's reminder seam: the model saves before the service exists, so it forwards
// to the Notify service once one is attached and does nothing until then.
class ReminderRelay : public ReminderPlanner {
 public:
  void write_schedule() override;
  void attach(Notify* notify) { _notify = notify; }

 private:
  Notify* _notify = nullptr;
};

// The phone side of the exchange folder, as the game expects it to behave: it answers a
// permission request by writing the status file, and turns the schedule file into reminders
// due "delay" seconds after the file was written. Desktop builds and tests use it to read
// back what the game planned.
class ReminderExchange {
 public:
  struct Item {
    std::string id, title, body;
    double due = 0.0;  // Unix seconds
  };

  explicit ReminderExchange(std::string folder) : _dir(std::move(folder)) {}

  // True when the game asked for permission (the request file holds "1").
  bool requested() const;
  // Answers the request: writes the status ("authorized", "denied", ...) and removes the request.
  bool answer(const std::string& status);
  // The reminders of the current schedule file, due from written_at; empty when the file is
  // missing, malformed, or reminders are off. Items without an id or with a delay that is not
  // a finite number of seconds of at least 0 are skipped.
  std::vector<Item> schedule(double written_at) const;
  bool schedule_enabled() const;

 private:
  std::string _dir;
};

}  // namespace glim
