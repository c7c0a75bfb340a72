// The paper letters: the sheet and its ruling, the event letter's choices and outcome, the
// welcome letter, the feedback note's taps and what it sends, and the story letter.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/text_entry.h"
#include "game_fixture.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "kit_fixture.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/story.h"

namespace glim {
namespace {

struct KeyboardPlatform : eng::UiPlatform {
  float keyboard = 0.0f;
  float keyboard_height() override { return keyboard; }
};

struct Letters : test::KitFixture {
  test::TestGame game{std::string("letters_") +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  GameState* gs = game.gs.get();
  ScriptedRandom& rng = game.rng;
  const std::string& dir = game.dir;
  Loc loc;
  std::vector<std::pair<std::string, eng::Json>> events;
  std::vector<std::string> sounds;

  Letters() {
    Loc::set_global(&loc);
    Panels::hooks.track = [this](const std::string& e, const eng::Json& p) {
      events.emplace_back(e, p);
    };
    Panels::hooks.play = [this](const std::string& s) { sounds.push_back(s); };
  }
  ~Letters() override {
    Panels::hooks = {};
    Loc::set_global(nullptr);
  }

  void pend(const std::string& id) { gs->data.events["pending"] = id; }
  eng::Control* top() const {
    const size_t n = layer->child_control_count();
    return n ? layer->child_control(n - 1) : nullptr;
  }
  template <class T = eng::Button>
  T* named(const char* name, eng::Control* in = nullptr) const {
    eng::Control* where = in ? in : top();
    return where ? where->find_child_of<T>(name) : nullptr;
  }
  void press(eng::Button* b) {
    ASSERT_NE(b, nullptr);
    root->layout();
    tap(b->global_rect().center());
    frames(1);
  }
  std::vector<std::string> event_names() const {
    std::vector<std::string> out;
    for (const auto& [e, p] : events) out.push_back(e);
    return out;
  }
};

// Texts of the labels and buttons under a control, in order.
void texts(const eng::Control* c, std::vector<std::string>& out) {
  if (auto* l = dynamic_cast<const eng::Label*>(c)) out.push_back(l->text());
  if (auto* b = dynamic_cast<const eng::Button*>(c); b && !b->text().empty())
    out.push_back(b->text());
  for (size_t i = 0; i < c->child_control_count(); ++i) texts(c->child_control(i), out);
}

std::vector<eng::Button*> row_buttons(eng::Control* overlay) {
  std::vector<eng::Button*> out;
  eng::Control* row = overlay->find_child("Buttons");
  for (size_t i = 0; row && i < row->child_control_count(); ++i)
    if (auto* b = dynamic_cast<eng::Button*>(row->child_control(i));
        b && !b->is_queued_for_deletion())
      out.push_back(b);
  return out;
}

// The label text of a button made with or without an icon.
std::string caption(eng::Button* b) {
  if (!b->text().empty()) return b->text();
  std::vector<std::string> t;
  texts(b, t);
  return t.empty() ? "" : t.front();
}

float param(eng::Control* paper, const char* name) {
  auto* bg = dynamic_cast<eng::PanelContainer*>(paper->child_control(0));
  return std::get<float>(*bg->material()->param(name));
}

TEST_F(Letters, SheetHoldsTheTiltedPaperAndRulesUnderTheBody) {
  Panels::Sheet s = Panels::letter_sheet(layer, 640, true, 1.2f);
  ASSERT_NE(s.overlay, nullptr);
  EXPECT_EQ(layer->child_control_count(), 1u);
  EXPECT_EQ(s.overlay->child_control(0), s.dim);
  EXPECT_EQ(std::get<float>(*s.dim->material()->param("blur")), Panels::LETTER_BLUR);
  EXPECT_EQ(s.overlay->child_control(1)->name(), "SafeRoot");
  EXPECT_FLOAT_EQ(s.paper->rotation(), glm::radians(1.2f));
  EXPECT_FLOAT_EQ(s.paper->custom_minimum_size().x, 640);
  EXPECT_EQ(s.paper->child_control(0)->mouse_filter(), eng::MouseFilter::Ignore);
  EXPECT_EQ(s.holder->mouse_filter(), eng::MouseFilter::Stop);

  auto* head = s.v->add_child(Panels::_hand("Title", 46, Panels::INK_BLUE, 700));
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word ";
  auto* body = s.v->add_child(Panels::_hand(words, 32, Panels::INK_BLUE));
  body->set_wrap(true);
  body->set_custom_minimum_size({550, 0});
  EXPECT_EQ(body->font(), Panels::_hand_font(500).get());  // one font per weight, kept
  EXPECT_NE(head->font(), body->font());
  Panels::_rule_under(s.paper, body);

  // Entrance: faded in and risen to its place.
  EXPECT_FLOAT_EQ(s.overlay->alpha(), 0.0f);
  frames(30);
  root->layout();
  frames(1);
  EXPECT_FLOAT_EQ(s.overlay->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(s.paper->position().y, 0.0f);
  EXPECT_EQ(s.holder->size(), s.paper->size());
  EXPECT_EQ(s.paper->pivot(), s.paper->size() * 0.5f);

  // 3 px under the first baseline, at the line height, ending 0.4 of a line below.
  const float pitch = eng::test::FixedText::line(32);
  const float top = body->transform_to(s.paper).apply({0, 0}).y;
  EXPECT_FLOAT_EQ(param(s.paper, "line_h"), pitch);
  EXPECT_FLOAT_EQ(param(s.paper, "line_y0"), top + 32 + 3);
  EXPECT_FLOAT_EQ(param(s.paper, "line_end"), top + body->size().y + 0.4f * pitch);
  EXPECT_GT(body->size().y, 2 * pitch);  // several lines ruled
  // The ruling follows the body when it moves down the paper.
  head->set_custom_minimum_size({0, 120});
  root->layout();
  frames(1);
  const float moved = body->transform_to(s.paper).apply({0, 0}).y;
  EXPECT_GT(moved, top);
  EXPECT_FLOAT_EQ(param(s.paper, "line_y0"), moved + 32 + 3);

  // A tap on the paper does not close it; one on the dim beside it does.
  tap(s.holder->global_rect().center());
  frames(1);
  EXPECT_EQ(layer->child_control_count(), 1u);
  tap({5, 5});
  frames(1);
  EXPECT_EQ(layer->child_control_count(), 0u);
}

TEST_F(Letters, EventChoicesBecomeButtonsInOrderWithTheirCosts) {
  struct Case {
    const char* id;
    int64_t coins;
    bool first_enabled, second_enabled;
  };
  const Case cases[] = {
      {"loan", 150, false, true},  // the first choice costs 200
      {"loan", 200, true, true},
      {"fair", 99, false, true},
      {"wallet", 0, true, true},
  };
  for (const Case& c : cases) {
    gs->data.coins = c.coins;
    pend(c.id);
    Panels::letter(layer);
    eng::Control* letter = top();
    ASSERT_NE(letter, nullptr) << c.id;
    const EventRecord& ev = Events::get_event(c.id);
    std::vector<eng::Button*> bs = row_buttons(letter);
    ASSERT_EQ(bs.size(), ev.choices.size()) << c.id;
    for (size_t i = 0; i < bs.size(); ++i) {
      const EventChoice& ch = ev.choices[i];
      std::string want = loc.t(Events::choice_key(c.id, ch.k));
      if (ch.risk > 0) want += "  ·  " + loc.t("ev_risky");
      EXPECT_EQ(caption(bs[i]), want) << c.id << " " << ch.k;
      // The first is the main answer: raised green.
      EXPECT_EQ(bs[i]->style(eng::Button::State::Normal).bg_color == UI::LEAF, i == 0);
    }
    EXPECT_EQ(!bs[0]->is_disabled(), c.first_enabled) << c.id << " " << c.coins;
    EXPECT_EQ(!bs[1]->is_disabled(), c.second_enabled) << c.id << " " << c.coins;
    std::vector<std::string> t;
    texts(letter, t);
    EXPECT_EQ(t[0], loc.t(Events::title_key(c.id)));
    EXPECT_EQ(t[1], loc.t(Events::body_key(c.id)));
    letter->queue_free();
    frames(1);
  }
  // Nothing pending: no letter.
  pend("");
  Panels::letter(layer);
  EXPECT_EQ(layer->child_control_count(), 0u);
}

TEST_F(Letters, AChoiceIsAnsweredByAnOutcomeLetter) {
  struct Case {
    const char* id;
    const char* k;
    double draw;  // the game's next random draw: below the risk, the bad outcome
    bool bad;
  };
  const Case cases[] = {{"wallet", "no", 0.5, false}, {"storm", "no", 0.1, true}};
  for (const Case& c : cases) {
    sounds.clear();
    gs->data.coins = 500;
    pend(c.id);
    int done = 0;
    Panels::letter(layer, [&] { ++done; });
    eng::Control* letter = top();
    rng.floats = {c.draw, 0.5};
    press(named(("choice_" + std::string(c.k)).c_str()));
    EXPECT_TRUE(letter->is_queued_for_deletion() || layer->child_control_count() == 1u);
    ASSERT_EQ(layer->child_control_count(), 1u) << c.id;
    eng::Control* outcome = top();
    ASSERT_NE(outcome, letter);
    auto* text = named<eng::Label>("Outcome");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), loc.t(Events::outcome_key(c.id, c.k, c.bad)));
    EXPECT_EQ(text->color(), c.bad ? Panels::RED_INK : Panels::INK_BLUE);
    EXPECT_EQ(sounds, std::vector<std::string>{c.bad ? "catch_fail" : "coin"});
    EXPECT_TRUE(gs->pending_event().empty());
    // The outcome letter cannot be tapped away; its button closes it and calls back.
    tap({5, 5});
    frames(1);
    EXPECT_EQ(top(), outcome);
    EXPECT_EQ(done, 0);
    press(named("Ok"));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(layer->child_control_count(), 0u);
  }
}

TEST_F(Letters, AChoiceRefusedByTheGameLeavesTheLetterOpen) {
  gs->data.coins = 500;
  pend("wallet");
  int done = 0;
  Panels::letter(layer, [&] { ++done; });
  eng::Control* letter = top();
  // Answered elsewhere after the letter opened.
  ASSERT_FALSE(gs->choose_event("yes").empty());
  const int64_t coins = gs->data.coins;
  press(named("choice_no"));
  EXPECT_EQ(top(), letter);
  EXPECT_FALSE(letter->is_queued_for_deletion());
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(gs->data.coins, coins);
  // Closed without an answer: no callback, and the event stays for later.
  pend("wallet");
  tap({5, 5});
  frames(1);
  EXPECT_EQ(layer->child_control_count(), 0u);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(gs->pending_event().empty());
}

TEST_F(Letters, WelcomeLetterPlaysOnOnceSaved) {
  int played = 0;
  Panels::team_letter(layer, [&] {
    ++played;
    // By now the flag is set and saved, and the letter is on its way out.
    EXPECT_TRUE(gs->data.welcome_seen.value_or(false));
    EXPECT_TRUE(std::filesystem::exists(dir + "/save.json"));
  });
  EXPECT_EQ(event_names(), std::vector<std::string>{"welcome_letter_shown"});
  eng::Control* welcome = top();
  // Not closable: a tap beside it does nothing.
  tap({5, 5});
  frames(1);
  EXPECT_EQ(layer->child_control_count(), 1u);

  // The write button puts a note above it; sending it leaves the welcome letter.
  press(named("Write"));
  ASSERT_EQ(layer->child_control_count(), 2u);
  auto* box = named<eng::TextEdit>("Note");
  ASSERT_NE(box, nullptr);
  box->insert_text("Lovely game");
  press(named("Send"));
  frames(int(2.6 * 60));
  EXPECT_EQ(layer->child_control_count(), 1u);
  EXPECT_EQ(top(), welcome);

  press(named("Play", welcome));
  EXPECT_EQ(played, 1);
  EXPECT_EQ(layer->child_control_count(), 0u);
  const std::vector<std::string> want{"welcome_letter_shown", "feedback_opened", "feedback",
                                      "welcome_letter_done"};
  EXPECT_EQ(event_names(), want);
  EXPECT_EQ(events[1].second["source"], "welcome");
  // The next start of the game reads it back.
  GameState again(game.seams());
  again.start();
  EXPECT_TRUE(again.data.welcome_seen.value_or(false));
}

TEST_F(Letters, FeedbackPropertiesCutByCodePoint) {
  const std::string ru = "Жук";  // two bytes a letter
  std::string long_ru;
  for (int i = 0; i < 700; ++i) long_ru += ru;  // 2100 code points
  struct Case {
    std::string text;
    bool sent;
    size_t text_cps;
    int64_t chars;
  };
  const Case cases[] = {
      {"   \n\t ", false, 0, 0},
      {"  hello  \n", true, 5, 5},
      {std::string(2000, 'a'), true, 1500, 2000},
      {"\n " + long_ru + " ", true, 1500, 2100},
      {"日本語のメモ", true, 6, 6},
  };
  for (const Case& c : cases) {
    const eng::Json p = Panels::feedback_props(c.text, "menu");
    ASSERT_EQ(!p.is_null(), c.sent) << c.text.substr(0, 12);
    if (!c.sent) continue;
    const std::string sent = p["text"].get<std::string>();
    EXPECT_EQ(eng::utf8_length(sent), c.text_cps);
    EXPECT_EQ(eng::utf8_sanitize(sent), sent) << "cut inside a character";
    EXPECT_EQ(p["chars"].get<int64_t>(), c.chars);
    EXPECT_EQ(p["source"], "menu");
  }
}

TEST_F(Letters, FeedbackNoteSendsThanksAndFadesAway) {
  Panels::feedback_note(layer, "about");
  ASSERT_EQ(event_names(), std::vector<std::string>{"feedback_opened"});
  EXPECT_EQ(events[0].second["source"], "about");
  eng::Control* note = top();
  auto* box = named<eng::TextEdit>("Note");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->minimum_size(), glm::vec2(640, 250));

