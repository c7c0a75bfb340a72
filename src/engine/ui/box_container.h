// Rows and columns: children one after the other with a separation. Children with the
// expand flag share the free space by their stretch ratios; without any, the alignment
// puts the group at the start, the centre or the end.
#pragma once

#include "engine/ui/control.h"

namespace eng {

class BoxContainer : public Control {
 public:
  enum class Align { Begin, Center, End };

  explicit BoxContainer(bool vertical, float separation = 0.0f);

  bool is_vertical() const { return _vertical; }
  void set_separation(float s);
  float separation() const { return _sep; }
  void set_alignment(Align a);
  Align alignment() const { return _align; }

 protected:
  glm::vec2 _content_minimum_size() override;
  bool _content_height_for_width() override;
  float _content_minimum_height(float width) override;
  void _layout_children() override;

 private:
  // Lengths along the main axis for the visible children, given the main length.
  void _distribute(float main, std::vector<Control*>& kids, std::vector<float>& len, float cross);
  bool _vertical;
  float _sep;
  Align _align = Align::Begin;
};

class VBoxContainer : public BoxContainer {
 public:
  explicit VBoxContainer(float separation = 0.0f) : BoxContainer(true, separation) {}
};

class HBoxContainer : public BoxContainer {
 public:
  explicit HBoxContainer(float separation = 0.0f) : BoxContainer(false, separation) {}
};

// Visible child controls in order (a small helper the containers share).
void visible_children(const Control* c, std::vector<Control*>& out);

}  // namespace eng
