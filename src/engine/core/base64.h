// Standard Base64 (RFC 4648 alphabet, '=' padding).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

std::string base64_encode(std::span<const uint8_t> data);
std::string base64_encode(std::string_view data);
// Decodes into out (replaced). White space is ignored and padding may be left off;
// any other character outside the alphabet, or misplaced padding, gives false and an
// empty out.
bool base64_decode(std::string_view text, std::vector<uint8_t>& out);

}  // namespace eng
