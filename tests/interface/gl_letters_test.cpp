// The paper letters as a player sees them, in English, Turkish, Russian and Japanese, saved
// under build/letters/: the event letter, a bad outcome, the welcome letter, the feedback note
// with writing, and a story letter with ticked and unticked goals. Checks what the eye checks:
// the writing stays on the paper, Turkish and Cyrillic letters come from the handwriting face
// itself, Japanese from the interface font's CJK fallback, and no character is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text_entry.h"
#include "game_fixture.h"
#include "gl_sheet_fixture.h"
#include "interface/panels.h"
#include "interface/ui.h"

namespace glim {
namespace {

struct LettersGl : test::GlSheet {
  std::unique_ptr<test::TestGame> game;
  GameState* gs = nullptr;
  eng::Control* letters = nullptr;

  void SetUp() override {
    test::GlSheet::SetUp();
    if (!renderer) return;
    folder = "letters";
    game = std::make_unique<test::TestGame>("letters_gl");
    gs = game->gs.get();
    Loc::set_global(loc);
    Panels::hooks.track = [](const std::string&, const eng::Json&) {};
    Panels::hooks.play = [](const std::string&) {};
    letters = root->add_layer("letters", 10);
  }
  void TearDown() override {
    Panels::hooks = {};
    if (loc) loc->set_lang("en");
    Loc::set_global(nullptr);
    game.reset();
  }

  // Shows the newest letter settled in place, draws it and checks that its writing stays on
  // its paper.
  void shoot(const std::string& name) {
    frames(40);
    root->layout();
    frames(1);
    render(name);
    eng::Control* overlay = letters->child_control(letters->child_control_count() - 1);
    auto* paper = overlay->find_child("Paper");
    ASSERT_NE(paper, nullptr) << name;
    check_inside(paper, paper, name);
  }
  static void check_inside(eng::Control* c, eng::Control* paper, const std::string& name) {
    for (size_t i = 0; i < c->child_control_count(); ++i) {
      eng::Control* ch = c->child_control(i);
      if (!ch->is_visible()) continue;
      if (dynamic_cast<eng::Label*>(ch) || dynamic_cast<eng::TextEntry*>(ch)) {
        const eng::Transform2D t = ch->transform_to(paper);
        const glm::vec2 a = t.apply({0, 0}), b = t.apply(ch->size());
        EXPECT_GE(a.x, 0.0f) << name;
        EXPECT_GE(a.y, 0.0f) << name;
        EXPECT_LE(b.x, paper->size().x + 0.5f) << name;
        EXPECT_LE(b.y, paper->size().y + 0.5f) << name;
        if (auto* l = dynamic_cast<eng::Label*>(ch); l && !l->wrap())
          EXPECT_LE(l->text_width(), ch->size().x + 1.0f) << name << ": " << l->text();
      }
      check_inside(ch, paper, name);
    }
  }
  void clear() {
    for (size_t i = letters->child_control_count(); i-- > 0;)
      letters->child_control(i)->queue_free();
    frames(1);
  }
};

// The glyphs of a text in a font: which come from the font's own face, and whether any is
// missing.
struct Coverage {
  bool own_face = true, missing = false;
};
Coverage coverage(const eng::Font& font, const std::string& text) {
  Coverage c;
  const eng::ShapedText s = font.shape(text, 30.0f);
  eng::FaceInstance* own = font.base()->instance(font.weight());
  for (const eng::ShapedGlyph& g : s.glyphs) {
    if (g.glyph == 0) c.missing = true;
    if (s.faces[g.face] != own) c.own_face = false;
  }
  return c;
}

TEST_F(LettersGl, EveryLetterInFourLanguages) {
  for (const char* lang : {"en", "tr", "ru", "ja"}) {
    loc->set_lang(lang);
    const std::string l = lang;

    gs->data.coins = 150;
    gs->data.events["pending"] = "loan";
    Panels::letter(letters);
    shoot("event_" + l);
    clear();

    Panels::_letter_outcome(letters, Events::get_event("loan"), {"ev_loan_yes_bad", true}, {});
    shoot("outcome_" + l);
    clear();

    Panels::team_letter(letters, [] {});
    shoot("welcome_" + l);
    clear();

    Panels::feedback_note(letters, "menu");
    auto* box = letters->find_child_of<eng::TextEdit>("Note");
    ASSERT_NE(box, nullptr);
    box->set_text(loc->t("desc_ladybug") + "\n" + loc->t("desc_snail"));
    shoot("feedback_" + l);
    clear();

    gs->data.story["ch"] = 0;
    gs->data.total_caught = 5;
    gs->data.stats = eng::Json::object();
    gs->stat("fed", 1);
    Panels::story(letters);
    shoot("story_" + l);
    clear();

    // The writing: Latin, Turkish and Cyrillic in the handwriting itself; the rest through
    // the fallback; nothing missing anywhere.
    const auto hand = Panels::_hand_font(500);
    for (const char* key : {"team_body", "fb_dear", "ev_loan_b", "ch_welcome_l"}) {
      const Coverage c = coverage(*hand, loc->t(key));
      EXPECT_FALSE(c.missing) << lang << " " << key;
      EXPECT_EQ(c.own_face, l != "ja") << lang << " " << key;
    }
  }
}

}  // namespace
}  // namespace glim
