// Does: the game's sound: the SFX, Ambience and Music buses on the mixer, a pool of eight
//       one-shot voices used in strict rotation, the music and ambience tracks with their
//       fades, named loops, the click of every button that enters the tree, the mute settings.
// Does not: decide which scene plays what; open the audio device (the caller owns the mixer).
// Needs: the main thread; a mixer that outlives it. The running service is reachable through
//        Audio::instance_or_null() (set by the constructor, cleared by the destructor).
//
//   eng::Mixer mixer;
//   auto* audio = root->make_child<glim::Audio>(mixer);
//   audio->play("coin", -3.0f, 1.1f);
//   audio->music(true);                 // fades in over 1.2 s
//   audio->loop("sponge", true);        // repeats until loop("sponge", false)
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/scene/node.h"
#include "state/seams.h"

namespace glim {

class GameState;

class Audio : public eng::Node {
 public:
  static constexpr const char* DIR = "assets/audio/";  // + name + ".wav", under the resource root
  static constexpr size_t POOL = 8;
  static constexpr float SFX_DB = 0.0f;
  static constexpr float AMBIENCE_DB = -4.0f;
  static constexpr float MUSIC_DB = -7.0f;
  static constexpr const char* MUSIC_SOUND = "music_calm";
  static constexpr const char* AMBIENCE_SOUND = "amb_garden";
  static constexpr float CLICK_DB = -6.0f;
  static constexpr float LOOP_DB = -2.0f;
  static constexpr double FADE_SECONDS = 1.2;
  static constexpr float FADE_START_DB = -40.0f;  // a stopped track starts its fade in here
  static constexpr float FADE_IN_DB = 0.0f;
  static constexpr float FADE_OUT_DB = -60.0f;
  static constexpr float ON_ABOVE_DB = -50.0f;  // a playing track louder than this counts as on
  static constexpr float SILENT_DB = -80.0f;    // new track and loop players
  static constexpr const char* SILENT_META = "silent";  // a button carrying it makes no click

  // state: where the `sound` and `music` settings are read; null means the global game model.
  explicit Audio(eng::Mixer& mixer, GameState* state = nullptr);
  ~Audio() override;

  static Audio* instance_or_null();

  // One-shot on the next voice of the pool; a voice still sounding is cut off.
  void play(const std::string& name, float db = 0.0f, float pitch = 1.0f);
  // Fade the music or ambience track in (true) or out. A later request replaces a running
  // fade of the same track and decides where it ends.
  void music(bool on);
  void ambience(bool on);
  // Starts or stops a named loop on SFX; db is its volume when it starts.
  void loop(const std::string& name, bool on, float db = LOOP_DB);
  // The mute settings of the game model (both count as on without a model).
  void apply_settings();
  // The same with the two settings given.
  void apply_settings(bool sound, bool music);

  // --- for the pause and for tests ---
  eng::Mixer& mixer() { return _mixer; }
  size_t next_voice() const { return _next; }
  const std::shared_ptr<eng::AudioPlayer>& voice(size_t i) const { return _pool[i % POOL]; }
  const std::shared_ptr<eng::AudioPlayer>& music_player() const { return _music.player; }
  const std::shared_ptr<eng::AudioPlayer>& ambience_player() const { return _ambience.player; }
  // The loop's player, or null when the loop never started.
  std::shared_ptr<eng::AudioPlayer> loop_player(const std::string& name) const;
  bool music_on() const { return _is_on(_music); }
  bool ambience_on() const { return _is_on(_ambience); }
  size_t cached_sounds() const { return _cache.size(); }
  // The sound of that name, loaded on first use and kept for the run (null when missing).
  eng::SoundRef sound(const std::string& name);

 protected:
  void on_enter_tree() override;
  void on_exit_tree() override;
  void on_process(double dt) override;

 private:
  struct Track {
    std::shared_ptr<eng::AudioPlayer> player;
    bool fading_in = false;  // the direction of the running fade, if one runs
  };
  bool _is_on(const Track& track) const;
  void _fade(Track& track, bool on);
  void _watch(eng::Node* node);
  void _shutdown();

  eng::Mixer& _mixer;
  GameState* _state;
  std::vector<std::shared_ptr<eng::AudioPlayer>> _pool;
  size_t _next = 0;
  Track _music;
  Track _ambience;
  std::unordered_map<std::string, std::shared_ptr<eng::AudioPlayer>> _loops;
  std::unordered_map<std::string, eng::SoundRef> _cache;
  std::unordered_set<eng::NodeId> _clicking;  // buttons whose press already plays the click
  int _watch_id = 0;
  double _last_real = 0.0;  // the tree's real time at the last frame
};

// The game model's sound seam: forwards to the running Audio service, if there is one.
class AudioSoundSettings : public SoundSettings {
 public:
  void apply_settings(bool sound, bool music) override;
};

}  // namespace glim
