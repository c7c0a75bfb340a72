// Images: coding, crop and scaling, Lanczos resizing, generated noise and gradients.
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/log_recorder.h"
#include "engine/render/image_gen.h"

using namespace eng;

TEST(Image, PngRoundTripKeepsPixelsAndRowOrder) {
  Image img(3, 2, glm::vec4(0, 0, 0, 1));
  img.set_pixel(0, 0, {1, 0, 0, 1});
  img.set_pixel(2, 1, {0, 0, 1, 0.5f});
  std::string path = std::filesystem::temp_directory_path() / "glim_image_test.png";
  ASSERT_TRUE(img.save_png(path));
  Image back = Image::load(path);
  ASSERT_EQ(back.width(), 3);
  ASSERT_EQ(back.height(), 2);
  EXPECT_EQ(back.data(), img.data());
  std::filesystem::remove(path);
}

TEST(Image, BadInputGivesAnEmptyImageAndSavingFailsCleanly) {
  eng_test::LogRecorder log;
  EXPECT_TRUE(Image::load("/no/such/file.png").empty());
  const uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_TRUE(Image::load_from_memory(junk, sizeof(junk)).empty());
  EXPECT_FALSE(Image().save_png("/tmp/glim_empty.png"));
  EXPECT_FALSE(Image(2, 2).save_png("/no/such/dir/x.png"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/glim_empty.png"));
  EXPECT_FALSE(ImageF().save_hdr("/tmp/glim_empty.hdr"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/glim_empty.hdr"));
  // Each failed load or save of a file says so in one line of the renderer's folder.
  EXPECT_EQ(log.count("[render] "), 4) << log.joined();
  EXPECT_EQ(log.count("save_png: an empty image"), 1) << log.joined();
}

TEST(Image, CropClipsToThePictureAndScalingKeepsFlatColours) {
  Image img(8, 8, {0.2f, 0.4f, 0.6f, 1.0f});
  img.set_pixel(7, 7, {1, 1, 1, 1});
  Image c = img.crop(6, 6, 5, 5);
  ASSERT_EQ(c.width(), 2);
  ASSERT_EQ(c.height(), 2);
  EXPECT_EQ(c.pixel(1, 1), glm::vec4(1.0f));
  EXPECT_EQ(img.crop(20, 20, 4, 4).width(), 0);
  for (const Image& s :
       {img.scaled_bilinear(3, 5), img.resized_lanczos(3, 5), img.resized_lanczos(20, 13)}) {
    glm::vec4 p = s.pixel(0, 0);
    EXPECT_NEAR(p.r, 0.2f, 0.01f);
    EXPECT_NEAR(p.b, 0.6f, 0.01f);
  }
}

TEST(Image, LanczosShrinkKeepsEdgesSharpAndTransparentColourOut) {
  // Left half black, right half white: after halving, the edge stays within a pixel or two and the
  // mean is kept.
  Image img(64, 8, {0, 0, 0, 1});
  for (int y = 0; y < 8; ++y)
    for (int x = 32; x < 64; ++x) img.set_pixel(x, y, {1, 1, 1, 1});
  Image s = img.resized_lanczos(32, 4);
  EXPECT_LT(s.pixel(13, 2).r, 0.05f);
  EXPECT_GT(s.pixel(18, 2).r, 0.95f);
  EXPECT_NEAR((s.pixel(15, 2).r + s.pixel(16, 2).r) * 0.5f, 0.5f, 0.1f);
  // Fully transparent red around an opaque green dot must not tint the dot's rim red.
  Image dot(32, 32, {1, 0, 0, 0});
  for (int y = 12; y < 20; ++y)
    for (int x = 12; x < 20; ++x) dot.set_pixel(x, y, {0, 1, 0, 1});
  Image d = dot.resized_lanczos(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (d.pixel(x, y).a > 0.1f) {
        EXPECT_LT(d.pixel(x, y).r, 0.05f) << x << "," << y;
      }
}

TEST(Noise, TilesSeamlesslyAndFollowsTheSeed) {
  NoiseParams p;
  p.seed = 7;
  p.frequency = 0.05f;
  p.octaves = 3;
  std::vector<float> v = noise_values(64, 64, p);
  // The step across the wrap is no bigger than steps inside the picture.
  float max_inner = 0, max_wrap = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x + 1 < 64; ++x)
      max_inner = std::max(max_inner, std::abs(v[y * 64 + x + 1] - v[y * 64 + x]));
    max_wrap = std::max(max_wrap, std::abs(v[y * 64] - v[y * 64 + 63]));
    max_wrap = std::max(max_wrap, std::abs(v[y] - v[63 * 64 + y]));
  }
  EXPECT_LE(max_wrap, max_inner * 1.05f);
  EXPECT_EQ(noise_values(64, 64, p), v);
  p.seed = 8;
  EXPECT_NE(noise_values(64, 64, p), v);
  auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  EXPECT_NEAR(*lo, 0.0f, 1e-5f);
  EXPECT_NEAR(*hi, 1.0f, 1e-5f);
}

TEST(Gradients, RadialAndLinearFollowTheirStops) {
  GradientStops stops = {{0.0f, {0, 0, 0, 0.45f}}, {1.0f, {0, 0, 0, 0}}};
  Image r = radial_gradient(64, 64, stops);
  EXPECT_NEAR(r.pixel(32, 32).a, 0.45f, 0.02f);
  EXPECT_NEAR(r.pixel(48, 32).a, 0.225f, 0.03f);
  EXPECT_EQ(r.pixel(0, 0).a, 0.0f);  // corners lie beyond the rim
  Image l = linear_gradient(4, 64, {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 1}}});
  EXPECT_GT(l.pixel(0, 0).r, 0.95f);
  EXPECT_GT(l.pixel(0, 63).b, 0.95f);
  EXPECT_NEAR(sample_gradient({{0.2f, {1, 1, 1, 1}}, {0.8f, {0, 0, 0, 1}}}, 0.5f).r, 0.5f, 1e-5f);
}
