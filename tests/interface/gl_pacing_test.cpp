// The daily pacing dialogs and the field journal as a player sees them, drawn through the
// GL canvas at 1.5 pixels per unit with the screenshot harness's insets, in English, German,
// Russian and Japanese, and saved under build/panels/. Probes check what the eye checks
// first: every dialog card stays on screen, the journal's entry fits its page, and the pages
// are paper-coloured where nothing is written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "art/art.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/hash.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/render_target.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_root.h"
#include "gl_sheet_fixture.h"
#include "interface/journal_book.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"
#include "state/save_files.h"

namespace glim {
namespace {

constexpr int W = 2340, H = 1080;  // the harness capture: 1560 x 720 units at 1.5 pixels each

struct StillClock : eng::Clock {
  double t = double(eng::unix_from_civil(2027, 6, 16)) + 12 * 3600.0;
  double unix_time() const override { return t; }
  int64_t monotonic_ms() const override { return int64_t(t * 1000.0); }
  int64_t tz_offset_seconds(double) const override { return 0; }
};

// A stand-in sticker: a cut-out critter (body, head, six legs) in a species' own colour on a
// transparent ground, with a white rim like a printed sticker.
std::shared_ptr<eng::CanvasImage> critter(std::string_view type, bool backed) {
  const uint32_t h = eng::fnv1a32(type);
  const glm::vec3 col(0.25f + float(h & 255) / 400.0f, 0.25f + float((h >> 8) & 255) / 400.0f,
                      0.2f + float((h >> 16) & 255) / 500.0f);
  constexpr int S = 128;
  auto img = std::make_shared<eng::CanvasImage>(S, S, eng::CanvasImage::Format::RGBA8);
  uint8_t* px = img->data();
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      const float u = (x - 64.0f) / 64.0f, v = (y - 64.0f) / 64.0f;
      const float body = (u * u) / 0.30f + ((v - 0.1f) * (v - 0.1f)) / 0.42f;
      const float head = (u * u + (v + 0.55f) * (v + 0.55f)) / 0.05f;
      const bool leg = std::abs(std::abs(u) - 0.45f - 0.25f * std::abs(v)) < 0.04f &&
                       std::abs(v) < 0.45f && std::abs(u) < 0.85f;
      glm::vec4 c(0.0f);
      if (backed) c = {0.86f, 0.92f, 0.8f, 1.0f};
      if (body < 1.25f || head < 1.4f || leg) c = {1, 1, 1, 1};  // the sticker's rim
      if (leg) c = {0.15f, 0.1f, 0.08f, 1.0f};
      if (body < 1.0f) c = glm::vec4(col * (1.0f - 0.25f * body), 1.0f);
      if (head < 1.0f) c = glm::vec4(col * 0.5f, 1.0f);
      uint8_t* p = px + (y * S + x) * 4;
      for (int k = 0; k < 4; ++k) p[k] = uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
    }
  img->mark_changed();
  return img;
}

// The shared GL drawing set-up, on the harness's wider capture, with a game model of this
// test's own; the shared studio publishes the stand-in stickers and photos.
class PacingGl : public test::GlSheet {
 protected:
  void SetUp() override {
    size = {W, H};
    GlSheet::SetUp();
    if (!renderer) return;
    folder = "panels";
    Seams s;
    s.clock = &clock;
    s.files = &files;
    s.paths.data_dir = "/mem/data";
    gs = std::make_unique<GameState>(s);
    gs->data = gs->default_data();
    GameState::set_instance(gs.get());
    Loc::set_global(loc);
    UI::fake_insets = eng::Sides(108, 0, 108, 38);
  }
  void TearDown() override {
    UI::fake_insets = eng::Sides();
    Panels::hooks = {};
    if (art) {
      art->stickers.clear();
      art->photos.clear();
    }
    if (loc) loc->set_lang("en");
    Loc::set_global(nullptr);
    GameState::set_instance(nullptr);
  }

