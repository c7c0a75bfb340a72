// One pass of the frosted-glass blur: a 9-tap Gaussian along `u_dir` (in source texels),
// sampling between texels so that bilinear filtering does half the work.
precision highp float;
uniform sampler2D u_src;
uniform vec2 u_texel;  // 1 / source size
uniform vec2 u_dir;    // (1,0) or (0,1)
in vec2 v_uv;
out vec4 frag_color;
void main() {
  vec2 d = u_dir * u_texel;
  vec4 c = texture(u_src, v_uv) * 0.2270270270;
  c += (texture(u_src, v_uv + d * 1.3846153846) + texture(u_src, v_uv - d * 1.3846153846)) * 0.3162162162;
  c += (texture(u_src, v_uv + d * 3.2307692308) + texture(u_src, v_uv - d * 3.2307692308)) * 0.0702702703;
  frag_color = c;
}
