#pragma once
// Small readers for the save data: they take a value only when it has a usable type and
// leave the target alone otherwise. Integers are kept within +-2^53 so counters can grow
// and every value survives a trip through a double.

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/json.h"

namespace glim {

namespace save_read {

constexpr int64_t INT_LIMIT = int64_t(1) << 53;

inline int64_t clamp_int(int64_t v) {
  return v > INT_LIMIT ? INT_LIMIT : (v < -INT_LIMIT ? -INT_LIMIT : v);
}

// A finite number, or nothing.
inline bool number(const eng::Json& v, double& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d)) return false;
  out = d;
  return true;
}

inline bool integer(const eng::Json& v, int64_t& out) {
  if (!v.is_number()) return false;
  if (v.is_number_float() && !std::isfinite(v.get<double>())) return false;
  out = clamp_int(eng::json_as_int(v, out));
  return true;
}

inline bool boolean(const eng::Json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

inline bool string(const eng::Json& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}

inline void keep_extra(eng::Json& extra, const std::string& key, const eng::Json& value) {
  if (!extra.is_object()) extra = eng::Json::object();
  extra[key] = value;
}

inline void add_extra(eng::Json& out, const eng::Json& extra) {
  if (!extra.is_object()) return;
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    if (!out.contains(it.key())) out[it.key()] = it.value();
  }
}

}  // namespace save_read

}  // namespace glim
