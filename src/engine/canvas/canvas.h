// The canvas: interface units and drawing layers. The canvas is 720 units high and as wide
// as the window's aspect gives; one unit is pixel_scale() pixels.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/canvas/draw_list.h"

namespace eng {

// One drawing layer: its own draw list, drawn in order (lower first) when visible.
class CanvasLayer {
 public:
  explicit CanvasLayer(int order = 0) : order(order) {}
  int order = 0;
  bool visible = true;
  DrawList list;
};

class Canvas {
 public:
  // The interface's one height in units, whatever the window: layout, touches and drawing use it.
  static constexpr float UNITS_HIGH = 720.0f;

  // Sets the target size in pixels; the unit width follows its aspect.
  void set_viewport(glm::ivec2 pixels);
  glm::ivec2 viewport_pixels() const { return _pixels; }
  glm::vec2 size() const { return _size; }  // in units
  float pixel_scale() const { return _scale; }
  glm::vec2 to_units(glm::vec2 px) const { return px / _scale; }
  glm::vec2 to_pixels(glm::vec2 units) const { return units * _scale; }

  // A new layer; the canvas keeps it only while the caller holds it. Layers of equal order
  // draw in the order they were made.
  std::shared_ptr<CanvasLayer> add_layer(int order);
  // Live layers, sorted by order.
  std::vector<CanvasLayer*> layers() const;
  // Clears each layer's list and sets its pixel scale, ready for recording a frame.
  void begin_frame();

 private:
  glm::ivec2 _pixels{1280, 720};
  glm::vec2 _size{1280.0f, 720.0f};
  float _scale = 1.0f;
  struct Entry {
    std::weak_ptr<CanvasLayer> layer;
    int serial;
  };
  mutable std::vector<Entry> _layers;
  int _serial = 0;
};

}  // namespace eng
