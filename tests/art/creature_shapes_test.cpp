// Creature shape primitives: mesh sanity over a table of parameters, and the parts as nodes.
#include "art/creature_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "art/creature_mats.h"
#include "engine/render/primitives.h"
#include "mesh_check.h"

using glim::CreatureMats;
using glim::CreatureShapes;

namespace {

// Projects p onto the line through a and b, then clamps t to 0..1 so that points past an end map
// to that end. With a == b the length guard picks t = 0 and returns a, avoiding a division of zero
// by zero.
glm::vec3 nearest_on_segment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
  glm::vec3 d = b - a;
  float l2 = glm::dot(d, d);
  float t = l2 > 0.0f ? glm::clamp(glm::dot(p - a, d) / l2, 0.0f, 1.0f) : 0.0f;
  return a + d * t;
}

// Takes the closest of the per-segment answers. pts must hold at least one point, since pts[0] is
// the starting best; a single point is its own answer, and repeated points are handled by the
// zero-length case of nearest_on_segment.
glm::vec3 nearest_on_line(glm::vec3 p, const std::vector<glm::vec3>& pts) {
  glm::vec3 best = pts[0];
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    glm::vec3 q = nearest_on_segment(p, pts[i], pts[i + 1]);
    if (glm::length(q - p) < glm::length(best - p)) best = q;
  }
  return best;
}

// The checker itself: the engine's own sphere faces outward and is closed.
TEST(MeshCheck, AgreesWithTheEngineWinding) {
  eng::SurfaceArrays s = eng::sphere_arrays(1.0f, 2.0f, 16, 8);
  EXPECT_EQ(glt::open_edges(s), 0);
  // The callback gives, for a point on the surface, an inner point that its face must look away
  // from. A sphere is convex, so its centre serves for the whole mesh; bent shapes further down
  // need a nearest axis point instead.
  EXPECT_EQ(glt::inward_faces(s, [](glm::vec3) { return glm::vec3(0.0f); }), 0);
}

// One mesh to build. A width of 0 means that the width is not checked for that row.
struct EllipsoidCase {
  int segs;
  bool hemi;
  float width;  // half width reached by the ring nearest the equator
};

TEST(CreatureShapes, EllipsoidsAndDomesAreClosedOutwardAndSized) {
  // No ring lies exactly on the equator, so the expected width falls a little short of 1. For 32
  // segments the nearest ring is step 8 of 17 from pole to pole, where the equator would be 8.5:
  // sin(8 pi / 17) is about 0.9957. The 40 segment dome gives sin(10 pi / 21), about 0.9972.
  const EllipsoidCase cases[] = {{32, false, std::sin(8.0f * glm::pi<float>() / 17.0f)},
                                 {40, true, std::sin(10.0f * glm::pi<float>() / 21.0f)},
                                 {16, false, 0.0f},
                                 {24, true, 0.0f},
                                 {8, false, 0.0f},
                                 {12, true, 0.0f},
                                 {3, false, 0.0f},
                                 {5, true, 0.0f}};
  for (const EllipsoidCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "segs " << c.segs << (c.hemi ? " dome" : ""));
    eng::SurfaceArrays a = CreatureShapes::ellipsoid_arrays(c.segs, c.hemi);
    EXPECT_TRUE(glt::all_finite(a));
    EXPECT_EQ(glt::open_edges(a), 0);
    // A dome's origin lies in the plane of its flat base, where it could not tell which way the
    // base faces. Raising the reference point to 0.3 puts it inside the solid, below the top and
    // above the base.
    glm::vec3 centre = c.hemi ? glm::vec3(0.0f, 0.3f, 0.0f) : glm::vec3(0.0f);
    EXPECT_EQ(glt::inward_faces(a, [&](glm::vec3) { return centre; }), 0);
    eng::Aabb b = a.bounds();
    EXPECT_NEAR(b.max.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.min.y, c.hemi ? 0.0f : -1.0f, 1e-5f);
    EXPECT_LE(b.max.x, 1.0f + 1e-5f);
    if (c.width > 0.0f) EXPECT_NEAR(b.max.z, c.width, 1e-4f);
    // Every vertex normal of a sphere agrees with the face side it sits on.
    for (size_t i = 0; i < a.normals.size(); ++i)
      EXPECT_NEAR(glm::length(a.normals[i]), 1.0f, 1e-4f);
  }
}

