// Larva, pupa and nymph skins on a tube (v from head 0 to tail 1, u round the section: back at
// 0.25, belly at 0.75). c1 the body, c2 the marks, c3 the accent; pattern 0 plain segments,
// 1 banded with dots, 2 spiny with orange spots, 3 dark plates with pale edges. Crawling sends a
// wave along the body while the creature moves.
uniform vec3 c1 : color = vec3(0.94, 0.9, 0.8);
uniform vec3 c2 : color = vec3(0.5, 0.45, 0.35);
uniform vec3 c3 : color = vec3(0.85, 0.8, 0.7);
uniform int pattern = 0;
uniform float segs = 12.0;
uniform float crawl = 0.0012;
uniform float rough = 0.6;
instance uniform float move = 0.0;
instance uniform float phase = 0.0;

void vertex(inout Vertex v) {
  float w = sin(v.uv.y * segs * 0.5 - TIME * 5.0 + phase);
  v.position.y += w * crawl * move * 0.6;
  v.position.z += w * crawl * move;
}

void fragment(inout Surface s) {
  float u = s.uv.x;
  float v = s.uv.y;
  float up = 0.5 + 0.5 * sin(u * 6.2831853);
  float ring = fract(v * segs);
  float groove = smoothstep(0.0, 0.12, ring) * smoothstep(1.0, 0.88, ring);
  vec3 c = c1;
  if (pattern == 1) {
    float band = step(0.55, ring) * step(ring, 0.8);
    c = mix(c1, c2, band * smoothstep(0.2, 0.5, up));
    float dots = (1.0 - smoothstep(0.08, 0.14, length(vec2(ring - 0.3, (up - 0.85) * 0.6)))) * step(0.5, up);
    c = mix(c, c3, dots);
  } else if (pattern == 2) {
    c = mix(c1, c2, 0.25 * (1.0 - up));
    float spot = (1.0 - smoothstep(0.12, 0.2, length(vec2(ring - 0.5, abs(u - 0.25) - 0.12)))) *
                 step(0.3, v) * step(v, 0.55);
    c = mix(c, c3, spot);
  } else if (pattern == 3) {
    c = mix(c1, c2, smoothstep(0.4, 0.8, up));
    c = mix(c, c3, (1.0 - smoothstep(0.0, 0.14, ring)) * step(0.4, up));
  } else {
    c = mix(c2, c1, 0.55 + 0.45 * groove);
    c = mix(c, c3, smoothstep(0.5, 0.0, up) * 0.5);
  }
  c *= 0.8 + 0.2 * groove;
  s.albedo = c;
  s.roughness = rough;
  s.specular = 0.4;
}
