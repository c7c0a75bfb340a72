// The canvas's own fragment program.
#include "canvas_common.glsl"

uniform sampler2D u_glyphs;  // glyph coverage (red channel)

void main() {
  int shade = int(v_shape.w + 0.5);
  vec4 c;
  if (shade == 3) {
    float outer;
    c = box_shade(outer) * outer;
  } else if (shade == 4) {
    c = premul(v_color) * shadow_shade();
  } else if (shade == 1) {
    c = sample_image(v_uv) * premul(v_color);
  } else if (shade == 2) {
    c = premul(v_color) * texture(u_glyphs, v_uv).r;
  } else {
    c = premul(v_color);
  }
  frag_color = c * clip_coverage();
}
