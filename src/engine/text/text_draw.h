// Records text into a canvas draw list: glyphs from the shared glyph atlas, rasterised at the
// size they take on screen, with an optional outline and drop shadow.
#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "engine/canvas/draw_list.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"

namespace eng {

struct TextStyle {
  glm::vec4 color{1.0f};
  float outline_size = 0.0f;  // outline width in the text's units (drawn under the fill)
  glm::vec4 outline_color{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 shadow_color{0.0f};  // drawn when alpha > 0
  glm::vec2 shadow_offset{0.0f};
  float shadow_outline = 0.0f;  // the shadow's own outline width (a softer, wider shadow)
};

// `baseline` is the pen position of the first glyph on the baseline, in local units.
void draw_shaped_text(DrawList& list, const ShapedText& run, glm::vec2 baseline,
                      const TextStyle& style);
// One line of text; returns the advance width.
float draw_text(DrawList& list, const Font& font, std::string_view text, glm::vec2 baseline,
                float size, glm::vec4 color, const TextOptions& opt = {});
// A laid-out block with its top-left corner at `top_left`.
void draw_text_layout(DrawList& list, const TextLayout& layout, glm::vec2 top_left,
                      const TextStyle& style);

}  // namespace eng
