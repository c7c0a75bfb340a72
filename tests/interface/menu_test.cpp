// The main menu and its backdrop, headless: which start-up popup opens, where play leads,
// what the settings rows change, the language switch, the badges and the bench line; the
// backdrop's zoom, sway, particles and stand-in picture.
#include "interface/menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/files.h"
#include "engine/core/res_path.h"
#include "engine/render/image.h"
#include "engine/ui/label.h"
#include "game_fixture.h"
#include "interface/menu_backdrop.h"
#include "interface/panels.h"
#include "kit_fixture.h"
#include "services/audio.h"
#include "services/device.h"
#include "services/loc.h"
#include "services/notify.h"
#include "services/review.h"
#include "services/transition.h"
#include "state/bug_db.h"
#include "state/events.h"
#include "state/state_fixture.h"

namespace glim {
namespace {

// Holds the save, the language and the recorded badges, while the menu itself is a child of the
// tree's root. A test sets up the save first and then calls open(), because the start-up popup and
// the labels depend on what the save holds at that moment.
struct MenuTest : test::KitFixture {
  using TestGame = test::TestGame;
  TestGame game{"glim_menu_"};
  // gs and dir are initialised from game, so game has to stay declared above them.
  GameState* gs = game.gs.get();
  std::string dir = game.dir;
  std::unique_ptr<GameStateLangSettings> lang_settings;
  std::unique_ptr<Loc> loc;
  eng::Mixer mixer;
  DeviceHost host;
  Transition* transition = nullptr;
  Menu* menu = nullptr;
  std::vector<std::pair<std::string, int64_t>> badges;

