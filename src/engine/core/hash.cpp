/*
 * Each byte is XORed in before the multiply, with unsigned wrap-around; empty input returns the
 * starting value.
 */
#include "engine/core/hash.h"

namespace eng {

uint32_t fnv1a32(std::string_view data) {
  uint32_t h = 2166136261u;
  // Reading as unsigned char keeps bytes above 127 from being sign-extended.
  for (unsigned char c : data) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

uint64_t fnv1a64(std::string_view data) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : data) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace eng
