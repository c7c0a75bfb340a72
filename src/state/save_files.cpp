/*
 * Carries out the save folder's file operations in two ways, on disk and in memory. The disk
 * methods hand the path to the engine's helpers, apart from the folder sync, which makes the POSIX
 * calls itself. The memory methods share a map of file texts and a set of folders: a write also
 * records the file's folder, and a path held as a folder is refused as a file.
 */
#include "state/save_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace glim {

bool DiskSaveFiles::exists(const std::string& path) {
  return eng::file_exists(path);
}

bool DiskSaveFiles::dir_exists(const std::string& path) {
  return eng::dir_exists(path);
}

bool DiskSaveFiles::make_dirs(const std::string& path) {
  return eng::make_dirs(path);
}

std::optional<std::string> DiskSaveFiles::read(const std::string& path) {
  return eng::read_file(path);
}

bool DiskSaveFiles::write_whole(const std::string& path, std::string_view text) {
  return eng::write_file_atomic(path, text);
}

bool DiskSaveFiles::rename(const std::string& from, const std::string& to) {
  return eng::rename_file(from, to);
}

bool DiskSaveFiles::remove(const std::string& path) {
  return eng::remove_file(path);
}

std::vector<std::string> DiskSaveFiles::list(const std::string& dir) {
  return eng::list_dir(dir);
}

bool DiskSaveFiles::sync_dir(const std::string& dir) {
  // An empty name stands for the current folder. O_DIRECTORY makes the open fail when the path is
  // not a folder.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    eng::log_error("[state] could not open the save folder to sync it: " + dir + " (" +
                   std::strerror(errno) + ")");
    return false;
  }
  // The result is kept and any failure logged before the close, which could overwrite errno.
  const bool ok = ::fsync(fd) == 0;
  if (!ok)
    eng::log_error("[state] could not sync the save folder: " + dir + " (" + std::strerror(errno) +
                   ")");
  ::close(fd);
  return ok;
}

bool MemorySaveFiles::exists(const std::string& path) {
  return _files.count(path) > 0;
}

bool MemorySaveFiles::dir_exists(const std::string& path) {
  return _dirs.count(path) > 0;
}

bool MemorySaveFiles::make_dirs(const std::string& path) {
  if (_files.count(path)) return false;
  // Adds the path, then its parents. It can stop at the first known folder because that one's
  // parents went in with it: with "a" known, "a/b/c" adds "a/b/c" and "a/b", then stops.
  for (std::string p = path; !p.empty() && p != "/" && p != "."; p = eng::path_dirname(p)) {
    if (!_dirs.insert(p).second) break;
  }
  return true;
}

std::optional<std::string> MemorySaveFiles::read(const std::string& path) {
  auto it = _files.find(path);
  if (it == _files.end()) return std::nullopt;
  return it->second;
}

bool MemorySaveFiles::write_whole(const std::string& path, std::string_view text) {
  if (_dirs.count(path)) return false;
  _files[path] = std::string(text);
  make_dirs(eng::path_dirname(path));
  return true;
}

bool MemorySaveFiles::rename(const std::string& from, const std::string& to) {
  auto it = _files.find(from);
  if (it == _files.end() || _dirs.count(to)) return false;
  // The text is taken out before the erase, which invalidates the iterator. Inserting last also
  // keeps the file when both names are equal.
  std::string text = std::move(it->second);
  _files.erase(it);
  _files[to] = std::move(text);
  return true;
}

bool MemorySaveFiles::remove(const std::string& path) {
  return _files.erase(path) > 0;
}

std::vector<std::string> MemorySaveFiles::list(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& [path, text] : _files) {
    // Compares the parent folder exactly, so files in subfolders are left out. Without a slash,
    // npos + 1 wraps to 0 and the whole path is the name.
    if (eng::path_dirname(path) == dir) names.push_back(path.substr(path.rfind('/') + 1));
  }
  return names;  // the map keeps them sorted
}

bool MemorySaveFiles::sync_dir(const std::string& dir) {
  return dir_exists(dir);
}

void MemorySaveFiles::clear() {
  _files.clear();
  _dirs.clear();
}

DiskSaveFiles& disk_save_files() {
  static DiskSaveFiles files;
  return files;
}

}  // namespace glim
