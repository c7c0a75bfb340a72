/*
 * Sums playing voices into float stereo blocks. Main-thread calls change player and bus state
 * under the mixer's one lock; mix() takes the same lock, usually from SDL's audio thread, works
 * out a gain per bus and then adds each playing voice into the block. A voice that runs out merely
 * clears its playing flag there. update() later advances fades and drops finished one-shots, so it
 * has to run regularly on the main thread.
 */
#include "engine/audio/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace eng {

namespace {
constexpr int MAX_BUS_DEPTH = 16;  // guards against a send loop
// Not a limit: the vector may still grow past this.
constexpr size_t RESERVED_BUSES = 16;

using Guard = std::unique_lock<std::mutex>;
}  // namespace

// ---------------------------------------------------------------- AudioPlayer

#define PLAYER_LOCK Guard guard = _mixer ? Guard(_mixer->_lock) : Guard()

// A playing voice keeps playing and goes on with the new sound from its first frame. A null sound
// stops it.
void AudioPlayer::set_sound(SoundRef sound) {
  PLAYER_LOCK;
  _sound = std::move(sound);
  _pos = 0.0;
  if (!_sound) _playing = false;
}

SoundRef AudioPlayer::sound() const {
  PLAYER_LOCK;
  return _sound;
}

void AudioPlayer::play(double from) {
  PLAYER_LOCK;
  if (!_sound || _sound->frames() == 0) {
    _playing = false;
    return;
  }
  // Seconds become source frames: 1.5 s into a 44100 Hz sound is frame 66150. Negative, NaN and
  // infinite starts mean the beginning.
  const double start = std::isfinite(from) && from > 0.0 ? from * _sound->rate : 0.0;
  // A start past the end lands exactly on the end, where the next mixed block stops the voice, or
  // wraps it to frame 0 when it loops.
  _pos = std::min(start, static_cast<double>(_sound->frames()));
  _playing = true;
  // Forgets the earlier gain, so the first block starts at its own gain instead of ramping from
  // where the last playback left off.
  _last_gain = -1.0f;
}

void AudioPlayer::stop() {
  PLAYER_LOCK;
  _playing = false;
}

bool AudioPlayer::is_playing() const {
  PLAYER_LOCK;
  return _playing;
}

double AudioPlayer::position() const {
  PLAYER_LOCK;
  return _sound && _sound->rate > 0 ? _pos / _sound->rate : 0.0;
}

void AudioPlayer::set_volume_db(float db) {
  PLAYER_LOCK;
  _db = std::isnan(db) ? -80.0f : db;
  _fading = false;
}

float AudioPlayer::volume_db() const {
  PLAYER_LOCK;
  return _db;
}

void AudioPlayer::set_pitch(float pitch) {
  PLAYER_LOCK;
  _pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 16.0f) : 1.0f;
}

float AudioPlayer::pitch() const {
  PLAYER_LOCK;
  return _pitch;
}

void AudioPlayer::set_loop(bool loop) {
  PLAYER_LOCK;
  _loop = loop;
}

bool AudioPlayer::loop() const {
  PLAYER_LOCK;
  return _loop;
}

void AudioPlayer::set_bus(std::string_view bus) {
  PLAYER_LOCK;
  const int b = _mixer ? _mixer->_find_bus(bus) : 0;
  if (b < 0) log_error("[audio] unknown bus " + std::string(bus) + ", using Master");
  // Index 0 is Master, which the constructor adds first. Buses are only ever appended, so a stored
  // index stays valid.
  _bus = b < 0 ? 0 : b;
}

std::string AudioPlayer::bus() const {
  PLAYER_LOCK;
  return _mixer ? _mixer->_buses[static_cast<size_t>(_bus)].name : "Master";
}

