// The procedural sky, also evaluated on the CPU (renderer_sky.cpp) for ambient light and
// reflections; keep the two in step.
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_ground_horizon;
uniform vec3 u_ground_bottom;
uniform vec4 u_sky_curves;  // x: sky curve, y: ground curve
uniform vec3 u_sun_dir;     // towards the sun
uniform vec3 u_sun_color;   // linear, energy applied
uniform vec4 u_sun_shape;   // x: cos of the disc radius, y: cos of the glow radius, z: disc on

vec3 sky_color(vec3 dir, bool with_sun) {
  float y = dir.y;
  vec3 c;
  if (y >= 0.0) {
    float f = 1.0 - pow(1.0 - y, 1.0 / max(u_sky_curves.x, 0.001));
    c = mix(u_sky_horizon, u_sky_top, clamp(f, 0.0, 1.0));
  } else {
    float f = 1.0 - pow(1.0 + y, 1.0 / max(u_sky_curves.y, 0.001));
    c = mix(u_ground_horizon, u_ground_bottom, clamp(f, 0.0, 1.0));
  }
  if (with_sun && u_sun_shape.z > 0.5) {
    float cs = dot(dir, u_sun_dir);
    if (cs > u_sun_shape.x) {
      c = u_sun_color;
    } else if (cs > u_sun_shape.y) {
      float t = (cs - u_sun_shape.y) / max(u_sun_shape.x - u_sun_shape.y, 1e-5);
      c = mix(c, u_sun_color, t * t * t * 0.35);
    }
  }
  return c;
}
