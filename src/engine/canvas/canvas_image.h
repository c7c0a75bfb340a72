// Pictures the canvas can draw: a CPU-side image that the canvas uploads itself (glyph
// atlases, pictures made in code) or a texture that already lives on the GPU.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/canvas/geometry.h"

namespace eng {

// Pixels kept in memory; the canvas uploads them on first use and again after each change.
// Single-channel images are coverage masks (glyphs); they are drawn tinted by the colour.
class CanvasImage {
 public:
  enum class Format { Alpha8, RGBA8 };

  CanvasImage() = default;
  CanvasImage(int width, int height, Format format);
  ~CanvasImage();
  CanvasImage(const CanvasImage&) = delete;
  CanvasImage& operator=(const CanvasImage&) = delete;

  // Allocates cleared pixels (transparent). Returns false for sizes outside 1..8192.
  [[nodiscard]] bool create(int width, int height, Format format);

  int width() const { return _width; }
  int height() const { return _height; }
  Format format() const { return _format; }
  int channels() const { return _format == Format::Alpha8 ? 1 : 4; }
  uint8_t* data() { return _pixels.data(); }
  const uint8_t* data() const { return _pixels.data(); }
  const std::vector<uint8_t>& pixels() const { return _pixels; }

  // Copies a block of pixels in (rows of w * channels bytes, tightly packed). Out-of-range
  // parts are cut off. Marks the image changed.
  void write(int x, int y, int w, int h, const uint8_t* src);
  void fill(glm::u8vec4 rgba);
  // Call after changing data() directly.
  void mark_changed() { _touch(0, 0, _width, _height); }

  // Sampling wishes for the uploaded texture.
  bool linear = true;
  bool mipmaps = false;

  uint64_t id() const { return _id; }
  uint64_t version() const { return _version; }

  // The part changed since the last call (x0, y0, x1, y1; empty when x0 >= x1), then reset.
  // The canvas uses it to upload only what changed.
  glm::ivec4 take_changed_region() const;

 private:
  void _touch(int x0, int y0, int x1, int y1);
  mutable glm::ivec4 _changed{0, 0, 0, 0};
  int _width = 0, _height = 0;
  Format _format = Format::RGBA8;
  std::vector<uint8_t> _pixels;
  uint64_t _id = 0;
  uint64_t _version = 1;
};

// A reference to something drawable as a texture: either a GL texture name (owned by
// whoever made it, e.g. the renderer's texture or render-target classes) or a CanvasImage.
// Empty references draw in plain colour.
struct TexRef {
  unsigned gl_id = 0;
  const CanvasImage* image = nullptr;
  int width = 0, height = 0;   // in pixels, for source rectangles
  bool flip_y = false;         // true for render-target colour buffers (bottom row first)
  bool premultiplied = false;  // colours already multiplied by alpha (pictures the canvas drew)

  TexRef() = default;
  static TexRef gl(unsigned id, int w, int h, bool flipped = false, bool premul = false) {
    TexRef t;
    t.gl_id = id;
    t.width = w;
    t.height = h;
    t.flip_y = flipped;
    t.premultiplied = premul;
    return t;
  }
  static TexRef of(const CanvasImage& img) {
    TexRef t;
    t.image = &img;
    t.width = img.width();
    t.height = img.height();
    return t;
  }
  bool valid() const { return (gl_id != 0 || image != nullptr) && width > 0 && height > 0; }
  bool same(const TexRef& o) const {
    return gl_id == o.gl_id && image == o.image && premultiplied == o.premultiplied;
  }
};

}  // namespace eng
