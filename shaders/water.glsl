// Still garden water on a square plane: a round pool inside the square, dark in the middle,
// lighter and shallower at the rim, with slow ripples from a tileable noise picture.
#pragma render blend
#pragma render depth_draw_never
uniform sampler2D noise_tex;
uniform vec3 deep : color = vec3(0.10, 0.22, 0.24);
uniform vec3 shallow : color = vec3(0.30, 0.42, 0.36);

void fragment(inout Surface s) {
  vec2 c = s.uv - vec2(0.5);
  float r = length(c) * 2.0;
  float n1 = texture(noise_tex, s.uv * 1.5 + vec2(TIME * 0.01, TIME * 0.013)).r;
  float n2 = texture(noise_tex, s.uv * 2.7 - vec2(TIME * 0.012, 0.0)).r;
  float edge = r + (n1 - 0.5) * 0.04;
  if (edge > 1.0) discard;
  s.albedo = mix(deep, shallow, smoothstep(0.55, 1.0, edge));
  s.alpha = mix(0.92, 0.6, smoothstep(0.8, 1.0, edge));
  vec3 tn = normalize(vec3((n1 - 0.5) * 0.25, (n2 - 0.5) * 0.25, 1.0));
  s.normal = normalize(vec3(tn.x, 1.0, tn.y));
  s.roughness = 0.06;
  s.specular = 0.6;
}
