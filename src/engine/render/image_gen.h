#pragma once
// Generated pictures: tileable value noise (plain or fractal) and colour gradients.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <utility>
#include <vector>

#include "engine/render/image.h"

namespace eng {

struct NoiseParams {
  uint32_t seed = 0;
  float frequency = 0.05f;  // lattice cells per pixel (0.03: a feature every 33 pixels or so)
  int octaves = 1;          // above 1: fractal sum, each octave at twice the frequency
  float gain = 0.5f;        // weight of each further octave
  bool normalize = true;    // stretch the result to the full 0..1 range
};

// Grey value noise that tiles seamlessly in both directions (the lattice wraps at the edges).
Image noise_image(int width, int height, const NoiseParams& p);
// The raw noise values, 0..1, row by row.
std::vector<float> noise_values(int width, int height, const NoiseParams& p);

using GradientStops = std::vector<std::pair<float, glm::vec4>>;  // offset 0..1, colour
glm::vec4 sample_gradient(const GradientStops& stops, float t);

// Colour along the line from `from` to `to` (in 0..1 picture coordinates, y down).
Image linear_gradient(int width, int height, const GradientStops& stops,
                      glm::vec2 from = {0.5f, 0.0f}, glm::vec2 to = {0.5f, 1.0f});
// Colour by distance from `center`, reaching the last stop at the distance to `edge`.
Image radial_gradient(int width, int height, const GradientStops& stops,
                      glm::vec2 center = {0.5f, 0.5f}, glm::vec2 edge = {1.0f, 0.5f});

}  // namespace eng