  MenuTest() {
    lang_settings = std::make_unique<GameStateLangSettings>(*gs);
    loc = std::make_unique<Loc>(lang_settings.get(), nullptr);
    // English is fixed here because several tests compare literal texts such as "Play" and
    // "Continue".
    loc->lang = "en";
    Loc::set_global(loc.get());
    transition = tree.root()->make_child<Transition>(root, tree.root());
    transition->hooks.headless = [] { return true; };
    Menu::hooks.badge = [this](eng::Control* b, int64_t n) { badges.emplace_back(b->name(), n); };
  }
  // The badge hook captures this, so the hooks go first. The menu is then freed by running a frame
  // while the save and the language still exist, and the global language pointer is cleared before
  // loc is destroyed. A test that frees the menu itself and opens no other sets the pointer to
  // null, or it would be freed twice here.
  ~MenuTest() override {
    Menu::hooks = {};
    if (menu) menu->queue_free();
    frames(1);
    Loc::set_global(nullptr);
  }
  void open(std::vector<std::string> args = {}) {
    menu = tree.root()->add_child(std::make_unique<Menu>(root, std::move(args)));
    frames(1);
    root->layout();
  }
  // The tap goes by position, so the layout must be current before the rectangle is read; the
  // second layout places whatever the press opened or rebuilt. On a null control the assertion
  // leaves only this helper, and the calling test carries on.
  void press(eng::Control* c) {
    ASSERT_NE(c, nullptr);
    root->layout();
    tap(c->global_rect().center());
    frames(1);
    root->layout();
  }
  // Finds a row by its position on the card, not by a name: "graphics" is index 2, so the third
  // collected row is searched for "Option_low". A change in the card's row order has to be made in
  // this list too, or another row's option is pressed.
  eng::Control* card_button(const std::string& row, const std::string& option) {
    // Settings rows in order; each option is named after its key.
    static const std::vector<std::string> rows = {"sound",      "music",         "graphics",
                                                  "frame_rate", "notifications", "language"};
    // A name not in the list gives 6, one past the last index, which yields null as long as the
    // card has six rows or fewer.
    const size_t want = size_t(std::find(rows.begin(), rows.end(), row) - rows.begin());
    std::vector<eng::Control*> found;
    collect_rows(menu->modal, found);
    return want < found.size() ? found[want]->find_child("Option_" + option) : nullptr;
  }
  // Walks depth first, so rows come out in card order. Subtrees queued for deletion are skipped,
  // otherwise the rows of a card just replaced would shift the indices. The label must be sought
  // among direct children only, or each ancestor of a row would count as a row too.
  void collect_rows(eng::Control* c, std::vector<eng::Control*>& out) {
    if (!c || c->is_queued_for_deletion()) return;
    if (c->find_child("RowLabel", false)) out.push_back(c);
    for (size_t i = 0; i < c->child_control_count(); ++i) collect_rows(c->child_control(i), out);
  }
  // Asks the menu's own list of current values rather than the controls, so it gives the choice
  // the card would show. An unknown row gives an empty string.
  std::string current(const std::string& row) {
    for (const auto& [k, v] : Menu::settings_current())
      if (k == row) return v;
    return "";
  }
};

// The choice is a static function of the save, so no menu is opened. In the fourth case seen 7 is
// below ch 8, just as -1 is below 0 in the first, yet the daily reward is expected: comparing the
// two numbers alone does not decide it.
TEST_F(MenuTest, StartUpPopupChoice) {
  struct Case {
    const char* what;
    int64_t seen, claimed;
    const char* event;
    bool saving;
    const char* popup;
  };
  const Case cases[] = {
      {"a new game opens the first chapter's letter", -1, 0, "", true, "story"},
      {"a pending event comes before the daily reward", 0, 0, "kid_buyer", true, "event"},
      {"a seen letter and no event: the daily reward", 0, 0, "", true, "daily"},
      {"all chapters claimed: the letter never opens by itself", 7, 8, "", true, "daily"},
      {"under the screenshot harness nothing opens", -1, 0, "", false, ""},
  };
  for (const Case& c : cases) {
    // The whole story object and the pending event are replaced for each case, so nothing carries
    // over from the one before.
    gs->data.story = eng::Json{{"ch", c.claimed}, {"seen", c.seen}};
    gs->data.events["pending"] = c.event;
    gs->save_enabled = c.saving;
    const std::string want = c.popup;
    EXPECT_EQ(Menu::popup_choice(*gs), want) << c.what;
  }
}

// Leaves save_enabled as the fixture set it, since with saving off no popup would be chosen.
TEST_F(MenuTest, NewGameOpensTheChapterLetterOnTheModalRoot) {
  open();
  EXPECT_EQ(menu->popup(), "story");
  EXPECT_EQ(menu->_modal_root->child_control_count(), 1u);
}

TEST_F(MenuTest, PlayLeadsThroughTheWelcomeLetterOnceThenToTheGarden) {
  gs->save_enabled = false;  // no popup in the way
  open();
  ASSERT_FALSE(gs->data.welcome_seen.value_or(false));
  press(menu->play_button());
  ASSERT_EQ(menu->_modal_root->child_control_count(), 1u) << "the welcome letter opens";
  EXPECT_FALSE(transition->busy()) << "the garden waits for the letter";
  eng::Button* letter_play = menu->_modal_root->find_child_of<eng::Button>("Play");
  press(letter_play);
  EXPECT_TRUE(gs->data.welcome_seen.value_or(false));
  EXPECT_TRUE(transition->busy());
  // 120 frames at 1/60 s are two seconds, time for the transition to finish; the current path is
  // compared only after that.
  frames(120);
  EXPECT_EQ(transition->current_path(), Transition::GARDEN);
}

// The flag is set before the press, so the same button skips the letter and the transition is
// already under way after one frame.
TEST_F(MenuTest, PlayGoesStraightToTheGardenOnceWelcomed) {
  gs->save_enabled = false;
  gs->data.welcome_seen = true;
  open();
  press(menu->play_button());
  EXPECT_EQ(menu->_modal_root->child_control_count(), 0u);
  EXPECT_TRUE(transition->busy());
}

TEST_F(MenuTest, FreshGameShowsPlayAndAKeptCreatureShowsContinue) {
  gs->save_enabled = false;
  open();
  EXPECT_EQ(menu->play_button()->find_child_of<eng::Label>("PlayTitle")->text(), "Play");
  gs->data.total_caught = 3;
  gs->data.coins = 120;
  // The texts are made when the screen is built, so new save values need another build, and the
  // labels are looked up afresh afterwards.
  menu->_build();
  frames(1);
  auto* title = menu->play_button()->find_child_of<eng::Label>("PlayTitle");
  auto* sub = menu->play_button()->find_child_of<eng::Label>("PlaySub");
  EXPECT_EQ(title->text(), "Continue");
  // The 120 is the coins set above, but the 3 in total_caught is not the number shown as bugs;
  // that is a separate count.
  EXPECT_EQ(sub->text(), "0 bugs · 120 coins · 1 areas found");
}

TEST_F(MenuTest, SettingsRowsReachTheServicesAndShowTheNewChoice) {
  gs->save_enabled = false;
  // The services are made before the menu, and Audio before Device, which takes it as an argument.
  Audio* audio = tree.root()->make_child<Audio>(mixer, gs);
  Device* device = tree.root()->make_child<Device>(host, gs, audio);
  tree.root()->make_child<Notify>(*gs, dir, false);
  open();
  struct Case {
    const char* row;
    const char* option;
    std::function<bool()> reached;
  };
  const Case cases[] = {
      {"sound", "off", [&] { return !gs->data.sound; }},
      {"music", "off", [&] { return !gs->data.music; }},
      {"graphics", "low", [&] { return device->low() && gs->data.gfx == "low"; }},
      {"frame_rate", "30", [&] { return gs->data.fps == 30 && device->frame_cap() == 30; }},
      {"notifications", "off", [&] { return !gs->data.notify; }},
      {"sound", "on", [&] { return gs->data.sound; }},
  };
  // The cases run in order on one save: the last turns on the sound that the first turned off, so
  // both directions are covered. The option is looked up anew each time because a press rebuilds
  // the card.
  for (const Case& c : cases) {
    menu->_open_settings();
    frames(1);
    press(card_button(c.row, c.option));
    EXPECT_TRUE(c.reached()) << c.row << " " << c.option;
    frames(1);
    EXPECT_EQ(current(c.row), c.option) << c.row;
    EXPECT_TRUE(menu->modal->is_visible()) << "the card is built again, still open";
  }
}

TEST_F(MenuTest, DeniedNotificationsShowOffAndTwoLines) {
  gs->save_enabled = false;
  ASSERT_TRUE(eng::make_dirs(dir + "/notify"));
  // The status file has to be in place before the service is asked, as the next assertion expects
  // "denied" without a frame in between.
  ASSERT_TRUE(eng::write_file_atomic(dir + "/notify/status.json", R"({"status":"denied"})"));
  Notify* notify = tree.root()->make_child<Notify>(*gs, dir, true);
  ASSERT_EQ(notify->status(), "denied");
  open();
  menu->_open_settings();
  frames(1);
  EXPECT_EQ(current("notifications"), "off");
  press(card_button("notifications", "on"));
  // The stored wish and the shown value part here: data.notify becomes true while the row still
  // reads "off".
  EXPECT_TRUE(gs->data.notify) << "the wish is stored";
  EXPECT_EQ(current("notifications"), "off") << "while the phone says no";
  std::vector<eng::Control*> rows;
  collect_rows(menu->modal, rows);
  // Notifications is the fifth row, index 4, so at least five rows must be there before it is
  // read.
  ASSERT_GE(rows.size(), 5u);
  auto* label = rows[4]->find_child_of<eng::Label>("RowLabel");
  EXPECT_NE(label->text().find('\n'), std::string::npos);
  EXPECT_EQ(label->font_size(), 20.0f);
}

TEST_F(MenuTest, AnotherLanguageRebuildsAndSavesTheSameOneDoesNothing) {
  gs->save_enabled = false;
  open();
  menu->_open_languages();
  frames(1);
  // The count of builds is the measure: choosing "en" while it is current must leave it alone, and
  // choosing "de" must add exactly one. The second press also relies on the card staying open
  // after the first.
  const int builds = menu->builds();
  press(menu->modal->find_child("Lang_en"));
  EXPECT_EQ(menu->builds(), builds) << "the current language changes nothing";
  press(menu->modal->find_child("Lang_de"));
  EXPECT_EQ(loc->lang, "de");
  EXPECT_EQ(gs->data.lang, "de");
  EXPECT_EQ(menu->builds(), builds + 1);
  frames(1);
  EXPECT_FALSE(menu->modal->is_visible()) << "the rebuilt screen has no card open";
  eng::Control* globe = menu->ui->find_child("Language");
  ASSERT_NE(globe, nullptr);
  EXPECT_EQ(globe->find_child_of<eng::Label>("Code")->text(), "DE");
}

// Only the part before the underscore is kept, in capitals, so zh_CN and zh_TW share the code ZH.
TEST_F(MenuTest, LanguageCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"en", "EN"}, {"pt_BR", "PT"}, {"zh_CN", "ZH"}, {"zh_TW", "ZH"}, {"tr", "TR"}};
  for (auto [lang, code] : cases) EXPECT_EQ(Menu::lang_code(lang), code) << lang;
}

