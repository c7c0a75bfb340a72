// Polygon triangulation for filled shapes.
// Covers: engine/canvas/triangulate.cpp.
#include "engine/canvas/triangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace eng {
namespace {

using Pts = std::vector<glm::vec2>;

bool inside(const Pts& poly, glm::vec2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    glm::vec2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// The triangles cover the polygon exactly: areas add up and every triangle lies inside.
void expect_exact_cover(const Pts& poly, const char* name) {
  std::vector<uint32_t> idx;
  int n = triangulate_polygon(poly, idx);
  ASSERT_EQ(idx.size(), size_t(n) * 3) << name;
  float sum = 0;
  for (size_t t = 0; t < idx.size(); t += 3) {
    glm::vec2 a = poly[idx[t]], b = poly[idx[t + 1]], c = poly[idx[t + 2]];
    float area2 = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    sum += area2;
    EXPECT_TRUE(inside(poly, (a + b + c) / 3.0f)) << name << " triangle " << t / 3;
  }
  EXPECT_NEAR(sum, std::fabs(polygon_area2(poly)), 1e-3f * std::fabs(polygon_area2(poly))) << name;
}

TEST(Triangulate, ConvexAndConcaveShapesInBothWindings) {
  Pts square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  Pts ell = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 8}, {0, 8}};
  Pts star;
  for (int i = 0; i < 10; ++i) {
    float a = float(i) * 3.14159265f / 5.0f, r = i % 2 ? 4.0f : 10.0f;
    star.push_back({12 + r * std::sin(a), 12 - r * std::cos(a)});
  }
  Pts comb = {{0, 0},  {10, 0}, {10, 10}, {8, 10}, {8, 2},  {6, 2},
              {6, 10}, {4, 10}, {4, 2},   {2, 2},  {2, 10}, {0, 10}};
  for (auto* p : {&square, &ell, &star, &comb}) {
    expect_exact_cover(*p, "clockwise");
    Pts rev(p->rbegin(), p->rend());
    expect_exact_cover(rev, "counter-clockwise");
  }
  std::vector<uint32_t> idx;
  EXPECT_EQ(triangulate_polygon(star, idx), 8);
}

TEST(Triangulate, RepeatedAndCollinearPointsAreTolerated) {
  // An apple-like outline with a repeated point, a closing duplicate and collinear points.
  Pts messy = {{0, 0},   {0, 0},  {5, 0},  {10, 0}, {10, 0}, {10, 5},
               {10, 10}, {5, 12}, {5, 12}, {0, 10}, {0, 0}};
  std::vector<uint32_t> idx;
  int n = triangulate_polygon(messy, idx);
  EXPECT_EQ(n, 3);  // a pentagon once cleaned
  float sum = 0;
  for (size_t t = 0; t < idx.size(); t += 3) {
    glm::vec2 a = messy[idx[t]], b = messy[idx[t + 1]], c = messy[idx[t + 2]];
    sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    EXPECT_TRUE(idx[t] != idx[t + 1] && idx[t + 1] != idx[t + 2] && idx[t] != idx[t + 2]);
  }
  EXPECT_NEAR(sum, 2 * (100.0f + 10.0f), 1e-3);
  EXPECT_EQ(clean_polygon(messy).size(), 5u);

  // A spike that runs out and back along the same line adds nothing.
  Pts spike = {{0, 0}, {10, 0}, {10, 10}, {10, 20}, {10, 10}, {0, 10}};
  idx.clear();
  EXPECT_EQ(triangulate_polygon(spike, idx), 2);
}

TEST(Triangulate, DegenerateInputGivesNoTrianglesAndEnds) {
  std::vector<uint32_t> idx;
  EXPECT_EQ(triangulate_polygon(Pts{}, idx), 0);
  EXPECT_EQ(triangulate_polygon(Pts{{1, 1}, {2, 2}}, idx), 0);
  EXPECT_EQ(triangulate_polygon(Pts{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, idx), 0);    // a line
  EXPECT_EQ(triangulate_polygon(Pts{{5, 5}, {5, 5}, {5, 5}, {5, 5}}, idx), 0);    // one point
  EXPECT_EQ(triangulate_polygon(Pts{{0, 0}, {NAN, 1}, {4, 0}, {0, 4}}, idx), 1);  // NaN dropped
  EXPECT_TRUE(idx.size() == 3 && idx[0] != 1 && idx[1] != 1 && idx[2] != 1);
  // A bow tie crosses itself: no exact answer, but the call ends with a few triangles.
  idx.clear();
  int n = triangulate_polygon(Pts{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, idx);
  EXPECT_LE(n, 2);
}

}  // namespace
}  // namespace eng
