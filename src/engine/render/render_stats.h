#pragma once
// What the renderer did in the last frame, per pass, and the GPU memory it holds.
#include <cstdint>

namespace eng {

struct PassStats {
  int64_t draw_calls = 0;
  int64_t objects = 0;
  int64_t triangles = 0;
  void clear() { *this = PassStats{}; }
  void add(const PassStats& o) {
    draw_calls += o.draw_calls;
    objects += o.objects;
    triangles += o.triangles;
  }
};

enum class Pass { Main, Shadow, Canvas, Count };

struct FrameStats {
  PassStats pass[int(Pass::Count)];
  // Time the 3D renderer spent on this thread: building and sorting the draw lists, and issuing
  // the shadow and main passes (on a software GPU the issuing includes vertex work and waits).
  double cpu_prepare_ms = 0.0;
  double cpu_shadow_ms = 0.0;
  double cpu_main_ms = 0.0;
  int views = 0;
  // Time of each part of the 3D frames, GPU work included, when a view asks for it
  // (`ViewSettings::time_passes`); zero otherwise.
  enum Part { SHADOW, PREPASS, OPAQUE, SKY, ALPHA, RESOLVE, PARTS };
  double gpu_ms[PARTS] = {};
  static constexpr const char* PART_NAMES[PARTS] = {"shadow", "prepass", "opaque",
                                                    "sky",    "alpha",   "resolve"};
  int64_t prepass_draw_calls = 0;  // of the main pass's draws, those of the depth pre-pass
  PassStats& main() { return pass[int(Pass::Main)]; }
  PassStats& shadow() { return pass[int(Pass::Shadow)]; }
  PassStats& canvas() { return pass[int(Pass::Canvas)]; }
  PassStats total() const {
    PassStats t;
    for (const auto& p : pass) t.add(p);
    return t;
  }
  void clear() { *this = FrameStats{}; }
};

// Counters of the frame being drawn; the window loop clears them when a frame begins and copies
// them to last_frame_stats() when it ends.
FrameStats& frame_stats();
const FrameStats& last_frame_stats();
void finish_frame_stats();  // copies the running counters to last_frame_stats() and clears them
// The 2D canvas adds its draws here.
inline void count_draw(Pass p, int64_t triangles, int64_t objects = 1) {
  auto& s = frame_stats().pass[int(p)];
  s.draw_calls += 1;
  s.objects += objects;
  s.triangles += triangles;
}

// GPU memory in use, in bytes, kept up to date by textures, render targets and buffers.
int64_t texture_bytes();
int64_t buffer_bytes();
void track_texture_bytes(int64_t delta);
void track_buffer_bytes(int64_t delta);

}  // namespace eng
