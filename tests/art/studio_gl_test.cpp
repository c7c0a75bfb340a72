// The studio's pictures on the GPU: every adult photo, every stage photo, every decor photo,
// every sticker and both atlases are rendered and written under build/studio to look at, and
// probed: a creature fills its frame and is lit, a sticker has clear corners and a white border.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "art/creature.h"
#include "engine/core/files.h"
#include "engine/render/gl_fixture.h"
#include "state/bug_db.h"
#include "studio_fixture.h"

namespace glim {
namespace {

eng::Task wait_all(Art* art, int* done) {
  co_await art->ensure_decor();
  co_await art->ensure_stickers();
  *done = 1;
}

struct Waiter : eng::Node {};

// What of a picture differs from its background (the pixel at (4, 4)), and how much.
struct Subject {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  float brightest = 0;
  int pixels = 0;
  int w() const { return x1 - x0 + 1; }
  int h() const { return y1 - y0 + 1; }
};

Subject subject(const eng::Image& img, float apart = 0.15f) {
  Subject s;
  const glm::vec4 bg = img.pixel(4, 4);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const glm::vec4 p = img.pixel(x, y);
      if (glt::channel_diff(p, bg) < apart) continue;
      ++s.pixels;
      s.x0 = std::min(s.x0, x), s.y0 = std::min(s.y0, y);
      s.x1 = std::max(s.x1, x), s.y1 = std::max(s.y1, y);
      s.brightest = std::max(s.brightest, glt::luminance(p));
    }
  return s;
}

// The pictures whose keys start with `prefix`, side by side at `tile` px on a ground colour
// (stickers on a mid green, so that their white border and shadow show), as one sheet.
void save_sheet(const std::map<std::string, eng::Image>& pictures, const std::string& prefix,
                int tile, glm::vec4 ground, const std::string& file) {
  std::vector<const eng::Image*> list;
  for (const auto& [key, img] : pictures)
    if (key.rfind(prefix, 0) == 0) list.push_back(&img);
  if (list.empty()) return;
  const int cols = 7, rows = int((list.size() + cols - 1) / cols);
  eng::Image sheet(cols * tile, rows * tile, ground);
  for (size_t i = 0; i < list.size(); ++i) {
    const eng::Image small = list[i]->resized_lanczos(tile, tile);
    const int ox = int(i % cols) * tile, oy = int(i / cols) * tile;
    for (int y = 0; y < tile; ++y)
      for (int x = 0; x < tile; ++x) {
        const glm::vec4 p = small.pixel(x, y);
        const glm::vec4 g = sheet.pixel(ox + x, oy + y);
        sheet.set_pixel(ox + x, oy + y,
                        glm::vec4(glm::vec3(p) * p.a + glm::vec3(g) * (1 - p.a), 1));
      }
  }
  EXPECT_TRUE(sheet.save_png(std::string(STUDIO_OUT_DIR) + "/" + file));
}

// A part of a picture blown up (nearest pixel) on a ground colour, to judge edges pixel by pixel.
void save_zoomed(const eng::Image& img, int x0, int y0, int w, int h, int f, glm::vec4 ground,
                 const std::string& file) {
  eng::Image big(w * f, h * f, ground);
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x) {
      const glm::vec4 p = img.pixel(x0 + x / f, y0 + y / f);
      big.set_pixel(x, y, glm::vec4(glm::vec3(p) * p.a + glm::vec3(ground) * (1 - p.a), 1));
    }
  EXPECT_TRUE(big.save_png(std::string(STUDIO_OUT_DIR) + "/" + file));
}

eng::Task make_stickers(Art* art, int* done) {
  co_await art->ensure_stickers();
  *done = 1;
}

int white_pixels(const eng::Image& img) {
  int white = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const glm::vec4 p = img.pixel(x, y);
      white += p.a > 0.95f && p.r > 0.95f && p.g > 0.95f && p.b > 0.95f;
    }
  return white;
}

class StudioGl : public test::StudioTest {
 protected:
  void SetUp() override {
    StudioTest::SetUp();
    if (!glt::gl_available()) GTEST_SKIP() << "no GL context";
    draw = true;
    ASSERT_TRUE(eng::make_dirs(STUDIO_OUT_DIR));
    art->on_picture = [this](const std::string& key, const eng::Image& img) {
      std::string name = key;
      std::replace(name.begin(), name.end(), ':', '_');
      std::replace(name.begin(), name.end(), '/', '_');
      EXPECT_TRUE(img.save_png(std::string(STUDIO_OUT_DIR) + "/" + name + ".png"));
      pictures[key] = img;
    };
  }
  std::map<std::string, eng::Image> pictures;
};

