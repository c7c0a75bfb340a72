// A horizontal bar for a value in a range: a track box and a fill box whose width follows
// the value. Shows no number.
#pragma once

#include "engine/canvas/style_box.h"
#include "engine/ui/control.h"

namespace eng {

class ProgressBar : public Control {
 public:
  ProgressBar();

  // Clamped to [min, max].
  void set_value(float v);
  float value() const { return _value; }
  void set_range(float min, float max);
  float ratio() const;
  void set_track_style(const StyleBox& s);
  void set_fill_style(const StyleBox& s);
  const StyleBox& track_style() const { return _track; }
  const StyleBox& fill_style() const { return _fill; }
  // The fill is never narrower than this while the value is above the minimum (a sliver
  // shows that something has started).
  void set_min_fill(float units) {
    _min_fill = units;
    queue_redraw();
  }
  // Width of the fill for the current size and value.
  float fill_width() const;

 protected:
  glm::vec2 _content_minimum_size() override;
  void _draw(DrawList& dl) override;

 private:
  float _value = 0.0f, _min = 0.0f, _max = 100.0f;
  float _min_fill = 0.0f;
  StyleBox _track, _fill;
};

}  // namespace eng
