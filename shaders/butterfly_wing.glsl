// A butterfly wing on a flat quad: u runs from the hinge (0) to the tip (1), v across the chord
// from the front edge (0) to the back (1). Orange with black veins, a black border with white
// dots, and a rounded outline cut out of the quad.
#pragma render cull_disabled
#pragma render scissor
uniform bool hind = false;
uniform vec3 wing_color : color = vec3(0.96, 0.5, 0.08);
uniform vec3 vein_color : color = vec3(0.03, 0.025, 0.02);
uniform vec3 dot_color : color = vec3(0.97, 0.95, 0.9);

void fragment(inout Surface s) {
  // Polar coordinates about the wing root on the hinge edge: a < 0 toward the front edge.
  vec2 root = hind ? vec2(0.0, 0.42) : vec2(0.0, 0.52);
  vec2 d = s.uv - root;
  float r = length(d);
  float a = atan(d.y, max(d.x, 1e-4));
  float outline;
  if (hind) {
    // A rounded lobe reaching back and out, its rim gently scalloped.
    float k = clamp((a + 0.35) / 1.45, 0.0, 1.0);
    outline = 0.6 + 0.26 * sin(k * 3.14159) + 0.018 * sin(a * 16.0);
    s.alpha = step(-0.35, a) * step(a, 1.1) * step(r, outline);
  } else {
    // A blade: straight front edge from the root to a broad rounded tip, the outer margin
    // sweeping back in to the trailing edge.
    outline = mix(1.0, 0.7, smoothstep(-0.48, 0.3, a));
    s.alpha = step(-0.5, a) * step(a, 0.32) * step(r, outline);
  }
  float rel = r / outline;
  // Veins fan out from the root; the rim is black with a row of white dots; the root is dusky.
  float veins = smoothstep(0.9, 0.98, abs(sin(a * (hind ? 7.0 : 9.0)))) * step(0.15, r);
  float cross_vein = (1.0 - smoothstep(0.0, 0.025, abs(rel - 0.55))) * (hind ? 0.0 : 1.0);
  float border = smoothstep(0.8, 0.84, rel);
  float edge = smoothstep(0.05, 0.0, abs(a + (hind ? 0.35 : 0.5)) * r);
  vec3 c = mix(wing_color, vein_color, max(max(veins, cross_vein) * 0.9, max(border, edge)));
  c = mix(c, vein_color * 2.0, smoothstep(0.14, 0.04, r) * 0.7);
  float cell = fract(a * (hind ? 5.0 : 7.0) / 3.14159 * 4.0);
  float dots = (1.0 - smoothstep(0.15, 0.3, length(vec2(cell - 0.5, (rel - 0.91) * 9.0))));
  c = mix(c, dot_color, dots * step(0.84, rel));
  s.albedo = c;
  s.roughness = 0.7;
  s.specular = 0.3;
  s.backlight = c * 0.35;
}
