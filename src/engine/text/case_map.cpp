/*
 * Changes the case of UTF-8 text one code point at a time, using small tables. map_upper and
 * map_lower hold the language-independent rules and search largely the same tables in opposite
 * directions; upper_char and lower_char put the dotted and dotless i rules in front of them.
 * to_upper and to_lower decode the text, call those per character and append the result as UTF-8.
 * They also handle what a one-to-one mapping can't express: ß becoming two letters, and sigma
 * depending on its neighbours.
 */
#include "engine/text/case_map.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/utf8.h"

namespace eng {
namespace {

// Irregular pairs (upper, lower) outside the simple alternating and offset ranges below.
constexpr std::pair<char32_t, char32_t> PAIRS[] = {
    {0x0178, 0x00FF},
    {0x0181, 0x0253},
    {0x0186, 0x0254},
    {0x0189, 0x0256},
    {0x018A, 0x0257},
    {0x018E, 0x01DD},
    {0x018F, 0x0259},
    {0x0190, 0x025B},
    {0x0193, 0x0260},
    {0x0194, 0x0263},
    {0x0196, 0x0269},
    {0x0197, 0x0268},
    {0x019C, 0x026F},
    {0x019D, 0x0272},
    {0x019F, 0x0275},
    {0x01A6, 0x0280},
    {0x01A9, 0x0283},
    {0x01AE, 0x0288},
    {0x01B1, 0x028A},
    {0x01B2, 0x028B},
    {0x01B7, 0x0292},
    {0x01F6, 0x0195},
    {0x01F7, 0x01BF},
    {0x0220, 0x019E},
    {0x023A, 0x2C65},
    {0x023D, 0x019A},
    {0x023E, 0x2C66},
    {0x0243, 0x0180},
    {0x0244, 0x0289},
    {0x0245, 0x028C},
    {0x0182, 0x0183},
    {0x0184, 0x0185},
    {0x0187, 0x0188},
    {0x018B, 0x018C},
    {0x0191, 0x0192},
    {0x0198, 0x0199},
    {0x01A0, 0x01A1},
    {0x01A2, 0x01A3},
    {0x01A4, 0x01A5},
    {0x01A7, 0x01A8},
    {0x01AC, 0x01AD},
    {0x01AF, 0x01B0},
    {0x01B3, 0x01B4},
    {0x01B5, 0x01B6},
    {0x01B8, 0x01B9},
    {0x01BC, 0x01BD},
    {0x01C4, 0x01C6},
    {0x01C7, 0x01C9},
    {0x01CA, 0x01CC},
    {0x01F1, 0x01F3},
    {0x01F4, 0x01F5},
    {0x023B, 0x023C},
    {0x0241, 0x0242},
    {0x1E9E, 0x00DF},
    // Greek
    {0x0386, 0x03AC},
    {0x0388, 0x03AD},
    {0x0389, 0x03AE},
    {0x038A, 0x03AF},
    {0x038C, 0x03CC},
    {0x038E, 0x03CD},
    {0x038F, 0x03CE},
    {0x037F, 0x03F3},
    {0x03CF, 0x03D7},
    {0x03F4, 0x03B8},
    {0x03F7, 0x03F8},
    {0x03F9, 0x03F2},
    {0x03FA, 0x03FB},
    {0x03FD, 0x037B},
    {0x03FE, 0x037C},
    {0x03FF, 0x037D},
    {0x0376, 0x0377},
    {0x0370, 0x0371},
    {0x0372, 0x0373},
    {0x1FB8, 0x1FB0},
    {0x1FB9, 0x1FB1},
    {0x1FBA, 0x1F70},
    {0x1FBB, 0x1F71},
    {0x1FC8, 0x1F72},
    {0x1FC9, 0x1F73},
    {0x1FCA, 0x1F74},
    {0x1FCB, 0x1F75},
    {0x1FDA, 0x1F76},
    {0x1FDB, 0x1F77},
    {0x1FF8, 0x1F78},
    {0x1FF9, 0x1F79},
    {0x1FEA, 0x1F7A},
    {0x1FEB, 0x1F7B},
    {0x1FFA, 0x1F7C},
    // Cyrillic
    {0x04C0, 0x04CF},
};

// One-way mappings (from, to) that have no way back.
constexpr std::pair<char32_t, char32_t> TO_UPPER_ONLY[] = {
    {0x00B5, 0x039C},  // micro sign -> capital mu
    {0x017F, 0x0053},  // long s -> S
    {0x03C2, 0x03A3},  // final sigma -> capital sigma
    {0x01C5, 0x01C4}, {0x01C8, 0x01C7}, {0x01CB, 0x01CA}, {0x01F2, 0x01F1},  // title-case digraphs
    {0x03D0, 0x0392}, {0x03D1, 0x0398}, {0x03D5, 0x03A6},
};
constexpr std::pair<char32_t, char32_t> TO_LOWER_ONLY[] = {
    {0x0130, 0x0069},  // İ -> i (language-independent simple mapping)
    {0x01C5, 0x01C6},
    {0x01C8, 0x01C9},
    {0x01CB, 0x01CC},
};
// Also upper-case the polytonic extras that have a simple mapping.
constexpr std::pair<char32_t, char32_t> TO_UPPER_MORE[] = {
    {0x1FFB, 0x1F7D},
    {0x1FD8, 0x1FD0},
    {0x1FD9, 0x1FD1},
    {0x1FE8, 0x1FE0},
};

// Ranges where upper and lower alternate: even = upper (or odd = upper when `odd_upper`).
struct Alt {
  // Both ends are included. Each range in the table starts with a capital and ends with a small
  // letter, so it holds whole pairs and a letter's partner stays inside it.
  char32_t first, last;
  bool odd_upper;
};
// Codes between the ranges fall through to PAIRS or stay unchanged: 0x0178 sits between two ranges
// because its small letter is 0x00FF, not 0x0179.
constexpr Alt ALTERNATING[] = {
    {0x0100, 0x012F, false}, {0x0132, 0x0137, false}, {0x0139, 0x0148, true},
    {0x014A, 0x0177, false}, {0x0179, 0x017E, true},  {0x01CD, 0x01DC, true},
    {0x01DE, 0x01EF, false}, {0x01F8, 0x021F, false}, {0x0222, 0x0233, false},
    {0x0246, 0x024F, false}, {0x03D8, 0x03EF, false}, {0x0460, 0x0481, false},
    {0x048A, 0x04BF, false}, {0x04C1, 0x04CE, true},  {0x04D0, 0x052F, false},
    {0x1E00, 0x1E95, false}, {0x1EA0, 0x1EFF, false}, {0x2C67, 0x2C6C, true},
    {0xA722, 0xA76F, false},
};

// Ranges where lower = upper + offset.
struct Offset {
  // The bounds are the capitals, both included. delta is signed because the Greek Extended
  // capitals lie above their small letters: 0x1F08 - 8 = 0x1F00.
  char32_t upper_first, upper_last;
  int32_t delta;
};
// 0x00D7 has to stay outside the ranges, or the multiplication sign would become the division sign
// 0x00F7. Likewise 0x03A2: including it would claim 0x03C2, the final sigma, as its small letter.
constexpr Offset OFFSETS[] = {
    {0x0041, 0x005A, 32}, {0x00C0, 0x00D6, 32}, {0x00D8, 0x00DE, 32}, {0x0391, 0x03A1, 32},
    {0x03A3, 0x03AB, 32}, {0x0400, 0x040F, 80}, {0x0410, 0x042F, 32}, {0x1F08, 0x1F0F, -8},
    {0x1F18, 0x1F1D, -8}, {0x1F28, 0x1F2F, -8}, {0x1F38, 0x1F3F, -8}, {0x1F48, 0x1F4D, -8},
    {0x1F68, 0x1F6F, -8}, {0x1F59, 0x1F59, -8}, {0x1F5B, 0x1F5B, -8}, {0x1F5D, 0x1F5D, -8},
    {0x1F5F, 0x1F5F, -8},
};

// The first table that matches wins, so their order matters: 0x03B8 is found in OFFSETS and gives
// 0x0398, which leaves its PAIRS entry with 0x03F4 to work only in map_lower. A code point in no
// table comes back unchanged.
char32_t map_upper(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  for (const auto& [from, to] : TO_UPPER_ONLY)
    if (c == from) return to;
  for (const auto& o : OFFSETS) {
    // Shifts the capitals' bounds to the small letters, in signed arithmetic because delta can be
    // negative. 0x0410..0x042F with 32 gives 0x0430..0x044F, so 0x0436 returns 0x0416.
    char32_t lo_first = char32_t(int32_t(o.upper_first) + o.delta),
             lo_last = char32_t(int32_t(o.upper_last) + o.delta);
    if (c >= lo_first && c <= lo_last) return char32_t(int32_t(c) - o.delta);
  }
  for (const auto& a : ALTERNATING) {
    if (c < a.first || c > a.last) continue;
    bool odd = (c & 1u) != 0;
    bool is_upper = a.odd_upper ? odd : !odd;
    // Inside a range the search ends here even if c is already a capital. 0x0101 is odd in an
    // even-capital range and gives 0x0100; 0x013A is even in an odd-capital range and gives
    // 0x0139.
    return (!is_upper && c > a.first) ? c - 1 : c;
  }
  for (const auto& [u, l] : PAIRS)
    if (c == l) return u;
  // These entries are stored as (upper, lower), unlike the (from, to) order of the one-way tables,
  // and both map functions read them.
  for (const auto& [u, l] : TO_UPPER_MORE)
    if (c == l) return u;
  return c;
}

// Mirrors map_upper with the one-way table for this direction first. 0x0130 becomes a plain i, so
// mapping it back up gives I, not 0x0130.
char32_t map_lower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  for (const auto& [from, to] : TO_LOWER_ONLY)
    if (c == from) return to;
  for (const auto& o : OFFSETS)
    if (c >= o.upper_first && c <= o.upper_last) return char32_t(int32_t(c) + o.delta);
  for (const auto& a : ALTERNATING) {
    if (c < a.first || c > a.last) continue;
    bool odd = (c & 1u) != 0;
    bool is_upper = a.odd_upper ? odd : !odd;
    return (is_upper && c < a.last) ? c + 1 : c;
  }
  for (const auto& [u, l] : PAIRS)
    if (c == u) return l;
  for (const auto& [u, l] : TO_UPPER_MORE)
    if (c == u) return l;
  return c;
}

// Accepts the bare code or one followed by a separator: "tr", "tr_TR" and "az-Latn" match, "trv"
// does not. The comparison is case-sensitive. The size tests come first so that the index reads
// stay in bounds.
bool is_turkic(std::string_view lang) {
  return lang.size() >= 2 &&
         ((lang[0] == 't' && lang[1] == 'r') || (lang[0] == 'a' && lang[1] == 'z')) &&
         (lang.size() == 2 || lang[2] == '_' || lang[2] == '-');
}

// A character counts as cased when either mapping changes it, so digits and spaces do not count in
// the sigma test of to_lower.
bool is_cased_letter(char32_t c) {
  return map_upper(c) != c || map_lower(c) != c || c == 0x00DF;
}
bool is_case_ignorable(char32_t c) {
  return c == '\'' || c == 0x2019 || c == 0x00AD || (c >= 0x0300 && c <= 0x036F);
}

}  // namespace

