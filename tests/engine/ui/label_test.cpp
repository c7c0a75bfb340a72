// Labels measured by the real text library with DejaVu Sans.
// Covers: engine/ui/label.cpp, ui_text.cpp.
#include "engine/ui/label.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/box_container.h"
#include "engine/ui/text_entry.h"
#include "engine/ui/ui_root.h"

namespace eng {
namespace {

const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Gives each test its own font, root and layer. It installs no fake text service, so measures come
// from the real font. The font is declared before the root and so outlives its labels. Each test
// asserts the font first, because a fixture constructor can't make fatal assertions.
struct FontFixture : ::testing::Test {
  std::shared_ptr<Font> font = Font::create(DEJAVU);
  UiRoot root;
  Control* layer = nullptr;
  FontFixture() {
    root.set_window_size({1280, 720});
    layer = root.add_layer("ui");
  }
};

TEST_F(FontFixture, LabelsSizeToTheTextLibrarysMeasuresAndWrapByWidth) {
  ASSERT_TRUE(font);
  const std::string text = "The quick brown fox jumps over the lazy dog near the pond";
  auto* col = layer->add<VBoxContainer>();
  col->set_anchors_preset(LayoutPreset::TopLeft);
  // The column is fixed at 160 wide with no height, so it grows to whatever its labels need.
  col->set_offsets(0, 0, 160, 0);
  auto* one = col->add<Label>("Glimmerholt");
  one->set_font(font);
  one->set_font_size(26);
  glm::vec2 measured = font->measure("Glimmerholt", 26);
  // The width is rounded up to a whole unit, while the height is compared unrounded.
  EXPECT_FLOAT_EQ(one->minimum_size().x, std::ceil(measured.x));
  EXPECT_NEAR(one->minimum_size().y, font->height(26), 0.01);

  auto* wrapped = col->add<Label>(text);
  wrapped->set_font(font);
  wrapped->set_font_size(20);
  wrapped->set_wrap(true);
  root.layout();
  int lines = wrapped->line_count();
  EXPECT_GE(lines, 3);
  EXPECT_NEAR(wrapped->size().y, float(lines) * font->height(20), 0.5);
  for (const TextLine& l : wrapped->current_layout().lines) EXPECT_LE(l.width, 160.5f);

  // Wider than the whole sentence, so the same label must drop its earlier breaks and return to
  // one line.
  col->set_offsets(0, 0, 2000, 0);
  root.layout();
  EXPECT_EQ(wrapped->line_count(), 1);
  EXPECT_NEAR(wrapped->size().y, font->height(20), 0.5);

  // An ellipsis label in a narrow slot ends its only line with the ellipsis.
  auto* cut = layer->add<Label>(text);
  cut->set_font(font);
  cut->set_font_size(20);
  // A label that may be cut has no minimum width from its text, so it stays in the 120 slot below
  // instead of growing past it.
  cut->set_overrun(Label::Overrun::Ellipsis);
  cut->set_anchors_preset(LayoutPreset::TopLeft);
  cut->set_offsets(0, 300, 120, 300);
  root.layout();
  ASSERT_EQ(cut->line_count(), 1);
  EXPECT_TRUE(cut->current_layout().lines[0].ellipsis);
  EXPECT_LE(cut->current_layout().lines[0].width, 120.5f);
}

TEST_F(FontFixture, MultiLineEntryFindsItsCaretOnShapedLines) {
  ASSERT_TRUE(font);
  auto* box = layer->add<TextEdit>();
  box->set_font(font);
  box->set_font_size(24);
  box->set_anchors_preset(LayoutPreset::TopLeft);
  box->set_offsets(0, 0, 260, 200);
  box->set_text("Dear team, the snails ate every leaf I gave them today, and asked for more.");
  root.layout();
  // Every caret position maps back to itself through its own rectangle.
  const std::string& t = box->text();
  int lines_seen = 0;
  float last_y = -1;
  // Runs through t.size() inclusive, since the caret can also stand after the last character. The
  // text is ASCII, so every byte offset is a character boundary.
  for (size_t off = 0; off <= t.size(); ++off) {
    box->set_caret(off);
    Rect2 r = box->caret_rect();
    // Counted before spaces are skipped below, so no line is missed. Carets on one line must
    // report exactly the same y.
    if (r.pos.y != last_y) {
      ++lines_seen;
      last_y = r.pos.y;
    }
    if (off > 0 && t[off - 1] == ' ') continue;  // a space at a line end shares its place
    // One unit to the right and halfway down puts the point inside the line and still nearer to
    // this caret than to the next.
    EXPECT_EQ(box->offset_at(r.pos + glm::vec2(1, r.size.y * 0.5f)), off) << off;
  }
  EXPECT_GE(lines_seen, 3);
  // The wrapped text must not have grown the box beyond its offsets.
  EXPECT_EQ(box->size(), glm::vec2(260, 200));
}

}  // namespace
}  // namespace eng
