// The background: a plain colour, the procedural sky or a panorama.
precision highp float;
#include "frame.glsl"
#include "tonemap.glsl"
#include "sky_common.glsl"

in vec2 v_ndc;
uniform sampler2D u_panorama;
uniform int u_mode;        // 0 colour, 1 procedural sky, 2 panorama
uniform vec3 u_color;      // linear, energy applied
uniform float u_energy;
uniform float u_pano_rotation;
layout(location = 0) out vec4 o_color;

void main() {
  vec4 a = u_inv_view_proj * vec4(v_ndc, -1.0, 1.0);
  vec4 b = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = u_color;
#ifdef SKY_MODE
  const int mode = SKY_MODE;  // the renderer's variant for one background: no branch to pay for
#else
  int mode = u_mode;
#endif
  if (mode == 1) {
    c = sky_color(dir, true) * u_energy;
  } else if (mode == 2) {
    float s = sin(u_pano_rotation), co = cos(u_pano_rotation);
    vec3 d = vec3(co * dir.x + s * dir.z, dir.y, -s * dir.x + co * dir.z);
    float u = atan(d.x, -d.z) / (2.0 * 3.14159265) + 0.5;
    float v = acos(clamp(d.y, -1.0, 1.0)) / 3.14159265;
    c = textureLod(u_panorama, vec2(u, v), 0.0).rgb * u_energy;
  }
  if (u_tone.w > 0.5) c = mix(c, u_fog_color.rgb, u_fog_color.a);
  o_color = vec4(to_display(c), 1.0);
}
