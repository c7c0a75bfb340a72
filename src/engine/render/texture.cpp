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
  ~KeepBinding() { glBindTexture(GL_TEXTURE_2D, GLuint(prev)); }
};
}  // namespace


Texture::~Texture() {
  if (owned_ && id_ && gl_ready()) glDeleteTextures(1, &id_);
  track_texture_bytes(-bytes_);
}

std::shared_ptr<Texture> Texture::from_image(const Image& img, const TextureOptions& opt) {
  return from_image(Image(img), opt);
}

std::shared_ptr<Texture> Texture::from_image(Image&& img, const TextureOptions& opt) {
  std::shared_ptr<Texture> t(new Texture());
  t->w_ = img.width();
  t->h_ = img.height();
  t->opt_ = opt;
  t->pending_ = std::move(img);
  t->dirty_ = true;
  return t;
}

std::shared_ptr<Texture> Texture::from_float_rgb(const ImageF& img, const TextureOptions& opt) {
  std::shared_ptr<Texture> t(new Texture());
  t->w_ = img.width;
  t->h_ = img.height;
  t->opt_ = opt;
  t->pending_f_ = img;
  t->float_ = true;
  t->dirty_ = true;
  return t;
}

std::shared_ptr<Texture> Texture::wrap_gl(GLuint id, int w, int h) {
  std::shared_ptr<Texture> t(new Texture());
  t->id_ = id;
  t->owned_ = false;
  t->w_ = w;
  t->h_ = h;
  t->opt_.mipmaps = false;
  t->opt_.wrap = TextureWrap::Clamp;
  return t;
}

void Texture::set_options(const TextureOptions& opt) {
  bool need_mips = opt.mipmaps && !opt_.mipmaps;
  opt_ = opt;
  if (id_ && gl_ready()) {
    KeepBinding keep;
    glBindTexture(GL_TEXTURE_2D, id_);
    if (need_mips) glGenerateMipmap(GL_TEXTURE_2D);
    apply_params();
  }
}

void Texture::apply_params() {
  GLint wrap = opt_.wrap == TextureWrap::Repeat ? GL_REPEAT : opt_.wrap == TextureWrap::Mirror ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE;
  GLint mag = opt_.filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
  GLint min = opt_.filter == TextureFilter::Linear ? (opt_.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                                                   : (opt_.mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

GLuint Texture::gl_id() {
  if (!gl_ready()) return 0;
  if (!dirty_) return id_;
  dirty_ = false;
  KeepBinding keep;
  if (!id_) glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int64_t bytes = 0;
  if (float_) {
    // Half floats filter linearly in ES 3.0; the panorama is small enough for that.
    std::vector<float> rgba(size_t(w_) * size_t(h_) * 4);
    for (size_t i = 0, n = size_t(w_) * size_t(h_); i < n; ++i) {
      rgba[i * 4 + 0] = pending_f_.rgb[i * 3 + 0];
      rgba[i * 4 + 1] = pending_f_.rgb[i * 3 + 1];
      rgba[i * 4 + 2] = pending_f_.rgb[i * 3 + 2];
      rgba[i * 4 + 3] = 1.0f;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w_, h_, 0, GL_RGBA, GL_FLOAT, rgba.data());
    bytes = int64_t(w_) * h_ * 8;
    pending_f_ = ImageF();
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pending_.empty() ? nullptr : pending_.data().data());
    bytes = int64_t(w_) * h_ * 4;
    pending_ = Image();
  }
  if (opt_.mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    bytes = bytes * 4 / 3;
  }
  apply_params();
  track_texture_bytes(bytes - bytes_);
  bytes_ = bytes;
  return id_;
}

void Texture::bind(int unit) {
  GLuint id = gl_id();
  glActiveTexture(GLenum(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, id);
}

void Texture::update(const Image& img) {
  pending_ = img;
  w_ = img.width();
  h_ = img.height();
  float_ = false;
  dirty_ = true;
}

void Texture::generate_mipmaps() {
  if (!id_ || !gl_ready()) return;
  KeepBinding keep;
  glBindTexture(GL_TEXTURE_2D, id_);
  glGenerateMipmap(GL_TEXTURE_2D);
  if (!opt_.mipmaps) {
    opt_.mipmaps = true;
    apply_params();
  }
}

}  // namespace eng
