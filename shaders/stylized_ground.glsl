// The wide lawn under the garden and its world: the grass picture tiled every 3 m, broken up by
// two scales of smooth noise so no repeat shows, darker and browner in the noise's low parts.
uniform sampler2D noise_tex;
uniform sampler2D detail_tex;
uniform bool has_detail = false;
uniform vec3 lawn_color : color = vec3(0.36, 0.5, 0.22);
uniform vec3 dry_color : color = vec3(0.46, 0.45, 0.26);

void fragment(inout Surface s) {
  vec2 p = s.world_position.xz;
  float n1 = texture(noise_tex, p * 0.012).r;
  float n2 = texture(noise_tex, p * 0.07 + vec2(0.37, 0.11)).r;
  vec3 base = mix(lawn_color, dry_color, smoothstep(0.55, 0.9, n1) * 0.6);
  if (has_detail) {
    vec3 d = pow(texture(detail_tex, p / 3.0).rgb, vec3(2.2));
    base = mix(base, d, 0.55);
  } else {
    base = pow(base, vec3(2.2));
  }
  s.albedo = base * (0.82 + 0.3 * n2);
  s.roughness = 0.95;
  s.specular = 0.2;
}
