// A die-cut sticker from a cut-out on a transparent ground: the cut-out, drawn a little
// smaller so that everything fits, on a white border that follows its outline at an even
// width, over a soft drop shadow a few pixels down and to the right. Transparent elsewhere.
// No parameters.

const float INSET = 0.84;      // the cut-out's share of the sticker's width
const float BORDER = 7.0;      // border width in sticker pixels
const float FEATHER = 1.2;     // the border's antialiased rim
const vec2 SHADOW_SHIFT = vec2(2.0, 4.0);
const float SHADOW_SOFT = 5.0;
const float SHADOW_ALPHA = 0.32;
const int DIRS = 16;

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

// The cut-out grown by `radius` pixels: the most opaque sample on rings around the point.
float grown(vec2 uv, float radius, vec2 px) {
  float a = cut_alpha(uv);
  for (int i = 0; i < DIRS; ++i) {
    float t = 6.2831853 * (float(i) + 0.5) / float(DIRS);
    vec2 d = vec2(cos(t), sin(t));
    a = max(a, cut_alpha(uv + d * radius * px));
    a = max(a, cut_alpha(uv + d * radius * 0.55 * px));
  }
  return a;
}

vec4 material() {
  vec2 px = 1.0 / max(RECT_SIZE, vec2(1.0));
  vec4 cut = cut_color(UV);
  float border = smoothstep(0.5 - FEATHER * 0.1, 0.5 + FEATHER * 0.1,
                            grown(UV, BORDER, px));
  // The shadow: the bordered shape moved and blurred.
  vec2 s = UV - SHADOW_SHIFT * px;
  float shade = grown(s, BORDER + SHADOW_SOFT, px) * 0.5 + grown(s, BORDER, px) * 0.5;
  shade *= SHADOW_ALPHA;
  // Cut-out over border over shadow, in premultiplied colour.
  vec3 under = vec3(1.0) * border;  // white border, black shadow adds no colour
  float under_a = border + (1.0 - border) * shade;
  vec3 rgb = cut.rgb + (1.0 - cut.a) * under;
  float a = cut.a + (1.0 - cut.a) * under_a;
  return a > 0.0 ? vec4(rgb / a, a) : vec4(0.0);
}
