/*
 * Scales the canvas to the window and hands out layers it holds only weakly, pruning dead ones
 * whenever the live ones are listed.
 */
#include "engine/canvas/canvas.h"

#include <algorithm>

namespace eng {

void Canvas::set_viewport(glm::ivec2 pixels) {
  _pixels = glm::max(pixels, glm::ivec2(1));
  // For 1920x1080 the scale is 1.5 and the width 1280 units. The minimum of one pixel above keeps
  // the scale from being zero.
  _scale = float(_pixels.y) / UNITS_HIGH;
  _size = glm::vec2(float(_pixels.x) / _scale, UNITS_HIGH);
}

std::shared_ptr<CanvasLayer> Canvas::add_layer(int order) {
  auto layer = std::make_shared<CanvasLayer>(order);
  layer->list.set_pixel_scale(_scale);
  _layers.push_back({layer, _serial++});
  return layer;
}

std::vector<CanvasLayer*> Canvas::layers() const {
  std::erase_if(_layers, [](const Entry& e) { return e.layer.expired(); });
  std::vector<std::pair<std::pair<int, int>, CanvasLayer*>> sorted;
  for (const Entry& e : _layers) {
    auto l = e.layer.lock();
    // The serial breaks ties between equal orders.
    sorted.push_back({{l->order, e.serial}, l.get()});
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<CanvasLayer*> out;
  for (auto& s : sorted) out.push_back(s.second);
  return out;
}

void Canvas::begin_frame() {
  for (CanvasLayer* l : layers()) {
    l->list.clear();
    l->list.set_pixel_scale(_scale);
  }
}

}  // namespace eng
