// The interface's frosted glass: what lies behind, blurred and a little brightened, under the
// panel's tint, with a fine frost grain, a soft sheen toward the top and a light rim where the
// style box draws its grey border. Parameters: tint (RGBA; alpha = how much tint covers the
// view behind), blur (strength; 0 = clear glass).
uniform vec4 tint;
uniform float blur;

float frost_grain(vec2 p) {
  return fract(sin(dot(floor(p), vec2(12.9898, 78.233))) * 43758.5453);
}

vec4 material() {
  vec4 back = backdrop(screen_px, blur);
  vec3 base = back.a > 0.0 ? back.rgb / back.a : vec3(0.0);
  // Frosted glass scatters light: the view behind loses some contrast.
  base = mix(base, vec3(dot(base, vec3(0.3, 0.59, 0.11))), 0.12) * 0.96 + 0.02;
  vec3 glass = mix(base, tint.rgb, tint.a);
  glass += (frost_grain(screen_px) - 0.5) * 0.018;
  glass += vec3(0.035) * (1.0 - smoothstep(0.0, 0.4, UV.y));
  // The grey border of the white box becomes a light rim.
  float rim = 1.0 - smoothstep(0.9, 1.0, min(box_color.r, min(box_color.g, box_color.b)));
  glass = mix(glass, vec3(1.0), rim * 0.1);
  return vec4(glass, 1.0);
}