  // Blank: nothing is sent and the box takes the focus.
  box->insert_text("   \n  ");
  press(named("Send"));
  EXPECT_TRUE(box->has_focus());
  EXPECT_EQ(events.size(), 1u);

  box->set_text(std::string(2000, 'b'));
  press(named("Send"));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].first, "feedback");
  EXPECT_EQ(events[1].second["chars"].get<int64_t>(), 2000);
  EXPECT_EQ(events[1].second["text"].get<std::string>().size(), 1500u);
  EXPECT_TRUE(row_buttons(note).empty());
  std::vector<std::string> t;
  texts(note, t);
  EXPECT_EQ(t, (std::vector<std::string>{loc.t("fb_thanks"), loc.t("fb_thanks_sub")}));
  // Taps after sending do nothing; it fades out by itself 2.2 s + 0.3 s later.
  tap({5, 5});
  frames(int(2.1 * 60));
  EXPECT_EQ(top(), note);
  EXPECT_FLOAT_EQ(note->alpha(), 1.0f);
  frames(16);
  EXPECT_LT(note->alpha(), 1.0f);
  frames(20);
  EXPECT_EQ(layer->child_control_count(), 0u);
}

TEST_F(Letters, TapsBesideTheNoteEndTypingBeforeTheyClose) {
  auto kb = std::make_shared<KeyboardPlatform>();
  root->set_platform(kb);
  Panels::feedback_note(layer, "menu");
  eng::Control* note = top();
  auto* box = named<eng::TextEdit>("Note");
  frames(30);
  root->layout();
  const glm::vec2 dim{5, 5};

  // The keyboard is up: a tap on the dim only puts it away.
  box->grab_focus();
  kb->keyboard = 300;
  tap(dim);
  frames(1);
  EXPECT_FALSE(box->has_focus());
  kb->keyboard = 0;
  EXPECT_EQ(top(), note);
  // Within 3 frames of losing the focus it still counts as typing.
  frames(1);
  tap(dim);
  frames(1);
  EXPECT_EQ(top(), note);
  // Later, with the box holding text, a tap on the dim leaves the note, and so does one on
  // the paper; empty, the dim closes it.
  frames(3);
  box->set_text("half a thought");
  tap(dim);
  frames(1);
  EXPECT_EQ(top(), note);
  box->set_text("  ");
  frames(3);
  // On the paper above the writing box.
  tap(note->find_child("Holder")->global_rect().pos + glm::vec2(60, 24));
  frames(1);
  EXPECT_EQ(top(), note);
  frames(3);
  tap(dim);
  frames(1);
  EXPECT_EQ(layer->child_control_count(), 0u);

  // The close button drops whatever was written.
  Panels::feedback_note(layer, "menu");
  named<eng::TextEdit>("Note")->set_text("never mind");
  press(named("Close"));
  EXPECT_EQ(layer->child_control_count(), 0u);
  for (const auto& [e, p] : events) EXPECT_NE(e, "feedback");
}

