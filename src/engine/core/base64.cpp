/*
 * Turns bytes into Base64 text and back, keeping no state between calls. Encoding packs three
 * bytes into 24 bits and emits four 6-bit digits; decoding shifts digits into an accumulator and
 * takes a byte out whenever eight bits are waiting.
 */
#include "engine/core/base64.h"

namespace eng {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int value_of(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool is_space(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

std::string base64_encode(std::span<const uint8_t> data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
    out += ALPHABET[(v >> 18) & 63];
    out += ALPHABET[(v >> 12) & 63];
    out += ALPHABET[(v >> 6) & 63];
    out += ALPHABET[v & 63];
  }
  const size_t rest = data.size() - i;
  if (rest == 1) {
    // The absent bytes count as zero bits: 0x4D alone gives digits 19 and 16, hence "TQ==".
    const uint32_t v = uint32_t(data[i]) << 16;
    out += ALPHABET[(v >> 18) & 63];
    out += ALPHABET[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
    out += ALPHABET[(v >> 18) & 63];
    out += ALPHABET[(v >> 12) & 63];
    out += ALPHABET[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string base64_encode(std::string_view data) {
  return base64_encode(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

bool base64_decode(std::string_view text, std::vector<uint8_t>& out) {
  out.clear();
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  int digits = 0;   // alphabet characters seen
  int padding = 0;  // '=' seen
  for (char c : text) {
    if (is_space(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int v = value_of(c);
    if (v < 0 || padding > 0) {  // foreign character, or data after padding
      out.clear();
      return false;
    }
    ++digits;
    // Bits already written out stay in acc and shift off the top, which is harmless because at
    // most 12 low bits are pending here.
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(uint8_t((acc >> bits) & 0xff));
    }
  }
  // A lone digit in the last group cannot encode a byte; padding must complete the group.
  const int tail = digits % 4;
  // Four digits make three whole bytes, so tail is 0, 2 or 3 in valid text. "TQ==" passes with 2 +
  // 2 and bare "TQ" with no padding, but "TQ=" fails at 2 + 1 and the byte already decoded is
  // dropped.
  const bool ok = tail != 1 && padding <= 2 && (padding == 0 || (tail + padding) == 4);
  if (!ok) out.clear();
  return ok;
}

}  // namespace eng
