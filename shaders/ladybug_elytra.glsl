// Ladybug wing cases on their dome (unit dome: y from 0 at the base to 1 at the top, head at -z).
// Red (or a morph's colour) with a black seam down the middle and seven round spots.
uniform vec3 base_color : color = vec3(0.86, 0.1, 0.06);
uniform vec3 spot_color : color = vec3(0.02, 0.018, 0.016);
uniform float spot_size = 0.2;

void fragment(inout Surface s) {
  vec3 p = s.model_position;
  // Spots on one half, mirrored across the seam; the seventh sits on the seam by the head.
  vec2 q = vec2(abs(p.x), p.z);
  float d = min(length(q - vec2(0.48, -0.38)), length(q - vec2(0.56, 0.18)));
  d = min(d, length(q - vec2(0.3, 0.62)));
  float spots = 1.0 - smoothstep(spot_size - 0.02, spot_size + 0.02, d);
  float front =
      1.0 - smoothstep(spot_size - 0.02, spot_size + 0.02, length(vec2(p.x, p.z + 0.82)) * 0.9);
  float seam = (1.0 - smoothstep(0.015, 0.035, abs(p.x))) * step(0.15, p.y);
  float dark = clamp(max(max(spots, front), seam), 0.0, 1.0);
  s.albedo = mix(base_color, spot_color, dark);
  s.roughness = mix(0.18, 0.25, dark);
  s.clearcoat = 1.0;
  s.clearcoat_roughness = 0.06;
  s.specular = 0.6;
}
