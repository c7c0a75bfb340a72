// A contact sheet of every adult species and its colour morph, lit from the front-left, to look
// at: build/species_sheet.png.
#include <gtest/gtest.h>

#include "creature_portrait.h"
#include "state/bug_db.h"

using glim::BugDB;
using glim::Stage;

namespace {

TEST(CreatureSpeciesGl, ContactSheetOfEveryAdultAndMorph) {
  REQUIRE_GL();
  std::vector<std::pair<std::string, std::string>> looks;
  for (std::string_view t : BugDB::TYPES) {
    looks.emplace_back(std::string(t), "");
    if (std::string m = BugDB::morph_of(t); !m.empty()) looks.emplace_back(std::string(t), m);
  }
  const int cols = 5, rows = int(looks.size() + cols - 1) / cols;
  eng::Image sheet(cols * glt::PORTRAIT, rows * glt::PORTRAIT, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  for (size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(looks[i].first + " " + looks[i].second);
    eng::Image cell = glt::creature_portrait(looks[i].first, Stage::adult, looks[i].second);
    ASSERT_EQ(cell.width(), glt::PORTRAIT);
    // Something other than the background fills the middle of every cell.
    EXPECT_GT(glt::portrait_cover(cell), 0.03f);
    glt::paste_cell(sheet, cell, int(i) % cols, int(i) / cols);
  }
  EXPECT_TRUE(sheet.save_png(std::string(GLIM_ROOT_DIR) + "/build/species_sheet.png"));
}

}  // namespace
