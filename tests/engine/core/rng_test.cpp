#include "engine/core/rng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(Rng, Pcg32KnownSequence) {
  // The published PCG32 reference outputs for state seed 42 on stream 54.
  eng::Rng rng(42);
  const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                               0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (uint32_t e : expected) EXPECT_EQ(rng.next_u32(), e);
}

TEST(Rng, ReseedAndStateRestoreRepeatTheSequence) {
  eng::Rng a(7);
  std::vector<uint32_t> first;
  for (int i = 0; i < 5; ++i) first.push_back(a.next_u32());
  a.seed(7);
  for (uint32_t v : first) EXPECT_EQ(a.next_u32(), v);

  eng::Rng b(123);
  b.next_u32();
  const uint64_t saved = b.state();
  const uint32_t next = b.next_u32();
  b.set_state(saved);
  EXPECT_EQ(b.next_u32(), next);
  EXPECT_NE(eng::Rng(1).next_u32(), eng::Rng(2).next_u32());
}

TEST(Rng, DerivedValuesArePinned) {
  // randf, randi_range and randf_range are part of the cross-device contract.
  eng::Rng rng(42);
  EXPECT_DOUBLE_EQ(rng.randf(), 0xa15c02b7u / 4294967296.0);
  EXPECT_DOUBLE_EQ(rng.randf_range(10.0, 20.0), 10.0 + 10.0 * (0x7b47f409u / 4294967296.0));
  EXPECT_EQ(rng.randi_range(0, 9), int64_t(0xba1d3330u % 10));
}

TEST(Rng, RangesStayInsideTheirBounds) {
  eng::Rng rng(99);
  bool seen_lo = false, seen_hi = false;
  for (int i = 0; i < 2000; ++i) {
    const int64_t v = rng.randi_range(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    seen_lo |= v == -3;
    seen_hi |= v == 3;
    const double f = rng.randf();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
    const double g = rng.randf_range(2.0, 2.5);
    ASSERT_GE(g, 2.0);
    ASSERT_LT(g, 2.5);
  }
  EXPECT_TRUE(seen_lo && seen_hi);  // both ends are reachable
  EXPECT_EQ(rng.randi_range(5, 5), 5);
  const int64_t swapped = rng.randi_range(10, 1);
  EXPECT_TRUE(swapped >= 1 && swapped <= 10);
  // Ranges wider than 32 bits, up to the whole int64 span, do not overflow.
  const int64_t wide = rng.randi_range(0, int64_t(1) << 40);
  EXPECT_TRUE(wide >= 0 && wide <= (int64_t(1) << 40));
  rng.randi_range(INT64_MIN, INT64_MAX);
}

TEST(Rng, ScriptedRandomDrivesTheDerivedCalls) {
  // Rules take a Random&; a scripted one makes outcomes exact.
  struct Scripted : eng::Random {
    std::vector<uint32_t> values;
    size_t i = 0;
    uint32_t next_u32() override { return values[i++ % values.size()]; }
  } s;
  s.values = {0x80000000u};
  EXPECT_DOUBLE_EQ(s.randf(), 0.5);
  EXPECT_DOUBLE_EQ(s.randf_range(-1.0, 1.0), 0.0);
}