TEST_F(MenuTest, CompleteChapterBadgesBothTiles) {
  gs->save_enabled = false;
  open();
  // Drops whatever was recorded while opening, so that the two entries checked come from this one
  // refresh.
  badges.clear();
  menu->_refresh_badges();
  ASSERT_EQ(badges.size(), 2u);
  // The entries are told apart by order, quests first and story second, so the refresh has to keep
  // that order. The expected numbers are read from the game state rather than written out.
  const int64_t quests = badges[0].second;
  const int64_t story = badges[1].second;
  EXPECT_EQ(story, gs->chapter_done() ? 1 : 0);
  EXPECT_EQ(quests, gs->quest_claimable());
}

TEST_F(MenuTest, BenchLinePrintsOnlyWhenAsked) {
  gs->save_enabled = false;
  open();
  EXPECT_EQ(menu->ready_line(), "");
  menu->queue_free();
  frames(1);
  open({"--bench"});
  // rfind with position 0 matches only at the start, so this is a prefix test. The times differ
  // from run to run and are not compared.
  EXPECT_EQ(menu->ready_line().rfind("MENU_READY build_ms=", 0), 0u) << menu->ready_line();
  EXPECT_NE(menu->ready_line().find(" since_start_ms="), std::string::npos);
}

TEST_F(MenuTest, ClosingTheGameLeavesNoMenuLayers) {
  gs->save_enabled = false;
  // Counted after the fixture has made its own layers, so the difference of two is the menu's
  // alone.
  const size_t before = root->layer_count();
  open();
  EXPECT_EQ(root->layer_count(), before + 2);
  EXPECT_EQ(root->layer("menu_backdrop")->child_control_count(), 1u);
  menu->queue_free();
  menu = nullptr;
  frames(2);
  EXPECT_EQ(root->layer_count(), before);
}