  // A well-played game: nine species found, one with every stage, a photo, moments and a
  // morph; quests part done; a creature that fits the board; a streak of four days.
  void rich_game(const std::string& dir) {
    const char* kinds[] = {"ladybug",     "ant",       "bee",       "butterfly", "snail",
                           "grasshopper", "woodlouse", "dragonfly", "lizard"};
    for (const char* t : kinds) {
      FoundEntry f;
      f.n = 2;
      f.stages = {Stage::adult};
      gs->data.found[t] = f;
    }
    FoundEntry& b = gs->data.found["butterfly"];
    b.n = 5;
    b.stages = {Stage::egg, Stage::larva, Stage::pupa, Stage::adult};
    b.bred = 2;
    b.morphs = {"blue"};
    gs->data.found["grasshopper"].stages = {Stage::egg, Stage::nymph, Stage::adult};
    gs->data.photos["butterfly"] = eng::Json{{"stars", 2}, {"file", "photos/butterfly.png"}};
    for (int i = 0; i < 3; ++i) gs->add_moment("butterfly", "hatch");
    std::filesystem::create_directories(dir + "/photos");
    {
      auto shot = critter("butterfly", true);
      eng::Image img(shot->width(), shot->height());
      std::copy(shot->data(), shot->data() + img.data().size(), img.data().begin());
      ASSERT_TRUE(img.save_png(dir + "/photos/butterfly.png"));
    }
    Panels::hooks.data_dir = dir;
    auto& q = gs->daily()["quests"];
    q[0]["n"] = 3;
    q[1]["n"] = 3;
    q[1]["done"] = true;
    q[2]["n"] = 0;
    gs->data.login = eng::Json{{"day", gs->day_key(1)}, {"streak", 3}, {"claimed", true}};
    const eng::Json& req = gs->board()["req"];
    Bug fit;
    fit.id = 900;
    fit.type = req[0].value("type", "ant");
    fit.stage = Stage::adult;
    fit.happy = 100;
    fit.bred = true;
    gs->data.bugs.push_back(fit);
    gs->data.board["req"][1]["done"] = true;
    // Stickers and photos for every species, as the studio would publish them.
    for (std::string_view t : BugDB::TYPES) {
      auto st = critter(t, false);
      auto ph = critter(t, true);
      pictures.push_back(st);
      pictures.push_back(ph);
      art->stickers[std::string(t)] = eng::TexRef::of(*st);
      art->photos[std::string(t)] = eng::TexRef::of(*ph);
      for (Stage stage : BugDB::stages(t))
        art->photos[std::string(t) + "/" + std::string(name_of(stage))] = eng::TexRef::of(*ph);
    }
  }

