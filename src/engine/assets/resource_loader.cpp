/*
 * Loads resources either at once on the calling thread or through a queue served by loader
 * threads, and caches the outcome by normalized path. A background load moves from the queue to a
 * worker, then to the done list, then to the upload queue, and ends as a Loaded or Failed entry.
 * The mutex guards the queue, the done list, the running set, the stop flag and the generation;
 * the entries and uploads belong to the main thread and are used without it. A blocking request
 * for a path already in the background takes that load over at whatever stage it has reached.
 */
#include "engine/assets/resource_loader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_path.h"
#include "engine/assets/model.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"

namespace eng {

namespace {

enum class Kind { None, Model, Picture, Panorama };

// The kind comes from the extension alone, ignoring case, so "a/B.PNG" is a Picture. A path with
// no dot yields an empty extension and None.
Kind kind_of(const std::string& path) {
  std::string ext = path.substr(
      path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.'));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".gltf" || ext == ".glb") return Kind::Model;
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".tga" || ext == ".bmp")
    return Kind::Picture;
  if (ext == ".hdr") return Kind::Panorama;
  return Kind::None;
}

// At most one member is set, according to the kind loaded. With none set the load failed, and ok()
// is what decides between Loaded and Failed.
struct Result {
  ModelPtr model;
  TexturePtr texture;
  std::shared_ptr<ImageF> panorama;
  bool ok() const { return model || texture || panorama; }
};

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::Model:
      return "model";
    case Kind::Picture:
      return "picture";
    case Kind::Panorama:
      return "panorama";
    default:
      return "resource";
  }
}

// Runs on loader threads as well as the main thread, so it must not touch GL or the loader's
// state. A file that does not decode leaves the result empty.
Result load_now(Kind kind, const std::string& file, const TextureOptions& opt = {}) {
  Result r;
  if (kind == Kind::Model) {
    r.model = import_gltf(file);
  } else if (kind == Kind::Picture) {
    Image img = Image::load(file);
    if (!img.empty()) r.texture = Texture::from_image(std::move(img), opt);
  } else if (kind == Kind::Panorama) {
    ImageF img = ImageF::load(file);
    if (!img.empty()) r.panorama = std::make_shared<ImageF>(std::move(img));
  }
  return r;
}

// The textures a result still has to upload.
std::vector<TexturePtr> textures_of(const Result& r) {
  // A panorama contributes nothing here, so it passes through the upload queue without waiting on
  // the time budget.
  std::vector<TexturePtr> out;
  if (r.texture) out.push_back(r.texture);
  if (r.model)
    for (const auto& t : r.model->textures)
      if (t) out.push_back(t);
  return out;
}

}  // namespace

struct ResourceLoader::Impl {
  struct Job {
    std::string key, file;
    Kind kind;
    // The value of Impl::generation when the job was queued; it travels with the result so that
    // collect() can tell loads made before a clear().
    uint64_t generation;
  };
  struct Done {
    std::string key;
    Result result;
    uint64_t generation;
  };
  struct Entry {
    LoadStatus status = LoadStatus::NotRequested;
    Result result;
  };
  struct Upload {
    std::string key;
    Result result;
    // Textures not yet handled by upload(), taken from the back; the entry stays Loading until
    // this is empty.
    std::vector<TexturePtr> pending;
  };

  // Shared with the loader threads.
  std::mutex mu;
  std::condition_variable work_cv, done_cv;
  std::deque<Job> queue;
  std::vector<Done> done;
  // Keys being loaded right now, outside the lock. They let finish_key() and wait_idle() see work
  // that is in neither the queue nor the done list.
  std::set<std::string> running;
  bool stop = false;
  uint64_t generation = 0;
  std::vector<std::thread> threads;
  int thread_count = 2;

  // Main thread only.
  std::unordered_map<std::string, Entry> entries;
  std::deque<Upload> uploads;

  // Called with mu held. Threads start at the first background request, so a loader used only for
  // blocking loads never creates any.
  void start_threads() {
    if (!threads.empty()) return;
    for (int i = 0; i < thread_count; ++i) threads.emplace_back([this] { worker(); });
  }

