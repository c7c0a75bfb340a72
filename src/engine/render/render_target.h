#pragma once
// An offscreen colour buffer (RGBA8 texture) with depth, optionally multisampled with a resolve
// into the texture. Also stands for the window's own framebuffer (fbo 0) so passes draw into
// either the same way.
#include <memory>

#include "engine/render/gpu_handle.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace eng {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)creates the buffers. msaa: 0/1 for none, else 2, 4 (clamped to what the GPU offers).
  // depth_texture: the (resolved) depth is a texture that later passes can read.
  [[nodiscard]] bool create(int width, int height, int msaa = 0, bool depth = true,
                            bool depth_texture = false);
  void destroy();
  // The window's framebuffer of the given size; nothing is allocated.
  static std::unique_ptr<RenderTarget> window(int width, int height);
  void set_window_size(int width, int height);

  int width() const { return _w; }
  int height() const { return _h; }
  int samples() const { return _samples; }
  bool is_window() const { return _is_window; }
  bool valid() const { return _is_window || _fbo != 0; }

  // Binds the framebuffer to draw into (the multisampled one when there is one) and sets the
  // viewport to the whole target.
  void bind();
  // Copies the multisampled buffer into the texture; a no-op without multisampling.
  void resolve();
  // Reads the (resolved) colour back, the top row first.
  Image read_pixels();
  // The colour texture (resolved). Not for the window target.
  const TexturePtr& texture() const { return _texture; }
  GpuHandle color_texture_id() const { return _color_tex; }
  GpuHandle depth_texture_id() const { return _depth_tex; }
  bool has_depth_texture() const { return _depth_tex != 0; }
  GpuHandle framebuffer() const { return _msaa_fbo ? _msaa_fbo : _fbo; }
  GpuHandle resolve_framebuffer() const { return _fbo; }

 private:
  int _w = 0, _h = 0, _samples = 0;
  bool _is_window = false;
  bool _depth = true;
  GpuHandle _fbo = 0, _color_tex = 0, _depth_rb = 0, _depth_tex = 0;
  GpuHandle _msaa_fbo = 0, _msaa_color_rb = 0, _msaa_depth_rb = 0;
  int64_t _bytes = 0;
  TexturePtr _texture;
};

}  // namespace eng
