// A grid: children fill the cells row by row. Each column is as wide as its widest child
// and each row as high as its tallest; columns with an expanding child share the free
// width, rows with an expanding child the free height.
#pragma once

#include "engine/ui/control.h"

namespace eng {

class GridContainer : public Control {
 public:
  explicit GridContainer(int columns = 1, float h_separation = 0.0f, float v_separation = 0.0f);

  void set_columns(int n);
  int columns() const { return _columns; }
  void set_separation(float h, float v);
  float h_separation() const { return _hsep; }
  float v_separation() const { return _vsep; }

 protected:
  glm::vec2 _content_minimum_size() override;
  bool _content_height_for_width() override;
  float _content_minimum_height(float width) override;
  void _layout_children() override;

 private:
  struct Plan {
    std::vector<float> col_w, row_h;
  };
  // Column widths for a total width (or their minimums when width < 0), then row heights.
  Plan _plan(float width, float height, std::vector<Control*>& kids);
  int _columns;
  float _hsep, _vsep;
};

}  // namespace eng