TEST_F(StudioGl, EveryPictureIsRenderedFramedAndLit) {
  ASSERT_TRUE(art->start(nullptr));
  auto* owner = tree.root()->make_child<Waiter>();
  int done = 0;
  owner->start(wait_all(art, &done));
  for (int i = 0; i < 6000 && !(done && art->stages_done); ++i) frame();
  ASSERT_TRUE(done && art->stages_done && art->decor_done);
  ASSERT_EQ(count("atlases"), 1);
  save_sheet(pictures, "photo:", 192, glm::vec4(1), "sheet_photos.png");
  save_sheet(pictures, "sticker:", 192, glm::vec4(0.35f, 0.55f, 0.4f, 1), "sheet_stickers.png");
  save_sheet(pictures, "decor:", 192, glm::vec4(1), "sheet_decor.png");
  save_zoomed(pictures["sticker:ladybug"], 20, 110, 128, 128, 4, glm::vec4(0.35f, 0.55f, 0.4f, 1),
              "zoom_sticker_ladybug.png");
  save_zoomed(pictures["atlas:icons"], 0, 0, 1024, 896, 1, glm::vec4(0.13f, 0.27f, 0.18f, 1),
              "atlas_icons_on_green.png");

  for (std::string_view t : BugDB::TYPES) {
    SCOPED_TRACE(std::string(t));
    const eng::Image& img = pictures["photo:" + std::string(t)];
    ASSERT_EQ(img.width(), Art::ADULT_PX);
    EXPECT_FALSE(Art::_is_flat(img));
    const Subject s = subject(img);
    // The creature fills its frame: a good part of its width or height, near the middle,
    // and nothing of it runs off the picture.
    EXPECT_GT(std::max(s.w(), s.h()), img.width() * 3 / 10);
    const int cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
    EXPECT_NEAR(cx, img.width() / 2, img.width() / 5);
    EXPECT_NEAR(cy, img.height() / 2, img.height() / 5);
    EXPECT_GT(s.x0, 0);
    EXPECT_GT(s.y0, 0);
    EXPECT_LT(s.x1, img.width() - 1);
    EXPECT_LT(s.y1, img.height() - 1);
    std::printf("%-14s extent %3d x %3d of %d, centre (%d, %d)\n", std::string(t).c_str(), s.w(),
                s.h(), img.width(), cx, cy);
    EXPECT_GT(s.brightest, 0.3f);  // lit, not a silhouette
  }
  for (const auto& [key, img] : pictures) {
    if (key.rfind("photo:", 0) != 0 || key.find('/') == std::string::npos) continue;
    SCOPED_TRACE(key);
    EXPECT_EQ(img.width(), Art::STAGE_PX);
    // Something stands in the middle of the frame. (Pale eggs between the probe points can pass
    // the flat test for the background: their photo is then the last try, as it came.)
    const Subject sub = subject(img, 0.06f);
    EXPECT_GT(sub.pixels, img.width() * img.height() / 60);
    EXPECT_NEAR((sub.x0 + sub.x1) / 2, img.width() / 2, img.width() / 5);
    EXPECT_NEAR((sub.y0 + sub.y1) / 2, img.height() / 2, img.height() / 5);
  }
  // Asset models (the scenery) and procedural items alike stand in their decor photos.
  for (std::string_view key :
       {"decor:fern", "decor:desk:gnome", "decor:glow_mushrooms", "decor:crystal"}) {
    SCOPED_TRACE(std::string(key));
    const eng::Image& img = pictures[std::string(key)];
    ASSERT_EQ(img.width(), Art::DECOR_PX);
    EXPECT_GT(subject(img).pixels, 2000);
  }
  for (std::string_view t : BugDB::TYPES) {
    SCOPED_TRACE(std::string(t));
    const eng::Image& img = pictures["sticker:" + std::string(t)];
    ASSERT_EQ(img.width(), Art::STICKER_PX);
    for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}})
      EXPECT_LT(img.pixel(x, y).a, 0.02f) << x << "," << y;
    int opaque = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) opaque += img.pixel(x, y).a > 0.95f;
    const int white = white_pixels(img);
    EXPECT_GT(white, 600);             // the border round the silhouette
    EXPECT_GT(opaque, 4 * white / 3);  // and the creature inside it
  }
  EXPECT_EQ(art->icon_atlas().width, 1024);
  EXPECT_EQ(art->icon_atlas().height, 896);
  EXPECT_EQ(art->food_atlas().width, 1024);
  EXPECT_EQ(art->food_atlas().height, 512);
  EXPECT_EQ(art->icon_rects().at("bait").pos.y, 6 * 128.0f);
  EXPECT_EQ(art->food_rects().at("mealworms").pos.x, 3 * 256.0f);
}

TEST_F(StudioGl, WithoutTheStickerProgramStickersArePlainCutOuts) {
  art->sticker_program = "shaders/no_such_sticker";
  auto* owner = tree.root()->make_child<Waiter>();
  int done = 0;
  owner->start(make_stickers(art, &done));
  for (int i = 0; i < 2000 && !done; ++i) frame();
  ASSERT_TRUE(done);
  EXPECT_EQ(logged("no sticker program"), 1);
  for (std::string_view t : BugDB::TYPES) {
    SCOPED_TRACE(std::string(t));
    EXPECT_EQ(count("sticker:" + std::string(t)), 1);
    const eng::Image& img = pictures["sticker:" + std::string(t)];
    ASSERT_EQ(img.width(), Art::STICKER_PX);
    EXPECT_LT(img.pixel(0, 0).a, 0.02f);
    EXPECT_LT(white_pixels(img), 150);  // no border: the creature alone on a clear ground
    EXPECT_GT(subject(img).pixels, 1500);
  }
}

}  // namespace
}  // namespace glim
