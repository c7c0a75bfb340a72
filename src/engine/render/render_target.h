#pragma once
// An offscreen colour buffer (RGBA8 texture) with depth, optionally multisampled with a resolve
// into the texture. Also stands for the window's own framebuffer (fbo 0) so passes draw into
// either the same way.
#include "engine/render/gpu_handle.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

#include <memory>

namespace eng {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)creates the buffers. msaa: 0/1 for none, else 2, 4 (clamped to what the GPU offers).
  // depth_texture: the (resolved) depth is a texture that later passes can read.
  bool create(int width, int height, int msaa = 0, bool depth = true, bool depth_texture = false);
  void destroy();
  // The window's framebuffer of the given size; nothing is allocated.
  static std::unique_ptr<RenderTarget> window(int width, int height);
  void set_window_size(int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }
  int samples() const { return samples_; }
  bool is_window() const { return is_window_; }
  bool valid() const { return is_window_ || fbo_ != 0; }

  // Binds the framebuffer to draw into (the multisampled one when there is one) and sets the
  // viewport to the whole target.
  void bind();
  // Copies the multisampled buffer into the texture; a no-op without multisampling.
  void resolve();
  // Reads the (resolved) colour back, the top row first.
  Image read_pixels();
  // The colour texture (resolved). Not for the window target.
  const TexturePtr& texture() const { return texture_; }
  GpuHandle color_texture_id() const { return color_tex_; }
  GpuHandle depth_texture_id() const { return depth_tex_; }
  bool has_depth_texture() const { return depth_tex_ != 0; }
  GpuHandle framebuffer() const { return msaa_fbo_ ? msaa_fbo_ : fbo_; }
  GpuHandle resolve_framebuffer() const { return fbo_; }

 private:
  int w_ = 0, h_ = 0, samples_ = 0;
  bool is_window_ = false;
  bool depth_ = true;
  GpuHandle fbo_ = 0, color_tex_ = 0, depth_rb_ = 0, depth_tex_ = 0;
  GpuHandle msaa_fbo_ = 0, msaa_color_rb_ = 0, msaa_depth_rb_ = 0;
  int64_t bytes_ = 0;
  TexturePtr texture_;
};

}  // namespace eng
