/*
 * Turns resource names from game data into plain relative paths and joins them to a root folder.
 * One private normalize holds the rules; the public functions differ in whether they log a
 * refusal, return just a yes or no, or add the root. It works on text alone and never looks at the
 * disk. uri_decode stands apart: no function here calls it, so escapes must be decoded before a
 * path is passed in.
 */
#include "engine/assets/asset_path.h"

#include "engine/core/log.h"

namespace eng {

namespace {

// Control characters would break the log line; the refused path is shown with them as '?'.
std::string printable(std::string_view s) {
  // Cut to 200 bytes, so a very long path can't flood the log.
  std::string out(s.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

std::optional<std::string> normalize(std::string_view rel) {
  if (rel.substr(0, 6) == "res://") rel.remove_prefix(6);
  if (rel.empty() || rel.front() == '/' || rel.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string out;
  out.reserve(rel.size());
  size_t start = 0;
  while (start <= rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string_view::npos) end = rel.size();
    std::string_view part = rel.substr(start, end - start);
    // Refused outright rather than resolved, so even "a/../b" fails.
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    start = end + 1;
  }
  // Reached by input such as "." or "./", which names no file.
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> normalize_resource_path(std::string_view rel) {
  auto p = normalize(rel);
  if (!p)
    log_error("[assets] refused resource path \"" + printable(rel) +
              "\": not a path inside the game folder");
  return p;
}

std::optional<std::string> normalize_resource_path_quiet(std::string_view rel) {
  return normalize(rel);
}

bool is_safe_resource_path(std::string_view rel) {
  return normalize(rel).has_value();
}

std::string uri_decode(std::string_view s) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // An incomplete or malformed escape is copied unchanged: "%41" becomes "A", while "%4" and
    // "%zz" stay.
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += char(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::optional<std::string> resolve_resource(const std::string& root, std::string_view rel) {
  auto p = normalize_resource_path(rel);
  if (!p) return std::nullopt;
  // An empty root means the current folder. Trailing slashes go, so "data//" and "a" give
  // "data/a"; a lone "/" is kept and joined without doubling it.
  std::string r = root.empty() ? std::string(".") : root;
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  if (r == "/") return "/" + *p;
  return r + "/" + *p;
}

}  // namespace eng
