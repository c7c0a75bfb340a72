// Headless helpers for the picture tests: a log recorder, the bounds of what a draw list
// holds, and a stand-in atlas texture (recording never touches GL).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/art_atlases.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/ui/control.h"

namespace glim::test {

// Collects log lines while it lives; refusals do not abort.
struct LogRecorder {
  std::vector<std::string> lines;
  LogRecorder() {
    eng::set_refusal_asserts(false);
    eng::set_log_sink([this](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
  }
  ~LogRecorder() {
    eng::set_log_sink(nullptr);
    eng::set_refusal_asserts(true);
  }
  int count(std::string_view part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

// The box around every vertex recorded (empty size when nothing was).
inline eng::Rect2 bounds(const eng::DrawList& dl) {
  if (dl.vertices().empty()) return eng::Rect2();
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const eng::CanvasVertex& v : dl.vertices()) {
    lo = glm::min(lo, v.pos);
    hi = glm::max(hi, v.pos);
  }
  return eng::Rect2(lo, hi - lo);
}

inline glm::vec4 unpack(uint32_t c) {
  return glm::vec4(float(c & 0xff), float((c >> 8) & 0xff), float((c >> 16) & 0xff),
                   float(c >> 24)) /
         255.0f;
}

inline eng::DrawList record(eng::Control& c) {
  eng::DrawList dl;
  c._record(dl, glm::vec4(1.0f));
  return dl;
}

// Publishes both atlases on a stand-in GL texture with the given cells.
inline void publish_fake_atlases(ArtAtlases::Rects icons, ArtAtlases::Rects foods) {
  ASSERT_TRUE(ArtAtlases::instance().publish(eng::TexRef::gl(7, 1024, 896), std::move(icons),
                                             eng::TexRef::gl(8, 1024, 512), std::move(foods)));
}

struct AtlasReset : ::testing::Test {
  void TearDown() override { ArtAtlases::instance().reset(); }
};

}  // namespace glim::test
