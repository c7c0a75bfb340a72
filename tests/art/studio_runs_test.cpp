// The studio's runs without a display: their order and signals, the waits of their callers,
// the lookups while photos arrive, the snapshot's flat test and stand-in, the low tier, and
// what a missing panorama, font or sticker program leaves.
#include <filesystem>
#include <map>
#include <set>

#include "art/creature.h"
#include "engine/core/res_path.h"
#include "engine/render/view.h"
#include "services/device.h"
#include "state/bug_db.h"
#include "state/decor_db.h"
#include "state/desk_db.h"
#include "state/game_state.h"
#include "studio_fixture.h"

namespace glim {
namespace {

using test::StudioTest;

// A task owner for the callers that wait on the studio.
struct Waiter : eng::Node {};

// Notes the frame in which the caller gets going again. When the photos are already made, the
// coroutine runs to its end inside owner->start(), so the entry is there without a frame being
// stepped. The vector and the tree are held by pointer and must outlive the task.
eng::Task wait_decor(Art* art, std::vector<uint64_t>* resumed, eng::SceneTree* tree) {
  co_await art->ensure_decor();
  resumed->push_back(tree->frame());
}

// Works like wait_decor, but for a sticker run. Each call that finds another run busy waits for
// it, then goes through a run of its own, even if nothing is left to make.
eng::Task wait_stickers(Art* art, std::vector<uint64_t>* resumed, eng::SceneTree* tree) {
  co_await art->ensure_stickers();
  resumed->push_back(tree->frame());
}

// Sets a flag instead of a frame number, as its callers only ask whether the wait is over.
eng::Task wait_photos(Art* art, bool* done) {
  co_await art->ensure();
  *done = true;
}

// Counts the photos the stage run has to make: every stage of every type except adult, whose photo
// comes from the adult run. Added to the number of types, it gives the expected size of
// art->photos.
size_t stage_count() {
  size_t n = 0;
  for (std::string_view t : BugDB::TYPES)
    for (Stage s : BugDB::stages(t)) n += s != Stage::adult;
  return n;
}

TEST_F(StudioTest, AdultPhotosComeFirstThenStagesAndDecorWaitsForDemand) {
  ASSERT_TRUE(art->start(nullptr));
  // The stage photo of a butterfly larva is the adult's until the stages are ready.
  bool checked_before = false;
  // The fallback can only be seen in this handler's window, with the adult photos in and the
  // stages still to come. Later the larva has a photo of its own and the two textures differ.
  art->photos_ready.connect(nullptr, [&] {
    EXPECT_TRUE(art->ready_done);
    EXPECT_FALSE(art->stages_done);
    EXPECT_TRUE(art->photo("butterfly", Stage::larva).same(art->photo("butterfly")));
    checked_before = true;
  });
  bool waited = false;
  auto* owner = tree.root()->make_child<Waiter>();
  owner->start(wait_photos(art, &waited));
  ASSERT_TRUE(run_until(art->stages_done, 3000));
  EXPECT_TRUE(checked_before);
  EXPECT_TRUE(waited);
  ASSERT_NE(first("photos"), nullptr);
  EXPECT_LT(first("photos")->frame, first("stages")->frame);
  EXPECT_EQ(count("photos"), 1);
  EXPECT_EQ(count("stages"), 1);
  // Decor photos only on demand; atlases never without a display.
  EXPECT_EQ(count("decor"), 0);
  EXPECT_FALSE(art->_decor_started);
  EXPECT_EQ(count("atlases"), 0);
  EXPECT_TRUE(art->decor_photos.empty());

  // Adults and stages share one map: an adult is stored under its type, such as "butterfly", and a
  // stage under "butterfly/larva".
  EXPECT_EQ(art->photos.size(), BugDB::TYPES.size() + stage_count());
  for (std::string_view t : BugDB::TYPES) {
    SCOPED_TRACE(std::string(t));
    const eng::TexRef adult = art->photo(t);
    ASSERT_TRUE(adult.valid());
    // Nothing draws here: every picture is the 8 x 8 transparent stand-in.
    EXPECT_EQ(adult.width, Art::STANDIN_PX);
    EXPECT_EQ(adult.image->pixels()[3], 0);
    for (Stage s : BugDB::stages(t)) {
      if (s == Stage::adult) continue;
      EXPECT_FALSE(art->photo(t, s).same(adult)) << name_of(s);
    }
  }
  EXPECT_TRUE(art->photo("butterfly", Stage::larva).same(art->photos.at("butterfly/larva")));
  EXPECT_FALSE(art->photo("no_such_bug").valid());
  // Each view went as soon as its picture was read.
  tree.step(1.0 / 60.0);
  for (const auto& c : art->children()) EXPECT_EQ(dynamic_cast<eng::SubView*>(c.get()), nullptr);
  // A caller that comes late returns at once.
  bool late = false;
  // No frame is stepped between this start and the check, so the wait has to finish inside
  // start().
  owner->start(wait_photos(art, &late));
  EXPECT_TRUE(late);
}

TEST_F(StudioTest, ThreeDecorCallersShareOneRunAndResumeOnOneSignal) {
  auto* owner = tree.root()->make_child<Waiter>();
  std::vector<uint64_t> resumed;
  // All three start before any frame is stepped. The first begins the run, which sets
  // _decor_started at once, and the others have to join it.
  for (int i = 0; i < 3; ++i) owner->start(wait_decor(art, &resumed, &tree));
  EXPECT_TRUE(art->_decor_started);
  frame();
  owner->start(wait_decor(art, &resumed, &tree));  // while the run goes
  ASSERT_TRUE(run_until(art->decor_done, 2000));
  EXPECT_EQ(count("decor"), 1);
  ASSERT_EQ(resumed.size(), 4u);
  // The fourth caller joined a frame later but must wake in the same frame as the rest, the one in
  // which the signal fired.
  for (uint64_t f : resumed) EXPECT_EQ(f, first("decor")->frame);
  // Garden items and desk items share this map. Desk items carry the prefix "desk:", which is why
  // "desk:gnome" is found and plain "gnome" is not.
  EXPECT_EQ(art->decor_photos.size(), DecorDB::ITEM_ORDER.size() + DeskDB::ORDER.size());
  for (std::string_view key : {"gazania", "glow_mushrooms", "crystal", "desk:gnome", "desk:lamp"})
    EXPECT_TRUE(art->decor_photo(key).valid()) << key;
  EXPECT_FALSE(art->decor_photo("gnome").valid());
  // The adult run was never started here, and a late caller does not start another run.
  EXPECT_FALSE(art->ready_done);
  owner->start(wait_decor(art, &resumed, &tree));
  EXPECT_EQ(resumed.size(), 5u);
  // The late caller has already returned. These frames watch for a second run that would show up
  // as another signal.
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_EQ(count("decor"), 1);
}

TEST_F(StudioTest, StickerRunsAreSerialisedAndFoundSpeciesComeFirst) {
  // Listed against catalogue order on purpose: "bee" must still come out before "snake", which
  // shows that the list only marks species as found and does not set their order.
  found = {"snake", "bee"};
  auto* owner = tree.root()->make_child<Waiter>();
  std::vector<uint64_t> first_run, second_run;
  owner->start(wait_stickers(art, &first_run, &tree));
  EXPECT_TRUE(art->_sticker_busy);
  frame();
  owner->start(wait_stickers(art, &second_run, &tree));
  // Waits for the second caller, as it can only finish after the first.
  for (int i = 0; i < 2000 && second_run.empty(); ++i) frame();
  ASSERT_EQ(first_run.size(), 1u);
  ASSERT_EQ(second_run.size(), 1u);
  // The second caller woke on the first run's end and made nothing, in the same frame.
  EXPECT_EQ(second_run[0], first_run[0]);
  // Every run signals idle when it ends, even one that made nothing. Two runs give two signals,
  // and the empty third run below brings the count to three.
  EXPECT_EQ(count("idle"), 2);
  std::vector<std::string> made;
  // "sticker:" has eight characters, so substr(8) leaves the bare type. The events are in the
  // order in which they were fired, so this list is the order of making.
  for (const auto& e : events)
    if (e.what.rfind("sticker:", 0) == 0) made.push_back(e.what.substr(8));
  ASSERT_EQ(made.size(), BugDB::TYPES.size());
  EXPECT_EQ(made[0], "bee");  // found ones in catalogue order, then the rest
  EXPECT_EQ(made[1], "snake");
  EXPECT_EQ(made[2], "ladybug");
  // A set drops duplicates. Equal sizes mean that no species was made twice, although two runs
  // were asked for.
  EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), made.size());
  EXPECT_FALSE(art->_sticker_busy);
  // A run with nothing to make ends at once.
  std::vector<uint64_t> third;
  owner->start(wait_stickers(art, &third, &tree));
  EXPECT_EQ(third.size(), 1u);
  EXPECT_EQ(count("idle"), 3);
  EXPECT_EQ(made.size(), BugDB::TYPES.size());
}

