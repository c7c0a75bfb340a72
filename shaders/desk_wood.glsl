// The desk top's wood: its grain picture and normal map, repeated along the planks, with a
// satin finish.
uniform sampler2D grain_tex;
uniform sampler2D normal_tex;
uniform vec2 tiles = vec2(1.0, 1.0);
uniform float normal_strength = 0.6;

void fragment(inout Surface s) {
  vec2 uv = s.uv * tiles;
  vec3 grain = texture(grain_tex, uv).rgb;
  s.albedo = pow(grain, vec3(2.2));
  vec3 tn = texture(normal_tex, uv).rgb * 2.0 - 1.0;
  apply_normal_map(s, normalize(tn), normal_strength);
  // Darker streaks of the grain are more open and a touch rougher.
  s.roughness = mix(0.62, 0.42, dot(grain, vec3(0.333)));
  s.specular = 0.4;
  s.clearcoat = 0.25;
  s.clearcoat_roughness = 0.35;
}