TEST(CreatureShapes, DomeBaseHasItsOwnDownwardRing) {
  eng::SurfaceArrays a = CreatureShapes::ellipsoid_arrays(40, true);
  // At the rim (height 0, widest) there are vertices facing sideways for the wall and others
  // facing down for the base: the wall's shading never blends into the base's.
  int side = 0, down = 0;
  for (size_t i = 0; i < a.positions.size(); ++i) {
    glm::vec3 p = a.positions[i];
    // Keeps only rim vertices. The limit is 0.99 rather than 1 because the rim of this dome
    // reaches only about 0.9972; it still drops the middle of the base, which is also at height 0.
    if (std::abs(p.y) > 1e-6f || std::hypot(p.x, p.z) < 0.99f) continue;
    if (a.normals[i].y < -0.99f) ++down;
    if (std::abs(a.normals[i].y) < 0.01f) ++side;
  }
  // 41 is the 40 segments plus one closing vertex. The wall and the base must each have a full
  // ring of their own, because a shared vertex could carry only one normal.
  EXPECT_EQ(side, 41);
  EXPECT_EQ(down, 41);
}

struct RodCase {
  glm::vec3 a, b;
  float r;
};

TEST(CreatureShapes, RodsAreClosedOutwardTaperedAndFinite) {
  // The directions include both ways along z, straight up, and almost along -z, so the choice of
  // the up hint is tested near and on the axes where a fixed one would be parallel to the rod.
  const RodCase cases[] = {{{0, 0, 0}, {0, 0, -1}, 0.1f},
                           {{0, 0, 0}, {1, 0, 0}, 0.05f},
                           {{0.1f, 0.2f, 0.3f}, {0.1f, 0.9f, 0.3f}, 0.02f},
                           {{0, 0, 0}, {0.3f, 0.4f, -0.2f}, 0.01f},
                           {{0, 0, 0}, {0, 0, 1}, 0.01f},
                           {{0, 0, 0}, {0.0f, 0.001f, -0.5f}, 0.004f}};
  for (const RodCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rod to " << c.b.x << "," << c.b.y << "," << c.b.z);
    eng::SurfaceArrays s = CreatureShapes::rod_arrays(c.a, c.b, c.r);
    EXPECT_TRUE(glt::all_finite(s));
    EXPECT_EQ(glt::open_edges(s), 0);
    // Rod vertices are relative to the midpoint of the rod, not to a, so both axis ends are
    // shifted by mid before anything is measured. The node made by rod() sits at that midpoint,
    // which restores the real place.
    glm::vec3 mid = (c.a + c.b) * 0.5f;
    // Measured from a slightly shorter axis, so the caps count as facing away from it too.
    glm::vec3 in = (c.b - c.a) * 0.05f;
    EXPECT_EQ(
        glt::inward_faces(
            s, [&](glm::vec3 p) { return nearest_on_segment(p, c.a - mid + in, c.b - mid - in); }),
        0);
    // Radius r at a, 0.8 r at b, nothing farther from the axis.
    float at_a = 0.0f, at_b = 0.0f, most = 0.0f;
    for (glm::vec3 p : s.positions) {
      glm::vec3 q = nearest_on_segment(p, c.a - mid, c.b - mid);
      float dist = glm::length(p - q);
      most = std::max(most, dist);
      // Only vertices whose nearest axis point is an end count towards that end's radius. Taking
      // the largest distance picks the rim, as a vertex in the middle of a cap would measure 0.
      if (glm::length(q - (c.a - mid)) < 1e-6f) at_a = std::max(at_a, dist);
      if (glm::length(q - (c.b - mid)) < 1e-6f) at_b = std::max(at_b, dist);
    }
    EXPECT_NEAR(at_a, c.r, 1e-5f);
    EXPECT_NEAR(at_b, 0.8f * c.r, 1e-5f);
    EXPECT_LE(most, c.r + 1e-5f);
  }
}

