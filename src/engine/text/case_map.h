// Upper and lower case for Latin, Latin Extended, Greek and Cyrillic. The Turkish rule
// (i <-> İ, ı <-> I) applies when `lang` is "tr" or "az"; other text keeps the
// language-independent mapping.
#pragma once

#include <string>
#include <string_view>

namespace eng {

std::string to_upper(std::string_view text, std::string_view lang = "");
std::string to_lower(std::string_view text, std::string_view lang = "");
char32_t upper_char(char32_t c, bool turkish = false);
char32_t lower_char(char32_t c, bool turkish = false);

}  // namespace eng
