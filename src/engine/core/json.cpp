/*
 * Wraps nlohmann's JSON so that bad text or unexpected types end in a fallback value. Text goes
 * through depth_ok before the recursive work starts, and both dump functions share dump_safe.
 * Reads are layered: json_find locates a member, the json_as_ functions convert by the stored
 * type, and the json_get_ functions join the two with a default.
 */
#include "engine/core/json.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace eng {

namespace {

// Scans for bracket nesting outside strings, so deep input is refused before the
// parser (or later a recursive dump or destructor) can run out of stack.
bool depth_ok(std::string_view text) {
  int depth = 0;
  // Brackets inside strings are text and must not count, so the scan follows where strings start
  // and end.
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // 256 open brackets pass and the 257th is refused.
      if (++depth > JSON_MAX_DEPTH) return false;
    } else if (c == ']' || c == '}') {
      // Unbalanced or mismatched closers are not checked here; the parser rejects them.
      --depth;
    }
  }
  return true;
}

// A negative indent gives one line. With the replace handler, invalid UTF-8 does not throw; if
// anything else does, the result is "null", which is still valid JSON.
std::string dump_safe(const Json& v, int indent, char indent_char) {
  try {
    return v.dump(indent, indent_char, false, nlohmann::detail::error_handler_t::replace);
  } catch (...) {
    log_error("[core] dump failed");
    return "null";
  }
}

}  // namespace

Json json_parse(std::string_view text, bool* ok) {
  if (!depth_ok(text)) {
    if (ok) *ok = false;
    return Json(Json::value_t::discarded);
  }
  try {
    // The final false turns parse exceptions off, so a syntax error comes back as a discarded
    // value. The nullptr means no parser callback.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (ok) *ok = !j.is_discarded();
    return j;
  } catch (...) {  // only allocation failure can get here
    if (ok) *ok = false;
    return Json(Json::value_t::discarded);
  }
}

std::string json_dump(const Json& value) {
  return dump_safe(value, 1, '\t');
}

std::string json_dump_compact(const Json& value) {
  return dump_safe(value, -1, ' ');
}

// Integers beyond 2^53 may lose their low digits in the conversion to double.
double json_as_number(const Json& v, double def) {
  switch (v.type()) {
    case Json::value_t::number_integer:
      return static_cast<double>(v.get_ref<const Json::number_integer_t&>());
    case Json::value_t::number_unsigned:
      return static_cast<double>(v.get_ref<const Json::number_unsigned_t&>());
    case Json::value_t::number_float:
      return v.get_ref<const Json::number_float_t&>();
    default:
      return def;
  }
}

// The library stores a number as signed, unsigned or floating, so each form is brought into the
// int64_t range in its own way.
int64_t json_as_int(const Json& v, int64_t def) {
  switch (v.type()) {
    case Json::value_t::number_integer:
      return v.get_ref<const Json::number_integer_t&>();
    case Json::value_t::number_unsigned: {
      const uint64_t u = v.get_ref<const Json::number_unsigned_t&>();
      // Unsigned values above the largest int64_t are clamped, as the cast would otherwise give a
      // negative number.
      return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                 ? std::numeric_limits<int64_t>::max()
                 : static_cast<int64_t>(u);
    }
    case Json::value_t::number_float: {
      const double d = v.get_ref<const Json::number_float_t&>();
      // NaN passes neither range check below, so it must leave before the cast.
      if (std::isnan(d)) return def;
      // Rounding comes before the range checks, so they test the very value that is cast: 2.5
      // becomes 3 and -2.5 becomes -3.
      const double r = std::round(d);
      // 2^63 is exactly representable; anything at or above it clamps.
      if (r >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
      if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
      return static_cast<int64_t>(r);
    }
    default:
      return def;
  }
}

bool json_as_bool(const Json& v, bool def) {
  return v.is_boolean() ? v.get_ref<const Json::boolean_t&>() : def;
}

std::string json_as_string(const Json& v, std::string_view def) {
  return v.is_string() ? v.get_ref<const Json::string_t&>() : std::string(def);
}

// The pointer refers into obj, so obj must outlive it and stay unchanged while it is used.
const Json* json_find(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

double json_get_number(const Json& obj, std::string_view key, double def) {
  const Json* v = json_find(obj, key);
  // def is passed on as well, so a member of the wrong type, null included, gives the same result
  // as a missing one.
  return v ? json_as_number(*v, def) : def;
}

int64_t json_get_int(const Json& obj, std::string_view key, int64_t def) {
  const Json* v = json_find(obj, key);
  return v ? json_as_int(*v, def) : def;
}

bool json_get_bool(const Json& obj, std::string_view key, bool def) {
  const Json* v = json_find(obj, key);
  return v ? json_as_bool(*v, def) : def;
}

std::string json_get_string(const Json& obj, std::string_view key, std::string_view def) {
  const Json* v = json_find(obj, key);
  return v ? json_as_string(*v, def) : std::string(def);
}

const Json& json_get_object(const Json& obj, std::string_view key) {
  // A shared static lets the function return a reference even when there is no member. When there
  // is one, the reference points into obj, so do not pass a temporary and keep the result.
  static const Json empty = Json::object();
  const Json* v = json_find(obj, key);
  return v && v->is_object() ? *v : empty;
}

const Json& json_get_array(const Json& obj, std::string_view key) {
  static const Json empty = Json::array();
  const Json* v = json_find(obj, key);
  return v && v->is_array() ? *v : empty;
}

}  // namespace eng
