// The canvas's own fragment program.
#include "canvas_common.glsl"

void main() {
  int coded = int(v_shape.w + 0.5);
  int shade = coded & 7, slot = coded >> 3;
  vec4 c;
  if (shade == 3) {
    float outer;
    c = box_shade(outer) * outer;
  } else if (shade == 4) {
    c = premul(v_color) * shadow_shade();
  } else if (shade == 1) {
    c = sample_image(slot, v_uv) * premul(v_color);
  } else if (shade == 2) {
    c = premul(v_color) * texel(slot, v_uv).r;  // glyph coverage
  } else {
    c = premul(v_color);
  }
  frag_color = c * clip_coverage();
}
