#include "art/art_canvas_view.h"

#include <algorithm>

#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"

namespace glim {

namespace {

// One canvas renderer for every view of the run, made in the first view's frame.
eng::CanvasRenderer* canvas_renderer() {
  static eng::CanvasRenderer* renderer = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto* r = new eng::CanvasRenderer();
    if (r->init())
      renderer = r;
    else {
      delete r;
      eng::log_error("[art] the canvas cannot draw here; 2D pictures stay empty");
    }
  }
  return renderer;
}

}  // namespace

CanvasView::CanvasView(glm::ivec2 size, std::string name)
    : eng::Node(std::move(name)), _size(glm::max(size, glm::ivec2(1))) {}

CanvasView::~CanvasView() = default;

void CanvasView::on_process(double) {
  // Its controls never change once placed, so one drawn picture stands for every later frame;
  // drawing the same vectors again would only cost the frame time of the game's loop.
  if (_frames == 0 || _redraw) draw();
  _redraw = false;
}

void CanvasView::draw() {
  if (!eng::gl_ready()) return;
  eng::CanvasRenderer* renderer = canvas_renderer();
  if (!renderer) return;
  if (!_target) {
    _target = std::make_unique<eng::RenderTarget>();
    if (!_target->create(_size.x, _size.y, 0, false)) {
      _target.reset();
      return;
    }
  }
  // An empty transparent 3D frame clears the picture to transparent.
  static eng::Environment clear_env = [] {
    eng::Environment e;
    e.background = eng::Background::Transparent;
    return e;
  }();
  eng::RenderList empty;
  empty.environment = &clear_env;
  eng::ViewSettings clear;
  clear.transparent = true;
  clear.shadows = false;
  eng::Renderer::get().render(empty, *_target, clear);
  eng::DrawList dl;
  for (const auto& c : _controls) c->_record(dl, glm::vec4(1.0f));
  renderer->render(dl, eng::canvas_target(*_target), 1.0f);
  ++_frames;
}

eng::Image CanvasView::image() const {
  if (!_target || _frames == 0) return eng::Image();
  return unpremultiplied(_target->read_pixels());
}

eng::Image unpremultiplied(const eng::Image& image) {
  eng::Image out = image;
  std::vector<uint8_t>& px = out.data();
  for (size_t p = 0; p + 3 < px.size(); p += 4) {
    const int a = px[p + 3];
    for (size_t c = 0; c < 3; ++c)
      px[p + c] = a ? uint8_t(std::min(255, (px[p + c] * 255 + a / 2) / a)) : 0;
  }
  return out;
}

std::shared_ptr<eng::CanvasImage> canvas_image(const eng::Image& image, bool mipmaps) {
  auto pic = std::make_shared<eng::CanvasImage>(
      std::max(image.width(), 1), std::max(image.height(), 1), eng::CanvasImage::Format::RGBA8);
  if (!image.empty()) std::copy(image.data().begin(), image.data().end(), pic->data());
  pic->mipmaps = mipmaps;
  pic->mark_changed();
  return pic;
}

}  // namespace glim
