// Line breaking: breaks at spaces, hyphens and between CJK characters, line limits with an
// ellipsis or a cut, hard breaks, line metrics and alignment.
// Covers: engine/text/text_layout.cpp.
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "text_fixture.h"

namespace eng {
namespace {

constexpr float SIZE = 20.0f;

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_log_quiet(true);
    ASSERT_TRUE(test::have_file(test::DEJAVU));
    ASSERT_TRUE(test::have_file(test::cjk_font()));
    font = Font::create(test::DEJAVU);
    ASSERT_TRUE(font);
    ASSERT_EQ(font->set_fallback_paths({test::cjk_font()}), 1);
  }
  float w(const std::string& s) const { return font->measure(s, SIZE).x; }
  // The source text of each line, without the spaces it may end in.
  static std::vector<std::string> texts(const TextLayout& l, const std::string& src) {
    std::vector<std::string> out;
    for (const TextLine& line : l.lines) {
      std::string s = src.substr(line.byte_begin, line.byte_end - line.byte_begin);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      out.push_back(s);
    }
    return out;
  }
  std::shared_ptr<Font> font;
};

struct WrapCase {
  const char* name;
  std::string text;
  std::string fit;  // max width = the width of this text + 0.5
  std::vector<std::string> lines;
};

TEST_F(LayoutTest, BreaksAtSpacesHyphensAndBetweenCjkCharacters) {
  const float em = SIZE;  // CJK characters are one em wide
  const WrapCase cases[] = {
      {"spaces", "aaa bbb ccc", "aaa bbb", {"aaa bbb", "ccc"}},
      {"exact fit stays on one line", "aaa bbb", "aaa bbb", {"aaa bbb"}},
      {"after a hyphen", "well-known words", "well-kn", {"well-", "known", "words"}},
      {"not after a leading minus", "-5 degrees", "-5 degree", {"-5", "degrees"}},
      {"spaces hang past the edge", "aaa      bbb", "aaa ", {"aaa", "bbb"}},
      {"word longer than the line is cut", "abcdefghij", "abcd", {"abcd", "efgh", "ij"}},
      {"no break at a no-break space",
       "a 10\u00A0kg bag",
       "a 10\u00A0k",
       {"a", "10\u00A0kg", "bag"}},
  };
  for (const WrapCase& c : cases) {
    LayoutOptions o;
    o.max_width = w(c.fit) + 0.5f;
    TextLayout l = layout_text(*font, c.text, SIZE, o);
    EXPECT_EQ(texts(l, c.text), c.lines) << c.name;
    for (const TextLine& line : l.lines) EXPECT_LE(line.width, o.max_width) << c.name;
    EXPECT_FALSE(l.truncated) << c.name;
  }

  struct CjkCase {
    const char* name;
    std::string text;
    float ems;
    std::vector<std::string> lines;
  };
  const CjkCase cjk[] = {
      {"between ideographs", "日本語日本語", 3.2f, {"日本語", "日本語"}},
      {"closing punctuation keeps to its word",
       "日本語のテキスト。",
       4.2f,
       {"日本語の", "テキス", "ト。"}},
      {"small kana never starts a line", "あいうえおっと", 5.5f, {"あいうえ", "おっと"}},
      {"opening bracket stays with what follows", "あいう「えお」", 4.5f, {"あいう", "「えお」"}},
      {"latin word next to CJK", "日本Glim", 2.5f, {"日本", "Glim"}},
  };
  for (const CjkCase& c : cjk) {
    LayoutOptions o;
    o.max_width = c.ems * em;
    TextLayout l = layout_text(*font, c.text, SIZE, o);
    EXPECT_EQ(texts(l, c.text), c.lines) << c.name;
  }
}

TEST_F(LayoutTest, LineLimitWithEllipsisOrCut) {
  const std::string text = "one two three four five";
  LayoutOptions o;
  o.max_width = w("one two") + 0.5f;
  o.max_lines = 2;
  o.overrun = TextOverrun::Ellipsis;
  TextLayout l = layout_text(*font, text, SIZE, o);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_TRUE(l.truncated);
  EXPECT_FALSE(l.lines[0].ellipsis);
  EXPECT_TRUE(l.lines[1].ellipsis);
  EXPECT_LE(l.lines[1].width, o.max_width);
  // "three" + "…" is narrower than the width, so the whole word stays.
  ShapedText dots = font->shape("\u2026", SIZE);
  EXPECT_NEAR(l.lines[1].width, w("three") + dots.width, 0.01);
  EXPECT_EQ(l.lines[1].run.glyphs.back().glyph, dots.glyphs[0].glyph);

  o.overrun = TextOverrun::Clip;
  l = layout_text(*font, text, SIZE, o);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_TRUE(l.truncated);
  EXPECT_FALSE(l.lines[1].ellipsis);
  EXPECT_EQ(texts(l, text)[1], "three");

  // Text that fits its lines is not marked.
  o.max_lines = 5;
  EXPECT_FALSE(layout_text(*font, text, SIZE, o).truncated);
}

