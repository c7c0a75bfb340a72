// Lighting shared by every lit material: one or two directional lights (the first may cast
// shadows from the shadow atlas), up to eight point and spot lights, ambient light from spherical
// harmonics and reflections from a radiance panorama.

#define PI 3.14159265
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 8
#endif
// A program may leave out the lighting terms its surfaces never use (NO_BACKLIGHT, NO_RIM,
// NO_CLEARCOAT): on a software GPU both sides of a branch cost.

uniform highp sampler2DShadow u_shadow_map;
uniform sampler2D u_radiance;  // equirectangular, mipmapped

struct Surface {
  // inputs, filled in before fragment() runs
  vec3 world_position;
  vec3 world_normal;     // geometric normal, facing the viewer on double-sided faces
  vec4 world_tangent;
  vec3 model_position;
  vec3 model_normal;
  vec3 view_dir;         // unit vector from the surface towards the camera
  vec2 uv;
  vec4 color;            // vertex colour times instance colour
  vec4 custom;           // instance custom data
  bool front_facing;
  // outputs
  vec3 albedo;           // linear
  float alpha;
  vec3 normal;           // world space shading normal
  float roughness;
  float metallic;
  float specular;
  vec3 emission;         // linear, energy included
  float clearcoat;
  float clearcoat_roughness;
  float rim;
  float rim_tint;
  vec3 backlight;
  float ao;
  bool unshaded;
};

vec3 sh_irradiance(vec3 n) {
  // Coefficients are stored pre-convolved with the cosine lobe and divided by pi.
  vec3 r = u_sh[0].rgb;
  r += u_sh[1].rgb * n.y + u_sh[2].rgb * n.z + u_sh[3].rgb * n.x;
  r += u_sh[4].rgb * (n.x * n.y) + u_sh[5].rgb * (n.y * n.z) + u_sh[6].rgb * (3.0 * n.z * n.z - 1.0);
  r += u_sh[7].rgb * (n.x * n.z) + u_sh[8].rgb * (n.x * n.x - n.y * n.y);
  return max(r, vec3(0.0));
}

vec2 dir_to_equirect(vec3 d) {
  float u = atan(d.x, -d.z) / (2.0 * PI) + 0.5;
  float v = acos(clamp(d.y, -1.0, 1.0)) / PI;
  return vec2(u, v);
}

vec3 radiance(vec3 dir, float roughness) {
  if (u_ambient.z < 0.5) return vec3(0.0);
  float lod = roughness * (u_ambient.y - 1.0);
  return textureLod(u_radiance, dir_to_equirect(dir), lod).rgb;
}

float d_ggx(float noh, float a) {
  float a2 = a * a;
  float f = (noh * a2 - noh) * noh + 1.0;
  return a2 / (PI * f * f + 1e-7);
}

float v_smith(float nol, float nov, float a) {
  return 0.5 / max(mix(2.0 * nol * nov, nol + nov, a), 1e-5);
}

vec3 f_schlick(vec3 f0, float voh) {
  float f = pow(1.0 - voh, 5.0);
  return f0 + (1.0 - f0) * f;
}

// Split-sum environment term, a fitted curve good enough for phones.
vec3 env_brdf(vec3 f0, float roughness, float nov) {
  const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
  const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
  vec4 r = roughness * c0 + c1;
  float a004 = min(r.x * r.x, exp2(-9.28 * nov)) * r.x + r.y;
  vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
  return f0 * ab.x + ab.y;
}

float shadow_at(vec3 world_pos, vec3 normal, float view_depth) {
#ifdef NO_SHADOWS
  // A material that receives no shadows: the sun always reaches it.
  return 1.0;
#else
  if (u_counts.z < 0.5) return 1.0;
  if (view_depth > u_shadow_params2.x) return 1.0;
  int cascade = (u_counts.w > 1.5 && view_depth > u_shadow_params.w) ? 1 : 0;
  vec3 p = world_pos + normal * (cascade == 1 ? u_shadow_params3.x : u_shadow_params2.y);
  vec4 sc = u_shadow_mat[cascade] * vec4(p, 1.0);
  vec3 s = sc.xyz / sc.w;
  s.z -= u_shadow_params2.z;
  float texel = u_shadow_params.z;
  vec2 radius = vec2(1.0, u_shadow_params2.w) * (u_shadow_params.x * texel);
  // The atlas compares in hardware: each tap is a bilinear 2x2 comparison. One tap at the
  // centre, four on a rotated square or eight on a rotated disc (SHADOW_TAPS, by the view's
  // quality).
  float lit;
#if SHADOW_TAPS == 1
  lit = texture(u_shadow_map, s);
#elif SHADOW_TAPS == 4
  const vec2 quad[4] = vec2[4](vec2(-0.383, -0.924), vec2(0.924, -0.383), vec2(0.383, 0.924),
                               vec2(-0.924, 0.383));
  lit = 0.0;
  for (int i = 0; i < 4; ++i) lit += texture(u_shadow_map, vec3(s.xy + quad[i] * (radius * 0.7), s.z));
  lit *= 0.25;
#else
  const vec2 disc[8] = vec2[8](vec2(-0.613, 0.617), vec2(0.170, -0.040), vec2(-0.299, -0.792),
                               vec2(0.645, 0.493), vec2(-0.651, -0.081), vec2(0.421, -0.689),
                               vec2(0.027, 0.967), vec2(0.962, -0.213));
  lit = 0.0;
  for (int i = 0; i < 8; ++i) lit += texture(u_shadow_map, vec3(s.xy + disc[i] * radius, s.z));
  lit *= 0.125;
#endif
  // Fade out over the last tenth of the shadow distance.
  float fade = clamp((u_shadow_params2.x - view_depth) / (0.1 * u_shadow_params2.x), 0.0, 1.0);
  return mix(1.0, mix(1.0, lit, u_shadow_params.y), fade);
#endif
}

