// Canvas vertices: positions in canvas units, turned into pixels and clip space here.
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_color2;
layout(location = 4) in vec2 a_half;     // box half size
layout(location = 5) in vec4 a_radii;
layout(location = 6) in vec4 a_borders;
layout(location = 7) in float a_extra;   // box flags or shadow blur
layout(location = 8) in float a_shade;   // shade + 8 * texture slot

uniform vec2 u_target;  // target size in pixels
uniform float u_scale;  // pixels per canvas unit

out vec2 v_uv;
out vec4 v_color;
out vec4 v_color2;
out vec4 v_shape;
out vec4 v_radii;
out vec4 v_borders;
out vec2 v_canvas;  // canvas units

void main() {
  vec2 px = a_pos * u_scale;
  v_uv = a_uv;
  v_color = a_color;
  v_color2 = a_color2;
  v_shape = vec4(a_half, a_extra, a_shade);
  v_radii = a_radii;
  v_borders = a_borders;
  v_canvas = a_pos;
  gl_Position = vec4(px.x / u_target.x * 2.0 - 1.0, 1.0 - px.y / u_target.y * 2.0, 0.0, 1.0);
}
