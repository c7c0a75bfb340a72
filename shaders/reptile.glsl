// Lizard and snake skin on a tube: v runs from the snout (0) to the tail tip (1); u once round
// the section: left flank 0, back 0.25, right flank 0.5, belly 0.75. The merged body (centred on
// z = 0, body_len long) bends in a travelling wave while the creature moves.
uniform int pattern = 0;                        // 0 lizard: spotted back stripe; 1 snake: blotches
uniform vec3 back_color : color = vec3(0.42, 0.36, 0.2);
uniform vec3 side_color : color = vec3(0.36, 0.5, 0.18);
uniform vec3 belly_color : color = vec3(0.86, 0.82, 0.6);
uniform vec3 mark_color : color = vec3(0.12, 0.1, 0.06);
uniform float scale_size = 90.0;
uniform float body_len = 0.26;
uniform float wave_freq = 18.0;
uniform float wave_amp = 0.012;
instance uniform float move = 0.0;
instance uniform float phase = 0.0;

void vertex(inout Vertex v) {
  // The wave runs along the body's length (model z, the snout toward -z), the same for every
  // vertex at one z, so legs and lids merged with the skin follow it. The head stays put, so the
  // eyes (drawn apart) stay on it.
  float along = v.position.z / body_len + 0.5;
  float grow = smoothstep(0.25, 0.55, along);
  v.position.x += sin(v.position.z * wave_freq - TIME * 6.0 + phase) * wave_amp * move * grow;
}

void fragment(inout Surface s) {
  float u = s.uv.x;
  float v = s.uv.y;
  // 1 on the back, 0 on the belly, in between on the flanks.
  float up = 0.5 + 0.5 * sin(u * 6.2831853);
  vec3 c = mix(belly_color, side_color, smoothstep(0.1, 0.45, up));
  c = mix(c, back_color, smoothstep(0.6, 0.85, up));
  float along = v * body_len * 40.0;
  if (pattern == 1) {
    // Dark blotches down the back, alternating from side to side.
    float w = sin(along * 1.3) * 0.06;
    float blotch = (1.0 - smoothstep(0.35, 0.55, abs(fract(along * 0.9) - 0.5) * 2.0)) *
                   smoothstep(0.75, 0.9, 0.5 + 0.5 * sin((u + w) * 6.2831853));
    c = mix(c, mark_color * 0.8 + back_color * 0.2, blotch * 0.85);
  } else {
    float spots = (1.0 - smoothstep(0.22, 0.36, length(fract(vec2(u * 18.0, along * 1.6)) - 0.5))) *
                  smoothstep(0.4, 0.7, up);
    c = mix(c, mark_color, spots * 0.75);
  }
  // Scales: a fine cell pattern that darkens the cell rims.
  vec2 cell = fract(vec2(u * scale_size * 0.25, v * scale_size * body_len * 2.0));
  float rim = smoothstep(0.32, 0.5, max(abs(cell.x - 0.5), abs(cell.y - 0.5)));
  c *= 1.0 - 0.18 * rim;
  s.albedo = c;
  s.roughness = 0.55 - 0.15 * up;
  s.specular = 0.45;
  s.clearcoat = 0.3;
  s.clearcoat_roughness = 0.2;
}
