// A ground patch of one biome laid over the lawn: its picture tinted, solid inside `inner` of
// the half side and fading out toward the edge along a noisy rim. Patches write no depth, so
// neighbours that overlap on one plane blend instead of fighting.
#pragma render blend
#pragma render depth_draw_never
uniform sampler2D tex;
uniform sampler2D noise_tex;
uniform vec3 tint : color = vec3(1.0);
uniform float inner = 0.55;
uniform float tiles = 6.0;
uniform bool has_tex = false;

void fragment(inout Surface s) {
  vec2 c = abs(s.uv - vec2(0.5)) * 2.0;
  float d = max(c.x, c.y);
  float n = texture(noise_tex, s.world_position.xz * 0.05).r;
  float fade = 1.0 - smoothstep(inner, 1.0, d + (n - 0.5) * 0.35);
  if (fade <= 0.002) discard;
  // Without its picture a patch is a plain ground grey that its tint colours.
  vec3 base = has_tex ? texture(tex, s.uv * tiles).rgb : vec3(0.56, 0.52, 0.46);
  s.albedo = pow(base, vec3(2.2)) * tint;
  s.alpha = fade;
  s.roughness = 0.95;
  s.specular = 0.2;
}