// Lowest point of every mesh below a node, in world space.
float lowest(eng::Node* root) {
  // Stays at 1e9 if no mesh is found below the node, so a caller must know that there is a model.
  float low = 1e9f;
  // Walks the tree with a stack of its own instead of recursion. The order of visits does not
  // matter for a minimum.
  std::vector<eng::Node*> stack{root};
  while (!stack.empty()) {
    eng::Node* n = stack.back();
    stack.pop_back();
    // A node without a mesh adds nothing itself, but its children are still visited.
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n); mi && mi->mesh)
      low = std::min(low, mi->mesh->aabb().transformed(mi->global_transform()).min.y);
    for (const auto& c : n->children()) stack.push_back(c.get());
  }
  return low;
}

TEST_F(StudioTest, SpeciesFramingStandsEveryModelOnTheFloorFacingTheCamera) {
  for (std::string_view t : BugDB::TYPES) {
    SCOPED_TRACE(std::string(t));
    eng::SubView* view = art->_studio(64, false);
    Bug3D* bug = art->_species_framing(view, std::string(t), Art::ADULT_FACTOR);
    ASSERT_NE(bug->_model, nullptr);
    // With processing off, the creature holds the pose it was framed in and does not move between
    // the frames of a photo.
    EXPECT_FALSE(bug->is_processing());
    // The flyers are built round y = 0: their model is lifted onto the floor, the node and its
    // blob shadow stay down.
    EXPECT_GE(lowest(bug->_model), -1e-5f);
    EXPECT_FLOAT_EQ(bug->position().y, 0.0f);
    if (bug->_shadow) EXPECT_LT(std::fabs(bug->_shadow->global_position().y), 0.01f);
    // Flyers are shown from above with their wings spread, except the firefly, which is turned and
    // framed like the species that do not fly.
    const bool top = BugDB::flyer(t) && t != "firefly";
    EXPECT_FLOAT_EQ(bug->rotation().y, top ? Art::TURN_TOP : Art::TURN_SIDE);
    // Wing entries can be empty, so each is tested first. Zero rotation about z means the wing
    // lies flat, not caught in mid-beat.
    for (auto& w : bug->_wings)
      if (w.get()) EXPECT_FLOAT_EQ(w.get()->rotation().z, 0.0f);
    auto* cam = dynamic_cast<eng::Camera3D*>(view->find_child("camera"));
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fov, 30.0f);
    // The distance grows with the photo value of the species, so large and small creatures fill a
    // similar part of the frame. With d = 1 the camera sits at (0, 0.97, 0.25) for a view from
    // above and at (0, 0.75, 0.7) otherwise. Both are about one unit from the origin, at roughly
    // 76 and 47 degrees above the floor.
    const float d = float(BugDB::info(t).photo) * Art::ADULT_FACTOR;
    const glm::vec3 want =
        top ? glm::vec3(0, 0.97f * d, 0.25f * d) : glm::vec3(0, 0.75f * d, 0.7f * d);
    EXPECT_NEAR(glm::length(cam->position() - want), 0.0f, 1e-5f);
    // The view is only queued here, and the step carries out the deletion before the next species
    // is set up. A step of zero seconds does this without moving time on.
    view->queue_free();
    tree.step(0.0);
  }
}

