#pragma once
// Resources by path: models (.gltf, .glb), pictures (.png, .jpg, .jpeg, .tga, .bmp) as textures
// and sky panoramas (.hdr).
// Paths are relative to the game folder ("assets/models/fern_02/fern_02_1k.gltf"); absolute
// paths and ".." are refused. Whatever is loaded stays cached for the run: a model is parsed
// once and instantiated as often as needed.
//
// Background loading: request() queues a path; a loader thread reads the file, parses it and
// decodes its images. poll(), called once a frame on the main thread, takes the finished loads,
// uploads their textures to the GPU within a small time budget per frame and then puts them in
// the cache. A scene change requests its models, waits while any status() is Loading, then
// instantiates them from the cache.
//
// Every member is for the main thread; only the loads themselves run elsewhere.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/model.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace eng {

enum class LoadStatus {
  NotRequested,  // never requested or loaded (or refused)
  Loading,       // queued, being parsed, or uploading
  Loaded,        // in the cache
  Failed,        // the file was there but did not load; not tried again until clear()
};

class ResourceLoader {
 public:
  // The game's loader, made on first use.
  static ResourceLoader& get();

  // Loader threads: 0 picks one fewer than the CPU has, between 1 and 4.
  explicit ResourceLoader(int threads = 0);
  ~ResourceLoader();
  ResourceLoader(const ResourceLoader&) = delete;
  ResourceLoader& operator=(const ResourceLoader&) = delete;

  // The file a resource path names (under the resource root); "" (and one log line) when the
  // path is refused.
  static std::string file_of(std::string_view path);
  // In the cache, or a file of that path is on disk.
  bool exists(std::string_view path) const;
  bool is_cached(std::string_view path) const;

  // From the cache, else loaded now on this thread (a load of the same path in the background
  // is taken over or waited for). nullptr when missing, refused or broken; a missing or broken
  // file is remembered as Failed and not tried again.
  ModelPtr model(std::string_view path);
  // A picture as a texture, shared by every caller of the path; the options apply when this call
  // loads it (background loads use the defaults).
  TexturePtr texture(std::string_view path, const TextureOptions& opt = {});
  // A float panorama for an environment's sky.
  std::shared_ptr<ImageF> panorama(std::string_view path);

  // Queues a background load. False, and nothing queued, when the path is refused, names no
  // file, is of no kind above, or failed before; true when queued, loading or loaded.
  [[nodiscard]] bool request(std::string_view path);
  LoadStatus status(std::string_view path) const;
  // Main loop, once a frame: finishes background loads.
  void poll();
  // Blocks until every requested load is finished and in the cache (tools, tests).
  void wait_idle();
  // Drops the cache and every status (tests); loads still running finish unseen.
  void clear();

  // Most time poll() spends uploading textures in one call (at least one texture per call).
  void set_upload_budget_ms(double ms) { _upload_budget_ms = ms; }

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
  double _upload_budget_ms = 4.0;
  void finish(bool budgeted);
};

}  // namespace eng
