/*
 * Fills images from formulas. Noise gives each lattice corner a hashed value, blends the four
 * corners around a pixel, sums the octaves and scales the result; noise_image turns those values
 * into opaque grey. Both gradients reduce a pixel centre to one number from 0 to 1 and look it up
 * with sample_gradient. Picture sizes below 1 are raised to 1.
 */
#include "engine/render/image_gen.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace eng {

namespace {

uint32_t hash3(uint32_t x, uint32_t y, uint32_t s) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ s * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

float lattice(int x, int y, int period_x, int period_y, uint32_t seed) {
  // The second modulo brings negative remainders back into range: with period 8, -1 becomes 7 and
  // 8 becomes 0, which makes the right edge meet the left.
  int wx = ((x % period_x) + period_x) % period_x, wy = ((y % period_y) + period_y) % period_y;
  return float(hash3(uint32_t(wx), uint32_t(wy), seed) & 0xffffffu) / float(0xffffff);
}

// Runs from 0 to 1 with zero slope at both ends, so cell borders leave no crease.
float fade(float t) {
  return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

}  // namespace

std::vector<float> noise_values(int w, int h, const NoiseParams& p) {
  w = std::max(1, w);
  h = std::max(1, h);
  std::vector<float> out(size_t(w) * size_t(h), 0.0f);
  int octaves = std::clamp(p.octaves, 1, 8);
  float amp = 1.0f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    // Whole lattice cells across the picture, so the noise wraps at its edges.
    float f = std::max(1e-4f, p.frequency) * float(1 << o);
    // At width 256 and frequency 0.05, 12.8 cells round to 13, and the next octave's 25.6 to 26.
    int px = std::max(1, int(std::lround(float(w) * f)));
    int py = std::max(1, int(std::lround(float(h) * f)));
    uint32_t seed = p.seed * 977u + uint32_t(o) * 131u;
    for (int y = 0; y < h; ++y) {
      float fy = (float(y) + 0.5f) / float(h) * float(py);
      int y0 = int(std::floor(fy));
      float ty = fade(fy - float(y0));
      for (int x = 0; x < w; ++x) {
        float fx = (float(x) + 0.5f) / float(w) * float(px);
        int x0 = int(std::floor(fx));
        float tx = fade(fx - float(x0));
        float a = lattice(x0, y0, px, py, seed), b = lattice(x0 + 1, y0, px, py, seed);
        float c = lattice(x0, y0 + 1, px, py, seed), d = lattice(x0 + 1, y0 + 1, px, py, seed);
        float v = glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
        out[size_t(y) * size_t(w) + size_t(x)] += v * amp;
      }
    }
    total += amp;
    amp *= p.gain;
  }
  // Weights 1, 0.5 and 0.25 add up to 1.75; dividing by that makes a weighted mean.
  for (float& v : out) v /= total;
  if (p.normalize) {
    auto [lo, hi] = std::minmax_element(out.begin(), out.end());
    float a = *lo, b = *hi;
    if (b - a > 1e-6f)
      for (float& v : out) v = (v - a) / (b - a);
  }
  return out;
}

Image noise_image(int w, int h, const NoiseParams& p) {
  std::vector<float> v = noise_values(w, h, p);
  Image img(std::max(1, w), std::max(1, h));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      float g = v[size_t(y) * size_t(img.width()) + size_t(x)];
      img.set_pixel(x, y, glm::vec4(g, g, g, 1.0f));
    }
  return img;
}

glm::vec4 sample_gradient(const GradientStops& stops, float t) {
  if (stops.empty()) return glm::vec4(0.0f);
  if (t <= stops.front().first) return stops.front().second;
  for (size_t i = 1; i < stops.size(); ++i) {
    // Stops must be in rising order. Two at one offset make a hard edge: with 0, 0.5, 0.5, 1, t =
    // 0.5 takes the second stop's colour, and anything above starts from the third's.
    if (t <= stops[i].first) {
      float span = stops[i].first - stops[i - 1].first;
      float k = span > 0.0f ? (t - stops[i - 1].first) / span : 1.0f;
      return glm::mix(stops[i - 1].second, stops[i].second, k);
    }
  }
  return stops.back().second;
}

Image linear_gradient(int w, int h, const GradientStops& stops, glm::vec2 from, glm::vec2 to) {
  Image img(std::max(1, w), std::max(1, h));
  glm::vec2 d = to - from;
  // If from equals to, the floor prevents division by 0 and t is 0, the first stop.
  float len2 = std::max(glm::dot(d, d), 1e-12f);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      glm::vec2 p((float(x) + 0.5f) / float(img.width()), (float(y) + 0.5f) / float(img.height()));
      float t = std::clamp(glm::dot(p - from, d) / len2, 0.0f, 1.0f);
      img.set_pixel(x, y, sample_gradient(stops, t));
    }
  return img;
}

Image radial_gradient(int w, int h, const GradientStops& stops, glm::vec2 center, glm::vec2 edge) {
  Image img(std::max(1, w), std::max(1, h));
  // Distances are in picture fractions, so a wide image gets ellipses. With the default centre and
  // edge the radius is 0.5, and corners at about 0.707 clamp to the last stop.
  float r = std::max(glm::length(edge - center), 1e-6f);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      glm::vec2 p((float(x) + 0.5f) / float(img.width()), (float(y) + 0.5f) / float(img.height()));
      float t = std::clamp(glm::length(p - center) / r, 0.0f, 1.0f);
      img.set_pixel(x, y, sample_gradient(stops, t));
    }
  return img;
}

}  // namespace eng