  void worker() {
    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
      work_cv.wait(lock, [this] { return stop || !queue.empty(); });
      // Tested before taking a job, so shutdown does not wait for queued work, only for a load
      // already under way.
      if (stop) return;
      Job job = std::move(queue.front());
      queue.pop_front();
      // Marked before the lock is released, so a job is always visible in the queue, the running
      // set or the done list to whoever holds the mutex.
      running.insert(job.key);
      lock.unlock();
      Result r = load_now(job.kind, job.file);
      lock.lock();
      // Leaving running and entering done happen under one lock; otherwise finish_key() could find
      // the key in neither and load the file a second time.
      running.erase(job.key);
      done.push_back({job.key, std::move(r), job.generation});
      done_cv.notify_all();
    }
  }

  // Takes finished loads off the loader threads into the upload queue (or marks them failed).
  void collect() {
    std::vector<Done> finished;
    uint64_t gen;
    {
      std::lock_guard<std::mutex> lock(mu);
      // Swapping keeps the lock short, so workers can go on delivering while the results are
      // handled.
      finished.swap(done);
      gen = generation;
    }
    for (Done& d : finished) {
      if (d.generation != gen) continue;  // from before clear()
      land(d.key, std::move(d.result));
    }
  }

  void land(const std::string& key, Result r) {
    Entry& e = entries[key];
    if (!r.ok()) {
      e.status = LoadStatus::Failed;
      return;
    }
    // The entry keeps its Loading status here; upload() is what turns it into Loaded.
    Upload u{key, r, textures_of(r)};
    uploads.push_back(std::move(u));
  }

  // Uploads pending textures; a result whose textures are all up goes into the cache.
  void upload(bool budgeted, double budget_ms) {
    const auto t0 = std::chrono::steady_clock::now();
    bool any = false;
    while (!uploads.empty()) {
      Upload& u = uploads.front();
      while (!u.pending.empty()) {
        // The any flag lets the first texture through whatever the budget, so each call makes
        // progress. With a 4 ms budget and 3 ms textures, two go up (checked at 0 and 3 ms) and
        // the third waits for the next call, still in pending.
        if (budgeted && any &&
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count() >= budget_ms)
          return;
        // Asking for the GL id is what creates the texture on the GPU. Without a GL context the
        // step is skipped but the texture is still popped, so loads can complete in tools that
        // have no window.
        if (gl_ready()) u.pending.back()->gl_id();
        u.pending.pop_back();
        any = true;
      }
      Entry& e = entries[u.key];
      e.status = LoadStatus::Loaded;
      e.result = std::move(u.result);
      uploads.pop_front();
    }
  }

  // Finishes one key now, whatever stage its background load is in. False when it is not
  // being loaded.
  bool finish_key(const std::string& key) {
    // Already decoded: the result is published without waiting for its remaining uploads, since
    // textures keep their pixels until first drawn.
    for (auto it = uploads.begin(); it != uploads.end(); ++it) {
      if (it->key != key) continue;
      Entry& e = entries[key];
      e.status = LoadStatus::Loaded;
      e.result = std::move(it->result);
      uploads.erase(it);
      return true;
    }
    std::unique_lock<std::mutex> lock(mu);
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (it->key != key) continue;
      // Still queued: taking the job out and loading it here avoids waiting behind other jobs. The
      // lock is dropped first so workers keep running.
      Job job = std::move(*it);
      queue.erase(it);
      lock.unlock();
      Entry& e = entries[key];
      e.result = load_now(job.kind, job.file);
      e.status = e.result.ok() ? LoadStatus::Loaded : LoadStatus::Failed;
      return true;
    }
    auto in_done = [&] {
      return std::find_if(done.begin(), done.end(), [&](const Done& d) { return d.key == key; }) !=
             done.end();
    };
    if (!running.count(key) && !in_done()) return false;
    // A worker has it, so wait for delivery. Only the main thread removes from done, so the result
    // cannot vanish in between.
    done_cv.wait(lock, [&] { return in_done(); });
    auto it = std::find_if(done.begin(), done.end(), [&](const Done& d) { return d.key == key; });
    Done d = std::move(*it);
    done.erase(it);
    const bool current = d.generation == generation;
    lock.unlock();
    // The result predates a clear(); returning false makes get() load the file itself.
    if (!current) return false;
    Entry& e = entries[key];
    e.result = std::move(d.result);
    e.status = e.result.ok() ? LoadStatus::Loaded : LoadStatus::Failed;
    return true;
  }

  // Serves the cache first, including remembered failures, which return an empty result without
  // touching the disk. Otherwise it takes over a background load, and only then reads the file on
  // this thread.
  Result get(std::string_view path, Kind want, const TextureOptions& opt = {}) {
    auto key = normalize_resource_path(path);
    if (!key) return {};
    // Checked before the cache, so asking for a ".gltf" as a texture logs and returns nothing
    // without marking the model Failed.
    if (kind_of(*key) != want) {
      log_error("[assets] " + *key + " is not a " + kind_name(want));
      return {};
    }
    auto found = entries.find(*key);
    if (found != entries.end()) {
      if (found->second.status == LoadStatus::Loaded || found->second.status == LoadStatus::Failed)
        return found->second.result;
      if (found->second.status == LoadStatus::Loading && finish_key(*key))
        return entries[*key].result;
    }
    std::string file = path_join(resource_root(), *key);
    Entry& e = entries[*key];
    if (!file_exists(file)) {
      log_error("[assets] no such resource: " + *key);
      e.status = LoadStatus::Failed;
      return {};
    }
    e.result = load_now(want, file, opt);
    e.status = e.result.ok() ? LoadStatus::Loaded : LoadStatus::Failed;
    return e.result;
  }
};

