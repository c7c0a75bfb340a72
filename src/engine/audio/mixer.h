// Mixer: voices summed through a chain of buses onto the SDL audio device, or pulled
// by hand (mix()) without a device, as tests do.
//
//   Mixer mixer;                        // one bus, "Master"; the game adds its own
//   mixer.add_bus("SFX");               // sends to Master
//   mixer.open_device();                // optional; false when no device can open
//   mixer.play_oneshot(mixer.load("assets/audio/coin.wav"), "SFX", -6.0f, 1.2f);
//   auto music = mixer.create_player("Music");
//   music->set_sound(mixer.load("assets/audio/music_calm.wav"));
//   music->set_loop(true);
//   music->play();
//   music->fade_to(0.0f, 1.2);          // driven by mixer.update(dt) each frame
//
// A voice's gain is its own volume times the gain of its bus, which is the bus volume
// (0 when muted) times the gain of the bus it sends to, up to "Master". Gain changes
// are ramped over one mixed block so they do not click. Output is float stereo.
//
// Threads: the device callback mixes on SDL's audio thread; every other call belongs to
// the main thread. One mutex guards the state both sides touch.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/audio/sound.h"

namespace eng {

class Mixer {
 public:
  explicit Mixer(int rate = 48000);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Opens the default output (float stereo; the device's rate is taken). False, with
  // one line logged, when there is none; the mixer then still works in pull mode.
  bool open_device();
  void close_device();
  bool has_device() const { return _device != 0; }
  int rate() const { return _rate; }

  // --- sounds: loaded once per path and kept; a missing file is remembered as null ---
  SoundRef load(const std::string& path);
  void clear_cache();
  size_t cache_size() const { return _cache.size(); }

  // --- buses ---
  // Adds a bus sending to `send` (Master when unknown); an existing name keeps its place.
  int add_bus(std::string_view name, std::string_view send = "Master");
  int bus_index(std::string_view name) const;  // -1 when there is none
  size_t bus_count() const;
  void set_bus_volume_db(std::string_view bus, float db);
  float bus_volume_db(std::string_view bus) const;
  void set_bus_mute(std::string_view bus, bool mute);
  bool bus_mute(std::string_view bus) const;
  // Linear gain of a bus through its whole chain (what a 0 dB voice on it gets).
  float bus_gain(std::string_view bus) const;

  // --- voices ---
  std::shared_ptr<AudioPlayer> create_player(std::string_view bus = "SFX");
  // Stops and forgets a player (it stays usable as a silent object).
  void remove_player(const std::shared_ptr<AudioPlayer>& player);
  // A voice of its own that is dropped once the sound ends; null sound: nothing plays.
  void play_oneshot(SoundRef sound, std::string_view bus = "SFX", float db = 0.0f,
                    float pitch = 1.0f);
  void stop_all();
  size_t voice_count() const;

  // Advances fades and drops finished one-shots; call once per frame with real time.
  void update(double dt);

  // Mixes `frames` stereo frames (interleaved L, R) into out, replacing its contents.
  // The device callback calls this; tests call it directly.
  void mix(float* out, int frames);

 private:
  friend class AudioPlayer;
  struct Bus {
    std::string name;
    float db = 0.0f;
    bool mute = false;
    int send = -1;  // -1 for Master
  };

  static void _callback(void* self, uint8_t* stream, int len);
  int _find_bus(std::string_view name) const;
  float _bus_gain_locked(int bus) const;
  void _mix_voice(AudioPlayer& p, float gain, float* out, int frames);

  mutable std::mutex _lock;
  int _rate;
  uint32_t _device = 0;
  bool _sdl_audio_inited = false;
  std::vector<Bus> _buses;
  std::vector<std::shared_ptr<AudioPlayer>> _players;
  std::vector<float> _bus_gains;  // per mixed block, audio thread
  std::unordered_map<std::string, SoundRef> _cache;
};

}  // namespace eng
