// Copies a rendered picture to its destination: scaled up from a lower render scale, and for
// transparent views turned from premultiplied to straight alpha.
precision highp float;
in vec2 v_uv;
uniform sampler2D u_src;
uniform int u_unpremultiply;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 c = texture(u_src, v_uv);
  if (u_unpremultiply == 1) c.rgb = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
  o_color = c;
}