TEST_F(StudioTest, StagePhotosShowYoungLooksAtSixTenthsAndOtherLooksWhole) {
  // As each photo is read, the creature it shows is still in its view (photos are made in
  // batches: the view is the one whose creature the key names).
  std::map<std::string, glm::vec3> scale, turn;
  art->on_picture = [&](const std::string& key, const eng::Image&) {
    // Splits the key into type and stage: "photo:grasshopper/nymph" gives "grasshopper" and
    // "nymph". "photo:ladybug" has no slash, so the whole name is the type and the stage is
    // "adult".
    const std::string name = key.substr(key.find(':') + 1);
    const size_t slash = name.find('/');
    const std::string type = name.substr(0, slash);
    const std::string stage = slash == std::string::npos ? "adult" : name.substr(slash + 1);
    // By the time this callback runs, the view of the photo is queued for deletion but is still a
    // child. Type and stage must match too, because other views of the same batch can be in that
    // state.
    for (const auto& c : art->children())
      if (auto* v = dynamic_cast<eng::SubView*>(c.get()); v && v->is_queued_for_deletion())
        if (auto* bug = v->child_of_kind<Bug3D>(0);
            bug && bug->type == type && name_of(bug->stage) == stage) {
          scale[key] = bug->scale();
          turn[key] = bug->rotation();
          EXPECT_FALSE(bug->is_processing()) << key;
        }
  };
  ASSERT_TRUE(art->start(nullptr));
  ASSERT_TRUE(run_until(art->stages_done, 3000));
  struct Case {
    const char* key;
    float scale;
  };
  // Grasshopper and mantis nymphs are shown as smaller adults, at 0.6. The dragonfly nymph, the
  // larva and the egg have looks of their own and keep full scale, like the adult.
  for (const Case& c : {Case{"photo:grasshopper/nymph", 0.6f}, Case{"photo:mantis/nymph", 0.6f},
                        Case{"photo:dragonfly/nymph", 1.0f}, Case{"photo:butterfly/larva", 1.0f},
                        Case{"photo:ladybug/egg", 1.0f}, Case{"photo:ladybug", 1.0f}}) {
    SCOPED_TRACE(c.key);
    // Checked before the lookup, because operator[] would add a zero vector for a missing key and
    // report a wrong scale instead of a missing photo.
    ASSERT_TRUE(scale.count(c.key));
    EXPECT_FLOAT_EQ(scale[c.key].x, c.scale);
    EXPECT_FLOAT_EQ(turn[c.key].y, Art::TURN_SIDE);
  }
  // The butterfly is turned for the view from above only as an adult. Its larva, checked in the
  // loop, has the side turn.
  EXPECT_FLOAT_EQ(turn["photo:butterfly"].y, Art::TURN_TOP);
  EXPECT_FLOAT_EQ(turn["photo:firefly"].y, Art::TURN_SIDE);
}

