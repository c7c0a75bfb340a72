#pragma once
// Does: the file operations the game model does on its save folder, behind one small
//   interface, so tests can make a read fail and tools can keep the files in memory.
// Does not: decide which file to load or how to repair one (GameState does).
// Needs: the engine's file helpers; disk_save_files() is a shared stateless instance.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace glim {

class SaveFiles {
 public:
  virtual ~SaveFiles() = default;
  // A regular file (or a link to one) is at the path.
  virtual bool exists(const std::string& path) = 0;
  virtual bool dir_exists(const std::string& path) = 0;
  virtual bool make_dirs(const std::string& path) = 0;
  // The whole file, or nothing when it could not be opened or read.
  virtual std::optional<std::string> read(const std::string& path) = 0;
  // A temporary file beside the path, flushed to disk and renamed over it: the path then
  // holds the old file or the new one, never a mix.
  virtual bool write_whole(const std::string& path, std::string_view text) = 0;
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  virtual bool remove(const std::string& path) = 0;
  // Names in a folder, sorted; empty when it cannot be read.
  virtual std::vector<std::string> list(const std::string& dir) = 0;
  // Flushes the folder's entries (renames) to disk.
  virtual bool sync_dir(const std::string& dir) = 0;
};

// The real file system.
class DiskSaveFiles : public SaveFiles {
 public:
  bool exists(const std::string& path) override;
  bool dir_exists(const std::string& path) override;
  bool make_dirs(const std::string& path) override;
  std::optional<std::string> read(const std::string& path) override;
  bool write_whole(const std::string& path, std::string_view text) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  std::vector<std::string> list(const std::string& dir) override;
  bool sync_dir(const std::string& dir) override;
};

// Files kept in memory, for tools and fuzzing: nothing touches the disk and nothing is
// synced. Folders exist once made (or once a file is written into them).
class MemorySaveFiles : public SaveFiles {
 public:
  bool exists(const std::string& path) override;
  bool dir_exists(const std::string& path) override;
  bool make_dirs(const std::string& path) override;
  std::optional<std::string> read(const std::string& path) override;
  bool write_whole(const std::string& path, std::string_view text) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  std::vector<std::string> list(const std::string& dir) override;
  bool sync_dir(const std::string& dir) override;

  void clear();

 private:
  std::map<std::string, std::string> _files;  // full path -> content
  std::set<std::string> _dirs;
};

DiskSaveFiles& disk_save_files();

}  // namespace glim
