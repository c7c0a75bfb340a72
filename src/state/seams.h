#pragma once
// What the game model needs from the world outside src/state. Each seam is a small
// interface with a do-nothing default; the app wires real services in, tests wire fakes.
// All pointers in Seams are borrowed: whoever builds the Seams keeps the objects alive
// for as long as the GameState that uses them.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/core/json.h"
#include "engine/core/rng.h"
#include "state/save_files.h"

namespace glim {

using Json = eng::Json;

// Where the game keeps its files.
struct SavePaths {
  std::string data_dir;  // per-user data folder of this game; save.json lives here
  std::string
      os_data_dir;      // the operating system's user data folder (parent of every app's folder)
  bool mobile = false;  // running on a phone: no old desktop save to adopt
};

// Usage events (the analytics service).
class UsageSink {
 public:
  virtual ~UsageSink() = default;
  virtual void track(const std::string& event, const Json& props) { (void)event, (void)props; }
};

// Good moments for the store-review ask ("first_egg", "raised", "chapter", "species_5").
class ReviewSink {
 public:
  virtual ~ReviewSink() = default;
  virtual void moment(const std::string& id) { (void)id; }
};

// The reminder planner; rewrites its schedule after every save.
class ReminderPlanner {
 public:
  virtual ~ReminderPlanner() = default;
  virtual void write_schedule() {}
};

// The sound service; applies the mute settings to its buses.
class SoundSettings {
 public:
  virtual ~SoundSettings() = default;
  virtual void apply_settings(bool sound, bool music) { (void)sound, (void)music; }
};

// The text service. `running` is false until the service exists; then `t` looks a key up
// in the current language and `lower` lower-cases by that language's rules.
class TextSource {
 public:
  virtual ~TextSource() = default;
  virtual bool running() const { return false; }
  virtual std::string t(std::string_view key) const { return std::string(key); }
  virtual std::string lower(std::string_view text) const { return std::string(text); }
  // true when the built-in text table holds the key (not a translation file)
  virtual bool has_builtin(std::string_view key) const {
    (void)key;
    return false;
  }
  virtual std::string language() const { return ""; }
};

// Sizes of the mesh variants of an asset model, for decor footprints.
class ModelBounds {
 public:
  virtual ~ModelBounds() = default;
  // 0 when the model is missing
  virtual size_t variant_count(const std::string& model) const {
    (void)model;
    return 0;
  }
  // size (x, y, z) of a variant's bounds after its own transform, in metres at scale 1
  virtual std::array<double, 3> variant_size(const std::string& model, size_t index) const {
    (void)model, (void)index;
    return {0.0, 0.0, 0.0};
  }
};

struct Seams {
  const eng::Clock* clock = nullptr;  // null: the system clock (time zone included)
  eng::Random* rng = nullptr;         // null: a generator of the GameState seeded from the clock
  SavePaths paths;
  SaveFiles* files = nullptr;  // null: the disk (disk_save_files)
  UsageSink* usage = nullptr;
  ReviewSink* review = nullptr;
  ReminderPlanner* reminders = nullptr;
  SoundSettings* sound = nullptr;
  const TextSource* text = nullptr;
  const ModelBounds* models = nullptr;
};

// The do-nothing implementations, shared.
UsageSink& null_usage_sink();
ReviewSink& null_review_sink();
ReminderPlanner& null_reminder_planner();
SoundSettings& null_sound_settings();
const TextSource& null_text_source();
const ModelBounds& null_model_bounds();

}  // namespace glim
