// The field journal's silhouette of a species not found yet: the sticker's opaque part as
// one flat ink tone, its soft edge kept. Parameter: tone (RGBA; alpha = how dark the ink).
uniform vec4 tone;

vec4 material() {
  vec4 c = image(UV);
  return vec4(tone.rgb, tone.a * c.a);
}
