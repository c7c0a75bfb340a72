// The dialog frame (structure, closing rules, pop-in) and the legal links.
#include "interface/panels.h"

#include <gtest/gtest.h>

#include "engine/ui/link_button.h"
#include "engine/ui/panel_container.h"
#include "interface/ui.h"
#include "kit_fixture.h"

namespace glim {
namespace {

using Modal = test::KitFixture;

// The content column sits directly inside the card, so its parent is the card. The size, tap and
// pop-in checks below all rest on that nesting; an extra container between the two would make them
// measure the wrong control.
eng::Control* card_of(const Panels::Modal& m) {
  return m.content->parent_control();
}

// The first vertical column found when the overlay's widgets are searched in order.
eng::VBoxContainer* first_column(eng::Control* c) {
  // Depth first: each child is tested before its own descendants, and its whole subtree is
  // searched before the next sibling. The control passed in is not tested itself.
  for (size_t i = 0; i < c->child_control_count(); ++i) {
    eng::Control* ch = c->child_control(i);
    if (auto* v = dynamic_cast<eng::VBoxContainer*>(ch)) return v;
    if (auto* v = first_column(ch)) return v;
  }
  // Null tells the calling level to go on with its next child.
  return nullptr;
}

TEST_F(Modal, FrameHoldsDimSafeRootCardAndHeader) {
  Panels::Modal m = Panels::modal(layer, "Sell", 560);
  ASSERT_NE(m.overlay, nullptr);
  EXPECT_EQ(layer->child_control_count(), 1u);
  auto* dim = dynamic_cast<eng::PanelContainer*>(m.overlay->child_control(0));
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(std::get<float>(*dim->material()->param("blur")), 5.0f);
  EXPECT_EQ(m.overlay->child_control(1)->name(), "SafeRoot");
  // Pins the tree order as well: no other vertical column may come before the content column
  // anywhere in the overlay.
  EXPECT_EQ(first_column(m.overlay), m.content);
  EXPECT_FLOAT_EQ(m.content->separation(), 16);
  eng::Control* header = m.content->child_control(0);
  // Of the three header children, index 0 is the title and index 2 the close button, which a later
  // test taps by that index.
  ASSERT_EQ(header->child_control_count(), 3u);
  EXPECT_EQ(dynamic_cast<eng::Label*>(header->child_control(0))->text(), "SELL");
  EXPECT_EQ(header->child_control(2)->minimum_size(), glm::vec2(56, 56));
  EXPECT_FLOAT_EQ(card_of(m)->custom_minimum_size().x, 560);

  // Opened while the first dialog still stands, which is why the layer's child count is checked
  // before this point.
  Panels::Modal fixed = Panels::modal(layer, "Daily", 560, false);
  EXPECT_EQ(fixed.content->child_control(0)->child_control_count(), 2u);  // no close button
}

TEST_F(Modal, BackdropClosesOnlyAClosableDialogAndTheCardNever) {
  for (bool closable : {true, false}) {
    Panels::Modal m = Panels::modal(layer, "Quests", 640, closable);
    // The overlay may be freed by a tap, after which m.overlay dangles. The weak handle reads as
    // null instead.
    eng::Weak<eng::Control> overlay(m.overlay);
    // The card starts scaled down, so its rectangle is measured after the pop-in has run and the
    // layout is fresh.
    frames(30);
    root->layout();
    const eng::Rect2 card = card_of(m)->global_rect();
    tap(card.center());
    frames(1);
    EXPECT_TRUE(overlay.get()) << "a tap on the card closed it";
    // 40 units left of the card at its mid-height lands on the dim, whatever height the card has.
    tap({card.left() - 40, card.center().y});
    // Freeing is queued, so a frame must pass before the weak handle can show the result.
    frames(1);
    EXPECT_EQ(overlay.get() == nullptr, closable) << closable;
    // In the pass with closable false the dialog is still there; it is removed by hand so that the
    // layer ends empty in both passes.
    if (eng::Control* o = overlay.get()) o->queue_free();
    frames(1);
    EXPECT_EQ(layer->child_control_count(), 0u);
  }
}

TEST_F(Modal, CloseButtonFreesTheOverlayAndNothingBeneathGetsTaps) {
  // Added before the dialog and stretched over the layer, so a tap that leaked through the dim
  // anywhere would be counted.
  auto* below = layer->add_child(UI::button("Below"));
  below->set_anchors_preset(eng::LayoutPreset::FullRect);
  int below_presses = 0;
  below->pressed.connect(nullptr, [&] { ++below_presses; });
  Panels::Modal m = Panels::modal(layer, "Lures");
  eng::Weak<eng::Control> overlay(m.overlay);
  frames(30);
  root->layout();
  // This tap closes the dialog, yet the button beneath must not receive it as well.
  tap({5, 5});
  EXPECT_EQ(below_presses, 0);
  frames(1);
  EXPECT_FALSE(overlay.get());
  m = Panels::modal(layer, "Lures");
  // The handle still refers to the freed first overlay and has to be pointed at the new one.
  overlay = eng::Weak<eng::Control>(m.overlay);
  frames(30);
  root->layout();
  tap(m.content->child_control(0)->child_control(2)->global_rect().center());
  frames(1);
  EXPECT_FALSE(overlay.get());
  EXPECT_EQ(below_presses, 0);
}

TEST_F(Modal, CardPopsInWithAnOvershootAndGrowsCentredForWideContent) {
  Panels::Modal m = Panels::modal(layer, "Offer", 620);
  eng::Control* card = card_of(m);
  // Wider than the 620 asked for, to force the card to grow during the pop-in.
  auto* wide = m.content->add<eng::Control>();
  wide->set_custom_minimum_size({900, 200});
  EXPECT_FLOAT_EQ(card->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(card->scale().x, Panels::POP_FROM);
  float top = 0.0f;
  // 24 steps of 0.0125 s cover 0.3 s. The steps are short so that the peak above scale 1 is
  // sampled; one long frame could jump straight to the end value.
  for (int i = 0; i < 24; ++i) {
    frames(1, 0.0125);
    top = std::max(top, card->scale().x);
  }
  EXPECT_GT(top, 1.0f);  // the back-out curve overshoots before settling
  EXPECT_FLOAT_EQ(card->scale().x, 1.0f);
  EXPECT_FLOAT_EQ(card->alpha(), 1.0f);
  root->layout();
  // 900 of content plus 26 on both sides gives at least 952.
  EXPECT_GE(card->size().x, 900 + 2 * 26);
  EXPECT_NEAR(card->global_rect().center().x, 640, 1);
  EXPECT_NEAR(card->global_rect().center().y, 360, 1);
  // Scaling runs about the pivot, so it has to follow the grown size for the card to stay centred.
  EXPECT_EQ(card->pivot(), card->size() * 0.5f);
}

TEST_F(Modal, LegalLinksOpenTheirPagesInOrder) {
  auto* row = layer->add<eng::HBoxContainer>(12.0f);
  row->set_anchors_preset(eng::LayoutPreset::TopLeft);
  Panels::legal_links(row, {});
  EXPECT_EQ(row->child_control_count(), 0u);
  Panels::legal_links(row, {"privacy", "terms", "support"}, 18);
  ASSERT_EQ(row->child_control_count(), 3u);
  auto* first = dynamic_cast<eng::LinkButton*>(row->child_control(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "legal_privacy");  // no text service here: the key shows
  EXPECT_FLOAT_EQ(first->font_size(), 18);
  EXPECT_FALSE(first->is_focusable());
  EXPECT_EQ(first->ink(eng::Button::State::Normal), UI::SOFT);
  EXPECT_EQ(first->ink(eng::Button::State::Pressed), UI::WHITE);
  root->layout();
  // Tapped in row order, so the index in the opened list matches the index of the link.
  for (size_t i = 0; i < 3; ++i) tap(row->child_control(i)->global_rect().center());
  ASSERT_EQ(plat->opened.size(), 3u);
  EXPECT_EQ(plat->opened[0], Panels::link_url("privacy"));
  EXPECT_EQ(plat->opened[1], Panels::link_url("terms"));
  EXPECT_EQ(plat->opened[2], Panels::link_url("support"));
  // rfind with position 0 can match at the start of the string alone, which makes this a prefix
  // test.
  for (const auto& url : plat->opened) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
}

}  // namespace
}  // namespace glim
