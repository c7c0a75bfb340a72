#include "engine/render/render_target.h"
#include "engine/render/gl.h"

#include "engine/core/log.h"
#include "engine/render/render_stats.h"

#include <algorithm>
#include <cstring>

namespace eng {

RenderTarget::~RenderTarget() { destroy(); }

std::unique_ptr<RenderTarget> RenderTarget::window(int width, int height) {
  auto t = std::make_unique<RenderTarget>();
  t->is_window_ = true;
  t->w_ = width;
  t->h_ = height;
  return t;
}

void RenderTarget::set_window_size(int width, int height) {
  w_ = width;
  h_ = height;
}

void RenderTarget::destroy() {
  if (gl_ready()) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (msaa_fbo_) glDeleteFramebuffers(1, &msaa_fbo_);
    if (color_tex_) glDeleteTextures(1, &color_tex_);
    if (depth_tex_) glDeleteTextures(1, &depth_tex_);
    GLuint rbs[3] = {depth_rb_, msaa_color_rb_, msaa_depth_rb_};
    for (GLuint rb : rbs)
      if (rb) glDeleteRenderbuffers(1, &rb);
  }
  fbo_ = msaa_fbo_ = color_tex_ = depth_rb_ = depth_tex_ = msaa_color_rb_ = msaa_depth_rb_ = 0;
  track_texture_bytes(-bytes_);
  bytes_ = 0;
  texture_.reset();
}

bool RenderTarget::create(int width, int height, int msaa, bool depth, bool depth_texture) {
  destroy();
  is_window_ = false;
  w_ = std::max(1, width);
  h_ = std::max(1, height);
  depth_ = depth;
  if (!gl_ready()) return false;
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  samples_ = msaa > 1 ? std::min(msaa, int(max_samples)) : 0;
  if (samples_ == 1) samples_ = 0;

  glGenTextures(1, &color_tex_);
  glBindTexture(GL_TEXTURE_2D, color_tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl_clamped_sampling(GL_LINEAR, GL_LINEAR);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_tex_, 0);
  int64_t px = int64_t(w_) * h_;
  bytes_ = px * 4;
  if (depth && depth_texture) {
    glGenTextures(1, &depth_tex_);
    glBindTexture(GL_TEXTURE_2D, depth_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, w_, h_, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
    gl_clamped_sampling(GL_NEAREST, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_tex_, 0);
    bytes_ += px * 4;
  } else if (depth && samples_ == 0) {
    glGenRenderbuffers(1, &depth_rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w_, h_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_rb_);
    bytes_ += px * 4;
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok && samples_ > 0) {
    glGenFramebuffers(1, &msaa_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
    glGenRenderbuffers(1, &msaa_color_rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_color_rb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w_, h_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color_rb_);
    bytes_ += px * 4 * samples_;
    if (depth) {
      glGenRenderbuffers(1, &msaa_depth_rb_);
      glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_rb_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, w_, h_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaa_depth_rb_);
      bytes_ += px * 4 * samples_;
    }
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  track_texture_bytes(bytes_);
  if (!ok) {
    log_error("[RenderTarget] framebuffer incomplete for " + std::to_string(w_) + "x" + std::to_string(h_));
    destroy();
    return false;
  }
  texture_ = Texture::wrap_gl(color_tex_, w_, h_);
  return true;
}

void RenderTarget::bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, is_window_ ? 0 : framebuffer());
  glViewport(0, 0, w_, h_);
}

void RenderTarget::resolve() {
  if (!msaa_fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT | (depth_tex_ ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image RenderTarget::read_pixels() {
  Image img(w_, h_);
  if (!gl_ready() || !valid()) return Image();
  glBindFramebuffer(GL_FRAMEBUFFER, is_window_ ? 0 : fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, img.data().data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  img.flip_vertical();  // GL rows start at the bottom
  return img;
}

}  // namespace eng