  // Lets the entrances finish, then draws the screen.
  void render_wide(const std::string& name) {
    frames(40);
    root->layout();
    render(name);
  }
  void clear() {
    while (layer->child_control_count() > 0)
      std::unique_ptr<eng::Node> gone = layer->remove_child(layer->child_control(0));
  }
  // The dialog card lies wholly on screen.
  void expect_on_screen(eng::Control* c, const std::string& what) {
    ASSERT_NE(c, nullptr) << what;
    const eng::Rect2 r = c->global_rect();
    EXPECT_GE(r.left(), 0.0f) << what;
    EXPECT_GE(r.top(), 0.0f) << what;
    EXPECT_LE(r.right(), 1560.0f) << what;
    EXPECT_LE(r.bottom(), 720.0f) << what;
  }
  StillClock clock;
  MemorySaveFiles files;
  std::unique_ptr<GameState> gs;
  std::vector<std::shared_ptr<eng::CanvasImage>> pictures;
};

const char* const LANGS[] = {"en", "de", "ru", "ja"};

TEST_F(PacingGl, QuestsDailyRewardAndReminderAskInFourLanguages) {
  const std::string dir = std::filesystem::temp_directory_path() / "glim_pacing_gl";
  rich_game(dir);
  for (const char* lang : LANGS) {
    loc->set_lang(lang);
    Panels::Modal m = Panels::quests(layer);
    render_wide(std::string("quests_") + lang);
    expect_on_screen(m.content->parent_control(), std::string("quests ") + lang);
    clear();
    m = Panels::daily_reward(layer);
    ASSERT_NE(m.overlay, nullptr);
    render_wide(std::string("daily_reward_") + lang);
    expect_on_screen(m.content->parent_control(), std::string("daily ") + lang);
    clear();
    m = Panels::ask_notify(layer);
    render_wide(std::string("ask_notify_") + lang);
    expect_on_screen(m.content->parent_control(), std::string("ask ") + lang);
    clear();
  }
  std::filesystem::remove_all(dir);
}

TEST_F(PacingGl, JournalEmptyAndRichInFourLanguages) {
  const std::string dir = std::filesystem::temp_directory_path() / "glim_journal_gl";
  for (const char* lang : LANGS) {
    loc->set_lang(lang);
    Panels::notebook(layer);
    render_wide(std::string("journal_empty_") + lang);
    eng::Control* book = layer->find_child_as<eng::Control>("Book");
    ASSERT_NE(book, nullptr);
    // Between the rules of the right page, under the entry: plain paper.
    const eng::Rect2 page = layer->find_child_as<eng::Control>("Entry")->global_rect();
    const glm::vec4 paper = px({page.right() - 20, page.bottom() - 30});
    EXPECT_GT(paper.r, 0.8f) << lang;
    EXPECT_GT(paper.r, paper.b + 0.05f) << "warm paper, " << lang;
    clear();
  }
  rich_game(dir);
  for (const char* lang : LANGS) {
    loc->set_lang(lang);
    Panels::notebook(layer, "butterfly");
    render_wide(std::string("journal_") + lang);
    auto* entry = layer->find_child_as<eng::VBoxContainer>("Entry");
    ASSERT_NE(entry, nullptr);
    EXPECT_LE(entry->minimum_height_for_width(journal::ENTRY_W), journal::ENTRY_H + 1.0f)
        << "the entry fits its page in " << lang << " at scale " << journal::entry_scale(entry);
    EXPECT_NE(entry->find_child("FieldPhoto"), nullptr) << lang;
    clear();
  }
  // Every species' entry fits its page in the long languages without being cut by the paper.
  Panels::notebook(layer);
  auto* entry = layer->find_child_as<eng::VBoxContainer>("Entry");
  for (const char* lang : {"en", "de", "ru", "fi", "ja", "pl"}) {
    loc->set_lang(lang);
    for (std::string_view t : BugDB::TYPES) {
      journal::fill_entry(entry, std::string(t));
      EXPECT_LE(entry->minimum_height_for_width(journal::ENTRY_W), journal::ENTRY_H + 1.0f)
          << t << " in " << lang << " at scale " << journal::entry_scale(entry);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST_F(PacingGl, BadgeDigitsSitInTheMiddleOfTheirDisc) {
  struct Case {
    int64_t n;
    glm::vec2 at;
  };
  const Case cases[] = {{3, {300, 300}}, {12, {600, 300}}, {47, {900, 300}}};
  std::vector<eng::Control*> badges;
  for (const Case& c : cases) {
    auto* b = at(UI::button("Quests", "glass", 24, {220, 76}, "list"), c.at);
    Panels::badge(b, c.n);
    badges.push_back(b->find_child_as<eng::Control>("Badge"));
  }
  render_wide("badges");
  for (size_t i = 0; i < badges.size(); ++i) {
    const glm::vec2 centre = badges[i]->global_rect().center();
    // The ink of the digits: dark pixels inside the disc.
    float sx = 0, count = 0;
    for (float y = centre.y - 10; y <= centre.y + 10; y += 1.0f / 1.5f)
      for (float x = centre.x - 10; x <= centre.x + 10; x += 1.0f / 1.5f) {
        const glm::vec4 c = px({x, y});
        if (c.r + c.g + c.b < 1.0f) {
          sx += x;
          ++count;
        }
      }
    ASSERT_GT(count, 10.0f) << cases[i].n;
    EXPECT_NEAR(sx / count, centre.x, 3.0f) << "digits of " << cases[i].n << " centred on the disc";
    EXPECT_GT(px(centre + glm::vec2(0, -12)).r, 0.9f) << "gold disc";
  }
}

}  // namespace
}  // namespace glim