// Light from one light arriving from direction l with radiance c (colour times energy).
void add_light(Surface s, vec3 l, vec3 c, float spec_amount, float shadow, vec3 f0, vec3 diffuse_color,
               inout vec3 diffuse, inout vec3 specular) {
  vec3 n = s.normal;
  vec3 v = s.view_dir;
  float nol_raw = dot(n, l);
  float nol = max(nol_raw, 0.0);
  float nov = max(dot(n, v), 1e-4);
  vec3 h = normalize(l + v);
  float noh = max(dot(n, h), 0.0);
  float voh = max(dot(v, h), 0.0);
  vec3 lc = c * shadow;
  diffuse += diffuse_color * nol * lc;
#ifndef NO_BACKLIGHT
  if (s.backlight != vec3(0.0)) diffuse += s.backlight * max(-nol_raw, 0.0) * lc;
#endif
#ifndef NO_RIM
  if (s.rim > 0.0) {
    float rim = pow(1.0 - nov, mix(2.0, 6.0, 1.0 - s.roughness)) * s.rim;
    diffuse += rim * mix(vec3(1.0), s.albedo, s.rim_tint) * lc * clamp(nol_raw + 0.4, 0.0, 1.0);
  }
#endif
  float a = max(s.roughness * s.roughness, 0.002);
  vec3 f = f_schlick(f0, voh);
  vec3 spec_term = d_ggx(noh, a) * v_smith(nol, nov, a) * f;
#ifndef NO_CLEARCOAT
  if (s.clearcoat > 0.0) {
    float ca = max(s.clearcoat_roughness * s.clearcoat_roughness, 0.002);
    float fc = 0.04 + 0.96 * pow(1.0 - voh, 5.0);
    spec_term = spec_term * (1.0 - fc * s.clearcoat) + d_ggx(noh, ca) * v_smith(nol, nov, ca) * fc * s.clearcoat * 0.25;
  }
#endif
  specular += PI * spec_term * nol * lc * spec_amount;
}

// The lit colour of a surface (linear, before fog and tone mapping).
vec3 shade_surface(Surface s, float view_depth) {
  if (s.unshaded) return s.albedo + s.emission;
  vec3 diffuse_color = s.albedo * (1.0 - s.metallic);
  vec3 f0 = mix(vec3(0.16 * s.specular * s.specular), s.albedo, s.metallic);
  vec3 diffuse = vec3(0.0);
  vec3 specular = vec3(0.0);
  int dirs = int(u_counts.x);
  for (int i = 0; i < 2; ++i) {
    if (i >= dirs) break;
    float sh = (i == 0) ? shadow_at(s.world_position, s.world_normal, view_depth) : 1.0;
    add_light(s, u_dir_dir[i].xyz, u_dir_color[i].rgb, u_dir_color[i].w, sh, f0, diffuse_color, diffuse, specular);
  }
  int locals = int(u_counts.y);
  for (int i = 0; i < 8; ++i) {
    if (i >= locals) break;
    vec3 d = u_light_pos[i].xyz - s.world_position;
    float dist = length(d);
    float range = u_light_pos[i].w;
    if (dist >= range) continue;
    vec3 l = d / max(dist, 1e-4);
    float x = dist / range;
    // Inverse-power falloff (exponent = attenuation) windowed to reach zero at the range.
    float w = max(1.0 - x * x * x * x, 0.0);
    float att = w * w * pow(max(dist, 1e-3), -u_light_att[i].x);
    if (u_light_dir[i].w > -1.5) {
      float cos_a = dot(-l, u_light_dir[i].xyz);
      float edge = u_light_dir[i].w;
      float t = clamp((cos_a - edge) / max(1.0 - edge, 1e-4), 0.0, 1.0);
      att *= pow(t, max(u_light_att[i].y, 0.05));
      if (cos_a <= edge) continue;
    }
    add_light(s, l, u_light_color[i].rgb * att, u_light_color[i].w, 1.0, f0, diffuse_color, diffuse, specular);
  }
  // Ambient light and reflections.
  float nov = max(dot(s.normal, s.view_dir), 1e-4);
  vec3 irr = sh_irradiance(s.normal);
  diffuse += diffuse_color * irr * s.ao;
  vec3 r = reflect(-s.view_dir, s.normal);
  vec3 env = radiance(r, s.roughness) * u_ambient.x;
  specular += env * env_brdf(f0, s.roughness, nov) * s.ao;
#ifndef NO_CLEARCOAT
  if (s.clearcoat > 0.0) {
    float fc = 0.04 + 0.96 * pow(1.0 - nov, 5.0);
    specular += radiance(r, s.clearcoat_roughness) * u_ambient.x * fc * s.clearcoat * 0.25;
  }
#endif
  return diffuse + specular + s.emission;
}