void AudioPlayer::fade_to(float db, double seconds, bool stop_at_end) {
  PLAYER_LOCK;
  // Written as a negation so that NaN takes this branch too. Zero lengths must not get further,
  // since update() divides by the fade time.
  if (!(seconds > 0.0)) {
    _db = db;
    _fading = false;
    if (stop_at_end) _playing = false;
    return;
  }
  _fading = true;
  // Starting from the current volume lets a new fade take over from a half-finished one without a
  // jump.
  _fade_from = _db;
  _fade_to = db;
  _fade_time = seconds;
  _fade_elapsed = 0.0;
  _fade_stop = stop_at_end;
}

bool AudioPlayer::is_fading() const {
  PLAYER_LOCK;
  return _fading;
}

#undef PLAYER_LOCK

// ---------------------------------------------------------------- Mixer

Mixer::Mixer(int rate) : _rate(rate > 0 ? rate : 48000) {
  _buses.reserve(RESERVED_BUSES);
  _buses.push_back(Bus{"Master", 0.0f, false, -1});
  _bus_gains.resize(_buses.size(), 1.0f);
}

Mixer::~Mixer() {
  // Must come before taking the lock: closing waits for a running callback, and that callback
  // needs the lock to finish.
  close_device();
  std::lock_guard<std::mutex> lock(_lock);
  // Callers may still hold players. With a null mixer their methods take no lock and act on their
  // own fields alone.
  for (auto& p : _players) p->_mixer = nullptr;
  _players.clear();
}

bool Mixer::open_device() {
  if (_device) return true;
  // The audio subsystem is shut down later only if it was started here, so one that was already
  // running is left alone.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log_error(std::string("[audio] no audio: ") + SDL_GetError());
      return false;
    }
    _sdl_audio_inited = true;
  }
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = _rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Mixer::_callback;
  want.userdata = this;
  // Only the frequency may differ from the request; SDL converts format and channels itself, so
  // the callback can count on float stereo.
  const SDL_AudioDeviceID dev =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (dev == 0) {
    log_error(std::string("[audio] cannot open the audio device: ") + SDL_GetError());
    if (_sdl_audio_inited) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      _sdl_audio_inited = false;
    }
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(_lock);
    if (have.freq > 0) _rate = have.freq;
  }
  _device = dev;
  // SDL opens devices paused. The callback starts here, after _rate has taken the device's rate,
  // which sets each voice's step.
  SDL_PauseAudioDevice(dev, 0);
  return true;
}

void Mixer::close_device() {
  if (_device) {
    SDL_CloseAudioDevice(_device);  // returns once the callback has finished
    _device = 0;
  }
  if (_sdl_audio_inited) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _sdl_audio_inited = false;
  }
}

void Mixer::_callback(void* self, uint8_t* stream, int len) {
  // SDL counts bytes: 8192 bytes are 1024 frames of two 4-byte floats.
  const int frames = len / static_cast<int>(2 * sizeof(float));
  static_cast<Mixer*>(self)->mix(reinterpret_cast<float*>(stream), frames);
}

SoundRef Mixer::load(const std::string& path) {
  auto it = _cache.find(path);
  if (it != _cache.end()) return it->second;
  SoundRef s = load_wav(path);  // logs once when missing; the miss is cached too
  _cache.emplace(path, s);
  return s;
}

// Sounds still held by players live on through their own references. A path remembered as missing
// is tried again at its next load.
void Mixer::clear_cache() {
  _cache.clear();
}

int Mixer::_find_bus(std::string_view name) const {
  for (size_t i = 0; i < _buses.size(); ++i)
    if (_buses[i].name == name) return static_cast<int>(i);
  return -1;
}

int Mixer::add_bus(std::string_view name, std::string_view send) {
  std::lock_guard<std::mutex> lock(_lock);
  const int existing = _find_bus(name);
  if (existing >= 0) return existing;
  int to = _find_bus(send);
  if (to < 0) to = 0;
  _buses.push_back(Bus{std::string(name), 0.0f, false, to});
  // Grown here, under the lock, so that mix() need not allocate on the audio thread.
  _bus_gains.resize(_buses.size(), 1.0f);
  return static_cast<int>(_buses.size() - 1);
}

