// Random numbers. `Random` is the seam rules take (tests script it); `Rng` is the
// PCG32 generator that gives the same sequence for a seed on every platform.
#pragma once

#include <cstdint>

namespace eng {

class Random {
 public:
  virtual ~Random() = default;
  virtual uint32_t next_u32() = 0;
  // Uniform in [0, 1), from one 32-bit draw.
  virtual double randf();
  // Uniform integer in [a, b], both inclusive (the bounds may come in either order).
  virtual int64_t randi_range(int64_t a, int64_t b);
  // a + (b - a) * randf().
  virtual double randf_range(double a, double b);
};

class Rng : public Random {
 public:
  explicit Rng(uint64_t seed = 0) { this->seed(seed); }
  void seed(uint64_t seed);
  uint32_t next_u32() override;

  // Raw generator state, for saving and restoring a sequence mid-way.
  uint64_t state() const { return _state; }
  void set_state(uint64_t state) { _state = state; }

 private:
  uint64_t _state = 0;
  uint64_t _inc = 0;
};

}  // namespace eng
