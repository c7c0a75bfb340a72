// The widgets: text entry (focus, limits, wrapping, the keyboard), link button, texture rect fits,
// 2D particles and the progress bar.
// Covers: engine/ui/text_entry.cpp, link_button.cpp, progress_bar.cpp, texture_rect.cpp,
// particles_2d.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/utf8.h"
#include "engine/ui/link_button.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/particles_2d.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/text_entry.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_root.h"
#include "fake_text.h"

namespace eng {
namespace {

using TE = UiTouch;

// A platform that records what the interface asked of it.
struct RecordingPlatform : UiPlatform {
  std::vector<std::string> opened;
  bool open_ok = true;
  int starts = 0, stops = 0;
  float keyboard_px = 0;
  bool open_url(const std::string& url) override {
    opened.push_back(url);
    return open_ok;
  }
  void start_text_input(const Rect2&) override { ++starts; }
  void stop_text_input() override { ++stops; }
  float keyboard_height() override { return keyboard_px; }
};

struct WidgetFixture : ::testing::Test {
  test::FixedTextScope text;
  UiRoot root;
  Control* layer = nullptr;
  std::shared_ptr<RecordingPlatform> plat = std::make_shared<RecordingPlatform>();
  WidgetFixture() {
    root.set_window_size({1280, 720});
    root.set_platform(plat);
    layer = root.add_layer("ui");
  }
  template <class T, class... A>
  T* place(Rect2 r, A&&... args) {
    auto* c = layer->add<T>(std::forward<A>(args)...);
    c->set_anchors_preset(LayoutPreset::TopLeft);
    c->set_offsets(r.left(), r.top(), r.right(), r.bottom());
    return c;
  }
  void tap(glm::vec2 p) {
    root.touch(TE::press(0, p));
    root.touch(TE::release(0, p));
  }
  void key(UiKey k, bool shift = false, bool ctrl = false) { root.key(UiKeyEvent{k, shift, ctrl}); }
};

TEST_F(WidgetFixture, LineEditTakesFocusTypedTextAndKeys) {
  // 20 px text: 10 units per character; content starts 8 units in.
  auto* field = place<LineEdit>({100, 100, 400, 40});
  field->set_font_size(20);
  std::vector<std::string> changes, submitted;
  field->text_changed.connect(nullptr, [&](const std::string& t) { changes.push_back(t); });
  field->text_submitted.connect(nullptr, [&](const std::string& t) { submitted.push_back(t); });

  EXPECT_FALSE(root.text_input("ignored"));  // nothing has the focus
  tap({150, 120});
  EXPECT_TRUE(field->has_focus());
  EXPECT_EQ(plat->starts, 1);
  root.text_input("héllo");
  root.text_input(" world\n");  // a line break cannot enter a single-line field
  EXPECT_EQ(field->text(), "héllo world");
  EXPECT_EQ(changes.size(), 2u);

  // Caret by code points: back over "d", "l"; delete the "é" with backspace from after it.
  key(UiKey::Home);
  key(UiKey::Right);
  key(UiKey::Right);
  key(UiKey::Backspace);
  EXPECT_EQ(field->text(), "hllo world");
  // Shift-select "llo", type over it.
  key(UiKey::Right, true);
  key(UiKey::Right, true);
  key(UiKey::Right, true);
  EXPECT_EQ(field->selected_text(), "llo");
  root.text_input("ey");
  EXPECT_EQ(field->text(), "hey world");
  key(UiKey::End);
  key(UiKey::Delete);  // nothing after the caret
  EXPECT_EQ(field->text(), "hey world");
  key(UiKey::Enter);
  ASSERT_EQ(submitted.size(), 1u);
  EXPECT_EQ(submitted[0], "hey world");

  // A tap places the caret at the nearest character boundary: x 100 + 8 + 3.4 chars.
  tap({100 + 8 + 34, 120});
  EXPECT_EQ(field->caret(), 3u);
  EXPECT_FLOAT_EQ(field->caret_rect().pos.x, 8 + 30);

  // The composition shows but is not text until committed.
  root.text_composition("ka", 2);
  EXPECT_EQ(field->composition(), "ka");
  EXPECT_EQ(field->text(), "hey world");
  root.text_input("か");
  EXPECT_EQ(field->composition(), "");
  EXPECT_EQ(field->text(), "heyか world");

  field->release_focus();
  EXPECT_FALSE(field->has_focus());
  EXPECT_EQ(plat->stops, 1);
  EXPECT_FALSE(root.text_input("x"));
}

TEST_F(WidgetFixture, TextLimitCountsCodePointsAndPasteRespectsIt) {
  auto* field = place<LineEdit>({0, 0, 400, 40});
  field->set_max_length(5);
  field->set_text("çğüşöabc");  // cut to five code points
  EXPECT_EQ(field->text(), "çğüşö");
  EXPECT_EQ(utf8_length(field->text()), 5u);
  field->grab_focus();
  root.text_input("x");
  EXPECT_EQ(field->text(), "çğüşö");
  // Copy two, paste over one: room for exactly what replaces the selection.
  field->set_caret(0);
  key(UiKey::Right, true);
  key(UiKey::Right, true);
  key(UiKey::C, false, true);
  EXPECT_EQ(plat->clipboard_text(), "çğ");
  key(UiKey::Right);
  key(UiKey::X, false, true);  // nothing selected: nothing cut
  EXPECT_EQ(field->text(), "çğüşö");
  key(UiKey::Right, true);  // select "ü"
  key(UiKey::V, false, true);
  EXPECT_EQ(field->text(), "çğçşö");  // "ü" replaced by as much of the paste as fits
  EXPECT_EQ(utf8_length(field->text()), 5u);
  // Invalid bytes from outside never enter the text.
  field->set_max_length(0);
  field->set_text("ok\xff");
  EXPECT_EQ(field->text(), "ok\xEF\xBF\xBD");
}

TEST_F(WidgetFixture, TextEditWrapsKeepsItsSizeAndMovesByLines) {
  auto* box = place<TextEdit>({0, 0, 116, 60});  // content 100 wide: 10 chars per line
  box->set_font_size(20);
  box->grab_focus();
  root.text_input("aaaa bbbb cccc dddd eeee");
  root.layout();
  EXPECT_EQ(box->size(), glm::vec2(116, 60));  // scrolls, does not grow
  // Line 0 "aaaa bbbb", line 1 "cccc dddd", line 2 "eeee"; the caret is at the end.
  box->set_caret(2);
  key(UiKey::Down);
  EXPECT_EQ(box->caret(), 12u);  // same column on "cccc dddd"
  key(UiKey::End);
  EXPECT_EQ(box->caret(), 19u);
  key(UiKey::Enter);
  EXPECT_EQ(box->text(), "aaaa bbbb cccc dddd\n eeee");
  key(UiKey::Up);
  key(UiKey::Up);
  key(UiKey::Up);  // past the top: to the start
  EXPECT_EQ(box->caret(), 0u);
  // The caret is kept in view: at the end of a text longer than the box, it is inside it.
  key(UiKey::End, false, true);
  Rect2 cr = box->caret_rect();
  EXPECT_GE(cr.pos.y, 0.0f);
  EXPECT_LE(cr.pos.y + cr.size.y, 60.0f);
}

TEST_F(WidgetFixture, AFieldHiddenOrFreedWithItsDialogGivesUpTheFocusAndTheKeyboard) {
  auto* dialog = place<Control>({0, 0, 600, 400});
  auto* field = dialog->add<TextEdit>();
  field->grab_focus();
  ASSERT_TRUE(field->has_focus());
  dialog->hide();
  EXPECT_EQ(root.focused(), nullptr);
  EXPECT_EQ(plat->stops, 1);
  dialog->show();
  field->grab_focus();
  dialog->queue_free();
  root.process(0.016);  // the frame ends: dialog and field are gone
  EXPECT_EQ(root.focused(), nullptr);
  EXPECT_EQ(plat->stops, 2);
  EXPECT_FALSE(root.text_input("lost"));
}

TEST_F(WidgetFixture, KeyboardHeightComesFromThePlatformInUnits) {
  EXPECT_EQ(root.keyboard_height(), 0.0f);  // desktop
  root.set_window_size({2400, 1080});
  plat->keyboard_px = 540;
  EXPECT_FLOAT_EQ(root.keyboard_height(), 360.0f);
}

TEST_F(WidgetFixture, LinkButtonOpensItsAddressThroughThePlatform) {
  auto* link = place<LinkButton>({0, 0, 200, 30}, "Privacy Policy", "https://example.org/privacy");
  int pressed = 0;
  link->pressed.connect(nullptr, [&] { ++pressed; });
  tap({50, 15});
  ASSERT_EQ(plat->opened.size(), 1u);
  EXPECT_EQ(plat->opened[0], "https://example.org/privacy");
  EXPECT_TRUE(link->last_open_ok());
  EXPECT_EQ(pressed, 1);
  plat->open_ok = false;
  tap({50, 15});
  EXPECT_FALSE(link->last_open_ok());
  EXPECT_EQ(pressed, 2);
  EXPECT_TRUE(link->underline());
  EXPECT_FALSE(link->is_focusable());
}

TEST(TextureRectFit, CoverCropsAndCentredFitsInside) {
  struct Case {
    TextureRect::Stretch s;
    glm::vec2 tex, box;
    Rect2 dst, src;
  };
  using S = TextureRect::Stretch;
  const Case cases[] = {
      // A 400 x 200 picture covering a 100 x 100 frame: the middle 200 x 200 is shown.
      {S::KeepAspectCovered, {400, 200}, {100, 100}, {0, 0, 100, 100}, {100, 0, 200, 200}},
      {S::KeepAspectCovered, {100, 300}, {200, 100}, {0, 0, 200, 100}, {0, 125, 100, 50}},
      // Wholly inside and centred.
      {S::KeepAspectCentered, {400, 200}, {100, 100}, {0, 25, 100, 50}, {0, 0, 400, 200}},
      {S::KeepCentered, {40, 20}, {100, 100}, {30, 40, 40, 20}, {0, 0, 40, 20}},
      {S::Scale, {40, 20}, {100, 100}, {0, 0, 100, 100}, {0, 0, 40, 20}},
  };
  for (const Case& c : cases) {
    Rect2 dst, src;
    TextureRect::fit(c.s, c.tex, c.box, dst, src);
    EXPECT_EQ(dst, c.dst);
    EXPECT_EQ(src, c.src);
  }
}

TEST(Particles, EmitInTheirRectAndSpreadLiveTheirLifetimeAndFade) {
  Particles2D p;
  p.amount = 20;
  p.lifetime = 2.0f;
  p.emission_rect = Rect2(10, 20, 100, 50);
  p.direction = {0, -1};
  p.spread_degrees = 30;
  p.speed_min = 10;
  p.speed_max = 20;
  p.scale_min = 0.5f;
  p.scale_max = 1.5f;
  p.alpha_curve = {{0.0f, 0.0f}, {0.2f, 1.0f}, {1.0f, 0.0f}};
  p.set_seed(7);
  p.step(0.05f);  // 20 / 2 s = 10 a second: none yet, half owed
  EXPECT_EQ(p.particles().size(), 0u);
  p.step(0.05f);
  ASSERT_EQ(p.particles().size(), 1u);
  const auto& q = p.particles()[0];
  EXPECT_TRUE(p.emission_rect.contains(q.pos));
  float speed = glm::length(q.vel);
  EXPECT_GE(speed, 10.0f);
  EXPECT_LE(speed, 20.0f);
  float angle = rad2deg(std::atan2(q.vel.x, -q.vel.y));  // 0 = straight up
  EXPECT_LE(std::fabs(angle), 30.0f);
  EXPECT_GE(q.scale, 0.5f);
  EXPECT_LE(q.scale, 1.5f);

  // Steady state: amount alive once a lifetime has passed; nothing older than it.
  p.preprocess(5.0f);
  EXPECT_NEAR(double(p.particles().size()), 20.0, 1.0);
  for (const auto& pt : p.particles()) EXPECT_LT(pt.age, 2.0f);

  // Alpha curve, linear between points.
  EXPECT_FLOAT_EQ(p.alpha_at(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(p.alpha_at(0.1f), 0.5f);
  EXPECT_FLOAT_EQ(p.alpha_at(0.6f), 0.5f);
  EXPECT_FLOAT_EQ(p.alpha_at(1.0f), 0.0f);

  // Stopped, the last ones die out and the steps end.
  p.set_emitting(false);
  p.preprocess(2.1f);
  EXPECT_TRUE(p.particles().empty());
  EXPECT_FALSE(p.is_ui_processing());
}

TEST_F(WidgetFixture, ProgressBarFillFollowsTheValueWithinItsRange) {
  auto* bar = place<ProgressBar>({0, 0, 200, 8});
  root.layout();
  struct Case {
    float v, min_fill, width;
  };
  for (Case c :
       {Case{73.5f, 0, 147}, Case{130, 0, 200}, Case{-5, 0, 0}, Case{1, 6, 6}, Case{0, 6, 0}}) {
    bar->set_min_fill(c.min_fill);
    bar->set_value(c.v);
    EXPECT_FLOAT_EQ(bar->fill_width(), c.width) << c.v;
  }
  bar->set_range(0, 7);
  bar->set_value(3.5f);
  EXPECT_FLOAT_EQ(bar->ratio(), 0.5f);
}

TEST_F(WidgetFixture, PositionsOnATurnedParentAreTakenInItsOwnUnturnedSpace) {
  // A tilted paper with margins: the label's top-left on the paper stays (40, 20)
  // whatever the tilt, while its place on the canvas turns with the paper.
  auto* paper = place<MarginContainer>({300, 200, 400, 300}, Sides(40, 20, 36, 18));
  auto* text = paper->add<Control>();
  paper->set_pivot({200, 150});
  paper->set_rotation_degrees(1.2f);
  root.layout();
  glm::vec2 on_paper = text->transform_to(paper).apply({0, 0});
  EXPECT_NEAR(on_paper.x, 40, 1e-4);
  EXPECT_NEAR(on_paper.y, 20, 1e-4);
  glm::vec2 on_canvas = text->global_transform().apply({0, 0});
  EXPECT_GT(glm::length(on_canvas - glm::vec2(340, 220)), 1.0f);
  EXPECT_EQ(text->transform_to(nullptr).apply({0, 0}), on_canvas);
}

}  // namespace
}  // namespace eng