int Mixer::bus_index(std::string_view name) const {
  std::lock_guard<std::mutex> lock(_lock);
  return _find_bus(name);
}

size_t Mixer::bus_count() const {
  std::lock_guard<std::mutex> lock(_lock);
  return _buses.size();
}

void Mixer::set_bus_volume_db(std::string_view bus, float db) {
  std::lock_guard<std::mutex> lock(_lock);
  const int b = _find_bus(bus);
  if (b >= 0) _buses[static_cast<size_t>(b)].db = std::isnan(db) ? -80.0f : db;
}

float Mixer::bus_volume_db(std::string_view bus) const {
  std::lock_guard<std::mutex> lock(_lock);
  const int b = _find_bus(bus);
  return b >= 0 ? _buses[static_cast<size_t>(b)].db : 0.0f;
}

void Mixer::set_bus_mute(std::string_view bus, bool mute) {
  std::lock_guard<std::mutex> lock(_lock);
  const int b = _find_bus(bus);
  if (b >= 0) _buses[static_cast<size_t>(b)].mute = mute;
}

bool Mixer::bus_mute(std::string_view bus) const {
  std::lock_guard<std::mutex> lock(_lock);
  const int b = _find_bus(bus);
  return b >= 0 && _buses[static_cast<size_t>(b)].mute;
}

// Multiplies the gains from this bus up the send chain until a send of -1. One muted bus on the
// way makes the whole product 0. The caller holds _lock, which cannot be taken twice.
float Mixer::_bus_gain_locked(int bus) const {
  float g = 1.0f;
  for (int depth = 0; bus >= 0 && depth < MAX_BUS_DEPTH; ++depth) {
    const Bus& b = _buses[static_cast<size_t>(bus)];
    g *= b.mute ? 0.0f : db_to_linear(b.db);
    bus = b.send;
  }
  return g;
}

float Mixer::bus_gain(std::string_view bus) const {
  std::lock_guard<std::mutex> lock(_lock);
  const int b = _find_bus(bus);
  return b >= 0 ? _bus_gain_locked(b) : 0.0f;
}

std::shared_ptr<AudioPlayer> Mixer::create_player(std::string_view bus) {
  std::shared_ptr<AudioPlayer> p(new AudioPlayer(this));
  std::lock_guard<std::mutex> lock(_lock);
  const int b = _find_bus(bus);
  if (b < 0) log_error("[audio] unknown bus " + std::string(bus) + ", using Master");
  p->_bus = b < 0 ? 0 : b;
  _players.push_back(p);
  return p;
}

void Mixer::remove_player(const std::shared_ptr<AudioPlayer>& player) {
  if (!player) return;
  std::lock_guard<std::mutex> lock(_lock);
  std::erase(_players, player);
  player->_playing = false;
  player->_mixer = nullptr;
}

void Mixer::play_oneshot(SoundRef sound, std::string_view bus, float db, float pitch) {
  if (!sound || sound->frames() == 0) return;
  // create_player() takes and releases the lock itself, so it has to run before the lock below.
  // Until the fields are set the new voice is not playing, and a block mixed in between skips it.
  auto p = create_player(bus);
  std::lock_guard<std::mutex> lock(_lock);
  p->_oneshot = true;
  p->_sound = std::move(sound);
  p->_db = db;
  p->_pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 16.0f) : 1.0f;
  p->_playing = true;
}

void Mixer::stop_all() {
  std::lock_guard<std::mutex> lock(_lock);
  for (auto& p : _players) p->_playing = false;
}

size_t Mixer::voice_count() const {
  std::lock_guard<std::mutex> lock(_lock);
  return _players.size();
}

