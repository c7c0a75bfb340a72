// Letter paper: the style box's warm face with soft clouding and fine fibres that `seed`
// varies from sheet to sheet, edges a shade darker, faint blue ruled lines from `line_y0`
// every `line_h` down to `line_end` (none while line_h is 0), and two soft fold creases
// across the sheet (folds 1; 0 leaves them out). rect_size is the sheet's size in canvas
// units. The program keeps no value between papers: each paper sets all six.
uniform float seed;
uniform vec2 rect_size;
uniform float line_h;
uniform float line_y0;
uniform float line_end;
uniform float folds;

float paper_hash(vec2 p) {
  return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float paper_noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  float a = paper_hash(i), b = paper_hash(i + vec2(1.0, 0.0));
  float c = paper_hash(i + vec2(0.0, 1.0)), d = paper_hash(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

vec4 material() {
  vec2 size = max(rect_size, vec2(1.0));
  vec2 p = v_local;
  vec2 off = vec2(seed * 37.0, seed * 19.0);
  vec3 col = box_color.a > 0.0 ? box_color.rgb : vec3(0.95, 0.92, 0.84);

  // Clouding and fibres.
  float cloud = paper_noise(p * 0.018 + off) * 0.6 + paper_noise(p * 0.05 + off * 1.7) * 0.4;
  col *= 0.965 + 0.05 * cloud;
  float fibre = paper_noise(vec2(p.x * 0.9, p.y * 0.07) + off * 2.3);
  col -= vec3(0.018, 0.02, 0.024) * smoothstep(0.72, 1.0, fibre);
  col += (paper_hash(floor(p * 1.5) + off) - 0.5) * 0.012;

  // Edges a shade darker, as handled paper is.
  vec2 uv = p / size;
  float edge = min(min(uv.x, 1.0 - uv.x) * size.x, min(uv.y, 1.0 - uv.y) * size.y);
  col *= mix(0.94, 1.0, smoothstep(0.0, 26.0, edge));

  // Ruled lines.
  if (line_h > 0.5 && p.y >= line_y0 - 1.5 && p.y <= line_end) {
    float d = mod(p.y - line_y0 + 0.5 * line_h, line_h) - 0.5 * line_h;
    float a = 1.0 - smoothstep(0.35, 1.2, abs(d));
    float fade = smoothstep(8.0, 30.0, p.x) * smoothstep(8.0, 30.0, size.x - p.x);
    col = mix(col, vec3(0.52, 0.62, 0.78), a * 0.5 * fade);
  }

  // Two fold creases, a third and two thirds down: a shadowed side above a lit one.
  if (folds > 0.5) {
    for (int k = 1; k <= 2; ++k) {
      float y = size.y * float(k) / 3.0 + (paper_noise(vec2(p.x * 0.01, float(k)) + off) - 0.5) * 3.0;
      float d = p.y - y;
      col *= 1.0 - 0.05 * exp(-d * d / 6.0) * step(d, 0.0);
      col += 0.025 * exp(-d * d / 10.0) * step(0.0, d);
    }
  }
  return vec4(clamp(col, 0.0, 1.0), 1.0);
}
