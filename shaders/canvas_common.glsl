// Shared by the canvas's own fragment program and every canvas material.
precision highp float;

in vec2 v_uv;
in vec4 v_color;
in vec4 v_color2;
in vec4 v_shape;
in vec4 v_radii;
in vec4 v_borders;
in vec2 v_canvas;

uniform vec2 u_target;
uniform float u_scale;
// The draw call's textures by slot (images and glyph pages); the slot of a vertex is
// shape.w / 8. u_tex_premul[i] is 1 where slot i holds premultiplied colour.
uniform sampler2D u_tex0;
uniform sampler2D u_tex1;
uniform sampler2D u_tex2;
uniform sampler2D u_tex3;
uniform sampler2D u_tex4;
uniform sampler2D u_tex5;
uniform sampler2D u_tex6;
uniform sampler2D u_tex7;
uniform int u_tex_premul[8];
uniform int u_clip_mode;      // 0 none (scissor only), 1 rounded rectangle
uniform mat3 u_clip_xf;       // canvas units -> the clip's own frame
uniform vec4 u_clip_rect;     // centre, half size in the clip's frame
uniform vec4 u_clip_radii;

out vec4 frag_color;

// Signed distance to a rounded box centred at 0; r = top-left, top-right, bottom-right,
// bottom-left (y points down).
float sd_round_box(vec2 p, vec2 b, vec4 r) {
  float rad = p.x < 0.0 ? (p.y < 0.0 ? r.x : r.w) : (p.y < 0.0 ? r.y : r.z);
  vec2 q = abs(p) - b + rad;
  return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - rad;
}

// Size of one target pixel in the units of p.
float pixel_size_of(vec2 p) {
  return max(max(length(dFdx(p)), length(dFdy(p))), 1e-6);
}

vec4 premul(vec4 c) { return vec4(c.rgb * c.a, c.a); }

float clip_coverage() {
  if (u_clip_mode != 1) return 1.0;
  vec2 lp = (u_clip_xf * vec3(v_canvas, 1.0)).xy - u_clip_rect.xy;
  float d = sd_round_box(lp, u_clip_rect.zw, u_clip_radii);
  return clamp(0.5 - d / pixel_size_of(lp), 0.0, 1.0);
}

// The rounded box of this vertex: returns the premultiplied colour of face and borders and
// the coverage of the outer edge in `outer`.
vec4 box_shade(out float outer) {
  vec2 p = v_uv;
  vec2 b = v_shape.xy;
  int flags = int(v_shape.z + 0.5);
  float px = pixel_size_of(p);
  float d = sd_round_box(p, b, v_radii);
  outer = (flags & 1) != 0 ? clamp(0.5 - d / px, 0.0, 1.0) : (d <= 0.0 ? 1.0 : 0.0);
  vec4 fill = (flags & 4) != 0 ? premul(v_color) : vec4(0.0);
  vec4 bw = v_borders;
  if (max(max(bw.x, bw.y), max(bw.z, bw.w)) <= 0.0) return fill;
  vec4 border = premul(v_color2);
  vec2 c_in = vec2(bw.x - bw.z, bw.y - bw.w) * 0.5;
  vec2 b_in = b - vec2(bw.x + bw.z, bw.y + bw.w) * 0.5;
  vec4 r_in = max(v_radii - vec4(max(bw.x, bw.y), max(bw.z, bw.y), max(bw.z, bw.w), max(bw.x, bw.w)), 0.0);
  float di = (b_in.x <= 0.0 || b_in.y <= 0.0) ? 1e5 : sd_round_box(p - c_in, b_in, r_in);
  float inner = (flags & 1) != 0 ? clamp(0.5 - di / px, 0.0, 1.0) : (di <= 0.0 ? 1.0 : 0.0);
  if ((flags & 2) != 0) {
    // Blended border: fades from the border colour at the edge into the face.
    float f = clamp(-d / max(-d + di, 1e-4), 0.0, 1.0);
    inner = max(inner, f);
  }
  return mix(border, fill, inner);
}

float erf_approx(float x) {
  float s = sign(x), a = abs(x);
  float t = 1.0 + (0.278393 + (0.230389 + 0.078108 * (a * a)) * a) * a;
  t *= t;
  return s - s / (t * t);
}

// Soft shadow of the rounded box: a Gaussian of the distance, shadow size ~ two sigmas.
float shadow_shade() {
  float d = sd_round_box(v_uv, v_shape.xy, v_radii);
  float sigma = max(v_shape.z * 0.5, 1e-3);
  return clamp(0.5 - 0.5 * erf_approx(d / (sigma * 1.41421356)), 0.0, 1.0);
}

// Samplers cannot be indexed by a varying in GLSL ES 3.00; the slot is the same over a whole
// primitive, so this branch never diverges within a pixel quad.
vec4 texel(int slot, vec2 uv) {
  if (slot < 4) {
    if (slot < 2) return slot == 0 ? texture(u_tex0, uv) : texture(u_tex1, uv);
    return slot == 2 ? texture(u_tex2, uv) : texture(u_tex3, uv);
  }
  if (slot < 6) return slot == 4 ? texture(u_tex4, uv) : texture(u_tex5, uv);
  return slot == 6 ? texture(u_tex6, uv) : texture(u_tex7, uv);
}

// A picture's colour, premultiplied.
vec4 sample_image(int slot, vec2 uv) {
  vec4 t = texel(slot, uv);
  return u_tex_premul[slot] == 1 ? t : premul(t);
}
