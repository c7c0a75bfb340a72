// The hand net's mesh bag: u × 30 counts cells around the rim, v counts them down the bag, so a
// thin grid of cord is drawn and the holes between are cut out.
#pragma render cull_disabled
#pragma render scissor
uniform vec3 cord_color : color = vec3(0.93, 0.92, 0.86);
uniform float cells = 30.0;
uniform float cord = 0.16;

void fragment(inout Surface s) {
  vec2 g = fract(vec2(s.uv.x * cells, s.uv.y));
  vec2 e = min(g, 1.0 - g);
  float line = 1.0 - smoothstep(cord * 0.5, cord, min(e.x, e.y));
  s.alpha = line;
  s.albedo = cord_color;
  s.roughness = 0.9;
  s.backlight = cord_color * 0.3;
}
