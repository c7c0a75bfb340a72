/*
 * Keeps the counters of the running frame apart from those of the last finished one, beside
 * running totals of GPU bytes that the frame reset leaves alone.
 */
#include "engine/render/render_stats.h"

#include <atomic>

namespace eng {

namespace {
FrameStats g_running;
FrameStats g_last;
std::atomic<int64_t> g_tex{0};
std::atomic<int64_t> g_buf{0};
}  // namespace

FrameStats& frame_stats() {
  return g_running;
}
const FrameStats& last_frame_stats() {
  return g_last;
}
void finish_frame_stats() {
  // The copy must come first, since clear() zeroes the running counters.
  g_last = g_running;
  g_running.clear();
}

int64_t texture_bytes() {
  return g_tex.load();
}
int64_t buffer_bytes() {
  return g_buf.load();
}
void track_texture_bytes(int64_t d) {
  g_tex += d;
}
void track_buffer_bytes(int64_t d) {
  g_buf += d;
}

}  // namespace eng
