// UTF-8 helpers. Invalid bytes (stray continuation bytes, overlong forms, surrogates,
// values past U+10FFFF, cut-off sequences) each count as one U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Number of code points.
size_t utf8_length(std::string_view s);
// The first max_cps code points; never cuts a sequence in half.
std::string utf8_truncate(std::string_view s, size_t max_cps);
// Drops Unicode white space (tabs, line breaks, spaces incl. no-break and ideographic) at both
// ends.
std::string utf8_trim(std::string_view s);
// Valid UTF-8 with every invalid byte replaced by U+FFFD.
std::string utf8_sanitize(std::string_view s);
std::u32string utf8_decode(std::string_view s);
// Code points outside Unicode and surrogates are written as U+FFFD.
std::string utf8_encode(std::u32string_view s);
void utf8_append(std::string& out, char32_t cp);
// Decodes one code point at s[i]; returns its byte length (at least 1 while i < size)
// and stores the code point (U+FFFD when invalid) in cp.
size_t utf8_next(std::string_view s, size_t i, char32_t& cp);
bool utf8_is_space(char32_t cp);

}  // namespace eng