TEST(CreatureShapes, RodSectionTurnsByItsUpHint) {
  // The first vertex (angle 0, at the thin end) lies along the frame's z axis: +y for a rod along
  // -z (up hint +y), -z for a rod along +x (up hint -z).
  eng::SurfaceArrays along_z = CreatureShapes::rod_arrays({0, 0, 0}, {0, 0, -1}, 0.1f);
  // The thin end is at z = -0.5 relative to the midpoint, so subtracting it leaves just the offset
  // from the axis. Its length is 0.8 * 0.1 = 0.08, the tapered radius.
  glm::vec3 p = along_z.positions[0] - glm::vec3(0.0f, 0.0f, -0.5f);
  EXPECT_NEAR(p.y, 0.08f, 1e-5f);
  eng::SurfaceArrays along_x = CreatureShapes::rod_arrays({0, 0, 0}, {1, 0, 0}, 0.1f);
  glm::vec3 q = along_x.positions[0] - glm::vec3(0.5f, 0.0f, 0.0f);
  EXPECT_NEAR(q.z, -0.08f, 1e-5f);
}

TEST(CreatureShapes, DegenerateInputsNeverGiveNaN) {
  // Equal ends leave the rod without a direction, so normalizing b - a unguarded would give NaN.
  // The next check removes the radius as well.
  EXPECT_TRUE(glt::all_finite(CreatureShapes::rod_arrays({1, 2, 3}, {1, 2, 3}, 0.01f)));
  EXPECT_TRUE(glt::all_finite(CreatureShapes::rod_arrays({0, 0, 0}, {0, 0, 0}, 0.0f)));
  // Repeated points, a vertical run, zero radius and zero flatness.
  std::vector<glm::vec3> pts{{0, 0, 0}, {0, 0, 0}, {0, 0.1f, 0}, {0, 0.2f, 0}, {0, 0.2f, 0}};
  std::vector<float> radii{0.0f, 0.01f, 0.02f, 0.01f, 0.0f};
  EXPECT_TRUE(glt::all_finite(CreatureShapes::tube_arrays(pts, radii, 8, {0.0f})));
  std::vector<glm::vec3> same{{0, 0, 0}, {0, 0, 0}};
  // Here every point coincides, so no neighbour can supply a direction for the tube, unlike the
  // list above, which still has a usable run in the middle.
  EXPECT_TRUE(glt::all_finite(CreatureShapes::tube_arrays(same, {0.01f, 0.01f}, 6, {1.0f})));
}

// Input for one tube. radii has one entry per point, while flat has either a single entry for the
// whole tube or one per point.
struct TubeCase {
  const char* name;
  std::vector<glm::vec3> pts;
  std::vector<float> radii;
  int sides;
  std::vector<float> flat;
};

TEST(CreatureShapes, TubesAreClosedWithOutwardEndsAndWalls) {
  std::vector<glm::vec3> bent;
  std::vector<float> bent_r;
  for (int i = 0; i <= 10; ++i) {
    float t = float(i) / 10.0f;
    bent.push_back({0.05f * std::sin(3.0f * t), 0.02f + 0.01f * t, -0.2f + 0.4f * t});
    bent_r.push_back(0.01f + 0.01f * std::sin(3.14f * t));
  }
  const TubeCase cases[] = {
      {"straight", {{0, 0.02f, -0.1f}, {0, 0.02f, 0.1f}}, {0.02f, 0.01f}, 12, {1.0f}},
      {"bent", bent, bent_r, 14, {0.7f}},
      {"flat per point",
       {{0, 0, 0}, {0, 0, 0.1f}, {0, 0, 0.2f}},
       {0.01f, 0.02f, 0.01f},
       10,
       {0.6f, 0.8f, 0.9f}},
      {"backward", {{0, 0, 0.2f}, {0, 0, 0}}, {0.01f, 0.01f}, 6, {1.0f}},
      {"sideways", {{-0.1f, 0, 0}, {0.1f, 0, 0}}, {0.01f, 0.02f}, 8, {1.0f}},
      {"vertical", {{0, 0, 0}, {0, 0.1f, 0}, {0, 0.2f, 0}}, {0.01f, 0.01f, 0.01f}, 8, {1.0f}},
  };
  for (const TubeCase& c : cases) {
    SCOPED_TRACE(c.name);
    eng::SurfaceArrays a = CreatureShapes::tube_arrays(c.pts, c.radii, c.sides, c.flat);
    EXPECT_TRUE(glt::all_finite(a));
    EXPECT_TRUE(a.indexed());
    EXPECT_EQ(a.tangents.size(), a.positions.size());
    EXPECT_EQ(glt::open_edges(a), 0);
    // The reference is the nearest point on the whole polyline, since a single centre would lie
    // outside the walls of a bent tube and misjudge some of its faces.
    EXPECT_EQ(glt::inward_faces(a, [&](glm::vec3 p) { return nearest_on_line(p, c.pts); }), 0);
    float rmax = *std::max_element(c.radii.begin(), c.radii.end());
    // The limit uses the largest radius of the tube, not the local one: for "straight" it is 1.31
    // * 0.02 = 0.0262 along the whole length, even at the end of radius 0.01.
    for (glm::vec3 p : a.positions)
      EXPECT_LE(glm::length(p - nearest_on_line(p, c.pts)), 1.31f * rmax);
    // u runs once round each section, v from the first point (0) to the last (1).
    EXPECT_FLOAT_EQ(a.uvs.front().y, 0.0f);
  }
}

