#pragma once
// A fresh folder for one test's files, removed afterwards.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace assets_test {

class TempFolder {
 public:
  TempFolder() {
    static int n = 0;
    _path = std::filesystem::temp_directory_path() /
            ("glim_assets_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  std::string path() const { return _path.string(); }
  std::string file(const std::string& rel) const { return (_path / rel).string(); }
  // Writes a file (folders made as needed) and returns its full path.
  std::string write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = _path / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

 private:
  std::filesystem::path _path;
};

// The repository's copy of the test model.
inline std::string fixture(const std::string& name) {
  return std::string(GLIM_ROOT_DIR) + "/tests/engine/assets/fixtures/" + name;
}

}  // namespace assets_test
