// Sound: decoded audio kept in memory as interleaved stereo float samples at the
// file's own sample rate (voices resample while mixing).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Sound {
  std::vector<float> samples;  // L, R, L, R, ...
  int rate = 48000;
  size_t frames() const { return samples.size() / 2; }
  double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

using SoundRef = std::shared_ptr<const Sound>;

// Decodes a WAV file (any format SDL reads: 8/16/32-bit PCM, float, ADPCM; mono or
// stereo). nullptr when the file is missing or unreadable (one line is logged).
SoundRef load_wav(const std::string& path);
// Decodes WAV bytes already in memory.
SoundRef decode_wav(const void* data, size_t size, const std::string& label);
// A sound from raw float samples (1 or 2 channels, interleaved); mono is doubled.
SoundRef make_sound(std::vector<float> interleaved, int channels, int rate);

}  // namespace eng