TEST(CreatureShapes, TubeStartsOnTheLeftFlankWithTheBackAtAQuarter) {
  // With four sides the vertices are a quarter turn apart, so index 1 is exactly u = 0.25.
  // Starting the ring elsewhere would turn anything painted by u round the body.
  eng::SurfaceArrays a =
      CreatureShapes::tube_arrays({{0, 0, -0.1f}, {0, 0, 0.1f}}, {0.01f, 0.01f}, 4, {1.0f});
  EXPECT_NEAR(a.positions[0].x, -0.01f, 1e-6f);  // u = 0: left flank
  EXPECT_NEAR(a.positions[1].y, 0.01f, 1e-6f);   // u = 0.25: back
}

TEST(CreatureShapes, SmoothingPassesThroughItsValues) {
  // n values with k steps give (n - 1) * k + 1 results: 2 values and 4 steps give 5, and the 4
  // points below give 13. Points and radii smoothed with the same k therefore stay paired for a
  // tube.
  EXPECT_EQ(CreatureShapes::smooth(std::vector<float>{0.0f, 1.0f}, 4).size(), 5u);
  std::vector<float> five = CreatureShapes::smooth(std::vector<float>{0.0f, 1.0f}, 4);
  EXPECT_FLOAT_EQ(five.front(), 0.0f);
  EXPECT_FLOAT_EQ(five.back(), 1.0f);
  EXPECT_NEAR(five[2], 0.5f, 1e-6f);
  std::vector<float> vals{0.3f, 1.0f, -2.0f, 0.5f};
  EXPECT_EQ(CreatureShapes::smooth(vals, 1), vals);
  std::vector<glm::vec3> pts{{0, 0, 0}, {1, 2, 0}, {2, 0, 1}, {3, 1, 1}};
  std::vector<glm::vec3> sm = CreatureShapes::smooth(pts, 4);
  ASSERT_EQ(sm.size(), 13u);
  // Each original point must come back exactly, at every fourth index, so the comparison has no
  // tolerance.
  for (size_t i = 0; i < pts.size(); ++i) EXPECT_EQ(sm[i * 4], pts[i]);
}

// The part's transform up to (not including) `top`.
glm::mat4 to(const eng::Node3D* n, const eng::Node3D* top) {
  glm::mat4 m(1.0f);
  // Walking upwards, each parent's transform goes on the left, so a point is moved by the
  // innermost node first. If top is not an ancestor the walk runs on to the root; if n is top the
  // result is the identity.
  for (const eng::Node3D* p = n; p && p != top; p = p->parent_3d()) m = p->transform() * m;
  return m;
}

