/*
 * Turns 32-bit draws into fractions and integers in a range, and supplies the PCG32 generator
 * behind them. The helpers in Random draw only through the virtual next_u32(), so a scripted
 * source drives them too. The number of draws per integer can vary because some are rejected.
 */
#include "engine/core/rng.h"

#include <utility>

namespace eng {

namespace {
// Fixed stream selector: every Rng walks the same stream, only the seed differs.
constexpr uint64_t STREAM = 54u;
constexpr uint64_t MULT = 6364136223846793005ull;
}  // namespace

double Random::randf() {
  return static_cast<double>(next_u32()) * (1.0 / 4294967296.0);
}

int64_t Random::randi_range(int64_t a, int64_t b) {
  if (a > b) std::swap(a, b);
  const uint64_t span = static_cast<uint64_t>(b) - static_cast<uint64_t>(a);  // range - 1
  if (span == 0) return a;
  if (span <= 0xffffffffull) {
    // Rejection sampling on 32 bits: no modulo bias.
    const uint64_t range = span + 1;
    // The largest multiple of range within 2^32. For range 10 it is 4294967290, so the six draws
    // above that are redrawn.
    const uint64_t limit = (0x100000000ull / range) * range;
    uint64_t x;
    do {
      x = next_u32();
    } while (x >= limit);
    return static_cast<int64_t>(static_cast<uint64_t>(a) + x % range);
  }
  // Wide ranges: 64-bit draws.
  auto draw64 = [this]() { return (static_cast<uint64_t>(next_u32()) << 32) | next_u32(); };
  // The full 64-bit span must leave here: span + 1 would wrap to 0 and the modulo below would
  // divide by zero.
  if (span == ~0ull) return static_cast<int64_t>(static_cast<uint64_t>(a) + draw64());
  const uint64_t range = span + 1;
  const uint64_t limit = ~0ull - (~0ull % range);  // values >= limit are rejected
  uint64_t x;
  do {
    x = draw64();
  } while (x >= limit);
  return static_cast<int64_t>(static_cast<uint64_t>(a) + x % range);
}

double Random::randf_range(double a, double b) {
  return a + (b - a) * randf();
}

void Rng::seed(uint64_t seed) {
  _state = 0;
  // The increment must be odd for the generator to reach its full period; here it is 109.
  _inc = (STREAM << 1u) | 1u;
  next_u32();
  _state += seed;
  next_u32();
}

uint32_t Rng::next_u32() {
  const uint64_t old = _state;
  _state = old * MULT + _inc;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask turns a shift by 32 into 0 when rot is 0, since shifting by the full width is
  // undefined.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace eng
