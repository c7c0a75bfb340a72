// JSON on nlohmann's ordered JSON, used so that nothing ever throws: parsing runs with
// exceptions off and a nesting limit, reads take a default, dumping replaces invalid UTF-8.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects json_parse accepts.
inline constexpr int JSON_MAX_DEPTH = 256;

// Parses text. On any error (syntax, too deep) returns a discarded value (is_discarded()
// is true; treat it like null) and sets *ok to false; on success sets *ok to true.
Json json_parse(std::string_view text, bool* ok = nullptr);

// Tab-indented text; invalid UTF-8 in strings becomes U+FFFD. Never throws.
std::string json_dump(const Json& value);
// One line without spaces; invalid UTF-8 replaced as above.
std::string json_dump_compact(const Json& value);

// Value reads. Numbers load as int or float alike; other types give def.
double json_as_number(const Json& v, double def = 0.0);
// Integers as they are; floats rounded half away from zero and clamped to int64; NaN gives def.
int64_t json_as_int(const Json& v, int64_t def = 0);
bool json_as_bool(const Json& v, bool def = false);
std::string json_as_string(const Json& v, std::string_view def = "");

// Member reads: obj may be any Json; a non-object or a missing key gives def.
double json_get_number(const Json& obj, std::string_view key, double def = 0.0);
int64_t json_get_int(const Json& obj, std::string_view key, int64_t def = 0);
bool json_get_bool(const Json& obj, std::string_view key, bool def = false);
std::string json_get_string(const Json& obj, std::string_view key, std::string_view def = "");
// The member when it is an object (array); otherwise a static empty object (array).
const Json& json_get_object(const Json& obj, std::string_view key);
const Json& json_get_array(const Json& obj, std::string_view key);
// The member, or nullptr when obj is not an object or has no such key.
const Json* json_find(const Json& obj, std::string_view key);

}  // namespace eng
