/*
 * Steps tweens by chosen amounts of time and checks the values their setters receive. The
 * standalone tests queue their tweeners first and then call step(), which runs them in order,
 * carries unused time into the next one and returns false once the tween has ended. The last test
 * gets its tweens from a node and from the tree, so tree.step() advances them, and pause, process
 * mode and the node's lifetime decide whether they run. Setters write to locals captured by
 * reference, which must stay alive as long as the tween can call them.
 */
#include "engine/scene/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene/scene_tree.h"

namespace {

using eng::Ease;
using eng::Trans;
using eng::Tween;

TEST(Tween, EasingValuesAtChosenTimes) {
  // Tween 0 -> 10 over 2 s, stepped by hand; value at 0.5, 1.0 and 1.5 s.
  struct Case {
    Trans trans;
    Ease ease;
    // Expected progress at a quarter, half and three quarters of the duration, as a fraction of
    // the 0 to 10 range. Quad In gives 0.25 * 0.25 = 0.0625, so v should be 0.625 after 0.5 s.
    double at25, at50, at75;
  } cases[] = {
      {Trans::Linear, Ease::InOut, 0.25, 0.5, 0.75},
      {Trans::Sine, Ease::In, 1 - std::cos(M_PI / 8), 1 - std::cos(M_PI / 4),
       1 - std::cos(3 * M_PI / 8)},
      {Trans::Sine, Ease::Out, std::sin(M_PI / 8), std::sin(M_PI / 4), std::sin(3 * M_PI / 8)},
      {Trans::Sine, Ease::InOut, 0.5 * (1 - std::cos(M_PI / 4)), 0.5,
       1 - 0.5 * (1 - std::cos(M_PI / 4))},
      {Trans::Quad, Ease::In, 0.0625, 0.25, 0.5625},
      {Trans::Quad, Ease::Out, 0.4375, 0.75, 0.9375},
      {Trans::Quad, Ease::InOut, 0.125, 0.5, 0.875},
      {Trans::Cubic, Ease::In, 0.015625, 0.125, 0.421875},
      {Trans::Cubic, Ease::Out, 0.578125, 0.875, 0.984375},
      {Trans::Cubic, Ease::InOut, 0.0625, 0.5, 0.9375},
      // Back dips below the start going in and overshoots the end going out.
      {Trans::Back, Ease::In, -0.0641365625, -0.0876975, 0.1825903125},
      {Trans::Back, Ease::Out, 0.8174096875, 1.0876975, 1.0641365625},
      {Trans::Back, Ease::InOut, -0.0876975 / 2, 0.5, 1 + 0.0876975 / 2},
      {Trans::Bounce, Ease::Out, 0.47265625, 0.765625, 0.97265625},
      {Trans::Bounce, Ease::In, 0.02734375, 0.234375, 0.52734375},
      {Trans::Bounce, Ease::InOut, 0.1171875, 0.5, 0.8828125},
  };
  for (const Case& c : cases) {
    // No row expects -1, so a setter that is never called fails the first check.
    float v = -1.0f;
    Tween tw;
    tw.tween_float([&](float x) { v = x; }, 0.0f, 10.0f, 2.0).set_trans(c.trans).set_ease(c.ease);
    // Packs both enum values into one number to identify the failing row: trans 2 with ease 1
    // prints 21.
    const int id = static_cast<int>(c.trans) * 10 + static_cast<int>(c.ease);
    tw.step(0.5);
    EXPECT_NEAR(v, 10 * c.at25, 1e-4) << id;
    tw.step(0.5);
    EXPECT_NEAR(v, 10 * c.at50, 1e-4) << id;
    tw.step(0.5);
    EXPECT_NEAR(v, 10 * c.at75, 1e-4) << id;
    // The total is 1.99 s here, so the tween is still running; the last 0.01 s completes the 2 s.
    EXPECT_TRUE(tw.step(0.49));
    EXPECT_FALSE(tw.step(0.01));
    EXPECT_FLOAT_EQ(v, 10.0f) << id;  // always lands exactly on the end value
  }
}

TEST(Tween, StepsParallelDelaysAndCarriedTime) {
  float a = 0, b = 0, c = 0;
  int calls = 0, finished = 0;
  Tween tw;
  tw.finished.connect(nullptr, [&] { ++finished; });
  tw.tween_float([&](float x) { a = x; }, 0, 1, 1.0);
  tw.tween_float([&](float x) { b = x; }, 0, 1, 1.0);
  // parallel() puts c in the same step as b instead of after it. With its delay c ends at 0.75 s,
  // so b's 1.0 s sets the length of the step.
  tw.parallel()->tween_float([&](float x) { c = x; }, 0, 1, 0.5).set_delay(0.25);
  tw.tween_callback([&] { ++calls; });

  EXPECT_TRUE(tw.step(1.5));  // a ends at 1.0; the other 0.5 s carries into b and c
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  // Of the 0.5 s carried over, 0.25 s goes to the delay, leaving 0.25 of c's 0.5 s: halfway.
  EXPECT_FLOAT_EQ(c, 0.5f);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(tw.step(0.5));
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(c, 1.0f);
  // The callback takes no time, so it runs in the same call that finishes b and c, even with
  // nothing left to carry.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(tw.step(1.0));  // a finished tween stays finished
  EXPECT_EQ(calls, 1);
}

TEST(Tween, SetParallelAndChainAndVectors) {
  glm::vec3 p(0);
  glm::vec4 col(0);
  glm::vec2 s(0);
  Tween tw;
  tw.set_parallel();
  tw.tween_vec3([&](const glm::vec3& v) { p = v; }, {0, 0, 0}, {2, 4, 6}, 1.0);
  tw.tween_vec4([&](const glm::vec4& v) { col = v; }, {1, 1, 1, 0}, {1, 1, 1, 1}, 1.0);
  // With set_parallel() on, tweeners share one step by default; chain() makes this one wait for
  // the two above.
  tw.chain()->tween_vec2([&](const glm::vec2& v) { s = v; }, {1, 1}, {3, 3}, 1.0);
  tw.step(0.5);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  EXPECT_FLOAT_EQ(col.a, 0.5f);
  // Still 0 and not the start value 1, because a setter is not called before its step begins.
  EXPECT_FLOAT_EQ(s.x, 0.0f);  // chained: not started
  tw.step(1.0);
  // 0.5 s finishes the first step and 0.5 s carries over, which is halfway from 1 to 3.
  EXPECT_FLOAT_EQ(s.x, 2.0f);
}

TEST(Tween, FromCurrentReadsTheValueWhenItsStepStarts) {
  float v = 0;
  Tween tw;
  tw.tween_float([&](float x) { v = x; }, 0, 5, 1.0);
  // The getter replaces the 0 given as start value. It is read at 1.0 s, when v has reached 5, so
  // half a second later v is 5 + 0.5 * 5 = 7.5.
  tw.tween_float([&](float x) { v = x; }, 0, 10, 1.0).from_current([&] { return v; });
  tw.step(1.5);
  EXPECT_FLOAT_EQ(v, 7.5f);  // from 5, not from 0
}

TEST(Tween, LoopsCountAndZeroLengthLoopsDoNotHang) {
  float v = 0;
  int loops_seen = 0;
  Tween tw;
  tw.set_loops(3);
  tw.loop_finished.connect(nullptr, [&](int n) { loops_seen = n; });
  tw.tween_float([&](float x) { v = x; }, 0, 1, 1.0);
  // 2.5 s covers two whole loops and half of the third; loop_finished reports how many loops are
  // complete.
  EXPECT_TRUE(tw.step(2.5));
  EXPECT_EQ(loops_seen, 2);
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_FALSE(tw.step(1.0));
  EXPECT_EQ(loops_seen, 3);
  EXPECT_FLOAT_EQ(v, 1.0f);

  int calls = 0;
  Tween forever;
  // Zero means loop without end, so step() keeps returning true.
  forever.set_loops(0);
  forever.tween_callback([&] { ++calls; });
  EXPECT_TRUE(forever.step(1.0));
  EXPECT_TRUE(forever.step(1.0));
  // A loop of zero length uses up no time, so it runs once per step() call; repeating until the
  // 1.0 s was spent would never end.
  EXPECT_EQ(calls, 2);
}

TEST(Tween, KilledFromItsOwnCallbackStopsAtOnce) {
  int after = 0;
  Tween tw;
  tw.tween_callback([&] { tw.kill(); });
  // Shares a step with the killing callback, so the kill has to stop the rest of the current step
  // as well as later ones.
  tw.parallel()->tween_callback([&] { ++after; });
  tw.tween_callback([&] { ++after; });
  EXPECT_FALSE(tw.step(1.0));
  EXPECT_EQ(after, 0);
}

TEST(Tween, BoundNodeEndsAndPausesTheTreeTween) {
  eng::SceneTree tree;
  eng::Node* n = tree.root()->make_child<eng::Node>("card");
  float v = 0, service_v = 0;
  auto tw = n->create_tween();
  tw->tween_float([&](float x) { v = x; }, 0, 1, 1.0);
  auto service = tree.create_tween();
  service->set_process_mode(eng::ProcessMode::Always);
  service->tween_float([&](float x) { service_v = x; }, 0, 1, 1.0);

  tree.step(0.25);
  EXPECT_FLOAT_EQ(v, 0.25f);
  tree.set_paused(true);
  tree.step(0.25);
  EXPECT_FLOAT_EQ(v, 0.25f);  // held by the pause
  EXPECT_FLOAT_EQ(service_v, 0.5f);
  tree.set_paused(false);

  // Once the node is freed the setter is never called again and the tree drops it.
  n->queue_free();
  tree.step(0.25);
  // Taken after the step that frees the node, since v may still move during that step.
  const float last = v;
  tree.step(0.25);
  EXPECT_FLOAT_EQ(v, last);
  EXPECT_FALSE(tw->is_valid());
  // The service tween also ran in the paused step, so four steps of 0.25 s complete its 1.0 s.
  EXPECT_EQ(tree.tween_count(), 0u);  // service finished too
}

}  // namespace
