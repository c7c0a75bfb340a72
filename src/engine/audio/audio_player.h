// AudioPlayer: one voice of the mixer. It plays one sound at a time on one bus, with
// a volume in dB, a pitch scale (which also changes the speed) and optional looping.
// Made by Mixer::create_player; every call is safe against the audio thread.
#pragma once

#include <string>
#include <string_view>

#include "engine/audio/sound.h"

namespace eng {

class Mixer;

class AudioPlayer {
 public:
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  void set_sound(SoundRef sound);
  SoundRef sound() const;
  // Starts from `from` seconds (cutting off what was playing). Without a sound: nothing.
  void play(double from = 0.0);
  void stop();
  bool is_playing() const;
  // Seconds into the sound.
  double position() const;

  void set_volume_db(float db);  // cancels a running fade
  float volume_db() const;
  void set_pitch(float pitch);  // clamped to [0.01, 16]
  float pitch() const;
  void set_loop(bool loop);
  bool loop() const;
  // An unknown bus name plays on "Master" (logged).
  void set_bus(std::string_view bus);
  std::string bus() const;

  // Moves the volume linearly in dB to db over seconds, advanced by Mixer::update.
  // A later fade or set_volume_db replaces a running one. With stop_at_end the player
  // stops when the fade ends.
  void fade_to(float db, double seconds, bool stop_at_end = false);
  bool is_fading() const;

 private:
  friend class Mixer;
  explicit AudioPlayer(Mixer* mixer) : _mixer(mixer) {}

  Mixer* _mixer;
  // Shared with the audio thread under the mixer's lock.
  SoundRef _sound;
  double _pos = 0.0;  // in source frames
  float _db = 0.0f;
  float _pitch = 1.0f;
  int _bus = 0;
  bool _playing = false;
  bool _loop = false;
  bool _oneshot = false;
  float _last_gain = -1.0f;  // gain at the end of the last mixed block (<0: none yet)
  // Fade, main thread only (also under the lock).
  bool _fading = false;
  float _fade_from = 0.0f;
  float _fade_to = 0.0f;
  double _fade_time = 0.0;
  double _fade_elapsed = 0.0;
  bool _fade_stop = false;
};

}  // namespace eng
