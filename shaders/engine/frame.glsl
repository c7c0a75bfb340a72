// Per-frame data shared by every material program (one uniform block, bound once per view).
layout(std140) uniform Frame {
  mat4 u_view;
  mat4 u_proj;
  mat4 u_view_proj;
  mat4 u_inv_view_proj;
  vec4 u_camera_pos;      // xyz; w: time in seconds
  vec4 u_dir_dir[2];      // unit vector towards the light
  vec4 u_dir_color[2];    // linear colour times energy; w: specular amount
  vec4 u_light_pos[8];    // xyz; w: range
  vec4 u_light_color[8];  // linear colour times energy; w: specular amount
  vec4 u_light_dir[8];    // spot axis (direction the light shines); w: cos of the cone, -2 for points
  vec4 u_light_att[8];    // x: falloff exponent, y: spot edge exponent
  vec4 u_counts;          // x: directional lights, y: local lights, z: shadows on, w: cascades
  mat4 u_shadow_mat[2];   // world to shadow atlas (xy in 0..1, z depth)
  vec4 u_shadow_params;   // x: blur radius in texels, y: opacity, z: 1 / atlas texel, w: first split
  vec4 u_shadow_params2;  // x: shadow distance, y: normal offset (world units), z: bias, w: atlas w/h
  vec4 u_shadow_params3;  // x: normal offset of the second cascade
  vec4 u_sh[9];           // ambient irradiance as 9 spherical-harmonic coefficients (energy applied)
  vec4 u_ambient;         // x: reflection energy, y: radiance mip count, z: radiance present
  vec4 u_fog_color;       // linear colour; a: amount
  vec4 u_fog_params;      // x: start, y: end, z: curve, w: on
  vec4 u_tone;            // x: curve (0 linear, 1 filmic, 2 AgX), y: exposure, z: white, w: fog the sky
  vec4 u_adjust;          // x: brightness, y: contrast, z: saturation, w: on
  vec4 u_view_size;       // w, h, 1/w, 1/h
};

#define TIME (u_camera_pos.w)
