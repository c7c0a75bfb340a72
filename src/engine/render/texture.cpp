/*
 * Holds 2D images on the CPU until their GL name is asked for, then uploads them, sets sampling
 * state and drops the CPU copy. The factories and update only store pixels and mark the texture
 * dirty, so they make no GL calls; gl_id does the upload and bind goes through it. Each upload
 * reports its change in estimated size to a shared byte count, and the destructor takes the
 * remainder back.
 */
#include "engine/render/texture.h"

#include "engine/render/gl.h"
#include "engine/render/render_stats.h"

namespace eng {

namespace {
// Keeps the active unit's binding as it was: an upload must not replace a texture that a pass has
// bound for drawing (the shadow map or the sky's light on their units).
struct KeepBinding {
  GLint prev = 0;
  KeepBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &prev); }
  // Rebinds on whichever unit is active at this moment, so the active unit must not change while
  // the object lives.
  ~KeepBinding() { glBindTexture(GL_TEXTURE_2D, GLuint(prev)); }
};
}  // namespace

Texture::~Texture() {
  if (_owned && _id && gl_ready()) glDeleteTextures(1, &_id);
  // Runs even when GL is gone, so that the shared byte count stays balanced.
  track_texture_bytes(-_bytes);
}

std::shared_ptr<Texture> Texture::from_image(const Image& img, const TextureOptions& opt) {
  // The explicit copy is an rvalue, which selects the overload below instead of calling this one
  // again.
  return from_image(Image(img), opt);
}

std::shared_ptr<Texture> Texture::from_image(Image&& img, const TextureOptions& opt) {
  std::shared_ptr<Texture> t(new Texture());
  // The size is read before img is moved from.
  t->_w = img.width();
  t->_h = img.height();
  t->_opt = opt;
  t->_pending = std::move(img);
  t->_dirty = true;
  return t;
}

std::shared_ptr<Texture> Texture::from_float_rgb(const ImageF& img, const TextureOptions& opt) {
  std::shared_ptr<Texture> t(new Texture());
  t->_w = img.width;
  t->_h = img.height;
  t->_opt = opt;
  t->_pending_f = img;
  t->_float = true;
  t->_dirty = true;
  return t;
}

// The texture stays clean, so gl_id returns the given name without uploading. The options are only
// recorded here, not applied in GL.
std::shared_ptr<Texture> Texture::wrap_gl(GLuint id, int w, int h) {
  std::shared_ptr<Texture> t(new Texture());
  t->_id = id;
  t->_owned = false;
  t->_w = w;
  t->_h = h;
  t->_opt.mipmaps = false;
  t->_opt.wrap = TextureWrap::Clamp;
  return t;
}

void Texture::set_options(const TextureOptions& opt) {
  // Compared before _opt is overwritten. The levels must exist before a mipmap filter is set,
  // since GL treats a texture without them as incomplete.
  bool need_mips = opt.mipmaps && !_opt.mipmaps;
  _opt = opt;
  if (_id && gl_ready()) {
    KeepBinding keep;
    glBindTexture(GL_TEXTURE_2D, _id);
    if (need_mips) glGenerateMipmap(GL_TEXTURE_2D);
    apply_params();
  }
}

void Texture::apply_params() {
  GLint wrap = _opt.wrap == TextureWrap::Repeat   ? GL_REPEAT
               : _opt.wrap == TextureWrap::Mirror ? GL_MIRRORED_REPEAT
                                                  : GL_CLAMP_TO_EDGE;
  GLint mag = _opt.filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
  GLint min = _opt.filter == TextureFilter::Linear
                  ? (_opt.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                  : (_opt.mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

GLuint Texture::gl_id() {
  // Returns before the dirty flag is cleared, so the pixels are kept for a later call.
  if (!gl_ready()) return 0;
  if (!_dirty) return _id;
  _dirty = false;
  KeepBinding keep;
  if (!_id) glGenTextures(1, &_id);
  glBindTexture(GL_TEXTURE_2D, _id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int64_t bytes = 0;
  if (_float) {
    // Half floats filter linearly in ES 3.0; the panorama is small enough for that.
    std::vector<float> rgba(size_t(_w) * size_t(_h) * 4);
    // Pixel i reads three floats from i * 3 and writes four from i * 4, with alpha 1.
    for (size_t i = 0, n = size_t(_w) * size_t(_h); i < n; ++i) {
      rgba[i * 4 + 0] = _pending_f.rgb[i * 3 + 0];
      rgba[i * 4 + 1] = _pending_f.rgb[i * 3 + 1];
      rgba[i * 4 + 2] = _pending_f.rgb[i * 3 + 2];
      rgba[i * 4 + 3] = 1.0f;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, _w, _h, 0, GL_RGBA, GL_FLOAT, rgba.data());
    // Four channels of 16 bits take 8 bytes per pixel.
    bytes = int64_t(_w) * _h * 8;
    _pending_f = ImageF();
  } else {
    // With no pixels, the null pointer makes GL allocate storage with undefined content.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _w, _h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _pending.empty() ? nullptr : _pending.data().data());
    bytes = int64_t(_w) * _h * 4;
    _pending = Image();
  }
  if (_opt.mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    // Each level has a quarter of the pixels of the one before, which adds up to about a third
    // more: 256 x 256 RGBA8 goes from 262144 to 349525 bytes.
    bytes = bytes * 4 / 3;
  }
  apply_params();
  // Only the difference is reported, so uploading again does not count the texture twice.
  track_texture_bytes(bytes - _bytes);
  _bytes = bytes;
  return _id;
}

void Texture::bind(int unit) {
  // Fetched before the unit is switched, so a pending upload happens on the previously active
  // unit, whose binding is restored.
  GLuint id = gl_id();
  glActiveTexture(GLenum(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, id);
}

// The GL name is kept and the upload specifies the storage anew, so the size may change. The new
// width and height are visible at once.
void Texture::update(const Image& img) {
  _pending = img;
  _w = img.width();
  _h = img.height();
  _float = false;
  _dirty = true;
}

void Texture::generate_mipmaps() {
  if (!_id || !gl_ready()) return;
  KeepBinding keep;
  glBindTexture(GL_TEXTURE_2D, _id);
  glGenerateMipmap(GL_TEXTURE_2D);
  // The min filter chosen earlier ignored the smaller levels, so it is set again now that they
  // exist.
  if (!_opt.mipmaps) {
    _opt.mipmaps = true;
    apply_params();
  }
}

}  // namespace eng
