// Far depth of field: blurs what lies beyond a distance, growing over a transition.
precision highp float;
in vec2 v_uv;
uniform sampler2D u_src;
uniform highp sampler2D u_depth;
uniform vec4 u_dof;     // x: begin, y: transition, z: radius in uv height units, w: aspect (w / h)
uniform vec2 u_clip;    // near, far
uniform int u_unpremultiply;
layout(location = 0) out vec4 o_color;

float view_depth(vec2 uv) {
  float z = texture(u_depth, uv).r * 2.0 - 1.0;
  float n = u_clip.x, f = u_clip.y;
  return 2.0 * n * f / (f + n - z * (f - n));
}

float blur_of(vec2 uv) {
  return clamp((view_depth(uv) - u_dof.x) / max(u_dof.y, 1e-3), 0.0, 1.0);
}

void main() {
  float k = blur_of(v_uv);
  vec4 c = texture(u_src, v_uv);
  if (k > 0.0) {
    // A disc of taps; near taps that are sharp do not bleed into the blurred background.
    const vec2 taps[12] = vec2[12](vec2(1.0, 0.0), vec2(0.5, 0.866), vec2(-0.5, 0.866), vec2(-1.0, 0.0),
                                   vec2(-0.5, -0.866), vec2(0.5, -0.866), vec2(0.5, 0.0), vec2(0.25, 0.433),
                                   vec2(-0.25, 0.433), vec2(-0.5, 0.0), vec2(-0.25, -0.433), vec2(0.25, -0.433));
    vec2 r = vec2(u_dof.z / u_dof.w, u_dof.z) * k;
    vec4 sum = c;
    float wsum = 1.0;
    for (int i = 0; i < 12; ++i) {
      vec2 uv = v_uv + taps[i] * r;
      float w = blur_of(uv);
      sum += texture(u_src, uv) * w;
      wsum += w;
    }
    c = sum / wsum;
  }
  if (u_unpremultiply == 1) c.rgb = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
  o_color = c;
}
