// The review and poll dialogs as the player uses them: the review's three answers, the poll's
// chips, skip and other, its free-text step (send, close, blank send, enter), and the card's
// lift over the on-screen keyboard.
#include "interface/ask_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/label.h"
#include "engine/ui/text_entry.h"
#include "game_fixture.h"
#include "interface/panels.h"
#include "kit_fixture.h"
#include "services/loc.h"
#include "services/poll.h"
#include "services/review.h"
#include "state/state_fixture.h"

namespace glim {
namespace {

// Taps the review and poll dialogs through their named controls and checks what each tap leaves in
// the game model, the tracked events and the toasts. The poll gets its scene from a hook that
// returns the Desk, which offers the fixture's layer as modal root and records toasts. A test
// opens a dialog, runs a frame, presses a control by name and runs further frames before it looks
// for the next step.
class Desk : public eng::Node, public PollHost, public ToastHost {
 public:
  eng::Control* root = nullptr;
  std::vector<std::string> toasts;
  eng::Control* modal_root() override { return root; }
  std::string mode() const override { return "view"; }
  eng::Control* modal() override { return nullptr; }
  void _toast(const std::string& text, double) override { toasts.push_back(text); }
};

struct KeyboardPlatform : test::RecordingPlatform {
  float keyboard = 0.0f;
  float keyboard_height() override { return keyboard; }
};

// One poll and one game model per test. The tree holds the desk and poll nodes, so the pointers
// here are plain references.
struct AskDialogsTest : test::KitFixture {
  // Must stay above gs, whose initialiser reads game.gs; members are initialised in declaration
  // order.
  test::TestGame game{"glim_asks_"};
  GameState* gs = game.gs.get();
  Loc loc;
  std::vector<std::pair<std::string, eng::Json>> events;
  Desk* desk = nullptr;
  Poll* poll = nullptr;
  // Shared with the root, so a test can change the keyboard height while a dialog is open.
  std::shared_ptr<KeyboardPlatform> kb = std::make_shared<KeyboardPlatform>();