TEST_F(StudioTest, RunsGoOnWhileTheGameIsPaused) {
  // Paused before anything starts, so no part of the runs gets a frame of normal play.
  tree.set_paused(true);
  ASSERT_TRUE(art->start(nullptr));
  auto* owner = tree.root()->make_child<Waiter>();
  // The waiting node has to run during the pause as well, or its own task could be held back even
  // though the studio works on.
  owner->set_process_mode(eng::ProcessMode::Always);
  std::vector<uint64_t> decor;
  owner->start(wait_decor(art, &decor, &tree));
  EXPECT_TRUE(run_until(art->stages_done, 3000));
  EXPECT_TRUE(run_until(art->decor_done, 3000));
  EXPECT_EQ(decor.size(), 1u);
}

TEST(StudioSnapshot, FlatTestLooksAtFourPointsAgainstTheBackground) {
  const glm::vec4 bg(Art::BG, 1.0f);
  // The shift goes to red and green only. Blue and alpha stay as they are, so a change in part of
  // the channels must be enough to count.
  struct Case {
    const char* what;
    int x, y;     // a pixel to change (-1: none)
    float shift;  // added to red and green
    bool flat;
  };
  // In a 64 px picture the probes are at (32, 32), (25, 38), (38, 25) and (32, 21). A shift of
  // 0.035 still counts as background and 0.05 does not, so the tolerance lies between them. The
  // last case changes a pixel that is none of the four, so even a shift of 0.5 goes unnoticed.
  const Case cases[] = {
      {"plain background", -1, -1, 0, true},
      {"centre just inside the tolerance", 32, 32, 0.035f, true},
      {"centre changed", 32, 32, 0.05f, false},
      {"lower left probe", 25, 38, 0.1f, false},
      {"upper right probe", 38, 25, 0.1f, false},
      {"upper probe", 32, 21, 0.1f, false},
      {"a creature between the probes counts as flat", 10, 50, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Image img(64, 64, bg);
    if (c.x >= 0) img.set_pixel(c.x, c.y, bg + glm::vec4(c.shift, c.shift, 0, 0));
    EXPECT_EQ(Art::_is_flat(img), c.flat);
  }
  // The reference is the pixel at (4, 4): a changed background turns everything else off.
  eng::Image img(64, 64, bg);
  // The four probes still have the background colour here. Only the reference has changed, to
  // black, and now they all differ from it.
  img.set_pixel(4, 4, glm::vec4(0, 0, 0, 1));
  EXPECT_FALSE(Art::_is_flat(img));
}

TEST_F(StudioTest, FlatPicturesAreRetriedFourTimesThenTheStandInIsUsed) {
  ASSERT_TRUE(art->start(nullptr));
  // Without a display no view ever draws: four tries of four frames for each batch of photos.
  ASSERT_TRUE(run_until(art->ready_done, 1000));
  // Division rounded up, so that a last batch that is not full counts too: 10 types in batches of
  // 4 would give (10 + 3) / 4 = 3.
  const int batches = int((BugDB::TYPES.size() + Art::SNAP_BATCH - 1) / Art::SNAP_BATCH);
  // Each batch uses up all its tries, because a view that never draws stays flat. The count is
  // read as soon as ready_done is seen, before the frames of the stage photos are added.
  EXPECT_EQ(art->_photo_frames, batches * Art::SNAP_TRIES * Art::SNAP_FRAMES);
  const eng::TexRef p = art->photo("ladybug");
  ASSERT_TRUE(p.valid());
  EXPECT_EQ(p.width, 8);
  EXPECT_EQ(p.height, 8);
  EXPECT_TRUE(p.image->mipmaps);
  // All four channels must be zero, not just alpha.
  for (uint8_t a : p.image->pixels()) EXPECT_EQ(a, 0);
}

// Supplies only the command-line arguments. They must be filled in before a Device is built on the
// host, as both tests here do.
class LowHost : public DeviceHost {
 public:
  std::vector<std::string> args;
  std::vector<std::string> user_args() const override { return args; }
};

TEST_F(StudioTest, LowTierMakesSmallerAdultPhotosWithLessAntiAliasing) {
  struct Case {
    bool low;
    int px, msaa;
  };
  for (const Case& c : {Case{false, 512, 4}, Case{true, 384, 2}}) {
    SCOPED_TRACE(c.low ? "low" : "high");
    // Made anew for each case so that no tier carries over. The device is given the host and the
    // game state and is declared after them, so it is destroyed first.
    Seams seams;
    // Both cases run as mobile, which leaves "--low" as the only difference between them.
    seams.paths.mobile = true;
    GameState gs(seams);
    LowHost host;
    if (c.low) host.args = {"--low"};
    Device device(host, &gs);
    ASSERT_EQ(device.low(), c.low);
    // The caller picks the size, while _studio sets the anti-aliasing from the tier itself.
    eng::SubView* adult = art->_studio(c.low ? Art::ADULT_PX_LOW : Art::ADULT_PX, false);
    EXPECT_EQ(adult->size().x, c.px);
    EXPECT_EQ(adult->settings.msaa, c.msaa);
    // Stage views keep STAGE_PX on both tiers, and only their anti-aliasing drops.
    eng::SubView* stage = art->_studio(Art::STAGE_PX, true);
    EXPECT_EQ(stage->settings.msaa, c.msaa);
    EXPECT_TRUE(stage->settings.transparent);
    adult->queue_free();
    stage->queue_free();
    tree.step(0.0);
  }
}

TEST_F(StudioTest, TheAdultRunReadsTheTierForEachPhoto) {
  Seams seams;
  seams.paths.mobile = true;
  GameState gs(seams);
  LowHost host;
  host.args = {"--low"};
  Device device(host, &gs);
  // Here the run chooses the size itself, unlike in the test above, where the test passes it in.
  ASSERT_TRUE(art->start(nullptr));
  frame();
  frame();
  // Keeps the last view found. Any view of the batch would do, since the tier does not change
  // during the test.
  eng::SubView* view = nullptr;
  for (const auto& c : art->children())
    if (auto* v = dynamic_cast<eng::SubView*>(c.get())) view = v;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->size(), glm::ivec2(384, 384));
  EXPECT_EQ(view->settings.msaa, 2);
}

