/*
 * Keeps a picture's pixels in memory and records what changed, so that an uploader can send just
 * that part. create() sizes and clears the pixels; it, write() and fill() end in _touch(), which
 * raises the version and grows one changed rectangle. take_changed_region() hands that rectangle
 * over and empties it.
 */
#include "engine/canvas/canvas_image.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace eng {
namespace {
// Counts from 1, because id 0 marks an image that was never created.
uint64_t g_next_image_id = 1;
}  // namespace

// A size out of range leaves the image empty; create() says why.
CanvasImage::CanvasImage(int width, int height, Format format) {
  (void)create(width, height, format);
}

CanvasImage::~CanvasImage() = default;

bool CanvasImage::create(int width, int height, Format format) {
  REFUSE_IF(width < 1 || height < 1 || width > 8192 || height > 8192, false,
            "[canvas] an image of " + std::to_string(width) + "x" + std::to_string(height) +
                " is out of range (1 to 8192 a side)");
  _width = width;
  _height = height;
  _format = format;
  _pixels.assign(size_t(width) * size_t(height) * size_t(channels()), 0);
  if (_id == 0) _id = g_next_image_id++;
  _touch(0, 0, width, height);
  return true;
}

void CanvasImage::write(int x, int y, int w, int h, const uint8_t* src) {
  if (!src || w <= 0 || h <= 0 || _pixels.empty()) return;
  const int ch = channels();
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, _width), y1 = std::min(y + h, _height);
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    // write(-2, 0, 5, 1, src) skips two source pixels and copies three to column 0.
    const uint8_t* s = src + (size_t(row - y) * size_t(w) + size_t(x0 - x)) * size_t(ch);
    uint8_t* d = _pixels.data() + (size_t(row) * size_t(_width) + size_t(x0)) * size_t(ch);
    std::memcpy(d, s, size_t(x1 - x0) * size_t(ch));
  }
  _touch(x0, y0, x1, y1);
}

void CanvasImage::fill(glm::u8vec4 rgba) {
  if (_format == Format::Alpha8) {
    std::fill(_pixels.begin(), _pixels.end(), rgba.a);
  } else {
    for (size_t i = 0; i + 3 < _pixels.size(); i += 4) {
      _pixels[i] = rgba.r;
      _pixels[i + 1] = rgba.g;
      _pixels[i + 2] = rgba.b;
      _pixels[i + 3] = rgba.a;
    }
  }
  _touch(0, 0, _width, _height);
}

void CanvasImage::_touch(int x0, int y0, int x1, int y1) {
  ++_version;
  // An empty region is replaced, not joined: joining (0, 0, 0, 0) would stretch each change to the
  // top-left corner.
  if (_changed.x >= _changed.z || _changed.y >= _changed.w) {
    _changed = glm::ivec4(x0, y0, x1, y1);
  } else {
    _changed = glm::ivec4(std::min(_changed.x, x0), std::min(_changed.y, y0),
                          std::max(_changed.z, x1), std::max(_changed.w, y1));
  }
}

glm::ivec4 CanvasImage::take_changed_region() const {
  glm::ivec4 r = _changed;
  // Possible on a const image because the region is mutable.
  _changed = glm::ivec4(0);
  return r;
}

}  // namespace eng
