// Stable 32- and 64-bit FNV-1a hashes: the same value on every platform and run.
#pragma once

#include <cstdint>
#include <string_view>

namespace eng {

uint32_t fnv1a32(std::string_view data);
uint64_t fnv1a64(std::string_view data);

}  // namespace eng
