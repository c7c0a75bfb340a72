#include "engine/assets/resource_loader.h"

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/res_path.h"

#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace eng {

namespace {

enum class Kind { Model, Picture, Panorama, Unknown };

Kind kind_of(const std::string& p) {
  auto ends = [&](const char* e) {
    size_t n = std::strlen(e);
    if (p.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(p[p.size() - n + i])) != e[i]) return false;
    return true;
  };
  if (ends(".gltf") || ends(".glb")) return Kind::Model;
  if (ends(".png") || ends(".jpg") || ends(".jpeg") || ends(".bmp") || ends(".tga")) return Kind::Picture;
  if (ends(".hdr")) return Kind::Panorama;
  return Kind::Unknown;
}

void upload_model_textures(const ModelScene& m) {
  for (const auto& mat : m.materials) {
    if (!mat || mat->kind() != Material::Kind::Standard) continue;
    auto* s = static_cast<StandardMaterial*>(mat.get());
    if (s->albedo_texture) s->albedo_texture->gl_id();
    if (s->normal_texture) s->normal_texture->gl_id();
  }
}

}  // namespace

struct ResourceLoader::Impl {
  struct Entry {
    LoadStatus status = LoadStatus::NotRequested;
    bool done_on_worker = false;  // finished, not yet taken over by poll()
    ModelPtr model;
    Image picture;
    TexturePtr texture;
    std::shared_ptr<ImageF> panorama;
  };
  mutable std::mutex mu;
  std::condition_variable cv, idle_cv;
  std::map<std::string, Entry> entries;
  std::deque<std::string> queue;
  bool busy = false;
  bool stop = false;
  std::thread worker;

  ~Impl() {
    {
      std::lock_guard<std::mutex> l(mu);
      stop = true;
    }
    cv.notify_all();
    if (worker.joinable()) worker.join();
  }

  static void load_into(const std::string& file, Kind k, Entry& e) {
    bool ok = false;
    switch (k) {
      case Kind::Model:
        e.model = import_gltf(file);
        ok = e.model != nullptr;
        break;
      case Kind::Picture:
        e.picture = Image::load(file);
        ok = !e.picture.empty();
        break;
      case Kind::Panorama: {
        auto img = std::make_shared<ImageF>(ImageF::load(file));
        ok = !img->empty();
        if (ok) e.panorama = img;
        break;
      }
      case Kind::Unknown: log_error("[Resources] no loader for " + file); break;
    }
    e.status = ok ? LoadStatus::Loaded : LoadStatus::Failed;
  }

  void run() {
    std::unique_lock<std::mutex> l(mu);
    for (;;) {
      cv.wait(l, [&] { return stop || !queue.empty(); });
      if (stop) return;
      std::string path = queue.front();
      queue.pop_front();
      busy = true;
      l.unlock();
      Entry fresh;
      std::string file = ResourceLoader::file_of(path);
      if (!file_exists(file)) fresh.status = LoadStatus::Failed;
      else load_into(file, kind_of(path), fresh);
      l.lock();
      Entry& e = entries[path];
      e.model = fresh.model;
      e.picture = std::move(fresh.picture);
      e.panorama = fresh.panorama;
      e.status = fresh.status;
      e.done_on_worker = true;
      busy = false;
      idle_cv.notify_all();
    }
  }

  void ensure_worker() {
    if (!worker.joinable()) worker = std::thread([this] { run(); });
  }

  // Waits for a queued or running load of this path (caller holds the lock).
  void wait_for(std::unique_lock<std::mutex>& l, const std::string& path) {
    idle_cv.wait(l, [&] {
      auto it = entries.find(path);
      return it == entries.end() || it->second.status != LoadStatus::Loading;
    });
  }

