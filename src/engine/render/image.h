#pragma once
// CPU images: 8-bit RGBA (rows top first) and float RGB for HDR panoramas. Loading PNG/JPG/HDR,
// saving PNG, cropping, bilinear scaling, Lanczos resizing, and generated pictures.
#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace eng {

class Image {
 public:
  Image() = default;
  Image(int w, int h, glm::vec4 fill = glm::vec4(0.0f));

  int width() const { return _w; }
  int height() const { return _h; }
  bool empty() const { return _w <= 0 || _h <= 0; }
  // RGBA bytes, row by row, the top row first.
  std::vector<uint8_t>& data() { return _px; }
  const std::vector<uint8_t>& data() const { return _px; }
  uint8_t* row(int y) { return _px.data() + size_t(y) * size_t(_w) * 4; }
  const uint8_t* row(int y) const { return _px.data() + size_t(y) * size_t(_w) * 4; }

  // Channels 0..1; out-of-range coordinates read as transparent black and are not written.
  glm::vec4 pixel(int x, int y) const;
  void set_pixel(int x, int y, glm::vec4 c);
  void fill(glm::vec4 c);

  // Loads PNG, JPG, TGA, BMP or HDR (tone-clamped to 0..1) as RGBA8; empty image on failure.
  static Image load(const std::string& path);
  static Image load_from_memory(const uint8_t* bytes, size_t size);
  // Writes a PNG whole (temporary file, then rename). False on failure; the old file stays.
  [[nodiscard]] bool save_png(const std::string& path) const;
  std::vector<uint8_t> encode_png() const;

  Image crop(int x, int y, int w, int h) const;  // clipped to the image
  Image scaled_bilinear(int w, int h) const;
  Image resized_lanczos(int w, int h) const;  // Lanczos-3, separable, alpha-premultiplied
  void flip_vertical();
  void premultiply_alpha();

 private:
  static Image adopt_stb(uint8_t* data, int w, int h);
  int _w = 0, _h = 0;
  std::vector<uint8_t> _px;
};

// Float RGB image (linear), used for HDR panoramas.
struct ImageF {
  int width = 0, height = 0;
  std::vector<float> rgb;  // width * height * 3
  bool empty() const { return width <= 0 || height <= 0; }
  static ImageF load(const std::string& path);  // .hdr (or any 8-bit format, linearised)
  // Writes a Radiance .hdr file whole. False on failure; the old file stays.
  [[nodiscard]] bool save_hdr(const std::string& path) const;
};

}  // namespace eng
