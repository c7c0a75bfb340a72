// A contact sheet of every young-stage look beside its adult, to look at:
// build/stage_sheet.png. Two species to a row: adult, then egg, larva or nymph, pupa.
#include <gtest/gtest.h>

#include "creature_portrait.h"
#include "state/bug_db.h"

using glim::BugDB;
using glim::Stage;

namespace {

TEST(CreatureStageGl, ContactSheetOfEveryStageBesideItsAdult) {
  REQUIRE_GL();
  const int cols = 8, rows = int(BugDB::TYPES.size() + 1) / 2;
  eng::Image sheet(cols * glt::PORTRAIT, rows * glt::PORTRAIT, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  for (size_t i = 0; i < BugDB::TYPES.size(); ++i) {
    const std::string type(BugDB::TYPES[i]);
    int col = int(i % 2) * 4;
    for (Stage stage : {Stage::adult, Stage::egg, Stage::larva, Stage::nymph, Stage::pupa}) {
      if (!BugDB::has_stage(type, stage)) continue;
      SCOPED_TRACE(type + " " + std::string(glim::name_of(stage)));
      eng::Image cell = glt::creature_portrait(type, stage, "");
      EXPECT_GT(glt::portrait_cover(cell), 0.03f);
      glt::paste_cell(sheet, cell, col++, int(i / 2));
    }
  }
  EXPECT_TRUE(sheet.save_png(std::string(GLIM_ROOT_DIR) + "/build/stage_sheet.png"));
}

}  // namespace