TEST_F(Letters, StoryLetterShowsGoalsAndMarksTheChapterSeen) {
  EXPECT_EQ(eng::json_get_int(gs->data.story, "seen", -1), -1);
  Panels::story(layer);
  eng::Control* letter = top();
  std::vector<std::string> t;
  texts(letter, t);
  EXPECT_EQ(t[0], UI::upper(Loc::format(loc.t("chapter_n"), {1, 8})));
  EXPECT_EQ(eng::json_get_int(gs->data.story, "seen", -1), 0);
  EXPECT_FLOAT_EQ(named<eng::Control>("Paper")->custom_minimum_size().x, Panels::STORY_WIDTH);
  const Chapter& c = Story::chapter(0);
  eng::Control* column = letter->find_child("Todo")->parent_control();
  size_t goals = 0;
  for (size_t i = 0; i < column->child_control_count(); ++i)
    goals += column->child_control(i)->name() == "Goal";
  EXPECT_EQ(goals, c.goals.size());
  EXPECT_NE(named("Close"), nullptr);
  EXPECT_EQ(named("Finish"), nullptr);
  letter->queue_free();
  frames(1);

  // A goal of catches shows capped and green with a tick once exceeded.
  for (const ChapterGoal& g : c.goals)
    if (g.t == "caught") {
      gs->data.total_caught = g.n + 2;
      Panels::story(layer);
      bool seen_green = false;
      eng::Control* todo = top()->find_child("Todo")->parent_control();
      for (size_t i = 0; i < todo->child_control_count(); ++i) {
        eng::Control* row = todo->child_control(i);
        if (row->name() != "Goal") continue;
        auto* count = row->find_child_of<eng::Label>("Count");
        if (count->text() == Loc::format("%d/%d", {g.n, g.n})) {
          EXPECT_EQ(count->color(), Panels::INK_GREEN);
          EXPECT_NE(row->find_child("Ticked"), nullptr);
          seen_green = true;
        }
      }
      EXPECT_TRUE(seen_green);
      top()->queue_free();
      frames(1);
    }
}

