// The main menu as a player sees it: the plain menu at day, dusk and night, and each of its
// cards, in English, Turkish, German, Russian, Japanese and Korean, saved under build/menu/.
// Checks that every text fits its place and that each script draws (no empty labels).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/label.h"
#include "game_fixture.h"
#include "gl_sheet_fixture.h"
#include "interface/ask_dialogs.h"
#include "interface/menu.h"
#include "interface/menu_backdrop.h"
#include "services/poll.h"
#include "services/review.h"
#include "state/bug_db.h"
#include "state/state_fixture.h"

namespace glim {
namespace {

struct GlMenu : test::GlSheet {
  std::unique_ptr<test::TestGame> game;
  GameState* gs = nullptr;
  Menu* menu = nullptr;

  void SetUp() override {
    GlSheet::SetUp();
    if (IsSkipped()) return;
    folder = "menu";
    // The fixture's own backdrop layer stays out of the menu's pictures.
    root->layer("backdrop")->hide();
    game = std::make_unique<test::TestGame>("glim_gl_menu_");
    gs = game->gs.get();
    gs->save_enabled = false;  // no start-up popup over the pictures
    gs->data.total_caught = 4;
    Loc::set_global(loc);
  }
  void TearDown() override {
    if (menu) menu->queue_free();
    frames(1);
    BugDB::forced_daypart.reset();
    if (loc) loc->set_lang("en");
    Loc::set_global(nullptr);
    game.reset();
  }
  void open(Daypart part, const std::string& lang) {
    BugDB::forced_daypart = part;
    loc->set_lang(lang);
    if (menu) {
      menu->queue_free();
      frames(1);
    }
    menu = tree.root()->add_child(std::make_unique<Menu>(root));
    frames(2);
  }
  // Every visible label under `c` that shows text draws some of it, and none is cut.
  void expect_texts_fit(eng::Control* c, const std::string& what) {
    if (!c || !c->is_visible_in_tree()) return;
    if (auto* l = dynamic_cast<eng::Label*>(c); l && !l->text().empty()) {
      EXPECT_GT(l->text_width(), 0.0f) << what << ": \"" << l->text() << "\" draws nothing";
      if (!l->wrap())
        EXPECT_LE(l->text_width(), l->size().x + 1.0f)
            << what << ": \"" << l->text() << "\" is cut";
    }
    for (size_t i = 0; i < c->child_control_count(); ++i)
      expect_texts_fit(c->child_control(i), what);
  }
};

const std::vector<std::string> LANGS = {"en", "tr", "de", "ru", "ja", "ko"};

TEST_F(GlMenu, DaypartsShowTheirOwnBackdrop) {
  glm::vec4 sky[3];
  int i = 0;
  for (Daypart part : {Daypart::day, Daypart::dusk, Daypart::night}) {
    open(part, "en");
    ASSERT_NE(menu->backdrop(), nullptr);
    EXPECT_EQ(menu->backdrop()->daypart(), part);
    render("menu_" + std::string(name_of(part)));
    // Mid-height at the left edge, away from the title and the dock.
    sky[i++] = px({20, 330});
  }
  // Day is the brightest, night the darkest.
  auto lum = [](glm::vec4 c) { return c.r + c.g + c.b; };
  EXPECT_GT(lum(sky[0]), lum(sky[1]));
  EXPECT_GT(lum(sky[1]), lum(sky[2]));
}

TEST_F(GlMenu, MenuAndCardsInSixLanguages) {
  for (const std::string& lang : LANGS) {
    open(Daypart::day, lang);
    render("menu_" + lang);
    expect_texts_fit(menu->ui, "menu " + lang);
    struct Card {
      const char* name;
      void (Menu::*open)();
    };
    for (Card c : {Card{"settings", &Menu::_open_settings},
                   Card{"languages", &Menu::_open_languages}, Card{"about", &Menu::_open_about}}) {
      (menu->*c.open)();
      frames(30);  // the pop-in has ended
      render(std::string("card_") + c.name + "_" + lang);
      expect_texts_fit(menu->modal, std::string(c.name) + " " + lang);
    }
  }
}

TEST_F(GlMenu, TitleShowsEveryLetterOfEveryScript) {
  open(Daypart::day, "en");
  auto font = menu->title_font();
  ASSERT_NE(font, nullptr);
  for (const char* text :
       {"Glimmerholt", "Ğğşİı Çöü", "Łódź żółć", "Светлячок", "ホタル", "반딧불"}) {
    const eng::ShapedText shaped = font->shape(text, 60.0f);
    ASSERT_FALSE(shaped.glyphs.empty()) << text;
    for (const eng::ShapedGlyph& g : shaped.glyphs)
      EXPECT_NE(g.glyph, 0u) << text << ": a letter at byte " << g.cluster << " has no glyph";
  }
}

TEST_F(GlMenu, ReviewAndPollDialogs) {
  for (const std::string& lang : {std::string("en"), std::string("tr")}) {
    open(Daypart::dusk, lang);
    {
      Review review(root, *gs);
      AskDialogs::dress(review);
      review.hooks.track = {};
      review.ask("test");
      frames(30);
      render("review_" + lang);
      expect_texts_fit(review.layer(), "review " + lang);
    }
    frames(1);
    Poll poll(*gs);
    AskDialogs::dress(poll);
    poll.hooks.track = {};
    Panels::Modal m = AskDialogs::poll_dialog(poll, menu->_modal_root);
    frames(30);
    render("poll_" + lang);
    expect_texts_fit(menu->_modal_root, "poll " + lang);
    AskDialogs::_why(poll, m, "species");
    frames(2);
    render("poll_why_" + lang);
    m.overlay->queue_free();
    frames(1);
  }
}

}  // namespace
}  // namespace glim