TEST_F(MenuTest, RateUsFeedbackAndWriteToUsReachTheirTargets) {
  gs->save_enabled = false;
  std::vector<std::pair<std::string, eng::Json>> events;
  Panels::hooks.track = [&](const std::string& e, const eng::Json& p) {
    events.emplace_back(e, p);
  };
  Review* review = tree.root()->make_child<Review>(root, *gs);
  // Sends the link to the recording platform, where it can be compared with store_url() and
  // nothing is really opened.
  review->hooks.open_url = [this](const std::string& url) { return plat->open_url(url); };
  open();
  menu->_open_settings();
  frames(1);
  press(menu->modal->find_child("RateUs"));
  ASSERT_EQ(plat->opened.size(), 1u);
  EXPECT_EQ(plat->opened[0], review->store_url());
  tap({10, 700});  // on the dim, beside the card
  frames(1);
  EXPECT_FALSE(menu->modal->is_visible()) << "a press beside the card closes it";
  press(menu->ui->find_child("FeedbackPill"));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(),
            (std::pair<std::string, eng::Json>{"feedback_opened", {{"source", "menu"}}}));
  // The first note is removed so that the single dialog counted further down can only be the one
  // opened from the about card.
  menu->_modal_root->child_control(0)->queue_free();  // the note closes
  frames(1);
  menu->_open_about();
  frames(1);
  press(menu->modal->find_child("WriteToUs"));
  EXPECT_EQ(events.back().second["source"], "about");
  EXPECT_EQ(menu->_modal_root->child_control_count(), 1u) << "the note over the card";
  EXPECT_TRUE(menu->modal->is_visible());
  // The hook refers to the local events vector, and this fixture's destructor resets only
  // Menu::hooks, so it has to be cleared before the test returns.
  Panels::hooks = {};
}

