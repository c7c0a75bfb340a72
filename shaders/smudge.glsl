// The terrarium's front glass as it gets dirty: greasy smears where the smudge map is marked,
// broken up by a cloudy noise, and a pale condensation haze that grows with the humidity,
// thicker towards the bottom of the pane and gathering in beads.
#pragma render blend
#pragma render depth_draw_never
#pragma render cull_disabled

uniform sampler2D noise_tex;
uniform sampler2D mask_tex;
uniform float fog = 0.0;

void fragment(inout Surface s) {
  vec2 uv = s.uv;
  float n = texture(noise_tex, uv * vec2(1.0, 0.75)).r;
  float fine = texture(noise_tex, uv * 3.1 + vec2(0.37, 0.11)).r;
  float mask = texture(mask_tex, uv).r;
  // Smears: the map says where, the noise gives them streaks and thin places.
  float smear = mask * smoothstep(0.25, 0.75, n * 0.7 + fine * 0.3 + mask * 0.35);
  // Haze: rises from the bottom of the pane and clusters into beads in the fine noise.
  float haze = fog * (0.5 + 0.5 * uv.y);  // v grows downwards
  float beads = smoothstep(0.55, 0.8, fine) * fog;
  vec3 smear_col = vec3(0.78, 0.74, 0.62);
  vec3 haze_col = vec3(0.92, 0.95, 0.96);
  float a_smear = smear * 0.55;
  float a_haze = haze * 0.42 + beads * 0.18;
  float a = clamp(a_smear + a_haze * (1.0 - a_smear), 0.0, 0.85);
  s.albedo = mix(haze_col, smear_col, a > 0.0 ? a_smear / max(a, 1e-4) : 0.0);
  s.alpha = a;
  s.roughness = mix(0.15, 0.6, a);
  s.specular = 0.5;
}
