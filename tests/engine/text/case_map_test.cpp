/*
 * Checks Unicode case mapping at two levels: whole UTF-8 strings with a language code, and single
 * code points without one. Fixed tables pin the string results, including letters whose mapping
 * depends on language or on their place in a word. A sweep over code point ranges then checks that
 * the single-character functions undo each other. The tests share no state, so they can run in any
 * order.
 */
#include "engine/text/case_map.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// Both expectations start from text, not from each other: "straße" gives "STRASSE" and "straße",
// though lowering "STRASSE" could not bring the ß back.
struct CaseRow {
  const char* text;
  const char* lang;
  const char* upper;
  const char* lower;
};

TEST(CaseMap, TableOfScriptsAndTurkishRule) {
  // The sigma row needs context: Σ lowers to σ inside a word but to ς at its end, even before a
  // full stop.
  const CaseRow rows[] = {
      {"riskli", "tr", "RİSKLİ", "riskli"},
      {"risky", "en", "RISKY", "risky"},
      {"IŞIK ılık", "tr", "IŞIK ILIK", "ışık ılık"},
      {"İstanbul", "tr", "İSTANBUL", "istanbul"},
      {"İstanbul", "en", "İSTANBUL", "istanbul"},  // language-independent: İ lowers to plain i
      {"Iğdır", "en", "IĞDIR", "iğdır"},
      {"çiçek ŞÖĞÜ", "tr", "ÇİÇEK ŞÖĞÜ", "çiçek şöğü"},
      {"straße", "de", "STRASSE", "straße"},
      {"Ærø Œuvre ÿ", "", "ÆRØ ŒUVRE Ÿ", "ærø œuvre ÿ"},
      {"Łódź Ćma żółw", "pl", "ŁÓDŹ ĆMA ŻÓŁW", "łódź ćma żółw"},
      {"Ńie ĽŠČŤŽ ǅ", "", "ŃIE ĽŠČŤŽ Ǆ", "ńie ľščťž ǆ"},
      {"Tiếng Việt ơư", "vi", "TIẾNG VIỆT ƠƯ", "tiếng việt ơư"},
      {"Ωμέγα άλφα", "el", "ΩΜΈΓΑ ΆΛΦΑ", "ωμέγα άλφα"},
      {"ΣΟΦΟΣ ΣΟΦΟΣ.", "el", "ΣΟΦΟΣ ΣΟΦΟΣ.", "σοφος σοφος."},
      {"Жук ёжик Ґґ Її Ӂӂ", "ru", "ЖУК ЁЖИК ҐҐ ЇЇ ӁӁ", "жук ёжик ґґ її ӂӂ"},
      {"ǅemal ǈ", "", "ǄEMAL Ǉ", "ǆemal ǉ"},
      {"日本語 123 ✓", "ja", "日本語 123 ✓", "日本語 123 ✓"},
  };
  for (const CaseRow& r : rows) {
    EXPECT_EQ(to_upper(r.text, r.lang), r.upper) << r.text << " [" << r.lang << "]";
    EXPECT_EQ(to_lower(r.text, r.lang), r.lower) << r.text << " [" << r.lang << "]";
  }
}

TEST(CaseMap, TurkishRuleOnlyWhenAsked) {
  EXPECT_EQ(to_upper("i", "tr"), "İ");
  EXPECT_EQ(to_upper("i", "az"), "İ");
  EXPECT_EQ(to_upper("i", "tr_TR"), "İ");
  EXPECT_EQ(to_upper("i", "try"), "I");  // not Turkish, only starts alike
  EXPECT_EQ(to_lower("I", "tr"), "ı");
  EXPECT_EQ(to_lower("I", "en"), "i");
  EXPECT_EQ(to_upper("ı", "en"), "I");  // dotless i has one capital everywhere
}

TEST(CaseMap, RoundTripsEveryLetterOfTheAlphabets) {
  // Each capital of these alphabets lowers to a letter that upper-cases back to it.
  // {first capital, last capital, step}: step 2 where capitals and small letters alternate.
  const char32_t ranges[][3] = {{0x41, 0x5A, 1},     {0xC0, 0xD6, 1},    {0xD8, 0xDE, 1},
                                {0x391, 0x3A1, 1},   {0x3A3, 0x3A9, 1},  {0x400, 0x42F, 1},
                                {0x100, 0x12E, 2},   {0x139, 0x147, 2},  {0x14A, 0x176, 2},
                                {0x460, 0x480, 2},   {0x48A, 0x4BE, 2},  {0x4D0, 0x52E, 2},
                                {0x1E00, 0x1E94, 2}, {0x1EA0, 0x1EFE, 2}};
  // The gaps between ranges matter: 0xD7 is the multiplication sign, and 0x130 (İ) lowers to plain
  // i, which upper-cases to I.
  for (auto& r : ranges) {
    for (char32_t c = r[0]; c <= r[1]; c += r[2]) {
      char32_t l = lower_char(c);
      // Without this check, functions that return their input unchanged would pass the round trip.
      EXPECT_NE(l, c) << std::hex << uint32_t(c);
      EXPECT_EQ(upper_char(l), c) << std::hex << uint32_t(c);
    }
  }
}

TEST(CaseMap, InvalidBytesBecomeReplacementCharacters) {
  // Only the bad byte is replaced, by U+FFFD in UTF-8; its neighbours are still mapped.
  EXPECT_EQ(to_upper("a\xFFz"), "A\xEF\xBF\xBDZ");
  EXPECT_EQ(to_lower(""), "");
}

}  // namespace
}  // namespace eng
