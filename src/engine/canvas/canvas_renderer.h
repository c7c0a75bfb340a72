// Draws recorded canvas lists with OpenGL ES 3: one vertex format and one uber shader for
// everything but materials; draw calls break only where the texture, the glyph page, the
// material or the clip changes, and commands of one state that nothing between them
// touches join into one draw (see canvas_batches.h). Needs a current GL context.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/canvas/canvas.h"
#include "engine/canvas/draw_list.h"

namespace eng {

// Where to draw: a framebuffer object (0 = the window) and its size in pixels.
struct CanvasTarget {
  unsigned fbo = 0;
  glm::ivec2 size{0};
};

struct CanvasStats {
  int draw_calls = 0;  // every glDraw* the canvas issued (blur passes included)
  int batches = 0;     // draw calls for recorded commands
  int vertices = 0;
  int triangles = 0;
  int backdrop_copies = 0;  // frosted glass: copies of the target, each with its blur passes
  int uploads = 0;          // CanvasImage uploads
};

class CanvasRenderer {
 public:
  CanvasRenderer();
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // Compiles the canvas shaders (shaders/canvas_*). False and a log line when the context
  // or the programs are not usable.
  [[nodiscard]] bool init();
  bool ready() const;
  // The GL context was lost (an app sent to the background on a phone): forgets every GL
  // object without touching GL. init() builds them again in the new context; CanvasImages
  // upload again on their next use.
  void context_lost();

  // Draws every visible layer of the canvas into the target (blending over what is there).
  void render(const Canvas& canvas, const CanvasTarget& target);
  // Draws one list; `pixel_scale` = pixels per canvas unit (1 for atlases drawn in pixels).
  void render(const DrawList& list, const CanvasTarget& target, float pixel_scale);

  // On (the default), commands of one state join into one draw call wherever nothing drawn
  // between them touches their pixels; off, every recorded command is its own draw.
  void set_batching(bool on);

  // Counters since the last reset.
  const CanvasStats& stats() const;
  void reset_stats();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace eng
