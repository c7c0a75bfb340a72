// Feeds arbitrary bytes to the core's readers and checks what holds for every input:
// nothing crashes or throws, what we write reads back the same, UTF-8 output is valid.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base64.h"
#include "engine/core/ini.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool valid_utf8(std::string_view s) {
  char32_t cp;
  for (size_t i = 0; i < s.size();) {
    const size_t n = eng::utf8_next(s, i, cp);
    if (cp == 0xFFFD && n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::set_log_quiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // JSON: a parse that succeeds dumps to text that parses to the same value.
  bool ok = false;
  eng::Json j = eng::json_parse(text, &ok);
  if (ok) {
    const std::string dumped = eng::json_dump(j);
    check(valid_utf8(dumped));
    bool ok2 = false;
    eng::Json back = eng::json_parse(dumped, &ok2);
    check(ok2);
    check(eng::json_dump(back) == dumped);
    check(eng::json_dump_compact(back) == eng::json_dump_compact(j));
    (void)eng::json_get_int(j, "a", 0);
    (void)eng::json_get_object(j, "b");
  }

  // Ini: whatever was read writes out and reads back to the same text.
  eng::IniFile ini;
  ini.parse(text);
  const std::string written = ini.to_string();
  eng::IniFile again;
  again.parse(written);
  check(again.to_string() == written);
  for (const auto& s : ini.sections())
    for (const auto& k : ini.keys(s)) {
      (void)ini.get_number(s, k, 0.0);
      (void)ini.get_bool(s, k, false);
      // A value set as text reads back unchanged.
      const std::string v = ini.get_string(s, k, "");
      eng::IniFile one;
      one.set_string("s", "k", v);
      eng::IniFile one_back;
      one_back.parse(one.to_string());
      check(one_back.get_string("s", "k", "?") == v);
    }

  // Base64: decoding is total; encoding what was decoded decodes again to the same bytes.
  std::vector<uint8_t> bytes;
  if (eng::base64_decode(text, bytes)) {
    std::vector<uint8_t> back;
    check(eng::base64_decode(eng::base64_encode(bytes), back));
    check(back == bytes);
  }
  check(eng::base64_decode(eng::base64_encode(text), bytes));
  check(std::string(bytes.begin(), bytes.end()) == text);

  // UTF-8: sanitised text is valid and keeps its code point count; truncation fits.
  const std::string clean = eng::utf8_sanitize(text);
  check(valid_utf8(clean));
  check(eng::utf8_length(clean) == eng::utf8_length(text));
  check(eng::utf8_encode(eng::utf8_decode(text)) == clean);
  const size_t n = size % 7;
  const std::string cut = eng::utf8_truncate(text, n);
  check(valid_utf8(cut));
  check(eng::utf8_length(cut) == std::min(n, eng::utf8_length(text)));
  const std::string trimmed = eng::utf8_trim(clean);
  check(trimmed.size() <= clean.size());
  return 0;
}
