// Tone mapping and colour adjustment, applied in the shaders: the targets are plain RGBA8, so the
// picture leaves each shader already mapped and encoded for display.

vec3 linear_to_srgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  vec3 lo = c * 12.92;
  vec3 hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
  return mix(hi, lo, vec3(lessThanEqual(c, vec3(0.0031308))));
}

// Hable's filmic curve shape, normalised so that `white` maps to 1.
vec3 filmic_curve(vec3 x) {
  const float A = 0.22, B = 0.30, C = 0.10, D = 0.20, E = 0.01, F = 0.30;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

vec3 tonemap_filmic(vec3 c, float white) {
  const float bias = 2.0;
  vec3 num = filmic_curve(c * bias);
  vec3 den = filmic_curve(vec3(max(white, 1.0)) * bias);
  return num / den;
}

// An AgX-style curve: a gentle desaturating inset, a log2 encoding over about 16.5 stops
// around middle grey, an S-shaped contrast curve, and the matching outset.
vec3 tonemap_agx(vec3 c) {
  const mat3 inset = mat3(0.856627, 0.137319, 0.111898,
                          0.095121, 0.761242, 0.076799,
                          0.048252, 0.101439, 0.811302);
  const mat3 outset = mat3(1.127100, -0.141329, -0.141329,
                           -0.110606, 1.157823, -0.110606,
                           -0.016494, -0.016494, 1.251936);
  const float min_ev = -12.47393, max_ev = 4.026069;
  vec3 v = inset * max(c, vec3(1e-10));
  v = clamp((log2(v) - min_ev) / (max_ev - min_ev), 0.0, 1.0);
  // S curve through middle grey (0.606 -> 0.5): a firmer toe than shoulder.
  const float pivot = 0.606;
  const float toe = 3.0, shoulder = 2.3;
  vec3 lo = 0.5 * pow(v / pivot, vec3(toe));
  vec3 hi = 1.0 - 0.5 * pow((1.0 - v) / (1.0 - pivot), vec3(shoulder));
  vec3 s = mix(lo, hi, step(vec3(pivot), v));
  s = outset * s;
  // The curve's output is display-referred: undo the display encoding so the common sRGB step
  // that follows gives it back.
  return pow(max(s, vec3(0.0)), vec3(2.2));
}

vec3 apply_tonemap(vec3 c) {
  c *= u_tone.y;
  if (u_tone.x > 1.5) c = tonemap_agx(c);
  else if (u_tone.x > 0.5) c = tonemap_filmic(c, u_tone.z);
  return c;
}

vec3 apply_adjustments(vec3 srgb) {
  if (u_adjust.w < 0.5) return srgb;
  vec3 c = srgb * u_adjust.x;
  c = mix(vec3(0.5), c, u_adjust.y);
  float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = mix(vec3(l), c, u_adjust.z);
  return clamp(c, 0.0, 1.0);
}

// Linear HDR light to the colour written to the target.
vec3 to_display(vec3 hdr) { return apply_adjustments(linear_to_srgb(apply_tonemap(hdr))); }

// Depth fog: the fraction of the fog colour at a view distance.
float fog_factor(float dist) {
  if (u_fog_params.w < 0.5) return 0.0;
  float t = clamp((dist - u_fog_params.x) / max(u_fog_params.y - u_fog_params.x, 1e-4), 0.0, 1.0);
  return u_fog_color.a * pow(t, u_fog_params.z);
}
