#include "engine/canvas/canvas_renderer.h"

namespace eng {

struct CanvasRenderer::Impl {
  CanvasStats stats;
  bool ready = false;
};

CanvasRenderer::CanvasRenderer() : _impl(std::make_unique<Impl>()) {}
CanvasRenderer::~CanvasRenderer() = default;
bool CanvasRenderer::init(const std::string&) { return false; }
bool CanvasRenderer::ready() const { return _impl->ready; }
void CanvasRenderer::render(const Canvas&, const CanvasTarget&) {}
void CanvasRenderer::render(const DrawList&, const CanvasTarget&, float) {}
const CanvasStats& CanvasRenderer::stats() const { return _impl->stats; }
void CanvasRenderer::reset_stats() { _impl->stats = CanvasStats(); }

}  // namespace eng
