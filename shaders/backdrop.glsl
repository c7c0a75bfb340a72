// The painted forest panel that hangs in front of a terrarium's back glass: a soft sky, misty
// hills, two rows of trees and ferns along the bottom, all drawn from the panel's coordinates.

float bd_hash(float n) { return fract(sin(n * 127.1) * 43758.5453); }

// A wavy skyline: height of a layer at x, between lo and lo + amp.
float bd_ridge(float x, float lo, float amp, float seed) {
  float h = 0.5 + 0.30 * sin(x * 6.3 + seed) + 0.15 * sin(x * 15.7 + seed * 2.1) +
            0.05 * sin(x * 41.0 + seed * 3.7);
  return lo + amp * h;
}

// A row of rounded tree crowns on trunks; 1 inside a tree, 0 outside, soft at the edge.
float bd_trees(vec2 p, float count, float base, float size, float seed) {
  float cell = floor(p.x * count);
  float fx = fract(p.x * count) - 0.5;
  float r = bd_hash(cell + seed);
  float h = base + size * (0.6 + 0.6 * r);
  float crown_y = h - size * 0.35;
  vec2 d = vec2(fx / (0.55 + 0.3 * r), (p.y - crown_y) / (size * 0.55));
  float crown = 1.0 - smoothstep(0.85, 1.0, length(d));
  float trunk = (1.0 - smoothstep(0.06, 0.09, abs(fx))) * step(p.y, crown_y) * step(base - 0.2, p.y);
  return max(crown, trunk);
}

void fragment(inout Surface s) {
  vec2 p = vec2(s.uv.x, 1.0 - s.uv.y);  // y up the panel
  vec3 sky = mix(vec3(0.93, 0.88, 0.70), vec3(0.55, 0.74, 0.80), smoothstep(0.25, 1.0, p.y));
  vec3 col = sky;
  // Misty far hills, then nearer ones.
  float far_h = bd_ridge(p.x, 0.42, 0.16, 1.3);
  col = mix(col, vec3(0.58, 0.70, 0.62), smoothstep(far_h + 0.005, far_h - 0.005, p.y) * 0.85);
  float near_h = bd_ridge(p.x + 0.37, 0.30, 0.14, 4.2);
  col = mix(col, vec3(0.40, 0.56, 0.40), smoothstep(near_h + 0.005, near_h - 0.005, p.y));
  // Two rows of trees, the back row paler.
  col = mix(col, vec3(0.30, 0.47, 0.31), bd_trees(p + vec2(0.03, 0.0), 7.0, 0.38, 0.34, 3.0) * 0.9);
  col = mix(col, vec3(0.17, 0.33, 0.18), bd_trees(p, 4.0, 0.22, 0.52, 11.0));
  // Ferns and grass along the bottom.
  float fern = 0.12 + 0.06 * abs(sin(p.x * 38.0)) + 0.03 * sin(p.x * 91.0);
  col = mix(col, vec3(0.22, 0.42, 0.16), smoothstep(fern + 0.01, fern - 0.01, p.y));
  // A painted look: soft, slanted brush strokes.
  float stroke = sin((p.x * 0.8 + p.y) * 140.0 + sin(p.x * 23.0) * 2.0);
  col *= 0.975 + 0.025 * stroke;
  vec3 lin = pow(col, vec3(2.2));
  s.albedo = lin;
  s.roughness = 0.9;
  s.specular = 0.1;
  // Lit from within a little, as a painted panel in a bright room reads.
  s.emission = lin * 0.35;
}
