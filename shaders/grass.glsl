// Grass clumps laid per tile: the vertex red channel is the height along a blade (0 root, 1 tip),
// the instance custom data's x a random value per clump. Blades bend with the wind and fade from
// a dark root to a sunlit tip; none grow inside a mask rectangle (left x, near z, right x, far z).
#pragma render cull_disabled
uniform vec4 masks[16];
uniform float wind = 0.3;
uniform vec3 root_color : color = vec3(0.16, 0.3, 0.08);
uniform vec3 tip_color : color = vec3(0.55, 0.72, 0.28);
varying float v_tip;
varying float v_rand;

void vertex(inout Vertex v) {
  v_tip = v.color.r;
  v_rand = v.custom.x;
  vec3 base = (v.model * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
  float phase = v.custom.x * 6.2831853 + base.x * 0.7 + base.z * 0.5;
  float bend = v_tip * v_tip * (0.006 + 0.02 * wind);
  v.position.x += sin(TIME * 1.7 + phase) * bend;
  v.position.z += cos(TIME * 1.3 + phase) * bend * 0.6;
}

void fragment(inout Surface s) {
  vec2 p = s.world_position.xz;
  for (int i = 0; i < 16; ++i) {
    vec4 m = masks[i];
    if (p.x > m.x && p.x < m.z && p.y > m.y && p.y < m.w) discard;
  }
  vec3 c = mix(root_color, tip_color, v_tip);
  c *= 0.85 + 0.3 * v_rand;
  s.albedo = c;
  s.roughness = 0.85;
  s.specular = 0.25;
  s.normal = normalize(mix(s.world_normal, vec3(0.0, 1.0, 0.0), 0.6));
  s.backlight = c * 0.35;
  s.ao = mix(0.55, 1.0, v_tip);
}