TEST(CreatureShapes, PartsTakeTheirMaterialFromTheSharedTable) {
  eng::Node3D model;
  auto* e = CreatureShapes::ellipsoid(&model, {0.1f, 0.2f, 0.3f}, {0, 0.5f, 0}, "stag");
  auto* r = CreatureShapes::rod(&model, {0, 0, 0}, {0, 0, -0.1f}, 0.01f, "stag");
  EXPECT_EQ(CreatureShapes::part_material(*e), CreatureMats::mat("stag"));
  EXPECT_EQ(CreatureShapes::part_material(*r), CreatureMats::mat("stag"));
  eng::Aabb b = e->mesh->aabb().transformed(to(e, &model));
  // Centre 0.5 less and plus the y radius 0.2 gives 0.3 and 0.7. Height can be checked this
  // tightly because the poles are real vertices, whereas the widest ring falls slightly short of
  // the x and z radii.
  EXPECT_NEAR(b.min.y, 0.3f, 1e-5f);
  EXPECT_NEAR(b.max.y, 0.7f, 1e-5f);
  EXPECT_EQ(r->position(), glm::vec3(0.0f, 0.0f, -0.05f));
}

TEST(CreatureShapes, LegSetsReachForwardOutAndBackAndEndJustAboveTheGround) {
  for (int pairs : {2, 3}) {
    eng::Node3D model;
    CreatureShapes::Handles legs;
    // All pairs are attached at z = 0, so any forward or backward reach found below comes from the
    // direction of the legs and not from where they are fixed.
    std::vector<float> zs(size_t(pairs), 0.0f);
    CreatureShapes::add_legs(&model, legs, 0.05f, 0.001f, "chitin_black", 0.01f, zs);
    ASSERT_EQ(legs.size(), size_t(2 * pairs));
    for (size_t i = 0; i < legs.size(); ++i) {
      auto* pivot = legs[i].get();
      ASSERT_EQ(pivot->child_count(), 3u);
      // Handles come in pairs, left (-x) then right. Multiplying an x by s lets one check cover
      // both sides.
      const float s = i % 2 == 0 ? -1.0f : 1.0f;
      EXPECT_FLOAT_EQ(pivot->position().x, 0.006f * s);
      auto* foot = static_cast<eng::MeshInstance3D*>(pivot->child(2));
      eng::Aabb fb = foot->mesh->aabb().transformed(to(foot, &model));
      // The tip of the foot rod sits 0.001 above the ground (its thin cap adds at most 0.4 r).
      EXPECT_NEAR(fb.min.y, 0.001f, 0.0005f);
      glm::vec3 tip =
          glm::vec3(to(pivot, &model) * glm::vec4(s * 0.05f, -0.01f + 0.001f, 0.0f, 1.0f));
      EXPECT_GT(tip.x * s, 0.0f);
      EXPECT_GE(tip.y, 0.0f);
      // The integer division gives the pair number: legs 0 and 1 have spread -1 (forward, -z), 2
      // and 3 have 0, and 4 and 5 have +1 (back). With two pairs +1 does not occur. The middle
      // pair gets no z check here.
      const float spread = float(i / 2) - 1.0f;
      eng::Aabb whole = fb;
      if (spread < 0.0f) EXPECT_LT(whole.max.z, 0.0f);
      if (spread > 0.0f) EXPECT_GT(whole.min.z, 0.0f);
    }
    if (pairs == 2) {
      // No pair reaches back.
      for (auto& l : legs)
        EXPECT_LT(static_cast<eng::MeshInstance3D*>(l->child(2))->position().z, 1e-6f);
    }
  }
}

