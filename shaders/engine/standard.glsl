// The standard material: colour and texture, roughness, metallic, specular, normal map,
// clearcoat, rim, emission, back-lighting, vertex colour, UV scale and triplanar mapping.
// The renderer compiles a lean variant of it for materials without textures or vertex colour
// (STD_NO_TEXTURES, STD_NO_VERTEX_COLOR): on a software GPU both sides of a branch cost.
uniform vec4 albedo_color;                 // linear rgb, alpha
uniform sampler2D albedo_texture;
uniform sampler2D normal_texture;
uniform vec4 mat_pbr;                      // roughness, metallic, specular, normal strength
uniform vec4 mat_coat;                     // clearcoat, clearcoat roughness, rim, rim tint
uniform vec4 mat_emission;                 // linear rgb times energy
uniform vec4 mat_backlight;                // linear rgb
uniform vec4 mat_uv;                       // scale xy, offset xy
uniform vec4 mat_flags;                    // x: vertex colour, y: triplanar (0, 1 object, 2 world), z: sharpness
uniform vec4 mat_tex;                      // x: albedo texture, y: normal texture, z: triplanar scale
uniform vec4 mat_uv_scale3;                // triplanar scale xyz

vec4 srgb_texel(vec4 t) { return vec4(pow(t.rgb, vec3(2.2)), t.a); }

vec4 triplanar_sample(sampler2D tex, vec3 p, vec3 n, float sharp) {
  vec3 w = pow(abs(n), vec3(sharp));
  w /= max(w.x + w.y + w.z, 1e-5);
  vec4 x = texture(tex, p.zy);
  vec4 y = texture(tex, p.xz);
  vec4 z = texture(tex, p.xy);
  return x * w.x + y * w.y + z * w.z;
}

void fragment(inout Surface s) {
  vec4 base = albedo_color * v_inst_albedo;
#ifndef STD_NO_TEXTURES
  bool tri = mat_flags.y > 0.5;
  vec3 tp = vec3(0.0);
  vec3 tn = vec3(0.0);
  if (tri) {
    tp = (mat_flags.y > 1.5 ? s.world_position : s.model_position) * mat_uv_scale3.xyz + vec3(mat_uv.zw, 0.0);
    tn = mat_flags.y > 1.5 ? s.world_normal : s.model_normal;
  }
  vec2 uv = s.uv * mat_uv.xy + mat_uv.zw;
  if (mat_tex.x > 0.5) {
    vec4 t = tri ? triplanar_sample(albedo_texture, tp, tn, mat_flags.z) : texture(albedo_texture, uv);
    base *= srgb_texel(t);
  }
#endif
#ifndef STD_NO_VERTEX_COLOR
  if (mat_flags.x > 0.5) base *= vec4(pow(s.color.rgb, vec3(2.2)), s.color.a);
#endif
  s.albedo = base.rgb;
  s.alpha = base.a;
  s.roughness = mat_pbr.x;
  s.metallic = mat_pbr.y;
  s.specular = mat_pbr.z;
#ifndef STD_NO_TEXTURES
  if (mat_tex.y > 0.5) {
    vec3 nt = (tri ? triplanar_sample(normal_texture, tp, tn, mat_flags.z) : texture(normal_texture, uv)).xyz * 2.0 - 1.0;
    apply_normal_map(s, nt, mat_pbr.w);
  }
#endif
  s.clearcoat = mat_coat.x;
  s.clearcoat_roughness = mat_coat.y;
  s.rim = mat_coat.z;
  s.rim_tint = mat_coat.w;
  s.emission = mat_emission.rgb;
  s.backlight = mat_backlight.rgb;
}
