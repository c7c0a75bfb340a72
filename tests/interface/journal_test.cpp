// The field journal: what an entry says for found and unfound species, which species it
// opens on, where field photos may come from, and the book itself: slots, selection,
// stickers arriving late, the life-cycle cells, fitting and closing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "art/art.h"
#include "engine/render/image.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_rect.h"
#include "interface/journal_book.h"
#include "interface/journal_entry.h"
#include "interface/panels.h"
#include "pacing_fixture.h"
#include "state/bug_db.h"

namespace glim {
namespace {

using Journal = test::PacingFixture;

// A species counts as found as soon as it has such an entry, whatever `n` says: the ant case below
// passes 0 catches with one egg seen and is still known.
FoundEntry found(int64_t n, std::vector<StageName> stages, int64_t bred = 0,
                 std::vector<std::string> morphs = {}) {
  FoundEntry f;
  f.n = n;
  f.stages = std::move(stages);
  f.bred = bred;
  f.morphs = std::move(morphs);
  return f;
}

TEST_F(Journal, AnUnfoundSpeciesShowsOnlyItsNameStampHintAndWhereAndWhen) {
  // `gs->data.found` has no ladybug entry here, and that absence alone makes the species unknown.
  // Name, description and stage names are then replaced by placeholders, while rarity, places and
  // times stay real.
  const JournalEntry e = journal_entry(*gs, &loc, "ladybug", "/data");
  EXPECT_FALSE(e.known);
  EXPECT_EQ(e.name, "Unknown species");
  EXPECT_EQ(e.rarity_text, "COMMON");
  EXPECT_EQ(e.description, "Not found yet. Check where and when it comes out.");
  EXPECT_EQ(e.where, "Back garden, " + loc.t("zone_meadow") + ", " + loc.t("zone_thicket"));
  EXPECT_EQ(e.when, "Day, Dusk");
  // Joining the five strings checks them in one go: the sum is empty only if each part is.
  EXPECT_EQ(e.eats + e.climate + e.caught + e.notes + e.photo_file, "");
  for (const JournalStage& s : e.stages) {
    EXPECT_FALSE(s.seen);
    EXPECT_EQ(s.name, "? ? ?");
  }
}

TEST_F(Journal, AFoundSpeciesListsFoodClimateCountsNotesAndTheStagesSeen) {
  // The pupa is left out on purpose, so the third of the four stages must come back unseen and the
  // count of seen stages is 3.
  gs->data.found["butterfly"] = found(4, {Stage::egg, Stage::larva, Stage::adult}, 2, {"blue"});
  gs->data.photos["butterfly"] = eng::Json{{"stars", 2}, {"file", "photos/butterfly.png"}};
  // The two moments are of different kinds, yet the notes count them together as "2 moments".
  gs->add_moment("butterfly", "hatch");
  gs->add_moment("butterfly", "stage");
  const JournalEntry e = journal_entry(*gs, &loc, "butterfly", "/data");
  EXPECT_TRUE(e.known);
  EXPECT_EQ(e.name, "Butterfly");
  EXPECT_EQ(e.rarity, "rare");
  EXPECT_EQ(e.description, loc.t("desc_butterfly"));
  EXPECT_EQ(e.eats, "Fruit, Nectar ★");
  EXPECT_EQ(e.climate, "Ideal: 55–80% RH · 22–28°C");
  EXPECT_EQ(e.caught, "Caught 4 times  ·  Raised 2 from eggs");
  EXPECT_EQ(e.notes, "Field photo ★★☆  ·  2 moments  ·  Blue");
  // The test writes no such file. The entry only joins the data folder and the recorded name;
  // whether the picture loads is settled later, when the book shows it.
  EXPECT_EQ(e.photo_file, "/data/photos/butterfly.png");
  // This has to be an ASSERT, as the loop below indexes four stages and would read past the end of
  // a shorter list.
  ASSERT_EQ(e.stages.size(), 4u);
  EXPECT_EQ(e.seen_stages, 3);
  const char* names[] = {"Egg", "Caterpillar", "? ? ?", loc.t("butterfly").c_str()};
  const bool seen[] = {true, true, false, true};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(e.stages[i].seen, seen[i]) << i;
    if (i != 3) EXPECT_EQ(e.stages[i].name, names[i]) << i;
  }
}

TEST_F(Journal, CatchLineMethodPlacesAndMorphNotesFollowTheCatalogue) {
  struct Case {
    const char* type;
    FoundEntry f;
    std::string where, caught, notes;
  };
  // An empty `where` does not mean that no place is expected: it picks the looser check below,
  // that the yard's name occurs somewhere in the text. A filled one must match exactly, as for
  // species whose catching method replaces the list of zones.
  const Case cases[] = {
      // Found through an egg from an event, never caught.
      {"ant", found(0, {Stage::egg}), "", "Caught 0 times", ""},
      {"woodlouse", found(1, {Stage::adult}), "Under stones and in pitfall traps", "Caught 1 times",
       ""},
      {"diving_beetle", found(2, {Stage::adult}), loc.t("how_dip"), "Caught 2 times", ""},
      // A morph exists but none was raised yet.
      {"ladybug", found(3, {Stage::adult}), "", "Caught 3 times",
       "A rare colour morph exists: breed to find it"},
  };
  for (const Case& c : cases) {
    // Entries pile up in the same game from case to case. That does no harm while each case uses a
    // species of its own.
    gs->data.found[c.type] = c.f;
    const JournalEntry e = journal_entry(*gs, &loc, c.type, "/data");
    EXPECT_TRUE(e.known) << c.type;
    if (!c.where.empty())
      EXPECT_EQ(e.where, c.where) << c.type;
    else
      EXPECT_NE(e.where.find(loc.t("zone_yard")), std::string::npos) << c.type;
    EXPECT_EQ(e.caught, c.caught) << c.type;
    EXPECT_EQ(e.notes, c.notes) << c.type;
  }
}

TEST_F(Journal, OpensOnTheAskedSpeciesElseTheFirstFoundElseTheFirst) {
  // With nothing found and nothing asked for, the choice falls back to the first species, ladybug.
  EXPECT_EQ(journal_first(*gs, ""), "ladybug");
  // Bee is recorded before ant, yet ant is expected to open, so "first found" does not mean the
  // order of discovery.
  gs->data.found["bee"] = found(1, {Stage::adult});
  gs->data.found["ant"] = found(1, {Stage::adult});
  struct Case {
    const char* select;
    const char* opens;
  };
  // Snail opens although it was never found: an asked species only has to exist. "dodo" does not
  // exist, so it is treated like an empty request and gives ant.
  for (Case c : {Case{"", "ant"}, Case{"snail", "snail"}, Case{"dodo", "ant"}, Case{"bee", "bee"}})
    EXPECT_EQ(journal_first(*gs, c.select), c.opens) << c.select;
}

TEST_F(Journal, FieldPhotosAreReadOnlyFromInsideTheDataFolder) {
  struct Case {
    const char* file;
    const char* path;
  };
  // Absolute paths, schemes, drive letters and climbing parts, with either kind of slash, give an
  // empty path. "photos/..ant.png" passes because its dots only begin a file name; a ".." counts
  // as climbing when it is a whole path part.
  for (Case c : {Case{"photos/ant.png", "/d/photos/ant.png"}, Case{"", ""}, Case{"/etc/passwd", ""},
                 Case{"../ant.png", ""}, Case{"photos/../../x.png", ""},
                 Case{"photos\\..\\..\\x", ""}, Case{"user://photos/ant.png", ""},
                 Case{"C:/x.png", ""}, Case{"photos/..ant.png", "/d/photos/..ant.png"}})
    EXPECT_EQ(journal_photo_path("/d", c.file), c.path) << c.file;
  EXPECT_EQ(journal_photo_path("", "photos/ant.png"), "") << "no data folder, no photo";
}

// ---- the book ----

eng::Control* overlay_of(eng::Control* layer) {
  // The newest dialog is the last child. The layer must hold at least one, since the index is the
  // count less one.
  return layer->child_control(layer->child_control_count() - 1);
}

TEST_F(Journal, AnEmptyGameShowsEverySlotAsASilhouetteAndTheFirstSpeciesUnknown) {
  Panels::notebook(layer);
  frames(1);
  // Sizes are read below, so the layout has to be brought up to date first.
  root->layout();
  EXPECT_EQ(text_of("Count"), "0/14 species");
  for (std::string_view t : BugDB::TYPES) {
    auto* slot = find<journal::NbSlot>("Slot_" + std::string(t));
    ASSERT_NE(slot, nullptr) << t;
    EXPECT_EQ(text_of("Name", slot), "? ? ?");
    EXPECT_TRUE(find("Mark", slot)->is_visible());
    // The silhouette comes from a material on the sticker, so a found species' sticker is told
    // apart by this pointer and not by its texture.
    EXPECT_NE(find<eng::TextureRect>("Sticker", slot)->material(), nullptr)
        << "drawn as a silhouette";
    EXPECT_EQ(find("Ring", slot)->is_visible(), t == "ladybug") << t;
    EXPECT_EQ(slot->size(), journal::SLOT);
  }
  eng::Control* entry = find("Entry");
  EXPECT_EQ(text_of("Name", entry), "Unknown species");
  EXPECT_EQ(text_of("StampText", entry), "COMMON");
  EXPECT_NE(find("Fact_tree", entry), nullptr);
  EXPECT_NE(find("Fact_sun", entry), nullptr);
  // Facts with nothing to say are left out of the tree altogether instead of being shown blank,
  // hence the null checks.
  for (const char* f : {"Fact_leaf", "Fact_drop", "Fact_net", "Fact_camera", "LifeCycle"})
    EXPECT_EQ(find(f, entry), nullptr) << f;
  // The grid's fourth row is cut by the page: it scrolls, with no bar over the stickers.
  auto* scroll = find<eng::ScrollContainer>("Stickers");
  EXPECT_FLOAT_EQ(scroll->size().y, 474.0f);
  // A positive scroll range proves that the slots are taller than the 474 units in view.
  EXPECT_GT(scroll->max_scroll(), 0.0f);
}

TEST_F(Journal, PressingASlotMovesTheRingAndRewritesTheEntry) {
  gs->data.found["grasshopper"] = found(2, {Stage::egg, Stage::adult});
  gs->data.found["butterfly"] = found(1, {Stage::larva});
  // A dump of the whole saved state, compared at the end, catches a write to any saved field while
  // the journal is being browsed.
  const std::string before = to_json(gs->data).dump();
  Panels::notebook(layer, "butterfly");
  // The same entry node is used after other slots are pressed: the book rewrites its contents in
  // place and must not replace the node, or this pointer would dangle.
  eng::Control* entry = find("Entry");
  EXPECT_EQ(text_of("Name", entry), "Butterfly");
  // Four stages: 92 px cells; the pupa not seen is an empty dashed slot.
  root->layout();
  EXPECT_FLOAT_EQ(find("Stage_egg", entry)->size().x, 92.0f);
  EXPECT_NE(find("Empty", find("Stage_pupa", entry)), nullptr);
  EXPECT_EQ(text_of("Name", find("Stage_pupa", entry)), "? ? ?");
  EXPECT_EQ(text_of("Name", find("Stage_larva", entry)), "Caterpillar");
  EXPECT_EQ(text_of("Head", find("LifeCycle", entry)), "Life cycle  ·  1/4 stages");

  press(find("Slot_grasshopper"));
  frames(1);
  root->layout();
  EXPECT_TRUE(find("Ring", find("Slot_grasshopper"))->is_visible());
  EXPECT_FALSE(find("Ring", find("Slot_butterfly"))->is_visible());
  EXPECT_EQ(text_of("Name", entry), loc.t("grasshopper"));
  EXPECT_FLOAT_EQ(find("Stage_egg", entry)->size().x, 112.0f) << "three stages: wider cells";
  // Grasshopper has no larva stage, so finding none shows that the butterfly's cells were removed
  // and not just added to.
  EXPECT_EQ(find("Stage_larva", entry), nullptr);
  // This goes through found and unfound species alike, since neither may leave a trace in the
  // save.
  for (std::string_view t : BugDB::TYPES) press(find("Slot_" + std::string(t)));
  EXPECT_EQ(to_json(gs->data).dump(), before) << "the journal changes nothing";
}

TEST_F(Journal, StickersArrivingLatePopInForFoundSpeciesAndLeaveTheMarkOnOthers) {
  Art art;
  eng::CanvasImage pic(8, 8, eng::CanvasImage::Format::RGBA8);
  art.stickers["bee"] = eng::TexRef::of(pic);  // already rendered: placed at once, no pop
  gs->data.found["ant"] = found(1, {Stage::adult});
  gs->data.found["bee"] = found(1, {Stage::adult});
  int runs = 0;
  // The hook only counts calls and draws nothing, which leaves the test to decide when each
  // sticker arrives.
  Panels::hooks.ensure_stickers = [&] { ++runs; };
  Panels::notebook(layer, "ant");
  EXPECT_EQ(runs, 1) << "the journal starts the sticker run and does not wait";
  auto* bee = find<journal::NbSlot>("Slot_bee");
  EXPECT_TRUE(bee->placed());
  EXPECT_FALSE(find("Mark", bee)->is_visible());
  EXPECT_FLOAT_EQ(find("Sticker", bee)->scale().x, 1.0f);

  auto* ant = find<journal::NbSlot>("Slot_ant");
  auto* snail = find<journal::NbSlot>("Slot_snail");
  EXPECT_FALSE(ant->placed());
  art.stickers["ant"] = eng::TexRef::of(pic);
  art.stickers["snail"] = eng::TexRef::of(pic);
  // The signal carries just the species' name, so the texture must already be in `art.stickers`
  // when it is emitted.
  art.sticker_ready.emit("ant");
  art.sticker_ready.emit("snail");
  EXPECT_TRUE(ant->placed());
  EXPECT_FALSE(find("Mark", ant)->is_visible());
  // Read before any frame has run, so this is the pop's starting size; after the 30 frames below
  // it has settled at 1.
  EXPECT_FLOAT_EQ(find("Sticker", ant)->scale().x, 1.25f) << "a found sticker pops in";
  EXPECT_TRUE(find<eng::TextureRect>("Sticker", find("BigSticker"))->texture().valid())
      << "the selected species' big sticker is filled in too";
  // `placed()` tells that the picture has arrived, not that the species is found: snail is placed
  // and still keeps its mark.
  EXPECT_TRUE(snail->placed());
  auto* mark = find<eng::Label>("Mark", snail);
  EXPECT_TRUE(mark->is_visible());
  EXPECT_FLOAT_EQ(mark->font_size(), 40.0f);
  EXPECT_FLOAT_EQ(find("Sticker", snail)->scale().x, 1.0f) << "a silhouette does not pop";
  frames(30);
  EXPECT_FLOAT_EQ(find("Sticker", ant)->scale().x, 1.0f);

  // Closed: the slots are gone and a late sticker touches nothing.
  overlay_of(layer)->queue_free();
  // `queue_free` only marks the overlay; the step removes it, so the signal below is sent after
  // the slots are gone.
  frames(1);
  art.stickers["bee"] = eng::TexRef::of(pic);
  art.sticker_ready.emit("ladybug");
  EXPECT_EQ(dialogs(), 0u);
}

TEST_F(Journal, TheBookFitsTheSafeAreaNeverGrowsAndClosesFromDimAndButton) {
  struct Case {
    glm::vec2 safe;
    float scale;
  };
  // The book is 1272 units wide and keeps 40 free across. For 800 x 600 the height would allow
  // 540/622 = 0.868, but the width allows only 760/1272 = 0.597, and the smaller one wins. For
  // 1920 the width would allow 1.48, which is capped at 1.
  for (Case c : {Case{{1920, 1080}, 1.0f}, Case{{1280, 720}, 1240.0f / 1272.0f},
                 Case{{800, 600}, 540.0f / 622.0f}})
    EXPECT_NEAR(journal::fit_scale(c.safe), std::min(c.scale, (c.safe.x - 40) / 1272.0f), 1e-5)
        << c.safe.x;

  Panels::notebook(layer);
  frames(1);
  root->layout();
  eng::Control* book = find("Book");
  eng::Control* safe = find("SafeRoot", overlay_of(layer));
  EXPECT_NEAR(book->scale().x, journal::fit_scale({1280, 720}), 1e-5);
  // The canvas keeps its height in units; a narrower window leaves less width.
  root->set_window_size({900, 720});
  frames(1);
  root->layout();
  EXPECT_LT(safe->size().x, 1272.0f);
  EXPECT_NEAR(book->scale().x, journal::fit_scale(safe->size()), 1e-5);
  EXPECT_LT(book->scale().x, 0.95f);
  root->set_window_size({2560, 1080});
  frames(1);
  root->layout();
  EXPECT_FLOAT_EQ(book->scale().x, 1.0f) << "never enlarged";
  // Back to the size at which the book is about 1240 units wide, leaving a margin at the sides for
  // the tap at {4, 4} to land on the dim.
  root->set_window_size({1280, 720});
  frames(1);
  root->layout();

  press(find("Close"));
  frames(1);
  EXPECT_EQ(dialogs(), 0u);
  Panels::notebook(layer);
  // Gives the entrance time to finish, so that the tap meets the dialog at rest.
  frames(30);
  root->layout();
  tap({4, 4});
  frames(1);
  EXPECT_EQ(dialogs(), 0u);
}

TEST_F(Journal, ARecordedFieldPhotoShowsOnlyWhenItsFileLoads) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("journal_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "photos");
  eng::Image img(16, 16);
  img.fill({0.3f, 0.6f, 0.2f, 1});
  ASSERT_TRUE(img.save_png((dir / "photos/bee.png").string()));
  std::filesystem::create_directories(dir / "photos");
  {
    // The inner block closes the stream, so the text is on disk before the book tries to load it.
    std::ofstream broken(dir / "photos/ant.png");
    broken << "not a picture";
  }
  Panels::hooks.data_dir = dir.string();
  struct Case {
    const char* type;
    const char* file;
    bool shows;
  };
  // One case for each outcome: a real picture, a file that is no picture, a file that does not
  // exist, and a path that leaves the data folder.
  for (Case c : {Case{"bee", "photos/bee.png", true}, Case{"ant", "photos/ant.png", false},
                 Case{"snail", "photos/snail.png", false}, Case{"ladybug", "../bee.png", false}}) {
    gs->data.found[c.type] = found(1, {Stage::adult});
    gs->data.photos[c.type] = eng::Json{{"stars", 3}, {"file", c.file}};
    Panels::notebook(layer, c.type);
    eng::Control* entry = find("Entry", overlay_of(layer));
    EXPECT_EQ(find("FieldPhoto", entry) != nullptr, c.shows) << c.type;
    // The stars come from the saved record, so the fact line stays even when the picture cannot be
    // shown.
    EXPECT_NE(texts(find("Fact_camera", entry)).find("Field photo ★★★"), std::string::npos)
        << c.type;
    // Each round closes its own book, so that the next lookup starts with a single overlay.
    overlay_of(layer)->queue_free();
    frames(1);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(Journal, AnEntryTooLongForThePageIsWrittenSmallerAndClippedByThePaper) {
  // Each morph adds to the notes line, repeats included, so forty of them make an entry far taller
  // than the page.
  std::vector<std::string> morphs(40, "blue");
  gs->data.found["butterfly"] =
      found(3, {Stage::egg, Stage::larva, Stage::pupa, Stage::adult}, 1, morphs);
  Panels::notebook(layer, "butterfly");
  auto* entry = find<eng::VBoxContainer>("Entry");
  EXPECT_LT(journal::entry_scale(entry), 1.0f);
  // This relies on the nesting: the entry sits in a wrapper, and the wrapper in the paper that
  // clips. Another level between them would make this look at the wrong control.
  eng::Control* paper = entry->parent_control()->parent_control();
  EXPECT_TRUE(paper->clip_children());
  // A short entry keeps the full size.
  press(find("Slot_ladybug"));
  // The scale is worked out afresh for each entry, so the small writing of the long one must not
  // carry over.
  EXPECT_FLOAT_EQ(journal::entry_scale(entry), 1.0f);
}

TEST_F(Journal, TheStoryLettersCollectionButtonOpensTheJournal) {
  Panels::story(layer);
  auto* collection = find<eng::Button>("Collection");
  ASSERT_NE(collection, nullptr);
  press(collection);
  EXPECT_NE(find("Notebook"), nullptr);
}

TEST_F(Journal, StickerTiltsAreWholeDegreesWithinSixAndDifferBySpecies) {
  std::set<int> seen;
  for (std::string_view t : BugDB::TYPES) {
    const int tilt = Panels::_nb_tilt(t);
    EXPECT_GE(tilt, -6);
    EXPECT_LE(tilt, 6);
    // The copy has the same letters at another address, so the tilt has to depend on the text
    // alone and be the same at each call.
    EXPECT_EQ(tilt, Panels::_nb_tilt(std::string(t)));
    seen.insert(tilt);
  }
  // From -6 to 6 there are only 13 values for 14 species, so some must share a tilt. The check
  // asks for a good spread, not for distinct tilts.
  EXPECT_GT(seen.size(), 4u);
}

}  // namespace
}  // namespace glim
