/*
 * Manages an offscreen framebuffer, or stands for the window as framebuffer 0. create() makes a
 * colour texture with optional depth and, for multisampling, a second framebuffer whose samples
 * resolve() copies into that texture. read_pixels() reads the single-sample side, so after
 * multisampled drawing it shows what the last resolve() left there. _bytes records what the target
 * added to the global texture total, so that destroy() can take the same amount off again.
 */
#include "engine/render/render_target.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/render_stats.h"

namespace eng {

RenderTarget::~RenderTarget() {
  destroy();
}

std::unique_ptr<RenderTarget> RenderTarget::window(int width, int height) {
  auto t = std::make_unique<RenderTarget>();
  t->_is_window = true;
  t->_w = width;
  t->_h = height;
  return t;
}

void RenderTarget::set_window_size(int width, int height) {
  _w = width;
  _h = height;
}

void RenderTarget::destroy() {
  if (gl_ready()) {
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_msaa_fbo) glDeleteFramebuffers(1, &_msaa_fbo);
    if (_color_tex) glDeleteTextures(1, &_color_tex);
    if (_depth_tex) glDeleteTextures(1, &_depth_tex);
    GLuint rbs[3] = {_depth_rb, _msaa_color_rb, _msaa_depth_rb};
    for (GLuint rb : rbs)
      if (rb) glDeleteRenderbuffers(1, &rb);
  }
  // Zeroed even when GL is not ready, so that a second call finds nothing to delete.
  _fbo = _msaa_fbo = _color_tex = _depth_rb = _depth_tex = _msaa_color_rb = _msaa_depth_rb = 0;
  track_texture_bytes(-_bytes);
  _bytes = 0;
  _texture.reset();
}

bool RenderTarget::create(int width, int height, int msaa, bool depth, bool depth_texture) {
  // Releases the previous objects first, so create() can be called again to change the size or
  // format.
  destroy();
  _is_window = false;
  _w = std::max(1, width);
  _h = std::max(1, height);
  _depth = depth;
  if (!gl_ready()) return false;
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // A request for 8 samples where the driver allows 4 gives 4. A single sample counts as no
  // multisampling and needs no second framebuffer.
  _samples = msaa > 1 ? std::min(msaa, int(max_samples)) : 0;
  if (_samples == 1) _samples = 0;

  glGenTextures(1, &_color_tex);
  glBindTexture(GL_TEXTURE_2D, _color_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _w, _h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl_clamped_sampling(GL_LINEAR, GL_LINEAR);
  glGenFramebuffers(1, &_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color_tex, 0);
  // Colour and depth-stencil both take 4 bytes per pixel and sample. At 100x50 with 4 samples and
  // a depth buffer but no depth texture, that is 20000 + 80000 + 80000 bytes.
  int64_t px = int64_t(_w) * _h;
  _bytes = px * 4;
  // The depth texture is made even with multisampling, as resolve() needs it as the destination
  // for depth. The plain renderbuffer is skipped then, because the multisampled framebuffer has
  // its own.
  if (depth && depth_texture) {
    glGenTextures(1, &_depth_tex);
    glBindTexture(GL_TEXTURE_2D, _depth_tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, _w, _h, 0, GL_DEPTH_STENCIL,
                 GL_UNSIGNED_INT_24_8, nullptr);
    gl_clamped_sampling(GL_NEAREST, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, _depth_tex,
                           0);
    _bytes += px * 4;
  } else if (depth && _samples == 0) {
    glGenRenderbuffers(1, &_depth_rb);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth_rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _w, _h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              _depth_rb);
    _bytes += px * 4;
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok && _samples > 0) {
    glGenFramebuffers(1, &_msaa_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _msaa_fbo);
    glGenRenderbuffers(1, &_msaa_color_rb);
    glBindRenderbuffer(GL_RENDERBUFFER, _msaa_color_rb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, _w, _h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              _msaa_color_rb);
    _bytes += px * 4 * _samples;
    if (depth) {
      glGenRenderbuffers(1, &_msaa_depth_rb);
      glBindRenderbuffer(GL_RENDERBUFFER, _msaa_depth_rb);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH24_STENCIL8, _w, _h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                _msaa_depth_rb);
      _bytes += px * 4 * _samples;
    }
    // The multisampled framebuffer is the one bound now, so this check covers it and not the first
    // one.
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Counted before the failure check because destroy() subtracts _bytes; a failed create() then
  // leaves the total unchanged.
  track_texture_bytes(_bytes);
  if (!ok) {
    log_error("[render] framebuffer incomplete for " + std::to_string(_w) + "x" +
              std::to_string(_h));
    destroy();
    return false;
  }
  _texture = Texture::wrap_gl(_color_tex, _w, _h);
  return true;
}

void RenderTarget::bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, _is_window ? 0 : framebuffer());
  glViewport(0, 0, _w, _h);
}

void RenderTarget::resolve() {
  if (!_msaa_fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaa_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _fbo);
  // Both rectangles are the same size, as GL requires when resolving samples, and a blit that
  // includes depth must use GL_NEAREST.
  glBlitFramebuffer(0, 0, _w, _h, 0, 0, _w, _h,
                    GL_COLOR_BUFFER_BIT | (_depth_tex ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
  // Leaves the window's framebuffer bound, so further drawing into this target needs bind() again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image RenderTarget::read_pixels() {
  Image img(_w, _h);
  if (!gl_ready() || !valid()) return Image();
  glBindFramebuffer(GL_FRAMEBUFFER, _is_window ? 0 : _fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _w, _h, GL_RGBA, GL_UNSIGNED_BYTE, img.data().data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  img.flip_vertical();  // GL rows start at the bottom
  return img;
}

}  // namespace eng
