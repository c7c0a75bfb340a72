/*
 * Turns WAV files, WAV bytes or raw floats into interleaved float stereo. Both WAV entry points
 * open an SDL stream and share decode(), which returns null after logging on failure. The sample
 * rate is left as it is, since the mixer resamples while playing.
 */
#include "engine/audio/sound.h"

#include <SDL_audio.h>
#include <SDL_rwops.h>

#include <cstring>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

namespace {

SoundRef decode(SDL_RWops* rw, const std::string& label) {
  if (!rw) {
    log_error("[audio] cannot open sound " + label);
    return nullptr;
  }
  SDL_AudioSpec wav_format{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The 1 makes SDL close the stream, on failure as well, so no path here has to.
  if (!SDL_LoadWAV_RW(rw, 1, &wav_format, &buf, &len)) {
    log_error("[audio] cannot read sound " + label + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_AudioCVT cvt{};
  // Source and target rates are equal, so only sample format and channel count change.
  const int built = SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq,
                                      AUDIO_F32SYS, 2, wav_format.freq);
  if (built < 0 || wav_format.freq <= 0) {
    SDL_FreeWAV(buf);
    log_error("[audio] unsupported sound format " + label);
    return nullptr;
  }
  auto sound = std::make_shared<Sound>();
  sound->rate = wav_format.freq;
  if (built == 0) {  // already float stereo
    sound->samples.resize(len / sizeof(float));
    std::memcpy(sound->samples.data(), buf, sound->samples.size() * sizeof(float));
  } else {
    // SDL converts in place, so the buffer needs room for the largest stage. 1000 bytes of 8-bit
    // mono end as 8000 bytes: 1000 stereo float frames.
    std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buf, len);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) != 0) {
      SDL_FreeWAV(buf);
      log_error("[audio] cannot convert sound " + label + ": " + SDL_GetError());
      return nullptr;
    }
    // Rounds down to whole left/right pairs.
    const size_t n = static_cast<size_t>(cvt.len_cvt) / sizeof(float) / 2 * 2;
    sound->samples.resize(n);
    std::memcpy(sound->samples.data(), work.data(), n * sizeof(float));
  }
  SDL_FreeWAV(buf);
  return sound;
}

}  // namespace

SoundRef load_wav(const std::string& path) {
  if (!file_exists(path)) {
    log_error("[audio] missing sound " + path);
    return nullptr;
  }
  return decode(SDL_RWFromFile(path.c_str(), "rb"), path);
}

SoundRef decode_wav(const void* data, size_t size, const std::string& label) {
  // The upper bound keeps the size within the int that SDL takes.
  if (!data || size == 0 || size > 0x7fffffff) {
    log_error("[audio] empty sound data " + label);
    return nullptr;
  }
  return decode(SDL_RWFromConstMem(data, static_cast<int>(size)), label);
}

SoundRef make_sound(std::vector<float> interleaved, int channels, int rate) {
  auto sound = std::make_shared<Sound>();
  sound->rate = rate > 0 ? rate : 48000;
  if (channels == 1) {
    sound->samples.resize(interleaved.size() * 2);
    for (size_t i = 0; i < interleaved.size(); ++i) {
      sound->samples[2 * i] = interleaved[i];
      sound->samples[2 * i + 1] = interleaved[i];
    }
  } else {
    // Drops an unpaired last value: 7 floats become 6, or 3 frames.
    interleaved.resize(interleaved.size() / 2 * 2);
    sound->samples = std::move(interleaved);
  }
  return sound;
}

}  // namespace eng