TEST_F(StudioTest, SkyPanoramaLightsTheStudioAndItsAbsenceGivesFlatAmbientLight) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes that run at the same time out of each other's
  // directory.
  const fs::path dir =
      fs::temp_directory_path() / ("glim_studio_sky_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  eng::ImageF sky;
  sky.width = 8;
  sky.height = 4;
  // Three floats per pixel, 96 in all, of one even grey. The test asks only whether the panorama
  // is loaded, not what it looks like.
  sky.rgb.assign(8 * 4 * 3, 0.7f);
  ASSERT_TRUE(sky.save_hdr((dir / "room.hdr").string()));

  struct Case {
    std::string path;
    bool panorama;
  };
  for (const Case& c :
       {Case{(dir / "room.hdr").string(), true}, Case{(dir / "none.hdr").string(), false}}) {
    SCOPED_TRACE(c.path);
    // A new studio for each case, with its path set before the first view is made. The missing
    // file is reported once per studio, so a shared one could hide the line or count it in the
    // wrong case.
    auto* studio = tree.root()->make_child<Art>();
    studio->sky_panorama = c.path;
    lines.clear();
    // The first two views have a background and the third is transparent, so both kinds are
    // checked with the same panorama.
    for (int i = 0; i < 3; ++i) {
      eng::SubView* v = studio->_studio(64, i == 2);
      ASSERT_TRUE(v->environment);
      EXPECT_EQ(v->environment->panorama != nullptr, c.panorama);
      EXPECT_EQ(v->environment->ambient_source,
                c.panorama ? eng::AmbientSource::Sky : eng::AmbientSource::Color);
      EXPECT_EQ(v->environment->tonemap, eng::ToneMap::AgX);
      EXPECT_EQ(v->environment->background,
                i == 2 ? eng::Background::Transparent : eng::Background::Color);
      // The floor exists in a transparent view as well and is merely hidden, so that it does not
      // fill the clear ground round a cut-out.
      eng::Node* floor = v->find_child("floor");
      ASSERT_NE(floor, nullptr);
      EXPECT_EQ(static_cast<eng::Node3D*>(floor)->visible(), i != 2);
    }
    // One line, however many studios are made.
    EXPECT_EQ(logged("panorama"), c.panorama ? 0 : 1);
    tree.root()->remove_child(studio);
  }
  fs::remove_all(dir);
}

