/*
 * Turns an environment's settings into linear sky colours and ambient light data on the CPU. A sky
 * function gives the colour of one direction; the radiance builder samples it, or takes a flat
 * colour or a panorama, as an equirectangular picture and halves that down to one texel. The
 * spherical harmonics step then sums such a picture over the sphere. Sampling and summing share
 * one mapping from texel to direction, so a change to it affects both. Nothing is kept between
 * calls.
 */
#include "engine/render/renderer_sky.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/material.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

// The picture's centre (0.5, 0.5) gives phi 0 and theta pi/2, so it looks along -z; u = 0.75 looks
// along +x, and v = 0 is straight up.
glm::vec3 equirect_dir(float u, float v) {
  // Inverse of dir_to_equirect in lighting.glsl: u = atan(x, -z) / 2pi + 0.5, v = acos(y) / pi.
  float phi = (u - 0.5f) * 2.0f * kPi;
  float theta = v * kPi;
  float s = std::sin(theta);
  return {s * std::sin(phi), std::cos(theta), -s * std::cos(phi)};
}

// Averages 2x2 blocks, with no side going below 1. An odd size drops its last column or row: width
// 5 becomes 2, and column 4 is never read.
ImageF downsample(const ImageF& src) {
  ImageF out;
  out.width = std::max(1, src.width / 2);
  out.height = std::max(1, src.height / 2);
  out.rgb.assign(size_t(out.width) * size_t(out.height) * 3, 0.0f);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 3; ++c) {
        float acc = 0.0f;
        int n = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            // The clamp matters once a side is 1: a 2x1 picture reads its single row twice, which
            // leaves the average unchanged.
            int sx = std::min(src.width - 1, x * 2 + dx), sy = std::min(src.height - 1, y * 2 + dy);
            acc += src.rgb[(size_t(sy) * size_t(src.width) + size_t(sx)) * 3 + size_t(c)];
            ++n;
          }
        out.rgb[(size_t(y) * size_t(out.width) + size_t(x)) * 3 + size_t(c)] = acc / float(n);
      }
  return out;
}

// Box-shrinks any panorama to at most w x h.
ImageF shrink_to(const ImageF& src, int w, int h) {
  // Both sides halve together until each is below twice its limit. With limits 128x64, a 4096x2048
  // picture takes five halvings to 128x64, while 255x127 stays as it is.
  ImageF cur = src;
  while (cur.width > w * 2 - 1 || cur.height > h * 2 - 1) cur = downsample(cur);
  return cur;
}

}  // namespace

SkyParams make_sky_params(const Environment& env, const DirectionalLight* sun) {
  SkyParams p;
  const ProceduralSky& s = env.sky;
  float e = s.energy * env.background_energy;
  p.top = srgb_to_linear(s.top_color) * e;
  p.horizon = srgb_to_linear(s.horizon_color) * e;
  p.ground_horizon = srgb_to_linear(s.ground_horizon_color) * e;
  p.ground_bottom = srgb_to_linear(s.ground_bottom_color) * e;
  p.curve = s.curve;
  p.ground_curve = s.ground_curve;
  if (sun && s.sun_disc) {
    p.sun = true;
    p.sun_dir = -sun->direction();
    // Scaled by the light's own energy, not by the sky's factor e.
    p.sun_color = srgb_to_linear(sun->color) * sun->energy * 4.0f;
    // The product is a diameter in degrees, so half of it is the radius; the floor keeps a tiny
    // disc at 0.025 degrees or more.
    float disc = std::max(0.05f, sun->angular_size * s.sun_size) * 0.5f;
    p.sun_cos_disc = std::cos(glm::radians(disc));
    // The glow reaches at least 0.1 degrees past the disc. Cosines shrink as angles grow, so
    // sun_cos_glow stays below sun_cos_disc, the order sky_color tests them in.
    p.sun_cos_glow = std::cos(glm::radians(std::max(disc + 0.1f, s.sun_angle_max)));
  }
  return p;
}

// dir must have unit length: its dot product is compared with cosines, and a y beyond 1 or -1
// would give pow a negative base.
glm::vec3 sky_color(const SkyParams& p, const glm::vec3& dir, bool with_sun) {
  float y = dir.y;
  glm::vec3 c;
  if (y >= 0.0f) {
    // A small curve packs the gradient near the horizon: with 0.15 the exponent is about 6.7, so y
    // = 0.1 is already halfway to the top colour.
    float f = 1.0f - std::pow(1.0f - y, 1.0f / std::max(p.curve, 0.001f));
    c = glm::mix(p.horizon, p.top, std::clamp(f, 0.0f, 1.0f));
  } else {
    float f = 1.0f - std::pow(1.0f + y, 1.0f / std::max(p.ground_curve, 0.001f));
    c = glm::mix(p.ground_horizon, p.ground_bottom, std::clamp(f, 0.0f, 1.0f));
  }
  if (with_sun && p.sun) {
    float cs = glm::dot(dir, p.sun_dir);
    if (cs > p.sun_cos_disc) {
      c = p.sun_color;
    } else if (cs > p.sun_cos_glow) {
      // t runs from 0 at the glow's rim to 1 at the disc's edge. Cubing keeps the rim faint: t =
      // 0.5 mixes in about 4% of the sun colour, and the edge 35%.
      float t = (cs - p.sun_cos_glow) / std::max(p.sun_cos_disc - p.sun_cos_glow, 1e-5f);
      c = glm::mix(c, p.sun_color, t * t * t * 0.35f);
    }
  }
  return c;
}