// Cards show on modal and letters on _modal_root, so each case says which of the two a shot fills;
// plain "menu" fills neither. The staged check looks at save values the shot sets, and simply
// returns true where there are none to check.
TEST_F(MenuTest, StagedShots) {
  gs->save_enabled = false;
  struct Case {
    const char* name;
    bool card;
    size_t dialogs;
    std::function<bool()> staged;
  };
  const Case cases[] = {
      {"menu_settings", true, 0, [] { return true; }},
      {"menu_about", true, 0, [] { return true; }},
      {"menu_story", false, 1, [&] { return gs->data.total_caught == 2; }},
      {"menu_welcome", false, 1, [&] { return gs->data.welcome_seen == false; }},
      {"menu_feedback", false, 1, [] { return true; }},
      {"menu", false, 0, [] { return true; }},
  };
  for (const Case& c : cases) {
    open();
    menu->start(menu->shot_prepare(c.name));
    frames(3);
    EXPECT_EQ(menu->modal->is_visible(), c.card) << c.name;
    EXPECT_EQ(menu->_modal_root->child_control_count(), c.dialogs) << c.name;
    // welcome_seen is optional and an unset one does not equal false, so the welcome case passes
    // only if the shot stored false explicitly.
    EXPECT_TRUE(c.staged()) << c.name;
    menu->queue_free();
    menu = nullptr;
    frames(1);
  }
}

// --- the backdrop ---

TEST(MenuBackdropTest, ZoomBreathesAndSwayStaysWithinItsReach) {
  struct Case {
    double t;
    float zoom;
  };
  // One breath takes 56 s: from 1.0 up to 1.08 at 28 s and back, passing 1.04 at 14 s and 42 s.
  for (Case c : {Case{0, 1.0f}, Case{14, 1.04f}, Case{28, 1.08f}, Case{42, 1.04f}, Case{56, 1.0f}})
    EXPECT_NEAR(MenuBackdrop::zoom_at(c.t), c.zoom, 1e-4) << c.t;
  EXPECT_EQ(MenuBackdrop::sway_at(0), 0.0f);
  float top = 0;
  // Samples five minutes in quarter-second steps and keeps the largest offset to either side. The
  // two bounds together show that the sway comes close to 14 and does not pass it.
  for (double t = 0; t < 300; t += 0.25) top = std::max(top, std::abs(MenuBackdrop::sway_at(t)));
  EXPECT_LE(top, 14.0f);
  EXPECT_GT(top, 13.9f);
}

TEST(MenuBackdropTest, DaypartsPickPictureAndParticles) {
  struct Case {
    int hour;
    Daypart part;
    int count;
    bool blink;
  };
  // The hours sit on the edges of the dayparts: day runs from 6 to 17, dusk covers both 5 and 18
  // to 20, and night runs from 21 round to 4.
  const Case cases[] = {{5, Daypart::dusk, 22, true},  {6, Daypart::day, 26, false},
                        {17, Daypart::day, 26, false}, {18, Daypart::dusk, 22, true},
                        {20, Daypart::dusk, 22, true}, {21, Daypart::night, 22, true},
                        {4, Daypart::night, 22, true}};
  for (const Case& c : cases) {
    const Daypart p = BugDB::daypart_at_hour(c.hour);
    EXPECT_EQ(p, c.part) << c.hour;
    const auto m = MenuBackdrop::motes_for(p);
    EXPECT_EQ(m.count, c.count);
    EXPECT_EQ(m.blink, c.blink);
    EXPECT_EQ(MenuBackdrop::picture_path(p),
              "assets/menu/menu_" + std::string(name_of(p)) + ".jpg");
  }
}

TEST(MenuBackdropTest, MissingPictureGivesAGradientAndAFilledScreen) {
  eng::test::FixedTextScope text;
  eng::set_log_quiet(true);
  // The root is wrong only while the backdrop is constructed, since that is when the picture is
  // looked for. It is put back at once so that later tests find their resources.
  eng::set_resource_root("/nonexistent_glim_root");
  MenuBackdrop b(Daypart::night, {1280, 720});
  eng::set_resource_root("");
  eng::set_log_quiet(false);
  EXPECT_FALSE(b.picture_loaded());
  EXPECT_TRUE(b.picture()->texture().valid());
  // Pre-simulated: the screen is already full of fireflies when it opens.
  EXPECT_GE(b.particles()->particles().size(), 15u);
  EXPECT_EQ(b.particles()->amount, 22);
  EXPECT_EQ(b.mouse_filter(), eng::MouseFilter::Ignore);
}

