// Wraps a canvas material. Its snippet defines vec4 material() (straight alpha) and may use:
//   v_local     position in the rectangle, (0,0) top-left to RECT_SIZE, unrotated
//   RECT_SIZE   the rectangle's size in canvas units (a material may declare its own
//               `uniform vec2 rect_size` parameter; the name is left free for that)
//   UV          v_local / RECT_SIZE
//   v_color     the draw colour (straight alpha)
//   TEXTURE     the draw's texture (white when none); image(UV) samples it premultiplied
//   shape_alpha coverage of the rounded shape (1 for plain rectangles)
//   box_color   the style box's own colour here (face and borders, straight alpha)
//   screen_px   the fragment's position in target pixels, top-left origin
//   backdrop(px, blur)  what lies behind, blurred by `blur`, premultiplied (needs the word
//               "backdrop" in the snippet: the canvas then copies the target first)
// The result is covered by the shape and the clip, and its alpha is multiplied by the draw
// colour's alpha, which carries the opacity of whatever is drawing (fades, dims).
#include "canvas_common.glsl"

uniform sampler2D u_backdrop0;
uniform sampler2D u_backdrop1;
uniform sampler2D u_backdrop2;
uniform sampler2D u_backdrop3;
uniform vec2 u_backdrop_size;  // pixels of level 0

#define TEXTURE u_tex0
#define RECT_SIZE (v_shape.xy * 2.0)
vec2 v_local;
vec2 UV;
vec2 screen_px;
float shape_alpha;
vec4 box_color;

vec4 image(vec2 uv) { return sample_image(0, uv); }

vec4 backdrop(vec2 px, float blur) {
  vec2 uv = vec2(px.x, u_target.y - px.y) / u_target;
  float lod = clamp(log2(1.0 + max(blur, 0.0)), 0.0, 3.0);
  vec4 l0 = texture(u_backdrop0, uv), l1 = texture(u_backdrop1, uv);
  vec4 l2 = texture(u_backdrop2, uv), l3 = texture(u_backdrop3, uv);
  if (lod < 1.0) return mix(l0, l1, lod);
  if (lod < 2.0) return mix(l1, l2, lod - 1.0);
  return mix(l2, l3, lod - 2.0);
}

vec4 material();

void main() {
  v_local = v_uv + v_shape.xy;
  UV = v_local / max(RECT_SIZE, vec2(1e-6));
  screen_px = vec2(gl_FragCoord.x, u_target.y - gl_FragCoord.y);
  float outer;
  vec4 pc = box_shade(outer);
  shape_alpha = outer;
  box_color = pc.a > 0.0 ? vec4(pc.rgb / pc.a, pc.a) : vec4(0.0);
  vec4 c = material();
  frag_color = premul(c) * (v_color.a * shape_alpha * clip_coverage());
}
