// UTF-8, Base64 and hashing.
// Covers: engine/core/utf8.cpp, base64.cpp, hash.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base64.h"
#include "engine/core/hash.h"
#include "engine/core/utf8.h"

TEST(Utf8, TruncateNeverSplitsASequence) {
  // The five characters take 1, 2, 3, 4 and 1 bytes, so lengths and limits counted in bytes would
  // give different results.
  const std::string s = "a\xC3\xA7\xE4\xB8\xAD\xF0\x9F\x90\x9E!";  // a ç 中 🐞 !
  EXPECT_EQ(eng::utf8_length(s), 5u);
  struct Case {
    size_t n;
    std::string out;
  } cases[] = {{0, ""},
               {1, "a"},
               {2, "a\xC3\xA7"},
               {3, "a\xC3\xA7\xE4\xB8\xAD"},
               {4, "a\xC3\xA7\xE4\xB8\xAD\xF0\x9F\x90\x9E"},
               {5, s},
               {99, s}};
  for (auto& c : cases) EXPECT_EQ(eng::utf8_truncate(s, c.n), c.out) << c.n;
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string in;
    std::string clean;
    // Counted in code points after replacement. A broken sequence yields one U+FFFD per byte: the
    // surrogate ED A0 80 gives 3, and x followed by a cut-off E4 B8 gives 1 + 2 = 3.
    size_t length;
  } cases[] = {
      {"ok", "ok", 2},
      {"\xff", fffd, 1},
      {"a\x80"
       "b",
       "a" + fffd + "b", 3},                               // stray continuation byte
      {"\xC0\xAF", fffd + fffd, 2},                        // overlong '/'
      {"\xED\xA0\x80", fffd + fffd + fffd, 3},             // surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd, 4},  // past U+10FFFF
      {"x\xE4\xB8", "x" + fffd + fffd, 3},                 // cut off at the end
      {fffd, fffd, 1},                                     // a real U+FFFD stays one
  };
  for (auto& c : cases) {
    EXPECT_EQ(eng::utf8_sanitize(c.in), c.clean);
    EXPECT_EQ(eng::utf8_length(c.in), c.length);
    // Decoding must apply the same replacement rule as sanitizing, so going through code points
    // and back gives the same clean text.
    EXPECT_EQ(eng::utf8_encode(eng::utf8_decode(c.in)), c.clean);
  }
  // Truncating input with a cut-off tail still gives valid text.
  EXPECT_EQ(eng::utf8_truncate("ab\xE4\xB8", 3), "ab" + fffd);
}

TEST(Utf8, TrimUnicodeSpace) {
  EXPECT_EQ(eng::utf8_trim(" \t\n hi there \r\n"), "hi there");
  // The spaces at the ends are two and three bytes long, so trimming has to compare whole code
  // points. The plain space between x and y stays.
  EXPECT_EQ(eng::utf8_trim("\xC2\xA0\xE3\x80\x80x y\xE2\x80\xAF"),
            "x y");  // nbsp, ideographic, narrow nbsp
  EXPECT_EQ(eng::utf8_trim("   "), "");
  EXPECT_EQ(eng::utf8_trim(""), "");
  EXPECT_EQ(eng::utf8_trim("\xE4\xB8\xAD"), "\xE4\xB8\xAD");
}

TEST(Utf8, EncodeAndAppend) {
  std::string out;
  // One code point for each encoded length, from one byte up to four.
  for (char32_t cp : {U'A', U'\u00e7', U'\u4e2d', U'\U0001F41E'}) eng::utf8_append(out, cp);
  EXPECT_EQ(out, "A\xC3\xA7\xE4\xB8\xAD\xF0\x9F\x90\x9E");
  EXPECT_EQ(eng::utf8_decode(out), U"A\u00e7\u4e2d\U0001F41E");
  // A surrogate and the first value past U+10FFFF have no valid UTF-8 form, so each is written as
  // U+FFFD.
  EXPECT_EQ(eng::utf8_encode(std::u32string{char32_t(0xD800), char32_t(0x110000)}),
            "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Base64, KnownVectorsBothWays) {
  // Lengths 0 to 6 meet each remainder of 3 at least twice: one leftover byte needs "==", two need
  // "=", none needs no padding.
  struct Case {
    const char* plain;
    const char* coded;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (auto& c : cases) {
    EXPECT_EQ(eng::base64_encode(std::string_view(c.plain)), c.coded);
    std::vector<uint8_t> out;
    ASSERT_TRUE(eng::base64_decode(c.coded, out)) << c.coded;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.plain);
  }
  // Covers every byte value, including zero. 256 is 85 * 3 + 1, so the padded ending is exercised
  // too.
  std::vector<uint8_t> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = uint8_t(i);
  std::vector<uint8_t> back;
  ASSERT_TRUE(eng::base64_decode(eng::base64_encode(bytes), back));
  EXPECT_EQ(back, bytes);
}

TEST(Base64, BadInputIsRefused) {
  // Filled beforehand so that the first refusal shows that a failed decode clears the output.
  std::vector<uint8_t> out{1, 2, 3};
  // The inputs hold characters outside the alphabet, padding that is too long, too early or
  // followed by data, and lone final characters: "Z" carries 6 bits, too few for a byte.
  for (const char* bad : {"Zm9v!", "Z", "Zm9vY", "Zg=x", "Zg===", "=Zg", "Zm9v\xff"}) {
    EXPECT_FALSE(eng::base64_decode(bad, out)) << bad;
    EXPECT_TRUE(out.empty());
  }
  // Line breaks and missing padding are tolerated.
  ASSERT_TRUE(eng::base64_decode("Zm9v\nYmE", out));
  // "YmE" without padding holds 18 bits, which give the two bytes "ba" with 2 bits left over.
  EXPECT_EQ(std::string(out.begin(), out.end()), "fooba");
}

TEST(Hash, Fnv1aKnownVectors) {
  EXPECT_EQ(eng::fnv1a32(""), 0x811c9dc5u);
  // FNV-1a xors each byte in before multiplying by the prime. Swapping the two steps gives FNV-1,
  // which has other results for the same text.
  EXPECT_EQ(eng::fnv1a32("a"), 0xe40c292cu);
  EXPECT_EQ(eng::fnv1a32("foobar"), 0xbf9cf968u);
  EXPECT_EQ(eng::fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(eng::fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(eng::fnv1a64("foobar"), 0x85944171f73967e8ull);
  // Bytes above 0x7f hash as unsigned values.
  EXPECT_NE(eng::fnv1a32("\xff"), eng::fnv1a32("\x7f"));
}
