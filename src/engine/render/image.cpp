/*
 * Decodes, edits, scales and encodes pictures held in plain vectors, with stb handling the file
 * formats. Loaders ask stb for a fixed channel count, copy the result into the vector and free
 * stb's buffer. Writers go the other way: stb encodes into a byte vector through append_bytes, and
 * write_whole puts the finished bytes on disk. Lanczos resizing runs in float, once per axis,
 * between a premultiply and a divide by alpha. Failures come back as an empty image, an empty
 * vector or false.
 */
#include "engine/render/image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/common.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

// The engine's copy of the stb image coders. They are compiled with internal linkage, so other
// code that compiles its own copy (tests, tools) links without clashing; everything else in the
// engine goes through Image.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

// Rounds to the nearest step instead of cutting off, so 0.5 becomes 127.5 and then 128, and a byte
// read as v / 255 is written back unchanged.
uint8_t to_byte(float v) {
  return uint8_t(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The stb writers may call this many times for one picture, so it appends; ctx is the vector being
// filled.
void append_bytes(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(ctx);
  auto* p = static_cast<uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes) {
  return write_file_atomic(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

double sinc(double x) {
  if (std::abs(x) < 1e-8) return 1.0;
  x *= M_PI;
  return std::sin(x) / x;
}

double lanczos3(double x) {
  if (x <= -3.0 || x >= 3.0) return 0.0;
  return sinc(x) * sinc(x / 3.0);
}

// One separable Lanczos pass over premultiplied float RGBA along one axis.
void lanczos_pass(const std::vector<float>& src, int sw, int sh, std::vector<float>& dst, int dw,
                  int dh, bool horizontal) {
  const int src_len = horizontal ? sw : sh;
  const int dst_len = horizontal ? dw : dh;
  const int lines = horizontal ? sh : sw;
  dst.assign(size_t(dw) * size_t(dh) * 4, 0.0f);
  // Source pixels per output pixel. Halving 100 to 50 gives scale 2 and support 6: output 0 is
  // centred at 1.0 and looks at source -5 to 7.
  const double scale = double(src_len) / double(dst_len);
  const double support = 3.0 * std::max(1.0, scale);  // widen the kernel when shrinking
  const double fscale = std::max(1.0, scale);
  for (int o = 0; o < dst_len; ++o) {
    double center = (o + 0.5) * scale;
    int first = int(std::floor(center - support));
    int last = int(std::ceil(center + support));
    // The weights depend on the output position alone, so one set serves all the lines.
    std::vector<double> w;
    w.reserve(size_t(last - first + 1));
    double sum = 0.0;
    for (int i = first; i <= last; ++i) {
      double k = lanczos3((i + 0.5 - center) / fscale);
      w.push_back(k);
      sum += k;
    }
    if (sum == 0.0) sum = 1.0;
    for (int l = 0; l < lines; ++l) {
      double acc[4] = {0, 0, 0, 0};
      for (int i = first; i <= last; ++i) {
        // Positions outside the picture repeat the edge pixel.
        int s = std::clamp(i, 0, src_len - 1);
        size_t idx = horizontal ? (size_t(l) * size_t(sw) + size_t(s)) * 4
                                : (size_t(s) * size_t(sw) + size_t(l)) * 4;
        double k = w[size_t(i - first)];
        for (int c = 0; c < 4; ++c) acc[c] += k * src[idx + size_t(c)];
      }
      size_t di = horizontal ? (size_t(l) * size_t(dw) + size_t(o)) * 4
                             : (size_t(o) * size_t(dw) + size_t(l)) * 4;
      // Dividing by the weight sum keeps a flat colour flat, whatever the sampled weights add up
      // to.
      for (int c = 0; c < 4; ++c) dst[di + size_t(c)] = float(acc[c] / sum);
    }
  }
}

}  // namespace

Image::Image(int w, int h, glm::vec4 fill_colour) : _w(std::max(0, w)), _h(std::max(0, h)) {
  _px.assign(size_t(_w) * size_t(_h) * 4, 0);
  fill(fill_colour);
}

glm::vec4 Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _w || y >= _h) return glm::vec4(0.0f);
  const uint8_t* p = _px.data() + (size_t(y) * size_t(_w) + size_t(x)) * 4;
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Image::set_pixel(int x, int y, glm::vec4 c) {
  if (x < 0 || y < 0 || x >= _w || y >= _h) return;
  uint8_t* p = _px.data() + (size_t(y) * size_t(_w) + size_t(x)) * 4;
  p[0] = to_byte(c.r);
  p[1] = to_byte(c.g);
  p[2] = to_byte(c.b);
  p[3] = to_byte(c.a);
}

void Image::fill(glm::vec4 c) {
  uint8_t b[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
  for (size_t i = 0; i + 3 < _px.size(); i += 4) std::memcpy(&_px[i], b, 4);
}

// Takes over an RGBA picture decoded by stb and frees stb's copy.
Image Image::adopt_stb(uint8_t* data, int w, int h) {
  Image img;
  img._w = w;
  img._h = h;
  img._px.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return img;
}

Image Image::load(const std::string& path) {
  int w = 0, h = 0, n = 0;
  // The 4 makes stb expand the file to RGBA; n receives the file's own channel count and is not
  // used.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    log_error("[render] cannot load " + path + ": " +
              (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    return Image();
  }
  return adopt_stb(data, w, h);
}

Image Image::load_from_memory(const uint8_t* bytes, size_t size) {
  int w = 0, h = 0, n = 0;
  // stb takes the length as an int, so larger buffers are refused before the cast.
  if (!bytes || size == 0 || size > size_t(INT32_MAX)) return Image();
  stbi_uc* data = stbi_load_from_memory(bytes, int(size), &w, &h, &n, 4);
  if (!data) return Image();
  return adopt_stb(data, w, h);
}

std::vector<uint8_t> Image::encode_png() const {
  std::vector<uint8_t> out;
  if (empty()) return out;
  stbi_write_png_to_func(&append_bytes, &out, _w, _h, 4, _px.data(), _w * 4);
  return out;
}

bool Image::save_png(const std::string& path) const {
  REFUSE_IF(empty(), false, "[render] an empty image is not saved to " + path);
  std::vector<uint8_t> bytes = encode_png();
  if (bytes.empty() || !write_whole(path, bytes)) {
    log_error("[render] cannot write " + path);
    return false;
  }
  return true;
}

Image Image::crop(int x, int y, int w, int h) const {
  int x0 = std::clamp(x, 0, _w), y0 = std::clamp(y, 0, _h);
  // The far corner is found from the unclamped x and y, so a negative start shortens the crop
  // instead of shifting it: on a 10x10 image, crop(-2, 3, 5, 20) covers x 0 to 3 and y 3 to 10,
  // giving 3x7.
  int x1 = std::clamp(x + std::max(0, w), 0, _w), y1 = std::clamp(y + std::max(0, h), 0, _h);
  Image out(x1 - x0, y1 - y0);
  for (int r = 0; r < out._h; ++r)
    std::memcpy(out.row(r), row(y0 + r) + size_t(x0) * 4, size_t(out._w) * 4);
  return out;
}

Image Image::scaled_bilinear(int w, int h) const {
  if (empty() || w <= 0 || h <= 0) return Image(std::max(0, w), std::max(0, h));
  Image out(w, h);
  for (int y = 0; y < h; ++y) {
    // Maps pixel centre to pixel centre. From 4 rows to 2, row 0 lands on 0.5 and mixes rows 0 and
    // 1 equally; from 2 to 4 it lands on -0.25, which the clamps turn into plain row 0.
    float sy = (y + 0.5f) * float(_h) / float(h) - 0.5f;
    int y0 = std::clamp(int(std::floor(sy)), 0, _h - 1), y1 = std::min(y0 + 1, _h - 1);
    float fy = glm::clamp(sy - float(y0), 0.0f, 1.0f);
    for (int x = 0; x < w; ++x) {
      float sx = (x + 0.5f) * float(_w) / float(w) - 0.5f;
      int x0 = std::clamp(int(std::floor(sx)), 0, _w - 1), x1 = std::min(x0 + 1, _w - 1);
      float fx = glm::clamp(sx - float(x0), 0.0f, 1.0f);
      uint8_t* d = out.row(y) + size_t(x) * 4;
      for (int c = 0; c < 4; ++c) {
        float a = row(y0)[x0 * 4 + c] * (1 - fx) + row(y0)[x1 * 4 + c] * fx;
        float b = row(y1)[x0 * 4 + c] * (1 - fx) + row(y1)[x1 * 4 + c] * fx;
        d[c] = uint8_t(std::lround(a * (1 - fy) + b * fy));
      }
    }
  }
  return out;
}

Image Image::resized_lanczos(int w, int h) const {
  if (empty() || w <= 0 || h <= 0) return Image(std::max(0, w), std::max(0, h));
  // Work on premultiplied colour so transparent pixels do not bleed their colour into edges.
  std::vector<float> src(_px.size());
  for (size_t i = 0; i < _px.size(); i += 4) {
    float a = _px[i + 3] / 255.0f;
    for (int c = 0; c < 3; ++c) src[i + size_t(c)] = _px[i + size_t(c)] / 255.0f * a;
    src[i + 3] = a;
  }
  std::vector<float> mid, dst;
  // Widths first, then heights: mid is w wide but still _h high, so the second call must be given
  // w as its source width.
  lanczos_pass(src, _w, _h, mid, w, _h, true);
  lanczos_pass(mid, w, _h, dst, w, h, false);
  Image out(w, h);
  for (size_t i = 0; i < out._px.size(); i += 4) {
    float a = glm::clamp(dst[i + 3], 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) {
      // Back to straight colour. Nearly clear pixels become black rather than dividing by almost
      // 0, and to_byte cuts off the overshoot that the kernel's negative lobes cause.
      float v = a > 1e-5f ? dst[i + size_t(c)] / a : 0.0f;
      out._px[i + size_t(c)] = to_byte(v);
    }
    out._px[i + 3] = to_byte(a);
  }
  return out;
}

void Image::flip_vertical() {
  std::vector<uint8_t> tmp(size_t(_w) * 4);
  // Stops at half height, since going on would swap the rows back; an odd middle row stays put.
  for (int y = 0; y < _h / 2; ++y) {
    std::memcpy(tmp.data(), row(y), tmp.size());
    std::memcpy(row(y), row(_h - 1 - y), tmp.size());
    std::memcpy(row(_h - 1 - y), tmp.data(), tmp.size());
  }
}

void Image::premultiply_alpha() {
  for (size_t i = 0; i < _px.size(); i += 4) {
    unsigned a = _px[i + 3];
    // Adding 127 rounds to nearest: 200 at alpha 128 is 25727 / 255 = 100. Alpha 255 leaves the
    // colour as it was; a second call would darken translucent pixels again.
    for (int c = 0; c < 3; ++c) _px[i + size_t(c)] = uint8_t((_px[i + size_t(c)] * a + 127) / 255);
  }
}

bool ImageF::save_hdr(const std::string& path) const {
  // stb reads width * height * 3 floats from the pointer, so the vector must hold that many.
  REFUSE_IF(empty() || rgb.size() != size_t(width) * size_t(height) * 3, false,
            "[render] an empty or mis-sized image is not saved to " + path);
  std::vector<uint8_t> bytes;
  if (!stbi_write_hdr_to_func(&append_bytes, &bytes, width, height, 3, rgb.data()) ||
      !write_whole(path, bytes)) {
    log_error("[render] cannot write " + path);
    return false;
  }
  return true;
}

ImageF ImageF::load(const std::string& path) {
  ImageF img;
  int w = 0, h = 0, n = 0;
  float* data = stbi_loadf(path.c_str(), &w, &h, &n, 3);
  if (!data) {
    log_error("[render] cannot load " + path + ": " +
              (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    return img;
  }
  img.width = w;
  img.height = h;
  img.rgb.assign(data, data + size_t(w) * size_t(h) * 3);
  stbi_image_free(data);
  return img;
}

}  // namespace eng
