// A container that draws a style box behind its children and keeps them inside the box's
// content margins (plus margins of its own). With clip_children on, the children are
// clipped to the box's rounded shape. A canvas material (frosted glass, paper) may draw
// the box instead of the plain face.
#pragma once

#include <memory>

#include "engine/canvas/canvas_material.h"
#include "engine/canvas/style_box.h"
#include "engine/ui/margin_container.h"

namespace eng {

class PanelContainer : public MarginContainer {
 public:
  PanelContainer();
  explicit PanelContainer(const StyleBox& style) : PanelContainer() { set_style(style); }

  void set_style(const StyleBox& style);
  const StyleBox& style() const { return _style; }
  // Drawn through this material (null = the plain style box). The panel keeps a share.
  void set_material(std::shared_ptr<CanvasMaterial> m);
  const std::shared_ptr<CanvasMaterial>& material() const { return _material; }
  void set_draw_style(bool on);

 protected:
  Sides _inner_margins() override;
  void _draw(DrawList& dl) override;
  void _push_children_clip(DrawList& dl) override;

 private:
  StyleBox _style;
  std::shared_ptr<CanvasMaterial> _material;
  bool _draw_box = true;
};

}  // namespace eng