RadianceMap build_radiance(const Environment& env, const DirectionalLight* sun) {
  RadianceMap map;
  ImageF base;
  // A negative red marks that no flat colour was chosen; the test after the switch relies on it.
  glm::vec3 constant(-1.0f);
  switch (env.ambient_source) {
    case AmbientSource::Disabled:
      return map;
    case AmbientSource::Color:
      constant = srgb_to_linear(env.ambient_color);
      break;
    case AmbientSource::Background:
      // Other background kinds leave the marker negative and go on to the panorama or the
      // procedural sky.
      if (env.background == Background::Color || env.background == Background::Transparent)
        constant = srgb_to_linear(env.background_color) * env.background_energy;
      break;
    case AmbientSource::Sky:
      break;
  }
  if (constant.x >= 0.0f) {
    base.width = 2;
    base.height = 1;
    base.rgb = {constant.r, constant.g, constant.b, constant.r, constant.g, constant.b};
  } else if (env.panorama && !env.panorama->empty()) {
    base = shrink_to(*env.panorama, 128, 64);
    if (env.panorama_rotation != 0.0f) {
      // Turn by whole columns; exact enough for ambient light.
      int shift = int(std::lround(env.panorama_rotation / (2.0f * kPi) * float(base.width)));
      // Rows are read from base while turned is written; shifting in place would overwrite columns
      // still to be read.
      ImageF turned = base;
      for (int y = 0; y < base.height; ++y)
        for (int x = 0; x < base.width; ++x) {
          // The remainder keeps the sign of its operand, hence the second wrap: x = 0 with shift
          // -32 and width 128 gives -32, then 96.
          int sx = ((x + shift) % base.width + base.width) % base.width;
          for (int c = 0; c < 3; ++c)
            turned.rgb[(size_t(y) * size_t(base.width) + size_t(x)) * 3 + size_t(c)] =
                base.rgb[(size_t(y) * size_t(base.width) + size_t(sx)) * 3 + size_t(c)];
        }
      base = turned;
    }
  } else {
    SkyParams p = make_sky_params(env, sun);
    base.width = 64;
    base.height = 32;
    base.rgb.resize(size_t(base.width) * size_t(base.height) * 3);
    for (int y = 0; y < base.height; ++y)
      for (int x = 0; x < base.width; ++x) {
        glm::vec3 d = equirect_dir((float(x) + 0.5f) / float(base.width),
                                   (float(y) + 0.5f) / float(base.height));
        glm::vec3 c = sky_color(p, d, false);
        size_t i = (size_t(y) * size_t(base.width) + size_t(x)) * 3;
        base.rgb[i] = c.r;
        base.rgb[i + 1] = c.g;
        base.rgb[i + 2] = c.b;
      }
  }
  // Level 0 must be in place before the loop calls back(). A 64x32 sky ends with seven levels, the
  // last 1x1.
  map.levels.push_back(base);
  while (map.levels.back().width > 1 || map.levels.back().height > 1)
    map.levels.push_back(downsample(map.levels.back()));
  return map;
}

std::array<glm::vec3, 9> irradiance_sh(const ImageF& map) {
  std::array<glm::vec3, 9> sh{};
  if (map.empty()) return sh;
  double total = 0.0;
  for (int y = 0; y < map.height; ++y) {
    float v = (float(y) + 0.5f) / float(map.height);
    float weight = std::sin(v * kPi);  // solid angle of the row
    for (int x = 0; x < map.width; ++x) {
      glm::vec3 d = equirect_dir((float(x) + 0.5f) / float(map.width), v);
      size_t i = (size_t(y) * size_t(map.width) + size_t(x)) * 3;
      glm::vec3 c(map.rgb[i], map.rgb[i + 1], map.rgb[i + 2]);
      // The order y, z, x, xy, yz, 3zz-1, xz, xx-yy after the constant term is shared with band
      // and basis_c below; reorder all three together.
      float basis[9] = {0.282095f,
                        0.488603f * d.y,
                        0.488603f * d.z,
                        0.488603f * d.x,
                        1.092548f * d.x * d.y,
                        1.092548f * d.y * d.z,
                        0.315392f * (3.0f * d.z * d.z - 1.0f),
                        1.092548f * d.x * d.z,
                        0.546274f * (d.x * d.x - d.y * d.y)};
      for (int k = 0; k < 9; ++k) sh[size_t(k)] += c * basis[k] * weight;
      total += weight;
    }
  }
  // Scales the summed row weights to the sphere's 4 pi, whatever the map size. A constant colour c
  // then gives c as first coefficient, as 0.282095 squared times 4 pi is 1.
  const float norm = float(4.0 * kPi / total);
  // Convolve with the clamped cosine (band factors pi, 2pi/3, pi/4), divide by pi, and fold the
  // basis constants in so the shader evaluates plain polynomials.
  const float band[9] = {1.0f,  2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f, 0.25f,
                         0.25f, 0.25f,       0.25f,       0.25f};
  const float basis_c[9] = {0.282095f, 0.488603f, 0.488603f, 0.488603f, 1.092548f,
                            1.092548f, 0.315392f, 1.092548f, 0.546274f};
  for (int k = 0; k < 9; ++k) sh[size_t(k)] *= norm * band[k] * basis_c[k];
  return sh;
}

}  // namespace eng
