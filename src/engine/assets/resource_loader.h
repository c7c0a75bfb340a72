#pragma once
// Resources by path: models (.gltf, .glb), pictures (.png, .jpg) and panoramas (.hdr). Paths are
// relative to the game folder ("assets/models/fern/fern_1k.gltf") or absolute. Everything loaded
// stays cached for the run; a path that does not exist is remembered too, so it is tried once.
//
// Background loading: request() parses and decodes on a worker thread; poll() (main thread, once
// a frame) moves finished loads into the cache and uploads their pictures to the GPU. Loading
// the same path synchronously while it is queued simply waits for the worker's result.
#include "engine/assets/model.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>

namespace eng {

enum class LoadStatus { NotRequested, Loading, Loaded, Failed };

class ResourceLoader {
 public:
  static ResourceLoader& get();
  ~ResourceLoader();

  // The absolute file of a resource path.
  static std::string file_of(const std::string& path);
  bool exists(const std::string& path) const;
  bool is_cached(const std::string& path) const;

  ModelPtr model(const std::string& path);
  TexturePtr texture(const std::string& path, const TextureOptions& opt = {});
  std::shared_ptr<ImageF> panorama(const std::string& path);

  void request(const std::string& path);
  LoadStatus status(const std::string& path) const;
  void poll();
  // Blocks until the worker has nothing left to do (tests, loading screens that must finish).
  void wait_idle();
  // Drops everything cached (tests).
  void clear();

  struct Impl;

 private:
  ResourceLoader();
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