ResourceLoader& ResourceLoader::get() {
  static ResourceLoader loader;
  return loader;
}

ResourceLoader::ResourceLoader(int threads) : _impl(std::make_unique<Impl>()) {
  // hardware_concurrency() may return 0, which becomes -1 and is clamped to 1; 8 cores give 7,
  // clamped to 4.
  if (threads <= 0) threads = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4);
  _impl->thread_count = threads;
}

ResourceLoader::~ResourceLoader() {
  {
    std::lock_guard<std::mutex> lock(_impl->mu);
    // Set under the mutex so that a worker about to sleep cannot miss the wake-up that follows.
    _impl->stop = true;
    _impl->queue.clear();
  }
  _impl->work_cv.notify_all();
  for (auto& t : _impl->threads) t.join();
}

std::string ResourceLoader::file_of(std::string_view path) {
  return resolve_resource(resource_root(), path).value_or("");
}

bool ResourceLoader::exists(std::string_view path) const {
  auto key = normalize_resource_path(path);
  if (!key) return false;
  auto it = _impl->entries.find(*key);
  // A cached resource counts as existing even if its file has since gone from disk.
  if (it != _impl->entries.end() && it->second.status == LoadStatus::Loaded) return true;
  return file_exists(path_join(resource_root(), *key));
}

bool ResourceLoader::is_cached(std::string_view path) const {
  return status(path) == LoadStatus::Loaded;
}

ModelPtr ResourceLoader::model(std::string_view path) {
  return _impl->get(path, Kind::Model).model;
}

TexturePtr ResourceLoader::texture(std::string_view path, const TextureOptions& opt) {
  return _impl->get(path, Kind::Picture, opt).texture;
}

std::shared_ptr<ImageF> ResourceLoader::panorama(std::string_view path) {
  return _impl->get(path, Kind::Panorama).panorama;
}

bool ResourceLoader::request(std::string_view path) {
  auto key = normalize_resource_path(path);
  if (!key) return false;
  const Kind kind = kind_of(*key);
  if (kind == Kind::None) {
    log_error("[assets] cannot load " + *key +
              " in the background: not a model, picture or panorama");
    return false;
  }
  auto it = _impl->entries.find(*key);
  if (it != _impl->entries.end()) {
    // An entry already Loading is not queued again, so repeated requests for a path share one
    // load.
    if (it->second.status == LoadStatus::Loading || it->second.status == LoadStatus::Loaded)
      return true;
    if (it->second.status == LoadStatus::Failed) return false;
  }
  std::string file = path_join(resource_root(), *key);
  // Nothing is recorded for a missing file, so a later request can succeed once it appears; get()
  // by contrast marks it Failed.
  if (!file_exists(file)) return false;
  _impl->entries[*key].status = LoadStatus::Loading;
  {
    std::lock_guard<std::mutex> lock(_impl->mu);
    _impl->start_threads();
    _impl->queue.push_back({*key, file, kind, _impl->generation});
  }
  _impl->work_cv.notify_one();
  return true;
}

LoadStatus ResourceLoader::status(std::string_view path) const {
  auto key = normalize_resource_path_quiet(path);
  if (!key) return LoadStatus::NotRequested;
  auto it = _impl->entries.find(*key);
  return it == _impl->entries.end() ? LoadStatus::NotRequested : it->second.status;
}

void ResourceLoader::finish(bool budgeted) {
  // Collecting first lets loads that finished since the last call start uploading in this one.
  _impl->collect();
  _impl->upload(budgeted, _upload_budget_ms);
}

void ResourceLoader::poll() {
  finish(true);
}

void ResourceLoader::wait_idle() {
  {
    std::unique_lock<std::mutex> lock(_impl->mu);
    // Empty queue and running set mean every result is in done; the unbudgeted finish then moves
    // them all into the cache.
    _impl->done_cv.wait(lock, [this] { return _impl->queue.empty() && _impl->running.empty(); });
  }
  finish(false);
}

void ResourceLoader::clear() {
  {
    std::lock_guard<std::mutex> lock(_impl->mu);
    _impl->queue.clear();
    _impl->done.clear();
    // Running loads cannot be cancelled. One queued at generation 0 still delivers after this
    // makes it 1, and collect() drops it for the mismatch.
    ++_impl->generation;
  }
  // Resources that callers still hold stay alive through their shared pointers; only the cache's
  // references go.
  _impl->entries.clear();
  _impl->uploads.clear();
}

}  // namespace eng
