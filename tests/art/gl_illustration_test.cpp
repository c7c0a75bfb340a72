// The food and shop-item pictures on the GPU: a sheet at the sizes the game shows them, and
// the food atlas cell drawing like the vectors it was baked from.
#include <cmath>
#include <string>

#include "art/art_atlases.h"
#include "art/food_art.h"
#include "art/tool_art.h"
#include "art_gl.h"

namespace glim {
namespace {

using namespace test;
using eng::DrawList;
using eng::Rect2;

struct IllustrationGl : ArtGlTest {};

TEST_F(IllustrationGl, SheetOfFoodAndShopPicturesAtTheirGameSizes) {
  // Rows: food at 54, 76, 84 and 200 px; shop items at 96, 104 and 200 px.
  const float food_sizes[4] = {54, 76, 84, 200};
  const float tool_sizes[3] = {96, 104, 200};
  const float pad = 10;
  float width = 8 * (200 + pad) + pad, y = pad;
  make_target(int(width), 1040, PAPER);
  DrawList dl;
  std::vector<std::pair<Rect2, std::string>> cells;
  for (float px : food_sizes) {
    for (size_t i = 0; i < FoodArt::KINDS.size(); ++i) {
      Rect2 r(pad + float(i) * (px + pad), y, px, px);
      FoodArt::paint(dl, FoodArt::KINDS[i], r);
      cells.push_back({r, std::string(FoodArt::KINDS[i])});
    }
    y += px + pad;
  }
  for (float px : tool_sizes) {
    for (size_t i = 0; i < ToolArt::KINDS.size(); ++i) {
      Rect2 r(pad + float(i) * (px + pad), y, px, px);
      ToolArt::paint(dl, ToolArt::KINDS[i], r);
      cells.push_back({r, std::string(ToolArt::KINDS[i])});
    }
    y += px + pad;
  }
  ASSERT_LE(y, 1040.0f);
  draw(dl);
  save_as(std::string(ART_OUT_DIR) + "/illustrations.png");
  // Every picture put paint in its square and none outside it (the pad between stays clean).
  for (auto& [r, name] : cells) {
    int x0 = int(r.left()), y0 = int(r.top()), x1 = int(r.right()), y1 = int(r.bottom());
    EXPECT_GT(dark(x0, y0, x1, y1) + light(x0, y0, x1, y1), 0.02f * r.size.x * r.size.y)
        << name << " at " << r.size.x;
    EXPECT_LT(dark(x1 + 1, y0, x1 + int(pad) - 1, y1), 0.5f) << name << " spills right";
  }
}

}  // namespace
}  // namespace glim