  Entry& sync_load(const std::string& path) {
    std::unique_lock<std::mutex> l(mu);
    Entry& e = entries[path];
    if (e.status == LoadStatus::Loading) {
      wait_for(l, path);
      return entries[path];
    }
    if (e.status != LoadStatus::NotRequested) return e;
    e.status = LoadStatus::Loading;
    l.unlock();
    Entry fresh;
    std::string file = ResourceLoader::file_of(path);
    if (!file_exists(file)) fresh.status = LoadStatus::Failed;
    else load_into(file, kind_of(path), fresh);
    l.lock();
    Entry& back = entries[path];
    back.model = fresh.model;
    back.picture = std::move(fresh.picture);
    back.panorama = fresh.panorama;
    back.status = fresh.status;
    back.done_on_worker = false;
    idle_cv.notify_all();
    return back;
  }
};

ResourceLoader& ResourceLoader::get() {
  static ResourceLoader r;
  return r;
}

ResourceLoader::ResourceLoader() : impl_(std::make_unique<Impl>()) {}
ResourceLoader::~ResourceLoader() = default;

std::string ResourceLoader::file_of(const std::string& path) { return resource_path(path); }

bool ResourceLoader::exists(const std::string& path) const { return file_exists(file_of(path)); }

bool ResourceLoader::is_cached(const std::string& path) const {
  std::lock_guard<std::mutex> l(impl_->mu);
  auto it = impl_->entries.find(path);
  return it != impl_->entries.end() && it->second.status == LoadStatus::Loaded;
}

ModelPtr ResourceLoader::model(const std::string& path) {
  if (kind_of(path) != Kind::Model) return nullptr;
  return impl_->sync_load(path).model;
}

TexturePtr ResourceLoader::texture(const std::string& path, const TextureOptions& opt) {
  if (kind_of(path) != Kind::Picture) return nullptr;
  Impl::Entry& e = impl_->sync_load(path);
  std::lock_guard<std::mutex> l(impl_->mu);
  if (e.status != LoadStatus::Loaded) return nullptr;
  if (!e.texture) {
    e.texture = Texture::from_image(std::move(e.picture), opt);
    e.picture = Image();
  }
  e.done_on_worker = false;
  return e.texture;
}

std::shared_ptr<ImageF> ResourceLoader::panorama(const std::string& path) {
  if (kind_of(path) != Kind::Panorama) return nullptr;
  return impl_->sync_load(path).panorama;
}

void ResourceLoader::request(const std::string& path) {
  std::lock_guard<std::mutex> l(impl_->mu);
  Impl::Entry& e = impl_->entries[path];
  if (e.status != LoadStatus::NotRequested) return;
  e.status = LoadStatus::Loading;
  impl_->queue.push_back(path);
  impl_->ensure_worker();
  impl_->cv.notify_one();
}

LoadStatus ResourceLoader::status(const std::string& path) const {
  std::lock_guard<std::mutex> l(impl_->mu);
  auto it = impl_->entries.find(path);
  return it == impl_->entries.end() ? LoadStatus::NotRequested : it->second.status;
}

void ResourceLoader::poll() {
  std::vector<ModelPtr> models;
  std::vector<TexturePtr> textures;
  {
    std::lock_guard<std::mutex> l(impl_->mu);
    for (auto& [path, e] : impl_->entries) {
      if (!e.done_on_worker) continue;
      e.done_on_worker = false;
      if (e.status != LoadStatus::Loaded) continue;
      if (e.model) models.push_back(e.model);
      if (!e.picture.empty()) {
        e.texture = Texture::from_image(std::move(e.picture));
        e.picture = Image();
        textures.push_back(e.texture);
      }
    }
  }
  if (!gl_ready()) return;
  for (auto& m : models) upload_model_textures(*m);
  for (auto& t : textures) t->gl_id();
}

void ResourceLoader::wait_idle() {
  std::unique_lock<std::mutex> l(impl_->mu);
  impl_->idle_cv.wait(l, [&] { return impl_->queue.empty() && !impl_->busy; });
}

void ResourceLoader::clear() {
  wait_idle();
  std::lock_guard<std::mutex> l(impl_->mu);
  impl_->entries.clear();
}

}  // namespace eng
