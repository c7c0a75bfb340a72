/*
 * Keeps one root folder string, worked out on first use and replaceable at run time, and builds
 * full paths by joining names onto it, so a change of root reaches only the paths built after it.
 */
#include "engine/core/res_path.h"

#include <sys/stat.h>

#include <cstdlib>

namespace eng {

namespace {

bool is_dir(const std::string& p) {
  struct stat st {};
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string default_root() {
  if (const char* e = std::getenv("GLIM_ROOT"); e && is_dir(e)) return e;
#ifdef GLIM_ROOT_DIR
  if (is_dir(GLIM_ROOT_DIR)) return GLIM_ROOT_DIR;
#endif
  return ".";
}

std::string& root_store() {
  static std::string r = default_root();
  return r;
}

}  // namespace

const std::string& resource_root() {
  return root_store();
}

void set_resource_root(const std::string& root) {
  root_store() = root.empty() ? default_root() : root;
}

std::string resource_path(const std::string& rel) {
  if (!rel.empty() && rel[0] == '/') return rel;
  std::string r = resource_root();
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  std::string p = rel;
  if (p.rfind("res://", 0) == 0) p = p.substr(6);
  while (p.rfind("./", 0) == 0) p = p.substr(2);
  return r + "/" + p;
}

}  // namespace eng
