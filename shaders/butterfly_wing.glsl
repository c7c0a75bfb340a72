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
  vec2 uv = s.uv;
  // Outline: the fore wing is a triangle-like blade widest at the tip, the hind wing a rounder lobe.
  float inside;
  if (hind) {
    vec2 c = vec2(0.42, 0.46);
    vec2 d = (uv - c) / vec2(0.52, 0.44);
    inside = 1.0 - smoothstep(0.96, 1.0, length(d));
  } else {
    float front = uv.y - (0.06 + 0.04 * uv.x);
    float back = (0.34 + 0.54 * uv.x) - uv.y;
    float tip = 1.0 - length(vec2(max(uv.x - 0.72, 0.0) / 0.28, max(abs(uv.y - 0.5) - 0.12, 0.0) / 0.4));
    inside = step(0.0, front) * step(0.0, back) * step(0.0, tip) * step(0.02, uv.x);
  }
  s.alpha = inside;
  // Veins fan out from the hinge.
  float ang = atan(uv.y - 0.5, uv.x + 0.05);
  float veins = smoothstep(0.88, 0.97, abs(sin(ang * 9.0)));
  // The border darkens toward the outer edge.
  float r = hind ? length((uv - vec2(0.42, 0.46)) / vec2(0.52, 0.44)) : max(uv.x / 0.95, 1.0 - (0.34 + 0.54 * uv.x - uv.y) * 6.0);
  float border = smoothstep(0.72, 0.8, r);
  vec3 c = mix(wing_color, vein_color, max(veins * 0.85, border));
  // A row of white dots in the border.
  vec2 cell = vec2(r * 12.0, ang * 5.0);
  float dots = (1.0 - smoothstep(0.18, 0.26, length(fract(cell) - 0.5))) * step(0.82, r) * step(r, 0.94);
  c = mix(c, dot_color, dots);
  s.albedo = c;
  s.roughness = 0.7;
  s.specular = 0.3;
  s.backlight = c * 0.35;
}
