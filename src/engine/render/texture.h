#pragma once
// 2D textures (RGBA8). A texture made from an image keeps the pixels until it is first bound, so
// textures can be built before a GL context exists (and in tests without one).
#include "engine/render/gpu_handle.h"
#include "engine/render/image.h"

#include <memory>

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

  int width() const { return w_; }
  int height() const { return h_; }
  bool has_mipmaps() const { return opt_.mipmaps; }
  const TextureOptions& options() const { return opt_; }
  void set_options(const TextureOptions& opt);

  // Uploads pending pixels if needed and returns the GL name (0 without GL).
  GpuHandle gl_id();
  void bind(int unit);
  // The pixels that will be uploaded, while not yet uploaded (else empty).
  const Image& pending_image() const { return pending_; }
  // Replaces the content (same or new size); uploads at the next bind.
  void update(const Image& img);
  // Rebuilds the mip chain of the GL texture (after rendering into it).
  void generate_mipmaps();
  int64_t gpu_bytes() const { return bytes_; }

 private:
  Texture() = default;
  void apply_params();
  GpuHandle id_ = 0;
  bool owned_ = true;
  bool dirty_ = false;
  bool float_ = false;
  int w_ = 0, h_ = 0;
  TextureOptions opt_;
  Image pending_;
  ImageF pending_f_;
  int64_t bytes_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace eng