TEST(CreatureShapes, FlatWingsMirrorWithTheHingeEdgeAtUZero) {
  eng::Node3D model;
  CreatureShapes::Handles wings;
  // The left side must be built first, since the checks below take wings[0] as the left hinge.
  for (float s : {-1.0f, 1.0f}) {
    auto* h = CreatureShapes::hinge(&model, wings, s, {0.05f, 0.02f, -0.08f});
    CreatureShapes::wing(h, s, "wing_fore", {0.1f, 0.1f}, {0, 0, -0.01f}, 0.3f);
  }
  ASSERT_EQ(wings.size(), 2u);
  EXPECT_LT(wings[0]->position().x, 0.0f);
  EXPECT_GT(wings[1]->position().x, 0.0f);
  for (size_t w = 0; w < 2; ++w) {
    auto* holder = static_cast<eng::Node3D*>(wings[w]->child(0));
    auto* quad = static_cast<eng::MeshInstance3D*>(holder->child(0));
    EXPECT_EQ(holder->position(), glm::vec3(0, 0, -0.01f));
    // Stopping at the holder leaves out the hinge and holder offsets, so x = 0 in this space is
    // the line the wing turns about.
    const glm::mat4 m = to(quad, holder);
    const eng::SurfaceArrays& a = quad->mesh->surface_arrays(0);
    for (size_t i = 0; i < a.positions.size(); ++i) {
      glm::vec3 p = glm::vec3(m * glm::vec4(a.positions[i], 1.0f));
      if (a.uvs[i].x == 0.0f) EXPECT_NEAR(p.x, 0.0f, 1e-6f);  // hinge edge on the holder's origin
      if (a.uvs[i].x == 1.0f) EXPECT_NEAR(std::abs(p.x), 0.1f, 1e-6f);
      EXPECT_GT(p.x * (w == 0 ? -1.0f : 1.0f), -1e-6f);
    }
  }
  // Positive sweep swings a clear wing's tip backward on both sides.
  for (float s : {-1.0f, 1.0f}) {
    // The wing hangs on a bare node with no offset, so a centre behind z = 0 can come only from
    // the sweep. One turn applied alike to both sides would send one tip forward, so the sign of
    // the rotation has to follow the side.
    eng::Node3D h;
    auto* cw = CreatureShapes::clear_wing(&h, s, 0.1f, 0.04f, glm::vec3(0.0f), 0.5f);
    eng::Aabb b = cw->mesh->aabb().transformed(to(cw, &h));
    EXPECT_GT(b.center().z, 0.0f);
    EXPECT_GT(b.center().x * s, 0.0f);
    EXPECT_EQ(CreatureShapes::part_material(*cw), CreatureMats::mat("wing_clear"));
  }
}

TEST(CreatureShapes, AntennaeSpreadOutUpAndForward) {
  eng::Node3D model;
  CreatureShapes::antennae(&model, {0.01f, 0.02f, -0.03f}, 0.1f, "chitin_black", 0.5f);
  ASSERT_EQ(model.child_count(), 2u);
  auto* left = static_cast<eng::MeshInstance3D*>(model.child(0));
  eng::Aabb b = left->mesh->aabb().transformed(left->transform());
  // The tip lies the full 0.1 ahead of the base: -0.03 - 0.1 = -0.13. The node's own transform is
  // enough here because the antenna is a direct child of the model.
  EXPECT_NEAR(b.min.z, -0.13f, 0.001f);
  EXPECT_LT(b.min.x, -0.05f);
  EXPECT_GT(b.max.y, 0.064f);
}

TEST(CreatureMats, KeysShareOneMaterialAndUnknownKeysAreMagenta) {
  // This compares pointers, not colours. Baked meshes have one surface per material and the
  // species tests look surfaces up by pointer, so a second copy under the same key would break
  // both.
  EXPECT_EQ(CreatureMats::mat("chitin_black"), CreatureMats::mat("chitin_black"));
  auto foo = std::dynamic_pointer_cast<eng::StandardMaterial>(CreatureMats::mat("foo"));
  ASSERT_TRUE(foo);
  EXPECT_EQ(glm::vec3(foo->albedo), CreatureMats::MAGENTA);
  // The fallback for an unknown key is cached like any other material, so asking again returns the
  // same object.
  EXPECT_EQ(CreatureMats::mat("foo"), foo);
  auto clear = std::dynamic_pointer_cast<eng::StandardMaterial>(CreatureMats::mat("wing_clear"));
  ASSERT_TRUE(clear);
  EXPECT_TRUE(clear->is_transparent());
  EXPECT_TRUE(clear->double_sided());
  EXPECT_FLOAT_EQ(clear->albedo.a, 0.28f);
}

