// Photo mode without a display: the star rating, the crop square, keeping or replacing a
// species photo with the first-photo reward, the file name a species id may become, a write
// that fails, and the mode itself (entering, leaving, what it holds still, the shutter).
#include "garden/garden_photo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "art/creature.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/files.h"
#include "engine/ui/ui_root.h"
#include "garden/garden_open_fixture.h"
#include "state/bug_db.h"

namespace glim {
namespace {

using garden_test::GardenOpen;

TEST(GardenPhotoRules, StarsComeFromCentringAndSize) {
  constexpr float H = 720.0f;
  struct Case {
    float centre_dist, px, score;
    int stars;
  };
  const Case cases[] = {
      {0.0f, 80.0f, 1.0f, 3},     // dead centre and big enough
      {0.0f, 200.0f, 1.0f, 3},    // bigger adds nothing
      {216.0f, 80.0f, 0.5f, 1},   // 0.3 view heights off: only the size half, one star
      {360.0f, 40.0f, 0.25f, 1},  // beyond that counts as no centring at all
      {108.0f, 80.0f, 0.75f, 2},  // exactly 0.75 is not above it
      {0.0f, 0.0f, 0.5f, 1},      // exactly 0.5 is not above it
      {0.0f, 8.0f, 0.55f, 2},    {21.6f, 80.0f, 0.95f, 3}, {86.4f, 64.0f, 0.7f, 2},
  };
  for (const Case& c : cases) {
    const float s = GardenPhoto::score(c.centre_dist, H, c.px);
    EXPECT_NEAR(s, c.score, 1e-5f) << c.centre_dist << " " << c.px;
    EXPECT_EQ(GardenPhoto::stars_for(s), c.stars) << c.centre_dist << " " << c.px;
  }
  EXPECT_EQ(GardenPhoto::stars_for(0.75f), 2);
  EXPECT_EQ(GardenPhoto::stars_for(0.7500001f), 3);
  EXPECT_EQ(GardenPhoto::stars_for(0.5f), 1);
  EXPECT_EQ(GardenPhoto::star_text(1), "★☆☆");
  EXPECT_EQ(GardenPhoto::star_text(3), "★★★");
}

TEST(GardenPhotoRules, TheCropSquareFollowsTheSubjectAndStaysInsideTheImage) {
  struct Case {
    glm::vec2 at;
    float px;
    glm::ivec2 image;
    CropSquare want;
  };
  const Case cases[] = {
      {{1170, 540}, 20.0f, {2340, 1080}, {1060, 430, 220}},     // the minimum
      {{1170, 540}, 100.0f, {2340, 1080}, {820, 190, 700}},     // seven times the subject
      {{1170, 540}, 200.0f, {2340, 1080}, {630, 0, 1080}},      // no higher than the image
      {{780, 360}, 200.0f, {1560, 720}, {420, 0, 720}},         //
      {{30, 20}, 40.0f, {1560, 720}, {0, 0, 280}},              // near a corner: pushed inward
      {{1550, 715}, 40.0f, {1560, 720}, {1280, 440, 280}},      //
      {{100.7f, 100.7f}, 20.0f, {1560, 720}, {0, 0, 220}},      //
      {{400.9f, 300.9f}, 31.5f, {1560, 720}, {290, 190, 220}},  // whole pixels
  };
  for (const Case& c : cases)
    EXPECT_EQ(GardenPhoto::crop_square(c.at, c.px, c.image), c.want)
        << c.at.x << "," << c.at.y << " px " << c.px;
}

TEST(GardenPhotoRules, OnlyAPlainSpeciesIdBecomesAFileName) {
  EXPECT_EQ(GardenPhoto::photo_file("stag_beetle"), "photos/stag_beetle.png");
  for (const char* bad : {"", "..", "../save", "a/b", "a\\b", "/etc/passwd", "Butterfly", "x.png",
                          "c:x", "bee\n", "%s", "photos/../../x"})
    EXPECT_EQ(GardenPhoto::photo_file(bad), "") << bad;
}

class GardenPhotoTest : public GardenOpen {
 protected:
  std::filesystem::path file(const std::string& type) const {
    return dir / "photos" / (type + ".png");
  }
  static eng::Image picture(glm::vec4 colour) { return eng::Image(256, 256, colour); }
};

TEST_F(GardenPhotoTest, AFirstPhotoPaysOnceAndOnlyAsGoodOrBetterReplacesIt) {
  open();
  GardenPhoto& p = *scene->photo;
  const int64_t coins = gs->data.coins;
  // First, one star: written, recorded, paid.
  ASSERT_EQ(p._keep_photo("butterfly", 1, picture({1, 0, 0, 1})), std::optional<int64_t>(20));
  EXPECT_EQ(gs->data.coins, coins + 20);
  EXPECT_EQ(gs->data.photos["butterfly"]["stars"], 1);
  EXPECT_EQ(gs->data.photos["butterfly"]["file"], "photos/butterfly.png");
  EXPECT_EQ(eng::Image::load(file("butterfly").string()).pixel(5, 5).r, 1.0f);
  // Again one star: the file is replaced, nothing paid.
  ASSERT_EQ(p._keep_photo("butterfly", 1, picture({0, 1, 0, 1})), std::optional<int64_t>(0));
  EXPECT_EQ(eng::Image::load(file("butterfly").string()).pixel(5, 5).g, 1.0f);
  // Three stars replace it; two after that leave file and record alone but still count.
  ASSERT_EQ(p._keep_photo("butterfly", 3, picture({0, 0, 1, 1})), std::optional<int64_t>(0));
  const int64_t shots = gs->stat_count("photos");
  ASSERT_EQ(p._keep_photo("butterfly", 2, picture({1, 1, 0, 1})), std::optional<int64_t>(0));
  EXPECT_EQ(gs->data.photos["butterfly"]["stars"], 3);
  EXPECT_EQ(eng::Image::load(file("butterfly").string()).pixel(5, 5).b, 1.0f);
  EXPECT_EQ(gs->stat_count("photos"), shots + 1);
  EXPECT_EQ(gs->data.coins, coins + 20);
  // Another species pays its own first photo.
  EXPECT_EQ(p._keep_photo("bee", 1, picture({1, 1, 1, 1})), std::optional<int64_t>(20));
  EXPECT_EQ(gs->data.coins, coins + 40);
}

TEST_F(GardenPhotoTest, AWriteThatFailsRecordsAndPaysNothing) {
  open();
  GardenPhoto& p = *scene->photo;
  const int64_t coins = gs->data.coins;
  // The photo folder cannot be made: a file stands in its place.
  ASSERT_TRUE(eng::write_file_atomic((dir / "photos").string(), "not a folder"));
  EXPECT_EQ(p._keep_photo("bee", 3, picture({1, 1, 1, 1})), std::nullopt);
  // An id that is no plain name writes nowhere and is not recorded.
  std::filesystem::remove(dir / "photos");
  EXPECT_EQ(p._keep_photo("../save", 3, picture({1, 1, 1, 1})), std::nullopt);
  EXPECT_EQ(p._keep_photo("a/b", 3, picture({1, 1, 1, 1})), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(dir / "save.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "photos" / "a"));
  // No picture at all.
  EXPECT_EQ(p._keep_photo("bee", 3, eng::Image()), std::nullopt);
  EXPECT_TRUE(gs->data.photos.empty());
  EXPECT_EQ(gs->data.coins, coins);
  EXPECT_EQ(gs->stat_count("photos"), 0);
}

TEST_F(GardenPhotoTest, WithSavingOffTheRecordIsKeptAndNoFileWritten) {
  open();
  gs->save_enabled = false;
  EXPECT_EQ(scene->photo->_keep_photo("snail", 2, picture({1, 1, 1, 1})),
            std::optional<int64_t>(20));
  EXPECT_EQ(gs->data.photos["snail"]["stars"], 2);
  EXPECT_FALSE(std::filesystem::exists(file("snail")));
}

// The photo tests look at one frozen creature in front of the player.
class GardenPhotoSubjectTest : public GardenPhotoTest {
 protected:
  Bug3D* ahead(const std::string& type, float metres, float across = 0.0f) {
    if (!scene) {
      ui = tree.root()->make_child<eng::UiRoot>();
      ui->set_window_size({1280, 720});
      open();
    }
    clear_yard();
    stand({1.6f, 7.6f}, 0.0f, -12.0f);
    frames(1);
    const glm::vec3 eye = scene->cam()->global_position();
    const glm::vec3 fwd = -glm::normalize(glm::vec3(scene->cam()->global_transform()[2]));
    const glm::vec3 right = glm::normalize(glm::vec3(scene->cam()->global_transform()[0]));
    Bug3D* b = scene->_spawn_bug(type);
    scene->rares->unhide(b);
    b->freeze();
    b->set_position(eye + fwd * metres + right * across);
    return b;
  }
  eng::UiRoot* ui = nullptr;
};

TEST_F(GardenPhotoSubjectTest, TheCentredCloseCreatureIsTheSubject) {
  Bug3D* b = ahead("butterfly", 0.5f);
  const auto s = scene->photo->_photo_subject();
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->bug, b);
  EXPECT_GT(s->px, 10.0f);
  EXPECT_GT(s->score, 0.5f) << "centred counts for half";
  // Caught, hidden, too far or outside the viewfinder: no subject.
  b->state = Bug3D::State::CAUGHT;
  EXPECT_FALSE(scene->photo->_photo_subject().has_value());
}

TEST_F(GardenPhotoSubjectTest, NothingBeyondThreeAndAHalfMetresOrOutsideTheFrame) {
  ahead("stag_beetle", 3.6f);
  EXPECT_FALSE(scene->photo->_photo_subject().has_value());
  clear_yard();
  ahead("stag_beetle", 3.4f);
  EXPECT_TRUE(scene->photo->_photo_subject().has_value());
  // 1 m ahead and 1 m aside lies outside the viewfinder's middle 56 %.
  clear_yard();
  ahead("stag_beetle", 1.0f, 1.0f);
  EXPECT_FALSE(scene->photo->_photo_subject().has_value());
  // A hidden creature in plain view is no subject either.
  Bug3D* b = ahead("lizard", 0.8f);
  b->set_meta(GardenRares::HIDDEN, true);
  EXPECT_FALSE(scene->photo->_photo_subject().has_value());
}

TEST_F(GardenPhotoSubjectTest, TheModeHidesTheInterfaceAndTheNetAndHoldsTheWalkerStill) {
  Bug3D* b = ahead("butterfly", 0.6f);
  GardenPhoto& p = *scene->photo;
  // The garden's interface layer is what photo mode hides; its camera button opens it.
  eng::Control* hud = scene->ui;
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(scene->photo_btn, nullptr);
  EXPECT_EQ(ui->layer("garden_photo"), nullptr) << "no second camera button";
  eng::Control* shown = hud->child_control(0);
  auto* closed = hud->add<eng::Control>();  // a popup layer with no popup open
  closed->hide();

  // Refused while a catch is on.
  scene->start_catch(b);
  p._enter_photo();
  EXPECT_FALSE(p._photo_mode);
  scene->_catch_bug = nullptr;

  p._enter_photo();
  ASSERT_TRUE(p._photo_mode);
  EXPECT_FALSE(shown->is_visible());
  EXPECT_FALSE(scene->_net_pivot->visible());
  ASSERT_NE(p.photo_layer(), nullptr);
  EXPECT_EQ(p.photo_layer()->parent(), hud);
  EXPECT_EQ(p.message(), "Get the creature in the middle, get close");
  EXPECT_NE(p.photo_layer()->find_child("Shutter"), nullptr);
  EXPECT_NE(p.photo_layer()->find_child("PhotoBack"), nullptr);

  // A tap starts nothing, the walker stays put while the look still follows the pitch.
  const glm::vec2 at = scene->walker.pos;
  scene->walker._move_target = glm::vec2(at.x, at.y - 3.0f);
  scene->_tap(scene->cam()->unproject_position(GardenScene::_bug_point(*b)));
  EXPECT_EQ(scene->_catch_bug.get(), nullptr);
  scene->walker._pitch = -30.0f;
  frames(30);
  // The stone and trap hints and the Dip button go with the rest of the interface.
  ASSERT_NE(ui->layer("GardenHints"), nullptr);
  EXPECT_FALSE(ui->layer("GardenHints")->is_visible());
  EXPECT_FALSE(ui->layer("GardenMethods")->is_visible());
  EXPECT_EQ(scene->walker.pos, at);
  EXPECT_FLOAT_EQ(scene->walker.cam_pitch, -30.0f);
  // A drag still turns and tilts the view, with no easing of the pitch.
  const float yaw = scene->walker.yaw;
  scene->walker.touch(eng::UiTouch::press(0, {600.0f, 300.0f}));
  scene->walker.touch(eng::UiTouch::drag(0, {640.0f, 340.0f}, {40.0f, 40.0f}));
  frames(1);
  EXPECT_NEAR(scene->walker.yaw, yaw - 0.2f, 1e-4f);
  EXPECT_FLOAT_EQ(scene->walker.cam_pitch, scene->walker._pitch);
  EXPECT_LT(scene->walker._pitch, -30.0f);
  EXPECT_EQ(scene->walker.pos, at);

  p._exit_photo();
  EXPECT_FALSE(p._photo_mode);
  EXPECT_TRUE(shown->is_visible());
  EXPECT_FALSE(closed->is_visible()) << "what was closed before stays closed";
  EXPECT_TRUE(scene->_net_pivot->visible());
  frames(1);
  EXPECT_EQ(hud->find_child("PhotoLayer"), nullptr);
  EXPECT_TRUE(ui->layer("GardenHints")->is_visible());
}

TEST_F(GardenPhotoSubjectTest, TheTrailGlintsAreDrawnAnewEveryFrame) {
  ahead("butterfly", 0.6f);
  Bug3D* hidden = scene->_spawn_bug("stag_beetle");
  ASSERT_TRUE(GardenRares::is_hidden(*hidden));
  eng::DrawList dl;
  ui->record(dl);
  ASSERT_FALSE(ui->needs_redraw());
  frames(1);
  EXPECT_TRUE(ui->needs_redraw()) << "the glints would stay where the view was";
}

TEST_F(GardenPhotoSubjectTest, TheShutterKeepsTheCropAndSaysWhatItGot) {
  Bug3D* b = ahead("butterfly", 0.5f);
  GardenPhoto& p = *scene->photo;
  // The drawn view: white, with the creature's pixel red.
  const glm::vec2 view = scene->cam()->view_size;
  p.wait_drawn = []() -> eng::Task { co_await eng::frames(1); };
  p.grab = [view] { return eng::Image(int(view.x), int(view.y), {0.2f, 0.6f, 0.3f, 1.0f}); };
  p._enter_photo();
  const int stars = p._photo_subject()->stars;
  scene->start(p._take_photo());
  EXPECT_TRUE(p.shooting());
  frames(3);
  EXPECT_FALSE(p.shooting());
  EXPECT_EQ(gs->data.photos["butterfly"]["stars"], stars);
  const eng::Image kept = eng::Image::load(file("butterfly").string());
  EXPECT_EQ(kept.width(), 256);
  EXPECT_EQ(kept.height(), 256);
  EXPECT_EQ(p.message(), "Butterfly photo: " + GardenPhoto::star_text(stars) + "  ·  +20 coin");
  // The second photo pays nothing and says only its stars.
  const int again = p._photo_subject()->stars;
  scene->start(p._take_photo());
  frames(3);
  EXPECT_EQ(p.message(), "Butterfly photo: " + GardenPhoto::star_text(again));
  // With nobody in the frame the line says so and nothing changes.
  b->queue_free();
  frames(1);
  scene->start(p._take_photo());
  frames(3);
  EXPECT_EQ(p.message(), "No creature close enough in the frame.");
  EXPECT_EQ(gs->stat_count("photos"), 2);
}

TEST_F(GardenPhotoSubjectTest, AShutterWhoseWriteFailsSaysSoAndPaysNothing) {
  ahead("butterfly", 0.5f);
  GardenPhoto& p = *scene->photo;
  const glm::vec2 view = scene->cam()->view_size;
  p.wait_drawn = []() -> eng::Task { co_await eng::frames(1); };
  p.grab = [view] { return eng::Image(int(view.x), int(view.y), {1, 1, 1, 1}); };
  ASSERT_TRUE(eng::write_file_atomic((dir / "photos").string(), "in the way"));
  const int64_t coins = gs->data.coins;
  p._enter_photo();
  scene->start(p._take_photo());
  frames(3);
  EXPECT_EQ(p.message(), "The photo could not be saved.");
  EXPECT_EQ(gs->data.coins, coins);
  EXPECT_TRUE(gs->data.photos.empty());
}

}  // namespace
}  // namespace glim