// Puts into the save what every goal of the chapter counts.
void meet_goals(GameState& gs, const Chapter& c) {
  for (const ChapterGoal& g : c.goals) {
    SaveData& d = gs.data;
    if (g.t == "caught") d.total_caught = std::max<int64_t>(d.total_caught, g.n);
    if (g.t == "stat") gs.stat(g.k, g.n);
    if (g.t == "young") d.found["butterfly"].stages.push_back(Stage::larva);
    if (g.t == "bred") d.found["ladybug"].bred = std::max<int64_t>(d.found["ladybug"].bred, g.n);
    if (g.t == "kind")
      d.terrariums.push_back(Terrarium{.id = 90 + int64_t(d.terrariums.size()), .kind = g.k});
    if (g.t == "species") d.found[g.k].n = 1;
    if (g.t == "legendary")
      for (const char* type : {"snake", "stag_beetle", "mantis"}) d.found[type].n = 1;
    if (g.t == "found")
      for (std::string_view type : BugDB::TYPES) d.found[std::string(type)].n = 1;
    if (g.t == "cultures")
      for (const char* food : {"aphids", "flies", "springtails", "crickets"})
        d.cultures[food].pop = 20;
  }
}

TEST_F(Letters, FinishingAChapterPaysOnceAndOpensTheNextLetter) {
  int changes = 0;
  for (int64_t ch = 0; ch < Story::COUNT; ++ch) {
    ASSERT_EQ(gs->chapter_index(), ch);
    meet_goals(*gs, Story::chapter(ch));
    ASSERT_TRUE(gs->chapter_done()) << ch;
    // The quests dialog's story row is green exactly while the chapter is complete.
    auto row = Panels::_story_row(layer, [] {});
    EXPECT_EQ(row->style(eng::Button::State::Normal).bg_color, UI::LEAF);
    Panels::story(layer, [&] { ++changes; });
    const int64_t coins = gs->data.coins;
    auto* finish = named("Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(caption(finish), Loc::format(loc.t("finish_chapter"), {Story::chapter(ch).reward}));
    root->layout();
    const glm::vec2 at = finish->global_rect().center();
    root->touch(eng::UiTouch::press(0, at));
    root->touch(eng::UiTouch::release(0, at));
    finish->pressed.emit();  // a second press in the same frame pays nothing more
    frames(1);
    EXPECT_EQ(gs->data.coins, coins + Story::chapter(ch).reward) << ch;
    EXPECT_EQ(changes, ch + 1);
    ASSERT_EQ(layer->child_control_count(), 1u);
    EXPECT_EQ(eng::json_get_int(gs->data.story, "seen", -1), ch + 1);
    if (ch + 1 < Story::COUNT) {
      top()->queue_free();
      frames(1);
    }
  }
  // After the last chapter: the closing letter and the signature, collection and close.
  std::vector<std::string> t;
  texts(top(), t);
  EXPECT_EQ(t[0], loc.t(Story::END_LETTER_KEY));
  EXPECT_EQ(t[1], loc.t("signed"));
  EXPECT_EQ(top()->find_child("Todo"), nullptr);
  EXPECT_EQ(top()->find_child("ChapterLine"), nullptr);
  EXPECT_NE(named("Collection"), nullptr);
  EXPECT_NE(named("Close"), nullptr);
  EXPECT_EQ(named("Finish"), nullptr);
  auto row = Panels::_story_row(layer, [] {});
  EXPECT_EQ(caption(row.get()), loc.t("story") + "  ·  " + loc.t("story_done_sub"));
  EXPECT_EQ(row->style(eng::Button::State::Normal).bg_color, glm::vec4(0.04f, 0.06f, 0.05f, 0.42f));
}

TEST_F(Letters, StoryRowClosesTheQuestsAndOpensTheLetter) {
  int closed = 0;
  auto* row = layer->add_child(Panels::_story_row(layer, [&] { ++closed; }));
  row->set_anchors_preset(eng::LayoutPreset::TopLeft);
  EXPECT_EQ(caption(row), loc.t("story") + "  ·  " + loc.t(Story::title_key(Story::chapter(0))));
  EXPECT_EQ(row->style(eng::Button::State::Normal).bg_color, glm::vec4(0.04f, 0.06f, 0.05f, 0.42f));
  press(row);
  EXPECT_EQ(closed, 1);
  EXPECT_NE(top()->find_child("Paper"), nullptr);
}

}  // namespace
}  // namespace glim