TEST(MenuBackdropTest, DaypartPictureCoversTheScreenAndZoomsAboutItsCentre) {
  eng::test::FixedTextScope text;
  // The process id in the name keeps test processes running side by side out of each other's
  // folder.
  const std::string root =
      (std::filesystem::temp_directory_path() / ("glim_backdrop_" + std::to_string(::getpid())))
          .string();
  ASSERT_TRUE(eng::make_dirs(root + "/assets/menu"));
  // At 4:1 against 16:9, covering 1280x720 means scaling by 7.2 to 2880 wide, so the sides
  // overflow while the control itself keeps the screen's size.
  eng::Image pic(400, 100, {0.2f, 0.5f, 0.9f, 1.0f});  // wider than the screen's shape
  // This writes PNG data under a .jpg name, so the load works only if the image reader goes by
  // content and not by extension.
  ASSERT_TRUE(pic.save_png(root + "/assets/menu/menu_dusk.jpg"));
  eng::set_resource_root(root);
  eng::SceneTree tree;
  auto* ui = tree.root()->make_child<eng::UiRoot>();
  ui->set_window_size({1280, 720});
  auto* b = ui->add_layer("back", MenuBackdrop::LAYER)
                ->add<MenuBackdrop>(Daypart::dusk, ui->canvas_size());
  // The root is reset and the folder deleted before the first layout, so the texture must already
  // be held in memory by now.
  eng::set_resource_root("");
  std::filesystem::remove_all(root);
  ui->layout();
  ASSERT_TRUE(b->picture_loaded());
  EXPECT_EQ(b->picture()->texture().width, 400);
  EXPECT_EQ(b->picture()->stretch(), eng::TextureRect::Stretch::KeepAspectCovered);
  EXPECT_EQ(b->picture()->size(), glm::vec2(1280, 720));
  // The zoom centre is halfway across but 0.42 of the way down, 302.4 of 720, not the exact
  // middle.
  EXPECT_EQ(b->picture()->pivot(), glm::vec2(640, 720 * 0.42f));
  // 840 steps of 1/60 s make 14 s, where the zoom is about 1.04. The summed steps are not exactly
  // 14.0, hence the tolerances.
  for (int i = 0; i < 60 * 14; ++i) tree.step(1.0 / 60.0);
  ui->layout();
  EXPECT_NEAR(b->picture()->scale().x, MenuBackdrop::zoom_at(14.0), 1e-3);
  EXPECT_NEAR(b->picture()->position().x, MenuBackdrop::sway_at(14.0), 0.05);
  ui->set_window_size({1920, 720});  // a wider window: the zoom centre follows
  ui->layout();
  // The expected x comes from canvas_size() and not from the window's 1920, so the check holds
  // even if the two differ.
  EXPECT_EQ(b->picture()->pivot(), glm::vec2(ui->canvas_size().x * 0.5f, 720 * 0.42f));
}

TEST(MenuBackdropTest, SoftDotFadesFromCentreToEdge) {
  auto dot = MenuBackdrop::soft_dot({1.0f, 0.98f, 0.85f, 0.7f});
  const uint8_t* px = dot->data();
  // The picture is 32 pixels wide with four bytes each, alpha last: pixel (16, 16) has its alpha
  // at byte (16 * 32 + 16) * 4 + 3 = 2115.
  auto alpha = [&](int x, int y) { return px[(y * 32 + x) * 4 + 3]; };
  // With an even width no pixel lies exactly on the centre, so the value may fall a little short
  // of 0.7 * 255 = 178.5.
  EXPECT_NEAR(alpha(16, 16), 0.7 * 255, 12);
  EXPECT_LE(alpha(31, 16), 8);
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_GT(alpha(16, 16), alpha(24, 16));
}

}  // namespace
}  // namespace glim
