// The fourteen species models, each put together below _model in model space: metres at scale 1,
// ground at y = 0, head toward -z, left side at x < 0. Paired parts are built left first.
#include <array>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <numbers>

#include "art/creature.h"

namespace glim {

namespace {

using S = CreatureShapes;
using glm::vec3;
constexpr float PI = std::numbers::pi_v<float>;
// Used as a factor on x offsets and on mirrored turns, so one formula gives both halves of a pair.
// The order also sets the order of the handles: the left hinge enters _wings before the right one.
constexpr float SIDES[2] = {-1.0f, 1.0f};

// A profile row of a long body: z along the body, radius, flatness.
struct ProfileRow {
  float z, r, f;
};

// Rows run from nose to tail, since their order is the order in which the tube is swept. Radius is
// the half-width and radius times flatness the half-height: the row at z = -0.015 is 0.0205 m wide
// to each side and 0.0205 * 0.66 = 0.0135 m high from the centre line.
constexpr std::array<ProfileRow, 14> LIZARD_PROFILE{{
    {-0.112f, 0.0015f, 0.6f},
    {-0.104f, 0.0075f, 0.6f},
    {-0.094f, 0.0115f, 0.62f},
    {-0.083f, 0.0145f, 0.66f},
    {-0.071f, 0.0115f, 0.75f},
    {-0.052f, 0.0165f, 0.7f},
    {-0.015f, 0.0205f, 0.66f},
    {0.01f, 0.018f, 0.7f},
    {0.03f, 0.0135f, 0.78f},
    {0.06f, 0.009f, 0.82f},
    {0.09f, 0.0062f, 0.85f},
    {0.12f, 0.0038f, 0.87f},
    {0.15f, 0.0018f, 0.89f},
    {0.17f, 0.0006f, 0.9f},
}};

// The z values here are raw: the builder passes them through _snake_z, and it also widens the rows
// behind z = -0.245. Neither the final length nor the final girth can be read straight from the
// table.
constexpr std::array<ProfileRow, 15> SNAKE_PROFILE{{
    {-0.305f, 0.0012f, 0.5f},
    {-0.298f, 0.0062f, 0.55f},
    {-0.288f, 0.0098f, 0.6f},
    {-0.276f, 0.0122f, 0.64f},
    {-0.264f, 0.0132f, 0.66f},
    {-0.252f, 0.0108f, 0.78f},
    {-0.235f, 0.0112f, 0.8f},
    {-0.18f, 0.0145f, 0.8f},
    {-0.1f, 0.0175f, 0.8f},
    {0.02f, 0.019f, 0.8f},
    {0.12f, 0.0178f, 0.8f},
    {0.2f, 0.0145f, 0.82f},
    {0.25f, 0.01f, 0.85f},
    {0.28f, 0.0052f, 0.88f},
    {0.3f, 0.0008f, 0.9f},
}};

// Makes the parts below the model; with `skip` (the merged mesh is cached already) it leaves out
// every part the bake would merge and throw away, so a second creature only builds what stays
// separate (wing cases, wings on hinges, the tongue).
struct Maker {
  // Borrowed, like the leg list: a Maker lives only for the length of one builder, and the nodes
  // belong to this parent.
  eng::Node3D* m;
  Bug3D::Handles& leg_list;
  bool skip;