void Mixer::update(double dt) {
  // Negative and NaN steps count as no time passed; finished one-shots are still dropped.
  if (!(dt > 0.0)) dt = 0.0;
  std::vector<std::shared_ptr<AudioPlayer>> dropped;  // released outside the lock
  {
    std::lock_guard<std::mutex> lock(_lock);
    for (auto& p : _players) {
      if (!p->_fading) continue;
      p->_fade_elapsed += dt;
      // A fade from -20 to 0 dB over 2 s has t = 0.25 after 0.5 s, which gives -15 dB.
      const double t = std::min(1.0, p->_fade_elapsed / p->_fade_time);
      p->_db = p->_fade_from + static_cast<float>((p->_fade_to - p->_fade_from) * t);
      if (t >= 1.0) {
        p->_fading = false;
        p->_db = p->_fade_to;
        if (p->_fade_stop) p->_playing = false;
      }
    }
    // After an erase the next player slides into slot i, so i advances only when nothing was
    // removed.
    for (size_t i = 0; i < _players.size();) {
      if (_players[i]->_oneshot && !_players[i]->_playing) {
        dropped.push_back(std::move(_players[i]));
        _players.erase(_players.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
}

// Adds one voice to the block, resampling by linear interpolation between neighbouring source
// frames. The caller holds the lock and has checked that there is a sound.
void Mixer::_mix_voice(AudioPlayer& p, float gain, float* out, int frames) {
  const Sound& s = *p._sound;
  const size_t n = s.frames();
  if (n == 0) {
    p._playing = false;
    return;
  }
  const double end = static_cast<double>(n);
  // Source frames per output frame: a 44100 Hz sound at pitch 1.2 on a 48000 Hz output steps
  // 1.1025.
  const double step = static_cast<double>(p._pitch) * s.rate / _rate;
  const float g0 = p._last_gain < 0.0f ? gain : p._last_gain;
  // With i + 1 below, the last frame reaches the target: from 0.2 to 1.0 over 4 frames gives 0.4,
  // 0.6, 0.8, 1.0.
  const float dg = (gain - g0) / static_cast<float>(frames);
  const float* src = s.samples.data();
  double pos = p._pos;
  for (int i = 0; i < frames; ++i) {
    if (pos >= end) {
      if (!p._loop) {
        p._playing = false;
        break;
      }
      // The remainder keeps the fractional position and copes with steps longer than the sound:
      // position 18 in a 4-frame loop becomes 2.
      pos = std::fmod(pos, end);
    }
    const size_t i0 = static_cast<size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(i0));
    size_t i1 = i0 + 1;
    // The last frame blends into the first when looping, and otherwise into itself, which avoids
    // reading past the samples.
    if (i1 >= n) i1 = p._loop ? 0 : i0;
    const float g = g0 + dg * static_cast<float>(i + 1);
    const float l = src[2 * i0] + (src[2 * i1] - src[2 * i0]) * frac;
    const float r = src[2 * i0 + 1] + (src[2 * i1 + 1] - src[2 * i0 + 1]) * frac;
    out[2 * i] += l * g;
    out[2 * i + 1] += r * g;
    pos += step;
  }
  // Catches a voice whose final step ended this block, so update() can drop a one-shot without
  // waiting for another block.
  if (!p._loop && pos >= end) p._playing = false;
  p._pos = pos;
  p._last_gain = gain;
}

void Mixer::mix(float* out, int frames) {
  if (!out || frames <= 0) return;
  // Voices add to the buffer, so it must start as silence.
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  std::lock_guard<std::mutex> lock(_lock);
  if (_bus_gains.size() < _buses.size()) return;  // cannot happen: sized by add_bus
  for (size_t b = 0; b < _buses.size(); ++b) _bus_gains[b] = _bus_gain_locked(static_cast<int>(b));
  for (auto& sp : _players) {
    AudioPlayer& p = *sp;
    if (!p._playing || !p._sound) continue;
    const float gain = db_to_linear(p._db) * _bus_gains[static_cast<size_t>(p._bus)];
    _mix_voice(p, gain, out, frames);
  }
  // Loud voices can sum past full scale: 0.8 + 0.7 = 1.5 is cut to 1.0.
  for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace eng
