/*
 * Decodes, checks and rewrites UTF-8, with utf8_next as the single reader and utf8_append as the
 * single writer. The other functions walk a string by adding the length utf8_next returns. That
 * length is at least 1 before the end, which is what makes their loops finish.
 */
#include "engine/core/utf8.h"

namespace eng {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;
}

size_t utf8_next(std::string_view s, size_t i, char32_t& cp) {
  const size_t n = s.size();
  if (i >= n) {
    cp = 0;
    return 0;
  }
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t len;
  char32_t v;
  char32_t min;
  // C0 and C1 could only start overlong forms and F5 upward would pass U+10FFFF, so neither is
  // accepted as a first byte. min is the smallest value that needs this many bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, v = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, v = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, v = c & 0x07, min = 0x10000;
  } else {
    cp = REPLACEMENT;
    return 1;
  }
  if (i + len > n) {
    cp = REPLACEMENT;
    return 1;
  }
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    // A bad sequence consumes only its first byte, so a good character after it survives: E2 82 41
    // reads as U+FFFD, U+FFFD, "A".
    if ((cc & 0xC0) != 0x80) {
      cp = REPLACEMENT;
      return 1;
    }
    v = (v << 6) | (cc & 0x3F);
  }
  // E0 80 80 has the right shape but gives 0, below min 0x800, so it is refused as overlong.
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
    cp = REPLACEMENT;
    return 1;
  }
  cp = v;
  return len;
}

void utf8_append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t utf8_length(std::string_view s) {
  size_t count = 0;
  char32_t cp;
  for (size_t i = 0; i < s.size(); i += utf8_next(s, i, cp)) ++count;
  return count;
}

std::string utf8_sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char32_t cp;
  for (size_t i = 0; i < s.size();) {
    const size_t len = utf8_next(s, i, cp);
    // The length tells a failure from a real U+FFFD in the text: the real one takes three bytes
    // and is copied as it stands.
    if (cp == REPLACEMENT && len == 1 && static_cast<unsigned char>(s[i]) >= 0x80)
      utf8_append(out, REPLACEMENT);
    else
      out.append(s.substr(i, len));
    i += len;
  }
  return out;
}

std::string utf8_truncate(std::string_view s, size_t max_cps) {
  size_t i = 0;
  char32_t cp;
  for (size_t count = 0; i < s.size() && count < max_cps; ++count) i += utf8_next(s, i, cp);
  // An invalid byte counts as one code point but grows to three bytes here, so the result can be
  // longer in bytes than the part it came from.
  return utf8_sanitize(s.substr(0, i));
}

bool utf8_is_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string utf8_trim(std::string_view s) {
  size_t begin = 0;
  char32_t cp;
  while (begin < s.size()) {
    const size_t len = utf8_next(s, begin, cp);
    if (!utf8_is_space(cp)) break;
    begin += len;
  }
  // Walk forward remembering where the last non-space code point ends.
  size_t end = begin;
  for (size_t i = begin; i < s.size();) {
    const size_t len = utf8_next(s, i, cp);
    i += len;
    if (!utf8_is_space(cp)) end = i;
  }
  // Text of only white space leaves begin and end at its size, giving an empty string. Invalid
  // bytes inside are kept as they are.
  return std::string(s.substr(begin, end - begin));
}

std::u32string utf8_decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  char32_t cp;
  for (size_t i = 0; i < s.size();) {
    i += utf8_next(s, i, cp);
    out += cp;
  }
  return out;
}

std::string utf8_encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) utf8_append(out, cp);
  return out;
}

}  // namespace eng