TEST_F(LayoutTest, SingleLineOverrun) {
  const std::string title = "A rather long title";
  LayoutOptions o;
  o.wrap = TextWrap::None;
  o.max_width = w("A rather") + 1.0f;
  o.overrun = TextOverrun::Ellipsis;
  TextLayout l = layout_text(*font, title, SIZE, o);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_TRUE(l.lines[0].ellipsis);
  EXPECT_LE(l.lines[0].width, o.max_width);
  EXPECT_GT(l.lines[0].width, w("A rat"));

  o.overrun = TextOverrun::Clip;
  l = layout_text(*font, title, SIZE, o);
  EXPECT_TRUE(l.truncated);
  EXPECT_LE(l.lines[0].width, o.max_width);
  EXPECT_FALSE(l.lines[0].ellipsis);

  // A width too small for even the ellipsis leaves just the ellipsis, never a negative cut.
  o.overrun = TextOverrun::Ellipsis;
  o.max_width = 2.0f;
  l = layout_text(*font, title, SIZE, o);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0].run.glyphs.size(), 1u);
}

TEST_F(LayoutTest, HardBreaksLineMetricsAndAlignment) {
  const std::string text = "ab\ncd\r\n\nlonger line";
  LayoutOptions o;
  o.line_spacing = 4.0f;
  o.align = TextAlign::Right;
  o.max_width = 300.0f;
  TextLayout l = layout_text(*font, text, SIZE, o);
  ASSERT_EQ(l.lines.size(), 4u);
  EXPECT_EQ(texts(l, text), (std::vector<std::string>{"ab", "cd", "", "longer line"}));
  FontMetrics m = font->metrics(SIZE);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(l.lines[i].baseline, m.ascent + float(i) * (m.height + 4.0f), 1e-3);
    EXPECT_NEAR(l.lines[i].x + l.lines[i].width, 300.0f, 1e-3);
  }
  EXPECT_NEAR(l.size.y, 4 * m.height + 3 * 4.0f, 1e-3);
  EXPECT_EQ(l.size.x, 300.0f);

  o.align = TextAlign::Center;
  l = layout_text(*font, "ab", SIZE, o);
  EXPECT_NEAR(l.lines[0].x, (300.0f - w("ab")) / 2, 0.5);

  // Left-aligned, unlimited: the block is as wide as its widest line.
  TextLayout free = layout_text(*font, "a\nlonger", SIZE);
  EXPECT_NEAR(free.size.x, w("longer"), 1e-3);
  EXPECT_EQ(free.lines[0].x, 0.0f);
  // Empty text is one empty line.
  TextLayout empty = layout_text(*font, "", SIZE);
  EXPECT_EQ(empty.lines.size(), 1u);
  EXPECT_EQ(empty.lines[0].width, 0.0f);
}

TEST_F(LayoutTest, WrappedLinesCoverTheWholeText) {
  // Whatever the width, the lines' byte ranges tile the text and each line fits.
  // Also with right-to-left script and broken UTF-8 in it (player-typed text can hold both):
  // lines still run through the bytes in order.
  for (const std::string& text :
       {std::string("Glimmerholt keeps tiny creatures — ladybugs, ants and snails — in glass "
                    "homes. 日本語も。"),
        std::string("note שלום עולם and سلام \xda\xda\xda\xda\xda\xda broken \xe3\x82 bytes")})
    for (float width : {30.0f, 55.0f, 120.0f, 400.0f}) {
      LayoutOptions o;
      o.max_width = width;
      TextLayout l = layout_text(*font, text, SIZE, o);
      ASSERT_FALSE(l.lines.empty());
      EXPECT_EQ(l.lines.front().byte_begin, 0u);
      EXPECT_EQ(l.lines.back().byte_end, text.size());
      for (size_t i = 1; i < l.lines.size(); ++i) {
        // The next line starts where the previous ended, after any spaces it swallowed.
        size_t gap_end = l.lines[i].byte_begin;
        for (size_t k = l.lines[i - 1].byte_end; k < gap_end; ++k) EXPECT_EQ(text[k], ' ');
        EXPECT_GE(gap_end, l.lines[i - 1].byte_end);
      }
      for (const TextLine& line : l.lines) {
        EXPECT_LE(line.byte_begin, line.byte_end) << width;
        EXPECT_LE(line.width, width + 1e-3) << width;
      }
    }
}

}  // namespace
}  // namespace eng