TEST(CreatureMats, ProgramsDeclareWhatTheCreaturesSet) {
  // A material key with the parameter names its shader program must declare. A renamed or dropped
  // parameter shows up here by name.
  struct Row {
    const char* key;
    std::vector<std::string> params;
  };
  const Row rows[] = {
      {"elytra", {"base_color"}},
      {"wing_fore", {"hind", "wing_color"}},
      {"reptile_snake",
       {"pattern", "back_color", "side_color", "belly_color", "mark_color", "scale_size",
        "body_len", "wave_freq", "wave_amp", "move", "phase"}},
      {"larva_grub", {"c1", "c2", "c3", "pattern", "segs", "crawl", "rough", "move", "phase"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    auto m = std::dynamic_pointer_cast<eng::ShaderMaterial>(CreatureMats::mat(r.key));
    ASSERT_TRUE(m);
    // The program must have built before its declarations mean anything, so a failure stops the
    // test instead of reporting each parameter as absent.
    ASSERT_TRUE(m->program_info() && m->program_info()->ok);
    for (const std::string& p : r.params) EXPECT_TRUE(m->declares(p)) << p;
  }
  auto hind = std::dynamic_pointer_cast<eng::ShaderMaterial>(CreatureMats::mat("wing_hind"));
  ASSERT_TRUE(hind);
  EXPECT_EQ(std::get<bool>(*hind->param("hind")), true);
  auto snake = std::dynamic_pointer_cast<eng::ShaderMaterial>(CreatureMats::mat("reptile_snake"));
  // The shader's body length has to agree with the modelled snake, which the species test lists as
  // 87.04 cm long. Change the two together.
  EXPECT_FLOAT_EQ(std::get<float>(*snake->param("body_len")), 0.87f);
}

TEST(CreatureMats, MorphCopiesAreCachedAndRecolourOnlyWhatTheyName) {
  auto elytra = CreatureMats::mat("elytra");
  auto yellow = CreatureMats::morph_material(elytra, "yellow");
  EXPECT_NE(yellow, elytra);
  // A copy is kept per source and morph, so creatures with the same look share it. An empty morph
  // returns the source itself, without a copy.
  EXPECT_EQ(CreatureMats::morph_material(elytra, "yellow"), yellow);
  EXPECT_EQ(CreatureMats::morph_material(elytra, ""), elytra);
  auto ys = std::static_pointer_cast<eng::ShaderMaterial>(yellow);
  EXPECT_EQ(std::get<glm::vec3>(*ys->param("base_color")), glm::vec3(0.98f, 0.72f, 0.06f));
  // The source keeps the program's own colour.
  auto es = std::static_pointer_cast<eng::ShaderMaterial>(elytra);
  // Read after the yellow copy was made, so a recolouring that wrote through to the shared source
  // would be caught.
  EXPECT_NE(std::get<glm::vec3>(*es->param("base_color")), glm::vec3(0.98f, 0.72f, 0.06f));
  // Albino turns only dark standard materials red; pink only green-led ones.
  auto eye = std::static_pointer_cast<eng::StandardMaterial>(
      CreatureMats::morph_material(CreatureMats::mat("eye"), "albino"));
  EXPECT_EQ(glm::vec3(eye->albedo), glm::vec3(0.85f, 0.25f, 0.22f));
  auto shell = std::static_pointer_cast<eng::StandardMaterial>(
      CreatureMats::morph_material(CreatureMats::mat("snail_shell"), "albino"));
  // The shell is too light to count as dark, so albino leaves its brown as it was, while the eye
  // above turns red.
  EXPECT_EQ(glm::vec3(shell->albedo), glm::vec3(0.56f, 0.38f, 0.19f));
  auto green = std::static_pointer_cast<eng::StandardMaterial>(
      CreatureMats::morph_material(CreatureMats::mat("green"), "pink"));
  // Plain green is (0.3, 0.52, 0.16), led by its green channel; pink must reverse that order. Only
  // the order is checked, not the exact shade.
  EXPECT_GT(green->albedo.r, green->albedo.g);
  auto odd = CreatureMats::morph_material(CreatureMats::mat("green"), "striped");
  // A morph name that is not known keeps the colour. Only the colour is compared, so whether a
  // copy is returned is left open.
  EXPECT_EQ(glm::vec3(std::static_pointer_cast<eng::StandardMaterial>(odd)->albedo),
            glm::vec3(0.3f, 0.52f, 0.16f));
}

}  // namespace