  // Returns null for a part that is skipped, so a caller that wants to change the part must allow
  // for that, as turn() does. The material key alone decides what stays: "elytra" is matched by
  // exact name, and a separate part painted with another key would vanish whenever skip is set.
  eng::MeshInstance3D* ell(vec3 r, vec3 pos, std::string_view mat, bool hemi = false,
                           int segs = 32) const {
    if (skip && mat != "elytra") return nullptr;
    return S::ellipsoid(m, r, pos, mat, hemi, segs);
  }
  void rod(vec3 a, vec3 b, float r, std::string_view mat) const {
    if (!skip) S::rod(m, a, b, r, mat);
  }
  // Flat is either one float for the whole tube or a vector with one entry per point; the type
  // picks the matching S::tube overload. With a vector, points, radii and flatness must have equal
  // lengths, so callers smooth all three with the same k.
  template <class Flat>
  void tube(const std::vector<vec3>& pts, const std::vector<float>& radii, std::string_view mat,
            int sides, const Flat& flat) const {
    if (!skip) S::tube(m, pts, radii, mat, sides, flat);
  }
  // With skip set, no pivots are made and leg_list gets no entries from here, so an empty leg list
  // is a normal result of a build.
  void legs(float len, float r, std::string_view mat, float body_y,
            const std::vector<float>& zs) const {
    if (!skip) S::add_legs(m, leg_list, len, r, mat, body_y, zs);
  }
  void antennae(vec3 base, float length, std::string_view mat, float spread = 0.5f) const {
    if (!skip) S::antennae(m, base, length, mat, spread);
  }
};

// Lets a builder wrap ell() directly, as null simply means the part was skipped. Angles are
// radians, and the call sets the rotation rather than adding to an earlier one.
void turn(eng::MeshInstance3D* part, vec3 rotation) {
  if (part) part->set_rotation(rotation);
}

}  // namespace

// Sizes and positions are fractions of L, so changing L rescales the whole body. The rod and leg
// radii (0.0012, 0.0011) are plain metres and would have to be adjusted by hand.
void Bug3D::_build_ladybug() {
  const float L = 0.06f;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  // The one part here that is built even with skip set, because of its "elytra" key. As a dome it
  // stands on its base at 0.12 L and rises 0.36 L, so its top is at 0.48 L, or 0.0288 m.
  mk.ell(vec3(0.42f, 0.36f, 0.5f) * L, {0.0f, 0.12f * L, 0.05f * L}, "elytra", true, 40);
  // Shares the centre of the dome's base but is slightly narrower (0.40 against 0.42) and shorter
  // (0.48 against 0.50), which keeps its edge inside the rim of the dome.
  mk.ell(vec3(0.4f, 0.12f, 0.48f) * L, {0.0f, 0.12f * L, 0.05f * L}, "chitin_black", false, 32);
  // The negative turn about x tips the top toward the head and lowers the front edge.
  turn(
      mk.ell(vec3(0.3f, 0.18f, 0.17f) * L, {0.0f, 0.15f * L, -0.42f * L}, "chitin_black", true, 24),
      {-0.25f, 0.0f, 0.0f});
  // The turn carries the sign of the side as well as the offset does; without it both marks would
  // lean the same way instead of mirroring each other.
  for (float s : SIDES)
    turn(mk.ell(vec3(0.07f, 0.035f, 0.07f) * L, {0.2f * L * s, 0.21f * L, -0.44f * L}, "white_mark",
                false, 12),
         {0.0f, 0.0f, s * 0.6f});
  mk.ell(vec3(0.17f, 0.12f, 0.11f) * L, {0.0f, 0.13f * L, -0.6f * L}, "chitin_black", false, 16);
  for (float s : SIDES) {
    mk.ell(vec3(0.03f, 0.02f, 0.025f) * L, {0.09f * L * s, 0.2f * L, -0.62f * L}, "white_mark",
           false, 8);
    mk.ell(vec3(0.035f * L), {0.13f * L * s, 0.14f * L, -0.66f * L}, "eye", false, 8);
    mk.rod({0.08f * L * s, 0.15f * L, -0.7f * L}, {0.2f * L * s, 0.2f * L, -0.85f * L}, 0.0012f,
           "chitin_black");
  }
  mk.legs(0.42f * L, 0.0011f, "chitin_black", 0.08f * L, {-0.25f * L, -0.05f * L, 0.15f * L});
}

// Uses neither hinges nor the "elytra" key, so with _skip_merged set this builder adds no node at
// all.
void Bug3D::_build_ant() {
  const float L = 0.065f, y = 0.16f * L;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  mk.ell(vec3(0.13f, 0.12f, 0.14f) * L, {0.0f, y + 0.06f * L, -0.42f * L}, "chitin_ant_dark", false,
         32);
  mk.ell(vec3(0.075f, 0.07f, 0.16f) * L, {0.0f, y + 0.04f * L, -0.17f * L}, "chitin_ant", false,
         32);
  mk.ell(vec3(0.045f, 0.06f, 0.04f) * L, {0.0f, y + 0.02f * L, 0.0f}, "chitin_ant", false, 32);
  turn(mk.ell(vec3(0.15f, 0.13f, 0.21f) * L, {0.0f, y + 0.06f * L, 0.24f * L}, "chitin_ant_dark",
              false, 32),
       {0.25f, 0.0f, 0.0f});
  for (float s : SIDES)
    mk.ell(vec3(0.035f * L), {0.11f * L * s, y + 0.09f * L, -0.47f * L}, "eye", false, 8);
  // The three z values fall within the middle section, which is centred at -0.17 L and reaches
  // from -0.33 L to -0.01 L, so no leg starts from the head or the rear part.
  mk.legs(0.6f * L, 0.0011f, "chitin_ant", y, {-0.24f * L, -0.15f * L, -0.07f * L});
  for (float s : SIDES) {
    const vec3 a{0.06f * L * s, y + 0.1f * L, -0.52f * L};
    // Both rods of the feeler use this point, so they stay joined if it moves. The radii fit too:
    // a rod ends at 0.8 of its start, 0.0012 * 0.8 = 0.00096, and the next starts at 0.001.
    const vec3 elbow = a + vec3(0.08f * s, 0.18f, -0.04f) * L;
    mk.rod(a, elbow, 0.0012f, "chitin_ant");
    mk.rod(elbow, elbow + vec3(0.1f * s, -0.04f, -0.22f) * L, 0.001f, "chitin_ant");
    mk.rod({0.04f * L * s, y, -0.53f * L}, {0.015f * L * s, y - 0.02f * L, -0.62f * L}, 0.0016f,
           "chitin_ant_dark");
  }
}

void Bug3D::_build_bee() {
  const float L = 0.05f, y = 0.32f * L;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  mk.ell(vec3(0.17f, 0.16f, 0.16f) * L, {0.0f, y, -0.12f * L}, "bee_yellow", false, 32);
  mk.ell(vec3(0.12f, 0.12f, 0.1f) * L, {0.0f, y, -0.33f * L}, "bee_black", false, 32);
  // Four overlapping rings shrink toward the tail: radii 0.16, 0.133, 0.107 and 0.08 L at z =
  // 0.10, 0.21, 0.32 and 0.43 L. Each is 0.18 L long but only 0.11 L from the next, so no gap
  // opens. The divisor 3 is the ring count less one and must change with it.
  for (int k = 0; k < 4; ++k) {
    const float r = (0.16f + (0.08f - 0.16f) * float(k) / 3.0f) * L;
    mk.ell({r, 0.95f * r, 0.09f * L},
           {0.0f, y - 0.02f * L - 0.03f * L * float(k) / 3.0f, (0.1f + 0.11f * float(k)) * L},
           k % 2 == 0 ? "bee_yellow" : "bee_black", false, 32);
  }
  for (float s : SIDES)
    mk.ell(vec3(0.05f, 0.08f, 0.05f) * L, {0.09f * L * s, y + 0.02f * L, -0.35f * L}, "eye", false,
           8);
  // The legs start at 0.55 y = 0.176 L, just above the underside of the front body section at 0.16
  // L, so their roots are hidden inside it.
  mk.legs(0.42f * L, 0.001f, "bee_black", 0.55f * y, {-0.18f * L, -0.08f * L, 0.02f * L});
  for (float s : SIDES) {
    // Hinges and wings are made through S directly, not through mk, because they must exist even
    // when the merged parts are skipped.
    Node3D* h = S::hinge(m, _wings, s, {0.08f * L, y + 0.14f * L, -0.12f * L});
    S::clear_wing(h, s, 0.7f * L, 0.28f * L, vec3(0.0f), 0.55f);
    // Set 1 mm lower than the front wing, so that the two thin shapes don't share one plane where
    // they overlap.
    S::clear_wing(h, s, 0.48f * L, 0.2f * L, {0.0f, -0.001f, 0.1f * L}, 0.85f);
  }
  mk.antennae({0.04f * L, y + 0.06f * L, -0.42f * L}, 0.3f * L, "bee_black");
}

void Bug3D::_build_grasshopper() {
  const float L = 0.08f, y = 0.16f * L;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  mk.ell(vec3(0.1f, 0.12f, 0.42f) * L, {0.0f, y, 0.05f * L}, "green", false, 32);
  mk.ell(vec3(0.1f, 0.13f, 0.12f) * L, {0.0f, y, -0.38f * L}, "green", false, 32);
  // The young look lacks this part, so its merged mesh differs from that of the other looks: a
  // cached mesh can't serve both.
  if (_look != "young")
    turn(mk.ell(vec3(0.08f, 0.04f, 0.38f) * L, {0.0f, y + 0.1f * L, 0.12f * L}, "green_light",
                false, 32),
         {-0.08f, 0.0f, 0.0f});
  for (float s : SIDES)
    mk.ell(vec3(0.04f, 0.05f, 0.04f) * L, {0.08f * L * s, y + 0.05f * L, -0.42f * L}, "eye", false,
           8);
  // Only two pairs come from here. The long hind pair below is made of plain rods, which are not
  // listed in _legs.
  mk.legs(0.3f * L, 0.0011f, "green_light", y, {-0.24f * L, -0.1f * L});
  for (float s : SIDES) {
    const vec3 hip{0.08f * L * s, y, 0.02f * L};
    // The knee is the highest point of the leg, at 0.38 L = 0.0304 m, and lies behind the foot.
    // The foot height of 0.001 is in metres, so it stays 1 mm above the ground whatever L is.
    const vec3 knee{0.16f * L * s, y + 0.22f * L, 0.38f * L};
    mk.rod(hip, knee, 0.0035f, "green");
    mk.rod(knee, {0.18f * L * s, 0.001f, 0.3f * L}, 0.0012f, "green_light");
  }
  mk.antennae({0.03f * L, y + 0.1f * L, -0.48f * L}, 0.6f * L, "green", 0.25f);
}

void Bug3D::_build_snail() {
  const float L = 0.07f;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  mk.ell(vec3(0.13f, 0.08f, 0.5f) * L, {0.0f, 0.06f * L, 0.0f}, "snail_body", false, 32);
  mk.ell(vec3(0.1f, 0.1f, 0.12f) * L, {0.0f, 0.12f * L, -0.42f * L}, "snail_body", false, 32);
  // W is the half-width of the shell and R its radius seen from the side. The spiral below is
  // computed from both, so the discs follow the shell if either changes.
  const float W = 0.2f * L, R = 0.3f * L;
  mk.ell({W, R, R}, {0.0f, 0.34f * L, 0.1f * L}, "snail_shell", false, 32);
  for (float s : SIDES) {
    const vec3 a{0.04f * L * s, 0.18f * L, -0.48f * L};
    const vec3 tip = a + vec3(0.06f * s, 0.22f, -0.1f) * L;
    mk.rod(a, tip, 0.0014f, "snail_body");
    mk.ell(vec3(0.025f * L), tip, "eye", false, 8);
  }
  // The spiral: thin discs on each flank of the shell, smaller and farther out toward its centre.
  for (float s : SIDES)
    for (int k = 0; k < 4; ++k) {
      // Gives 0.86, 0.66, 0.46 and 0.26 of R. A fifth disc would still get 0.06 R, but a sixth
      // would have a negative radius.
      const float r = R * (0.86f - 0.2f * float(k));
      const float q = r / R;
      // Finds how far out the shell's surface lies where its cross-section has radius r, then adds
      // a small step per disc so each one stands clear of the surface. For k = 0: 0.2 L * sqrt(1 -
      // 0.7396) + 0.004 L = 0.106 L; for k = 3 it is 0.209 L. The max keeps a factor above 1 from
      // giving the root of a negative number.
      const float x = W * std::sqrt(std::max(0.0f, 1.0f - q * q)) + 0.004f * L * float(k + 1);
      mk.ell({0.012f * L, r, r},
             {x * s, 0.34f * L - 0.012f * L * float(k), 0.1f * L + 0.015f * L * float(k)},
             k % 2 == 0 ? "snail_band" : "snail_shell", false, 32);
    }
}

// The body is centred on y = 0 instead of standing on it, so its lower half reaches below the
// model's ground level. There are no legs, so _legs gets nothing.
void Bug3D::_build_butterfly() {
  const float L = 0.07f;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  mk.ell(vec3(0.07f, 0.07f, 0.3f) * L, {0.0f, 0.0f, 0.12f * L}, "fuzz", false, 32);
  mk.ell(vec3(0.09f, 0.08f, 0.14f) * L, {0.0f, 0.0f, -0.1f * L}, "fuzz", false, 32);
  mk.ell(vec3(0.07f, 0.065f, 0.06f) * L, {0.0f, 0.0f, -0.27f * L}, "fuzz", false, 32);
  for (float s : SIDES) {
    Node3D* h = S::hinge(m, _wings, s, {0.05f * L, 0.02f * L, -0.08f * L});
    S::wing(h, s, "wing_fore", glm::vec2(1.55f * L), {0.0f, 0.0f, -0.05f * L}, 0.05f);
    // The hind wing is 1 mm below the fore wing: both are flat quads, and where they overlap in a
    // single plane they would flicker.
    S::wing(h, s, "wing_hind", glm::vec2(1.2f * L), {0.0f, -0.001f, 0.12f * L}, 0.35f);
  }
  for (float s : SIDES) {
    const vec3 a{0.03f * L * s, 0.03f * L, -0.3f * L};
    const vec3 tip = a + vec3(0.2f * s, 0.15f, -0.6f) * L;
    mk.rod(a, tip, 0.0009f, "chitin_black");
    mk.ell(vec3(0.025f, 0.025f, 0.05f) * L, tip, "chitin_black", false, 32);
  }
}

void Bug3D::_build_lizard() {
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  std::vector<vec3> pts;
  std::vector<float> radii, flat;
  for (const ProfileRow& row : LIZARD_PROFILE) {
    // The centre line runs at 0.015 m and falls behind z = 0.03, but never so low that the body
    // would sink into the ground: half-height plus 0.5 mm is the floor. At z = 0.12 the slope wins
    // (0.0051 against 0.0038); at the tail tip, z = 0.17, the slope gives -0.0004 and the floor of
    // 0.00104 takes over.
    const float h =
        std::max(0.015f - 0.11f * std::max(0.0f, row.z - 0.03f), row.r * row.f + 0.0005f);
    pts.push_back({0.0f, h, row.z});
    radii.push_back(row.r);
    flat.push_back(row.f);
  }
  // All three lists get the same k and so keep equal lengths: 14 rows become 13 * 4 + 1 = 53
  // points.
  mk.tube(S::smooth(pts, 4), S::smooth(radii, 4), "reptile_lizard", 14, S::smooth(flat, 4));
  for (float s : SIDES) {
    const vec3 e{0.0105f * s, 0.0205f, -0.088f};
    mk.ell(vec3(0.0036f), e, "reptile_eye", false, 10);
    // Pushed outward so that it shows: its outer side is 0.0029 + 0.0012 = 0.0041 from the eye's
    // centre, 0.5 mm beyond the eye's radius of 0.0036.
    mk.ell({0.0012f, 0.0024f, 0.0012f}, e + vec3(0.0029f * s, 0.0f, -0.0004f), "eye", false, 6);
    turn(mk.ell({0.0042f, 0.0016f, 0.005f}, e + vec3(0.0f, 0.0026f, 0.0f), "reptile_lizard", false,
                32),
         {0.0f, 0.0f, 0.3f * s});
    mk.ell(vec3(0.0008f), {0.004f * s, 0.0175f, -0.108f}, "eye", false, 6);
  }
  // These legs are fixed rods that never enter _legs. The two pairs bend opposite ways: in front
  // the knee lies behind the hip and the foot ahead of it, at the back the reverse.
  for (int pair = 0; pair < 2; ++pair) {
    const bool front = pair == 0;
    const float z = front ? -0.05f : 0.024f;
    for (float s : SIDES) {
      const vec3 hip{0.014f * s, 0.015f, z};
      const vec3 knee{0.034f * s, 0.022f, z + (front ? 0.004f : -0.008f)};
      const vec3 foot{0.046f * s, 0.002f, z + (front ? -0.012f : 0.012f)};
      mk.rod(hip, knee, 0.0042f, "reptile_lizard");
      mk.rod(knee, foot, 0.0032f, "reptile_lizard");
      mk.ell({0.004f, 0.0018f, 0.004f}, foot, "reptile_lizard", false, 32);
      for (int k = 0; k < 5; ++k) {
        // The middle toe is the longest: the outward reach is 0.005, 0.007, 0.009, 0.007 and 0.005
        // for k = 0 to 4. The fan is centred on k = 2, so a different toe count needs a new middle
        // value here and in dz.
        const float out = 0.005f + 0.002f * float(2 - std::abs(k - 2));
        const float dz = 0.0032f * float(k - 2) + (front ? -0.003f : 0.003f);
        mk.rod(foot, foot + vec3(out * s, -0.001f, dz), 0.0009f, "reptile_lizard");
      }
    }
  }
}

void Bug3D::_build_dragonfly() {
  const float L = 0.12f;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  mk.ell(vec3(0.07f, 0.07f, 0.11f) * L, {0.0f, 0.0f, -0.16f * L}, "dragon_eye", false, 32);
  for (float s : SIDES)
    mk.ell(vec3(0.055f, 0.055f, 0.05f) * L, {0.045f * L * s, 0.02f * L, -0.29f * L}, "dragon_eye",
           false, 32);
  std::vector<vec3> pts;
  std::vector<float> radii;
  for (int i = 0; i <= 30; ++i) {
    const float t = float(i) / 30.0f;
    // Tapers quickly from 0.06 to about 0.022 over the first 45 percent, then slowly to 0.017. The
    // factor 2.2 brings the first part to 0.99 of its way at t = 0.45, so the two parts meet with
    // hardly a step.
    const float b = t < 0.45f ? 0.06f + (0.022f - 0.06f) * std::min(1.0f, 2.2f * t)
                              : 0.022f + (0.017f - 0.022f) * ((t - 0.45f) / 0.55f);
    // Pinches the body into ten segments: the sine is zero at each tenth of the length, where the
    // radius drops to 0.86. With 31 points that is every third one, so fewer points would blur or
    // lose the pinches.
    float r = L * b * (0.86f + 0.14f * std::abs(std::sin(10.0f * PI * t)));
    // Only the last point qualifies (29 / 30 is 0.967), so the tail end alone is halved.
    if (t >= 0.97f) r *= 0.5f;
    pts.push_back({0.0f, -0.02f * L * t, L * (-0.1f + 0.72f * t)});
    radii.push_back(r);
  }
  mk.tube(pts, radii, "dragon_blue", 10, 1.0f);
  for (int k = 0; k < 4; ++k) {
    const float z = (0.36f + 0.072f * float(k)) * L;
    // Inverts the z formula of the tube, z = L * (-0.1 + 0.72 t), so the band can take the centre
    // line's height at that place. For k = 0, t = 0.46 / 0.72 = 0.639. A change to the tube's
    // formula must be repeated here.
    const float t = (z / L + 0.1f) / 0.72f;
    mk.ell(vec3(0.019f, 0.019f, 0.008f) * L, {0.0f, -0.02f * L * t, z}, "dragon_band", false, 32);
  }
  for (float s : SIDES) {
    Node3D* h = S::hinge(m, _wings, s, {0.04f * L, 0.05f * L, -0.15f * L});
    S::clear_wing(h, s, 0.75f * L, 0.13f * L, vec3(0.0f), 0.08f);
    // The negative sweep swings this pair slightly forward, while the front pair swings backward.
    S::clear_wing(h, s, 0.7f * L, 0.16f * L, {0.0f, -0.001f, 0.09f * L}, -0.06f);
  }
}

void Bug3D::_build_firefly() {
  const float L = 0.05f;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  mk.ell(vec3(0.12f, 0.06f, 0.14f) * L, {0.0f, 0.02f * L, -0.28f * L}, "firefly_red", true, 32);
  mk.ell(vec3(0.13f, 0.08f, 0.36f) * L, {0.0f, 0.0f, 0.04f * L}, "chitin_black", false, 32);
  // The "glow" part goes through mk like the rest of the body, so it is left out when skip is set;
  // only the hinges and their wings are then built.
  mk.ell(vec3(0.1f, 0.07f, 0.12f) * L, {0.0f, -0.02f * L, 0.34f * L}, "glow", false, 32);
  mk.ell(vec3(0.07f, 0.06f, 0.06f) * L, {0.0f, 0.0f, -0.42f * L}, "chitin_black", false, 32);
  for (float s : SIDES)
    mk.ell(vec3(0.03f * L), {0.055f * L * s, 0.015f * L, -0.44f * L}, "eye", false, 8);
  for (float s : SIDES) {
    Node3D* h = S::hinge(m, _wings, s, {0.06f * L, 0.06f * L, -0.15f * L});
    S::clear_wing(h, s, 0.55f * L, 0.22f * L, vec3(0.0f), 0.6f);
  }
  mk.antennae({0.03f * L, 0.03f * L, -0.46f * L}, 0.35f * L, "chitin_black");
}

void Bug3D::_build_snake() {
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  std::vector<vec3> pts;
  std::vector<float> radii, flat;
  for (const ProfileRow& row : SNAKE_PROFILE) {
    // The test uses the raw z from the table, before _snake_z. Rows up to z = -0.252 keep their
    // radius, and from -0.235 on it grows by a fifth, from 0.0112 to 0.01344 there.
    const float r = row.z < -0.245f ? row.r : row.r * 1.2f;
    // Half-height plus 0.4 mm keeps the underside at one level along the whole body. It must use
    // the widened r: with the table's value the thick part would dip below the ground.
    pts.push_back({0.0f, r * row.f + 0.0004f, _snake_z(row.z)});
    radii.push_back(r);
    flat.push_back(row.f);
  }
  mk.tube(S::smooth(pts, 8), S::smooth(radii, 8), "reptile_snake", 14, S::smooth(flat, 8));
  for (float s : SIDES) {
    // The head details are placed in final model space, not through _snake_z, so they don't follow
    // when that mapping or the profile's front rows change.
    const vec3 e{0.0085f * s, 0.0112f, -0.414f};
    mk.ell(vec3(0.0031f), e, "reptile_eye", false, 10);
    mk.ell({0.0009f, 0.0026f, 0.0011f}, e + vec3(0.0027f * s, 0.0f, -0.0002f), "eye", false, 6);
    turn(mk.ell({0.0032f, 0.0012f, 0.0045f}, e + vec3(-0.0008f * s, 0.0024f, 0.0003f),
                "reptile_snake", false, 32),
         {0.0f, 0.0f, 0.35f * s});
    mk.ell({0.0007f, 0.0006f, 0.0007f}, {0.0024f * s, 0.0055f, -0.4305f}, "eye", false, 6);
    mk.rod({0.0042f * s, 0.0028f, -0.43f}, {0.0122f * s, 0.0058f, -0.4f}, 0.00045f, "mouth");
    turn(mk.ell({0.004f, 0.0062f, 0.0055f}, {0.0075f * s, 0.0118f, -0.385f}, "collar", false, 32),
         {0.0f, 0.0f, 0.5f * s});
  }
  // Made outside mk, so it exists even when the merged parts are skipped. The rods are given
  // relative to this node's origin at the mouth, which lets a single scale along z draw the whole
  // tongue in or out.
  auto* tongue = m->make_child<Node3D>("tongue");
  tongue->set_position({0.0f, 0.0028f, -0.432f});
  S::rod(tongue, vec3(0.0f), {0.0f, -0.0005f, -0.012f}, 0.0006f, "tongue");
  // The fork starts at -0.0115, half a millimetre before the shaft ends at -0.012, so the pieces
  // overlap without a gap.
  for (float s : SIDES)
    S::rod(tongue, {0.0f, -0.0005f, -0.0115f}, {0.0028f * s, -0.0002f, -0.018f}, 0.0004f, "tongue");
  // Starts drawn in: the fork tips at z = -0.018 shrink to -0.00018. The scale is small rather
  // than zero because a zero would leave the node's transform without an inverse.
  tongue->set_scale(vec3(1.0f, 1.0f, 0.01f));
  _anim.emplace_back(tongue);
  _tongue = tongue;
}

void Bug3D::_build_stag_beetle() {
  const float L = 0.09f, y = 0.13f * L;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  // Painted "stag" rather than "elytra", so unlike the ladybug's dome it is dropped when skip is
  // set.
  mk.ell(vec3(0.2f, 0.15f, 0.3f) * L, {0.0f, y, 0.12f * L}, "stag", true, 28);
  mk.ell(vec3(0.19f, 0.06f, 0.29f) * L, {0.0f, y, 0.12f * L}, "stag", false, 32);
  mk.ell(vec3(0.17f, 0.09f, 0.11f) * L, {0.0f, y, -0.22f * L}, "stag", false, 32);
  mk.ell(vec3(0.16f, 0.07f, 0.09f) * L, {0.0f, y, -0.38f * L}, "stag", false, 32);
  for (float s : SIDES)
    mk.ell(vec3(0.025f * L), {0.14f * L * s, y + 0.03f * L, -0.4f * L}, "eye", false, 8);
  mk.legs(0.38f * L, 0.0015f, "stag", y, {-0.24f * L, -0.04f * L, 0.14f * L});
  for (float s : SIDES) {
    const vec3 a{0.1f * L * s, y + 0.02f * L, -0.44f * L};
    // Both inner rods start from this point. The jaw first spreads outward, from 0.10 L to 0.18 L
    // on the right, and then turns back in to 0.11 L; the opposite signs on s give the hooked
    // shape.
    const vec3 b = a + vec3(0.08f * s, 0.05f, -0.18f) * L;
    mk.rod(a, b, 0.0032f, "stag_jaw");
    mk.rod(b, b + vec3(-0.07f * s, 0.02f, -0.14f) * L, 0.0024f, "stag_jaw");
    mk.rod(b, b + vec3(-0.05f * s, 0.04f, -0.02f) * L, 0.0016f, "stag_jaw");
  }
  mk.antennae({0.13f * L, y + 0.02f * L, -0.4f * L}, 0.18f * L, "chitin_black", 0.8f);
}

void Bug3D::_build_mantis() {
  const float L = 0.1f, y = 0.14f * L;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  std::vector<vec3> pts;
  std::vector<float> radii;
  for (int i = 0; i <= 12; ++i) {
    const float t = float(i) / 12.0f;
    pts.push_back({0.0f, y + 0.02f * L + 0.02f * L * std::sin(PI * t), L * (-0.02f + 0.52f * t)});
    // The thickness swells from 0.035 L and returns to it at the tail. The cosine is +1 at even
    // points and -1 at odd ones, so the factor alternates between 1 and 0.84 and makes the rings.
    // This depends on there being 12 steps; another count needs another frequency.
    radii.push_back(
        L * (0.035f + 0.05f * std::sin(std::min(1.0f, 1.4f * t) * PI / 2.0f) * (1.0f - t * t)) *
            (0.92f + 0.08f * std::cos(12.0f * PI * t)) +
        0.0004f);
  }
  mk.tube(S::smooth(pts, 3), S::smooth(radii, 3), "green", 10, 0.85f);
  // The lists are reused for the front section; left uncleared, the first tube's 13 points would
  // be swept again as part of the second.
  pts.clear();
  radii.clear();
  for (int i = 0; i <= 6; ++i) {
    const float t = float(i) / 6.0f;
    pts.push_back({0.0f, y + L * (0.01f + 0.14f * t), -L * (0.04f + 0.33f * t)});
    // The extra 0.012 L thickens one point near the head end: 0.037 L at i = 5, between 0.028 L
    // and 0.022 L beside it. Smoothing rounds this into a collar.
    radii.push_back(L * (0.04f + (0.022f - 0.04f) * t) + (i == 5 ? 0.012f * L : 0.0f));
  }
  mk.tube(S::smooth(pts, 3), S::smooth(radii, 3), "green", 8, 0.9f);
  if (_look != "young")
    turn(mk.ell(vec3(0.075f, 0.03f, 0.28f) * L, {0.0f, y + 0.065f * L, 0.2f * L}, "green_light",
                false, 32),
         {-0.05f, 0.0f, 0.0f});
  // The head parts and the antennae are placed from this point, so the head can be moved as one.
  // It must stay near the end of the front tube, at y + 0.15 L and z = -0.37 L.
  const vec3 h{0.0f, y + 0.17f * L, -0.4f * L};
  mk.ell(vec3(0.07f, 0.045f, 0.035f) * L, h, "green_light", false, 32);
  mk.ell(vec3(0.03f, 0.04f, 0.025f) * L, h + vec3(0.0f, -0.04f, -0.006f) * L, "green_light", false,
         32);
  for (float s : SIDES) {
    mk.ell(vec3(0.032f, 0.04f, 0.032f) * L, h + vec3(0.07f * s, 0.012f, 0.0f) * L, "mantis_eye",
           false, 10);
    mk.ell(vec3(0.006f, 0.008f, 0.004f) * L, h + vec3(0.08f * s, 0.012f, -0.03f) * L, "eye", false,
           6);
  }
  mk.legs(0.38f * L, 0.0011f, "green_light", y, {-0.02f * L, 0.12f * L});
  for (float s : SIDES) {
    const vec3 shoulder{0.02f * L * s, y + 0.1f * L, -0.3f * L};
    const vec3 elbow = shoulder + vec3(0.04f * s, -0.02f, -0.14f) * L;
    mk.rod(shoulder, elbow, 0.0026f, "green");
    mk.rod(elbow, elbow + vec3(-0.02f * s, 0.08f, 0.04f) * L, 0.0018f, "green_light");
    // Spikes stand at 30, 55 and 80 percent of the way from shoulder to elbow, so they follow the
    // limb if either end is moved.
    for (float f : {0.3f, 0.55f, 0.8f}) {
      const vec3 p = shoulder + (elbow - shoulder) * f;
      mk.rod(p, p + vec3(0.0f, 0.018f * L, 0.0f), 0.0005f, "green_light");
    }
  }
  mk.antennae(h + vec3(0.02f, 0.03f, -0.02f) * L, 0.35f * L, "green", 0.4f);
}

void Bug3D::_build_woodlouse() {
  const float L = 0.05f, y = 0.06f * L;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  mk.ell(vec3(0.24f, 0.05f, 0.42f) * L, {0.0f, y, 0.0f}, "woodlouse_dark", false, 32);
  // Plates are widest near t = 0.4 and narrow toward both ends: w is 0.838 for the first, 0.996
  // for the third and 0.636 for the last. They are 0.17 L long and about 0.103 L apart, so they
  // overlap, and each stands 0.4 mm higher than the one before to keep their bases out of one
  // plane.
  for (int i = 0; i < 7; ++i) {
    const float t = float(i) / 6.0f;
    const float a = 1.5f * std::abs(t - 0.4f);
    const float w = 1.0f - 0.45f * a * a;
    turn(mk.ell(vec3(0.27f * w, 0.13f * w, 0.085f) * L,
                {0.0f, y + 0.0004f * float(i), (-0.3f + 0.62f * t) * L}, "woodlouse", true, 20),
         {-0.18f, 0.0f, 0.0f});
  }
  mk.ell(vec3(0.13f, 0.07f, 0.07f) * L, {0.0f, y, -0.4f * L}, "woodlouse_dark", false, 32);
  for (float s : SIDES)
    mk.ell(vec3(0.02f * L), {0.1f * L * s, y + 0.025f * L, -0.44f * L}, "eye", false, 6);
  // The seven pairs are fixed rods rather than leg pivots, so _legs stays untouched. They run from
  // z = -0.28 L to 0.26 L.
  for (int k = 0; k < 7; ++k) {
    const float z = (-0.28f + 0.09f * float(k)) * L;
    for (float s : SIDES) {
      const vec3 knee{0.27f * L * s, y + 0.03f * L, z};
      mk.rod({0.16f * L * s, y, z}, knee, 0.0007f, "woodlouse_dark");
      mk.rod(knee, {0.32f * L * s, 0.0004f, z + 0.02f * L}, 0.0005f, "woodlouse_dark");
    }
  }
  for (float s : SIDES) {
    const vec3 a{0.07f * L * s, y + 0.04f * L, -0.45f * L};
    const vec3 b = a + vec3(0.12f * s, 0.06f, -0.12f) * L;
    mk.rod(a, b, 0.0007f, "woodlouse_dark");
    mk.rod(b, b + vec3(0.1f * s, -0.04f, -0.14f) * L, 0.0005f, "woodlouse_dark");
    mk.rod({0.06f * L * s, y, 0.34f * L}, {0.1f * L * s, y - 0.02f * L, 0.46f * L}, 0.0008f,
           "woodlouse_dark");
  }
}

void Bug3D::_build_diving_beetle() {
  const float L = 0.07f, y = 0.1f * L;
  Node3D* m = _model;
  Maker mk{m, _legs, _skip_merged};
  // Wider and longer than the dome that follows (0.305 against 0.27, 0.48 against 0.45), so its
  // edge shows around it as a border. The next two parts repeat this with 0.25 and 0.23.
  mk.ell(vec3(0.305f, 0.06f, 0.48f) * L, {0.0f, y + 0.01f * L, 0.06f * L}, "dytiscus_rim", false,
         32);
  mk.ell(vec3(0.27f, 0.13f, 0.45f) * L, {0.0f, y, 0.06f * L}, "dytiscus", true, 32);
  mk.ell(vec3(0.25f, 0.04f, 0.13f) * L, {0.0f, y, -0.38f * L}, "dytiscus_rim", false, 32);
  turn(mk.ell(vec3(0.23f, 0.09f, 0.12f) * L, {0.0f, y, -0.38f * L}, "dytiscus", true, 32),
       {-0.12f, 0.0f, 0.0f});
  mk.ell(vec3(0.15f, 0.07f, 0.09f) * L, {0.0f, y, -0.52f * L}, "dytiscus", false, 32);
  for (float s : SIDES)
    mk.ell(vec3(0.03f * L), {0.12f * L * s, y + 0.03f * L, -0.56f * L}, "eye", false, 8);
  mk.legs(0.28f * L, 0.0011f, "dytiscus", y, {-0.3f * L, -0.12f * L, -0.02f * L});
  for (float s : SIDES) {
    // Each joint is an offset from the one before, so moving the hip carries the whole leg along.
    // The drops add up to 0.09 L from a height of 0.1 L, which leaves the foot 0.01 L = 0.7 mm
    // above the ground; a lower y would push it under.
    const vec3 hip{0.14f * L * s, y - 0.03f * L, 0.1f * L};
    const vec3 knee = hip + vec3(0.2f * s, -0.04f, 0.08f) * L;
    const vec3 foot = knee + vec3(0.08f * s, -0.02f, 0.3f) * L;
    mk.rod(hip, knee, 0.0016f, "dytiscus");
    mk.rod(knee, foot, 0.0013f, "dytiscus");
    const vec3 d = foot - knee;
    turn(mk.ell(vec3(0.035f, 0.006f, 0.15f) * L,
                (knee + foot) * 0.5f + vec3(0.025f * L * s, 0.0f, 0.0f), "dytiscus", false, 32),
         {0.0f, -std::atan2(d.x, d.z), 0.0f});
  }
  for (float s : SIDES)
    mk.rod({0.07f * L * s, y + 0.03f * L, -0.6f * L}, {0.2f * L * s, y + 0.05f * L, -0.78f * L},
           0.0007f, "dytiscus");
}

}  // namespace glim