char32_t upper_char(char32_t c, bool turkish) {
  if (turkish) {
    if (c == 'i') return 0x0130;
    if (c == 0x0131) return 'I';
  } else if (c == 0x0131) {
    return 'I';
  }
  return map_upper(c);
}

char32_t lower_char(char32_t c, bool turkish) {
  if (turkish) {
    if (c == 'I') return 0x0131;
    if (c == 0x0130) return 'i';
  }
  return map_lower(c);
}

std::string to_upper(std::string_view text, std::string_view lang) {
  const bool tr = is_turkic(lang);
  std::string out;
  // The result can be longer than the input: a Turkish i takes one byte and İ takes two. The
  // reserve is a starting size, not a limit.
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    char32_t c;
    i += utf8_next(text, i, c);
    if (c == 0x00DF) {  // ß has no single capital in common use
      out += "SS";
      continue;
    }
    utf8_append(out, upper_char(c, tr));
  }
  return out;
}

std::string to_lower(std::string_view text, std::string_view lang) {
  const bool tr = is_turkic(lang);
  // Decoded as a whole, unlike in to_upper, because the sigma rule looks at characters on both
  // sides.
  std::u32string cps = utf8_decode(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t c = cps[i];
    if (c == 0x03A3) {
      // Final sigma: after a cased letter and not before one (ignoring apostrophes and marks).
      bool before = false, after = false;
      // The test runs before the decrement, so the unsigned index never wraps and i == 0 makes no
      // step. Reaching the edge of the text leaves the flag false.
      for (size_t k = i; k-- > 0;) {
        if (is_case_ignorable(cps[k])) continue;
        before = is_cased_letter(cps[k]);
        break;
      }
      for (size_t k = i + 1; k < cps.size(); ++k) {
        if (is_case_ignorable(cps[k])) continue;
        after = is_cased_letter(cps[k]);
        break;
      }
      // In ΣΑΣ the first sigma has no letter before it and gives σ, while the last follows Α with
      // nothing after it and gives ς. A sigma alone gives σ.
      utf8_append(out, before && !after ? char32_t(0x03C2) : char32_t(0x03C3));
      continue;
    }
    utf8_append(out, lower_char(c, tr));
  }
  return out;
}

}  // namespace eng
