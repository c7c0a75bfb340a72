// The canvas's own frosted glass: what lies behind, blurred, under a tint, with the box's
// rim drawn lightly over it. Parameters: tint (RGBA), blur (strength, 0 = sharp).
uniform vec4 tint;
uniform float blur;

vec4 material() {
  vec4 back = backdrop(screen_px, blur);
  vec3 base = back.a > 0.0 ? back.rgb / back.a : vec3(0.0);
  vec3 glass = mix(base, tint.rgb, tint.a);
  // A faint sheen toward the top edge.
  glass += vec3(0.04) * (1.0 - smoothstep(0.0, 0.35, UV.y));
  // The style box's border (its face is white) shows as a soft rim.
  float rim = 1.0 - smoothstep(0.98, 1.0, min(box_color.r, min(box_color.g, box_color.b)));
  glass = mix(glass, box_color.rgb, rim * 0.25);
  return vec4(glass, 1.0);
}
