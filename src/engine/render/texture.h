#pragma once
// 2D textures (RGBA8). A texture made from an image keeps the pixels until it is first bound, so
// textures can be built before a GL context exists (and in tests without one).
#include <memory>

#include "engine/render/gpu_handle.h"
#include "engine/render/image.h"

namespace eng {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Repeat, Clamp, Mirror };

struct TextureOptions {
  bool mipmaps = true;
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;
};

class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> from_image(const Image& img, const TextureOptions& opt = {});
  static std::shared_ptr<Texture> from_image(Image&& img, const TextureOptions& opt = {});
  // Float RGB data (HDR panoramas); uploaded as RGBA16F when the GPU can filter it, else RGBA8.
  static std::shared_ptr<Texture> from_float_rgb(const ImageF& img, const TextureOptions& opt = {});
  // Wraps a GL texture that something else owns and deletes (render targets).
  static std::shared_ptr<Texture> wrap_gl(GpuHandle id, int w, int h);

  int width() const { return _w; }
  int height() const { return _h; }
  bool has_mipmaps() const { return _opt.mipmaps; }
  const TextureOptions& options() const { return _opt; }
  void set_options(const TextureOptions& opt);

  // Uploads pending pixels if needed and returns the GL name (0 without GL).
  GpuHandle gl_id();
  void bind(int unit);
  // The pixels that will be uploaded, while not yet uploaded (else empty).
  const Image& pending_image() const { return _pending; }
  // Replaces the content (same or new size); uploads at the next bind.
  void update(const Image& img);
  // Rebuilds the mip chain of the GL texture (after rendering into it).
  void generate_mipmaps();
  int64_t gpu_bytes() const { return _bytes; }

 private:
  Texture() = default;
  void apply_params();
  GpuHandle _id = 0;
  bool _owned = true;
  bool _dirty = false;
  bool _float = false;
  int _w = 0, _h = 0;
  TextureOptions _opt;
  Image _pending;
  ImageF _pending_f;
  int64_t _bytes = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace eng
