// A die-cut sticker from a cut-out on a transparent ground: the cut-out, drawn a little
// smaller so that everything fits, on a white border that follows its outline at an even
// width, over a soft drop shadow a few pixels down and to the right. Transparent elsewhere.
// No parameters.

const float INSET = 0.84;      // the cut-out's share of the sticker's width
const float BORDER = 6.5;      // border width in sticker pixels
const vec2 SHADOW_SHIFT = vec2(2.0, 3.5);
const float SHADOW_SOFT = 6.0;
const float SHADOW_ALPHA = 0.34;
const float CUT_LEVEL = 0.25;  // alpha of the outline: translucent wings are cut out too

// Alpha of the cut-out at a point of the sticker (uv 0..1, y down).
float cut_alpha(vec2 uv) {
  vec2 p = (uv - 0.5) / INSET + 0.5;
  if (p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 0.0;
  return image(p).a;
}

vec4 cut_color(vec2 uv) {
  vec2 p = (uv - 0.5) / INSET + 0.5;
  if (p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return vec4(0.0);
  return image(p);  // premultiplied
}

// Distance in pixels from a point to the cut-out's outline (alpha CUT_LEVEL), searched along `dirs`
// rays in steps of `stride` pixels and refined between the last two samples; 1e4 when the
// outline is farther than the search reaches.
float outline_distance(vec2 uv, vec2 px, const int dirs, float stride, const int steps) {
  float a0 = cut_alpha(uv);
  if (a0 >= CUT_LEVEL) return 0.0;
  float best = 1e4;
  for (int i = 0; i < 32; ++i) {
    if (i >= dirs) break;
    float t = 6.2831853 * (float(i) + 0.5) / float(dirs);
    vec2 d = vec2(cos(t), sin(t)) * px;
    float prev = a0;
    for (int k = 1; k <= 16; ++k) {
      if (k > steps) break;
      float r = stride * float(k);
      if (r - stride >= best) break;
      float a = cut_alpha(uv + d * r);
      if (a >= CUT_LEVEL) {
        float f = clamp((CUT_LEVEL - prev) / max(a - prev, 1e-3), 0.0, 1.0);
        best = min(best, r - stride + f * stride);
        break;
      }
      prev = a;
    }
  }
  return best;
}

vec4 material() {
  vec2 px = 1.0 / max(RECT_SIZE, vec2(1.0));
  vec4 cut = cut_color(UV);
  float d = outline_distance(UV, px, 16, 1.0, 8);
  float border = clamp(BORDER + 0.5 - d, 0.0, 1.0);
  float ds = outline_distance(UV - SHADOW_SHIFT * px, px, 12, 2.5, 6);
  float shade = SHADOW_ALPHA * (1.0 - smoothstep(BORDER - 1.0, BORDER + SHADOW_SOFT, ds));
  // Cut-out over border over shadow, in premultiplied colour (the shadow is black).
  float under_a = border + (1.0 - border) * shade;
  vec3 rgb = cut.rgb + (1.0 - cut.a) * vec3(border);
  float a = cut.a + (1.0 - cut.a) * under_a;
  return a > 0.0 ? vec4(rgb / a, a) : vec4(0.0);
}
