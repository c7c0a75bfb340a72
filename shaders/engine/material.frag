// Fragment stage of every 3D material: the program's `void fragment(inout Surface s)` sets the
// surface; lighting, shadows, fog and tone mapping follow here.
precision highp float;
precision highp int;

#include "frame.glsl"
#include "tonemap.glsl"
#include "lighting.glsl"

in vec3 v_world_pos;
in vec3 v_world_normal;
in vec4 v_world_tangent;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_custom;
in vec3 v_model_pos;
in vec3 v_model_normal;
flat in vec4 v_inst_albedo;  // albedo factor of the object (white unless instanced by colour)
flat in vec4 v_inst_params0;
flat in vec4 v_inst_params1;

uniform float u_alpha_scissor;

layout(location = 0) out vec4 o_color;

// Bends the shading normal by a tangent-space normal (x right, y up in the texture, z out).
void apply_normal_map(inout Surface s, vec3 tn, float strength) {
  vec3 n = s.world_normal;
  vec3 t = normalize(s.world_tangent.xyz - n * dot(n, s.world_tangent.xyz));
  vec3 b = cross(n, t) * s.world_tangent.w;
  tn.xy *= strength;
  s.normal = normalize(mat3(t, b, n) * tn);
}

//@PROGRAM

void main() {
#ifdef HAS_INSTANCE_PARAMS
  load_instance_params(v_inst_params0, v_inst_params1);
#endif
  Surface s;
  s.world_position = v_world_pos;
  vec3 n = normalize(v_world_normal);
  s.front_facing = gl_FrontFacing;
  if (!gl_FrontFacing) n = -n;
  s.world_normal = n;
  s.world_tangent = v_world_tangent;
  s.model_position = v_model_pos;
  s.model_normal = v_model_normal;
  s.view_dir = normalize(u_camera_pos.xyz - v_world_pos);
  s.uv = v_uv;
  s.color = v_color;
  s.custom = v_custom;
  s.albedo = vec3(1.0);
  s.alpha = 1.0;
  s.normal = n;
  s.roughness = 1.0;
  s.metallic = 0.0;
  s.specular = 0.5;
  s.emission = vec3(0.0);
  s.clearcoat = 0.0;
  s.clearcoat_roughness = 0.5;
  s.rim = 0.0;
  s.rim_tint = 0.5;
  s.backlight = vec3(0.0);
  s.ao = 1.0;
#ifdef UNSHADED
  s.unshaded = true;
#else
  s.unshaded = false;
#endif
#ifdef HAS_FRAGMENT
  fragment(s);
#endif
#ifdef ALPHA_SCISSOR
  if (s.alpha < u_alpha_scissor) discard;
  s.alpha = 1.0;
#endif
#ifdef DEPTH_PASS
  o_color = vec4(0.0);
#else
  vec3 cam_fwd = -vec3(u_view[0][2], u_view[1][2], u_view[2][2]);
  float view_depth = dot(v_world_pos - u_camera_pos.xyz, cam_fwd);
  vec3 c = shade_surface(s, view_depth);
#ifndef NO_FOG
  c = mix(c, u_fog_color.rgb, fog_factor(length(v_world_pos - u_camera_pos.xyz)));
#endif
  vec3 d = to_display(c);
#ifdef BLEND
  float a = clamp(s.alpha, 0.0, 1.0);
  o_color = vec4(d * a, a);  // premultiplied
#else
  o_color = vec4(d, 1.0);
#endif
#endif
}