TEST_F(StudioTest, MissingFontPanoramaAndStickerProgramStopNoRun) {
  namespace fs = std::filesystem;
  const fs::path empty =
      fs::temp_directory_path() / ("glim_studio_empty_" + std::to_string(::getpid()));
  fs::create_directories(empty);
  // The resource root is a setting of the whole process. It is put back before the checks, so
  // later tests find their files again whatever happens here.
  const std::string root = eng::resource_root();
  eng::set_resource_root(empty.string());
  // start() returns false because the font is missing, yet the photo runs have begun all the same,
  // as the counts below show.
  EXPECT_FALSE(art->start(nullptr));
  EXPECT_EQ(art->font_regular, nullptr);
  auto* owner = tree.root()->make_child<Waiter>();
  std::vector<uint64_t> decor, stickers;
  owner->start(wait_decor(art, &decor, &tree));
  owner->start(wait_stickers(art, &stickers, &tree));
  // Waits for all three: the stage run, which follows the adults, and both callers. The frame
  // limit ends the loop if one of them gets stuck, and the counts then show which.
  for (int i = 0; i < 4000 && !(art->stages_done && !decor.empty() && !stickers.empty()); ++i)
    frame();
  eng::set_resource_root(root);
  EXPECT_EQ(count("photos"), 1);
  EXPECT_EQ(count("stages"), 1);
  EXPECT_EQ(count("decor"), 1);
  EXPECT_EQ(count("idle"), 1);
  EXPECT_EQ(art->stickers.size(), BugDB::TYPES.size());
  EXPECT_EQ(logged("interface font"), 1);
  EXPECT_EQ(logged("panorama"), 1);
  // At most one line, however many stickers are made. None is accepted too, as nothing is drawn
  // without a display.
  EXPECT_LE(logged("sticker program"), 1);
  fs::remove_all(empty);
}

}  // namespace
}  // namespace glim
