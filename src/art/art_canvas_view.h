// Does: a 2D-only offscreen view: a fixed-size picture into which a few controls draw, cleared
//   to transparent, drawn in the first frame it processes (and again after queue_redraw()),
//   readable as an image. The studio bakes
//   its atlases and stickers with it.
// Does not: lay out its controls (callers place each one), take input, or show on screen.
// Needs: the main thread and a current GL context to draw (without one it never draws and its
//   image stays empty); it draws while it processes, so it must be in a scene tree.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/canvas/canvas_image.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"
#include "engine/ui/control.h"

namespace eng {
class RenderTarget;
}

namespace glim {

class CanvasView : public eng::Node {
 public:
  explicit CanvasView(glm::ivec2 size, std::string name = "canvas_view");
  ~CanvasView() override;

  glm::ivec2 size() const { return _size; }
  // Takes a control that the view draws, in the order added, at the rectangle it was placed at.
  template <class T>
  T* add(std::unique_ptr<T> control) {
    T* c = control.get();
    _controls.push_back(std::move(control));
    return c;
  }
  uint64_t frames_drawn() const { return _frames; }
  // The last picture, top row first, with straight alpha; empty before the first frame.
  eng::Image image() const;

  // Draws one frame now (processing does this in the first frame and after queue_redraw()).
  void draw();
  void queue_redraw() { _redraw = true; }

 protected:
  void on_process(double dt) override;

 private:
  glm::ivec2 _size;
  std::vector<std::unique_ptr<eng::Control>> _controls;
  std::unique_ptr<eng::RenderTarget> _target;
  uint64_t _frames = 0;
  bool _redraw = false;
};

// A picture drawn by the canvas (colours multiplied by alpha) with straight alpha again.
eng::Image unpremultiplied(const eng::Image& image);
// A picture the canvas can draw, holding a copy of the image's pixels.
std::shared_ptr<eng::CanvasImage> canvas_image(const eng::Image& image, bool mipmaps);

}  // namespace glim