  AskDialogsTest() {
    gs->data.tutorial_done = true;
    Loc::set_global(&loc);
    root->set_platform(kb);
    // One recorder serves both the panels and the poll, so their events land in a single list in
    // the order they were sent.
    auto track = [this](const std::string& e, const eng::Json& p) { events.emplace_back(e, p); };
    Panels::hooks.track = track;
    desk = tree.root()->make_child<Desk>();
    desk->root = layer;
    poll = tree.root()->make_child<Poll>(*gs);
    AskDialogs::dress(*poll);
    poll->hooks.track = track;
    poll->hooks.scene = [this] { return desk; };
  }
  // Panels::hooks and the global Loc outlive the fixture, and they refer to its events and loc, so
  // both are reset here.
  ~AskDialogsTest() override {
    Panels::hooks = {};
    Loc::set_global(nullptr);
  }
  void press(eng::Control* c) {
    ASSERT_NE(c, nullptr);
    // Freshly built controls need a layout before their rectangle gives a usable tap point.
    root->layout();
    tap(c->global_rect().center());
    frames(1);
  }
  eng::Control* find(const char* name) { return layer->find_child(name); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [e, p] : events) out.push_back(e);
    return out;
  }
};

TEST_F(AskDialogsTest, ChipLeadsToTheWhyStepAndSendSendsTheText) {
  poll->ask(layer);
  frames(1);
  for (const auto& [id, icon] : Poll::PICKS)
    EXPECT_NE(find(("Pick_" + std::string(id)).c_str()), nullptr) << id;
  press(find("Pick_decor"));
  EXPECT_EQ(gs->data.poll["pick"], "decor");
  frames(1);
  auto* field = dynamic_cast<eng::TextEntry*>(find("Field"));
  ASSERT_NE(field, nullptr) << "the free-text step";
  EXPECT_EQ(find("Pick_species"), nullptr) << "the chips are gone";
  EXPECT_EQ(field->max_length(), Poll::TEXT_MAX);
  press(find("Send"));
  EXPECT_TRUE(field->has_focus()) << "a blank send puts the focus into the field";
  EXPECT_EQ(layer->child_control_count(), 1u);
  field->set_text("bigger terrariums");
  // The same button now finds text in the field, so the step completes.
  press(find("Send"));
  frames(1);
  EXPECT_EQ(layer->child_control_count(), 0u) << "the poll closed";
  EXPECT_EQ(names(), (std::vector<std::string>{"poll_shown", "poll_answer", "feedback"}));
  EXPECT_EQ(events[2].second["pick"], "decor");
  // One toast over both sends: the blank one gave no thanks.
  EXPECT_EQ(desk->toasts.size(), 1u);
}

TEST_F(AskDialogsTest, SkipClosesWithoutThanksAndOtherThenCloseThanks) {
  poll->ask(layer);
  frames(1);
  press(find("Skip"));
  frames(1);
  EXPECT_EQ(layer->child_control_count(), 0u);
  EXPECT_EQ(gs->data.poll["pick"], "skip");
  EXPECT_TRUE(desk->toasts.empty());

  // Only the events are cleared; the toast list was just shown to be empty, so the later count of
  // one belongs to Close.
  events.clear();
  poll->ask(layer);
  frames(1);
  press(find("Other"));
  frames(1);
  ASSERT_NE(find("Field"), nullptr);
  press(find("Close"));
  frames(1);
  EXPECT_EQ(layer->child_control_count(), 0u);
  EXPECT_EQ(gs->data.poll["pick"], "other");
  // Closing without sending leaves no "feedback" event, yet the pick is kept and thanked.
  EXPECT_EQ(names(), (std::vector<std::string>{"poll_shown", "poll_answer"}));
  EXPECT_EQ(desk->toasts.size(), 1u);
}

TEST_F(AskDialogsTest, CardGlidesAboveTheKeyboard) {
  struct Case {
    float keyboard, view_h, bottom, target;
  };
  // With 300 of 720 covered and a gap of 24, the bottom may reach 396, so 500 must rise by 104.
  // With 100 covered the limit is 596 and nothing moves.
  for (Case c : {Case{0, 720, 500, 0}, Case{300, 720, 500, -104}, Case{100, 720, 500, 0}})
    EXPECT_EQ(AskDialogs::lift_target(c.keyboard, c.view_h, c.bottom), c.target);

  poll->ask(layer);
  frames(1);
  press(find("Other"));
  frames(1);
  auto* field = dynamic_cast<eng::TextEntry*>(find("Field"));
  ASSERT_NE(field, nullptr);
  field->grab_focus();
  kb->keyboard = 360.0f;          // window pixels; the window is 720 high, so 360 units
  for (int i = 0; i < 60; ++i) {  // each drawn frame lays the screen out
    frames(1);
    root->layout();
  }
  // 720 - 360 - 24 puts the field's bottom at 336; the tolerance allows for the end of the glide.
  EXPECT_NEAR(field->global_rect().bottom(), 720.0f - 360.0f - 24.0f, 1.0f);
  kb->keyboard = 0.0f;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    root->layout();
  }
  auto* card = layer->find_child("Card");
  ASSERT_NE(card, nullptr);
  // The lift is read from the card's parent, whose top offset returns to zero once the keyboard is
  // gone.
  EXPECT_NEAR(card->parent_control()->offset(eng::SIDE_TOP), 0.0f, 0.5f);
}

TEST_F(AskDialogsTest, ReviewDialogAnswersThroughItsButtons) {
  Review review(root, *gs);
  AskDialogs::dress(review);
  std::vector<std::string> answers;
  // Keeps the answer event alone, so other tracked events cannot disturb the exact comparison
  // below.
  review.hooks.track = [&](const std::string& e, const eng::Json& p) {
    if (e == "review_prompt_answer") answers.push_back(p["answer"]);
  };
  review.ask("chapter");
  frames(1);
  eng::Control* root_c = review.dialog_root();
  ASSERT_NE(root_c, nullptr);
  EXPECT_NE(root_c->find_child("Answer_later"), nullptr);
  EXPECT_NE(root_c->find_child("Answer_yes"), nullptr);
  EXPECT_EQ(root_c->find_child("Close"), nullptr) << "not closable";
  press(root_c->find_child("Answer_no"));
  EXPECT_EQ(answers, (std::vector<std::string>{"no"}));
  EXPECT_EQ(gs->data.review["done"], "no");
  frames(1);
  // Asked for afresh, since root_c belongs to the dialog that was just answered.
  ASSERT_NE(review.dialog_root(), nullptr);
  EXPECT_EQ(review.dialog_root()->child_control_count(), 1u) << "the feedback note is open";
}

}  // namespace
}  // namespace glim
