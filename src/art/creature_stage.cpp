// The looks of the young stages: egg clutches, larvae, pupae and the dragonfly nymph, built below
// _model in model space like the adult models (metres at scale 1, ground at y = 0, head toward
// -z, left side first). Every part here is merged by the bake, so a creature whose merged mesh
// is already cached builds nothing.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "art/creature.h"
#include "art/creature_mats.h"
#include "engine/core/hash.h"
#include "engine/core/rng.h"

namespace glim {

namespace {

using S = CreatureShapes;
using glm::vec3;
constexpr float PI = std::numbers::pi_v<float>;
constexpr float TAU = 2.0f * PI;
// Factors for x offsets and yaw angles, so one loop body builds a mirrored pair.
constexpr float SIDES[2] = {-1.0f, 1.0f};

// Angles are in radians, applied to the part after it has been placed.
void turn(eng::MeshInstance3D* part, vec3 rotation) {
  part->set_rotation(rotation);
}

// Takes exactly one draw from rng per call, so each use moves the sequence on for whatever is
// placed next.
float uniform(eng::Rng& rng, float a, float b) {
  return a + (b - a) * float(rng.randf());
}

// A tube of n points p(t), radius r(t) for t = i / (n - 1).
template <class P, class R>
void tube_of(eng::Node3D* m, int n, P p, R r, const std::string& mat, int sides, float flat) {
  // n must be at least 2, since one point would divide zero by zero. Both ends are included: n =
  // 25 samples t = 0, 1/24, 2/24 and so on up to 1.
  std::vector<vec3> pts;
  std::vector<float> radii;
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / float(n - 1);
    pts.push_back(p(t));
    radii.push_back(r(t));
  }
  S::tube(m, pts, radii, mat, sides, flat);
}

// The leaf a clutch (or the ladybug pupa) lies on.
void leaf_pad(eng::Node3D* m, float yaw) {
  // Centred 0.8 mm below ground with a half height of 3.2 mm, so the leaf's crown stands at 2.4
  // mm.
  turn(S::ellipsoid(m, {0.016f, 0.0032f, 0.024f}, {0.0f, -0.0008f, 0.0f}, "leaf_pad", false, 16),
       {0.0f, yaw, 0.0f});
}

}  // namespace

// Chooses the builder by name. Looks that are neither eggs nor have a larva skin go to
// _build_species before _skip_merged is read, so the early exit below covers only the stages built
// here.
void Bug3D::_build_stage(const std::string& look) {
  const bool own = look.starts_with("egg_") || CreatureMats::has_larva_skin(look);
  if (!own) {
    _build_species();
    return;
  }
  if (_skip_merged) return;
  // Cuts the four characters of "egg_"; the rest is the key for the egg table and the seed of the
  // layout.
  if (look.starts_with("egg_")) return _build_eggs(look.substr(4));
  if (look == "caterpillar") return _build_caterpillar();
  // The two numbers are length and base radius in metres: 34 mm long, built on a radius of 4.5 mm.
  // The larvae of this body plan differ only in these and in the skin name.
  if (look == "ladybug_larva") return _build_beetle_larva(look, 0.034f, 0.0045f);
  if (look == "firefly_larva") return _build_beetle_larva(look, 0.036f, 0.0042f);
  if (look == "diving_larva") return _build_beetle_larva(look, 0.048f, 0.0042f);
  if (look == "grub") return _build_grub(look, 0.042f, 0.0068f, true);
  if (look == "grub_small") return _build_grub(look, 0.022f, 0.0036f, false);
  if (look == "chrysalis") return _build_chrysalis();
  if (look == "ladybug_pupa") return _build_ladybug_pupa();
  if (look == "cocoon") return _build_cocoon();
  if (look == "pupa_white") return _build_pupa_white();
  if (look == "dragon_nymph") return _build_dragon_nymph();
  // Reached by a look that has a larva skin but matches none of the names above.
  _build_species();
}

// Three layouts: a single pod, a ribbed ootheca on a twig, or a scatter of e.n separate eggs. The
// first two return early, so jelly, spread and egg count matter only to the scatter.
void Bug3D::_build_eggs(const std::string& kind) {
  Node3D* m = _model;
  const EggLook& e = CreatureMats::egg_look(kind);
  const vec3 s = e.s;
  const std::string mat = "egg_" + kind;
  // Seeded by the kind's name, so a kind gets the same layout on every build. An added, removed or
  // reordered draw shifts everything placed after it, which is why the draws stand in separate
  // statements: as arguments of one function call their order would be unspecified.
  eng::Rng rng(eng::fnv1a64(kind));
  float base = 0.0f;
  if (e.pad) {
    leaf_pad(m, 0.5f);
    // Slightly under the leaf's 2.4 mm crown, so eggs near the middle sink in a little instead of
    // hovering.
    base = 0.0022f;
  }
  if (e.kind == "pod") {
    // The centre is at 0.4 of the half height, which leaves the lower part of the pod below
    // ground.
    turn(S::ellipsoid(m, s, {0.0f, 0.4f * s.y, 0.0f}, mat, false, 14), {-0.35f, 0.0f, 0.0f});
    for (int i = 0; i < 4; ++i) {
      const float x = uniform(rng, -0.008f, 0.008f);
      const float z = uniform(rng, -0.01f, 0.012f);
      S::ellipsoid(m, {0.0035f, 0.0012f, 0.0035f}, {x, 0.0005f, z}, "twig", false, 8);
    }
    return;
  }
  if (e.kind == "ootheca") {
    S::rod(m, {-0.022f, 0.003f, 0.0f}, {0.022f, 0.003f, 0.0f}, 0.0016f, "twig");
    S::ellipsoid(m, s, {0.0f, s.y, 0.0f}, mat, false, 18);
    // Seven ribs across the case, from z = -0.78 to 0.78 of its half length. Each takes the case's
    // width at its own z from the ellipse equation: the outermost get sqrt(1 - 0.78²) = 0.63 of
    // s.x, the middle one all of it. The max keeps the root real if the spacing is ever widened
    // past the ends.
    for (int k = 0; k < 7; ++k) {
      const float z = float(k - 3) * 0.26f * s.z;
      const float w = s.x * std::sqrt(std::max(0.0f, 1.0f - (z / s.z) * (z / s.z)));
      S::ellipsoid(m, {0.75f * w, 0.35f * s.y, 0.0018f}, {0.0f, 1.75f * s.y, z}, mat, false, 10);
    }
    return;
  }
  if (e.jelly)
    S::ellipsoid(m, {0.011f, 0.0045f, 0.011f}, {0.0f, 0.003f, 0.0f}, "egg_jelly", false, 18);
  std::vector<glm::vec2> spots;
  // Less than two half widths, so neighbours may press into each other slightly: eggs with a 1 mm
  // half width may sit 1.7 mm apart.
  const float apart = 1.7f * std::max(s.x, s.z);
  for (int i = 0; i < e.n; ++i) {
    glm::vec2 p(0.0f);
    // At most 12 tries per egg. If none is clear the last point is kept, so a crowded clutch
    // overlaps but still gets its full count and the loop always ends.
    for (int attempt = 0; attempt < 12; ++attempt) {
      const float a = TAU * float(rng.randf());
      // The square root spreads the eggs evenly over the disc: draws below 0.25 land within half
      // the radius, which holds a quarter of the area. Without it they would bunch in the middle.
      const float d = std::sqrt(float(rng.randf())) * e.spread;
      p = {std::cos(a) * d, std::sin(a) * d};
      const bool clear = std::all_of(spots.begin(), spots.end(),
                                     [&](glm::vec2 q) { return glm::length(p - q) >= apart; });
      if (clear) break;
    }
    spots.push_back(p);
    float h = e.up ? base + s.y : base + 0.9f * s.y;
    // The last 40 percent of a lying clutch form a second layer. With 12 eggs, 0 to 7 lie at the
    // bottom and 8 to 11 are raised by 0.9 of a half height. The spacing test above ignores
    // layers.
    if (!e.up && float(i) >= 0.6f * float(e.n)) h += 0.9f * s.y;
    auto* egg = S::ellipsoid(m, s, {p.x, h, p.y}, mat, false, 12);
    const float yaw = TAU * float(rng.randf());
    // Upright eggs stay plumb and take no draw here; lying ones tip up to 0.3 radians either way.
    const float tip = e.up ? 0.0f : uniform(rng, -0.3f, 0.3f);
    turn(egg, {tip, yaw, 0.0f});
  }
}

void Bug3D::_build_caterpillar() {
  Node3D* m = _model;
  const float L = 0.055f;
  const std::string body = "larva_caterpillar";
  tube_of(
      m, 25, [&](float t) { return vec3(0.0f, 0.0055f, -L / 2.0f + t * L); },
      [](float t) {
        // Radius 2.6 mm at the neck, the full 4.8 mm by t = 0.2, then nearly level until the sixth
        // power narrows the tail to 1.9 mm. The min holds the sine at its peak; without it the
        // body would pinch in again.
        return 0.0048f * (0.55f + 0.45f * std::sin(std::min(1.0f, 5.0f * t) * PI / 2.0f)) *
               (1.0f - 0.6f * std::pow(t, 6.0f));
      },
      body, 12, 0.95f);
  S::ellipsoid(m, {0.0034f, 0.0034f, 0.003f}, {0.0f, 0.0048f, -0.52f * L}, "chitin_black", false,
               12);
  for (float sx : SIDES) {
    S::rod(m, {0.0016f * sx, 0.008f, -0.42f * L}, {0.004f * sx, 0.015f, -0.6f * L}, 0.0005f,
           "chitin_black");
    S::rod(m, {0.0016f * sx, 0.008f, 0.4f * L}, {0.003f * sx, 0.013f, 0.55f * L}, 0.0005f,
           "chitin_black");
  }
  for (float sx : SIDES)
    for (int k = 0; k <= 7; ++k) {
      // Leaves a legless gap: three thin black pairs from -0.38 L to -0.18 L, then three thick
      // skin-coloured pairs from 0.12 L to 0.32 L.
      if (k == 3 || k == 4) continue;
      const float z = -0.38f * L + 0.1f * float(k) * L;
      const bool true_leg = k <= 2;
      S::rod(m, {0.0028f * sx, 0.003f, z}, {0.0035f * sx, 0.0003f, z}, true_leg ? 0.0006f : 0.0011f,
             true_leg ? "chitin_black" : body);
    }
}

// The tube runs from -0.45 L to 0.55 L, so the head at -0.5 L covers its open front. Sideways
// sizes scale with r0, while heights are fixed in metres.
void Bug3D::_build_beetle_larva(const std::string& look, float L, float r0) {
  Node3D* m = _model;
  tube_of(
      m, 21, [&](float t) { return vec3(0.0f, 0.004f, -0.45f * L + t * L); },
      [&](float t) {
        // Falls from 1 at the head to 0.25 at the tail. Together with the swelling below, the
        // radius goes from 0.6 r0 to about 0.85 r0 near t = 0.31 and ends at 0.25 r0, so the body
        // never quite reaches r0.
        const float taper = 1.0f + (0.25f - 1.0f) * std::pow(t, 1.4f);
        return r0 * (0.6f + 0.4f * std::sin(std::min(1.0f, 3.2f * t) * PI / 2.0f)) * taper;
      },
      "larva_" + look, 10, 0.6f);
  S::ellipsoid(m, vec3(0.7f, 0.5f, 0.6f) * r0, {0.0f, 0.0038f, -0.5f * L}, "chitin_black", false,
               10);
  for (float sx : SIDES) {
    S::rod(m, {0.4f * r0 * sx, 0.0045f, -0.52f * L}, {0.7f * r0 * sx, 0.006f, -0.62f * L}, 0.0004f,
           "chitin_black");
    for (int k = 0; k < 3; ++k) {
      const float z = -L * (0.36f - 0.09f * float(k));
      const vec3 hip{0.6f * r0 * sx, 0.003f, z};
      // The knee stands higher than both hip and foot, which gives the splayed, arched leg.
      const vec3 knee{1.6f * r0 * sx, 0.0055f, z - 0.001f};
      const vec3 foot{2.0f * r0 * sx, 0.0003f, z + 0.001f};
      S::rod(m, hip, knee, 0.0006f, "chitin_black");
      S::rod(m, knee, foot, 0.0005f, "chitin_black");
    }
  }
}

void Bug3D::_build_grub(const std::string& look, float L, float r0, bool head) {
  Node3D* m = _model;
  // L is not the length along the body: the arc spans 1.25 PI radians, so its centre line measures
  // 1.5 L. For L = 42 mm, R is 16 mm and the curve 63 mm.
  const float R = 1.2f * L / PI;
  tube_of(
      m, 25,
      [&](float t) {
        // Sweeps from 27 to 252 degrees in the ground plane, a C lying on its side.
        const float a = 0.15f * PI + 1.25f * PI * t;
        return vec3(R * std::cos(a), 0.95f * r0, R * std::sin(a));
      },
      [&](float t) {
        // Thins the neck. With 25 points only the first two (t = 0 and 1/24) fall under 0.08.
        return r0 * (0.75f + 0.25f * std::sin(PI * t)) * (t <= 0.08f ? 0.85f : 1.0f);
      },
      "larva_" + look, 12, 0.92f);
  if (!head) return;
  // Repeats the tube's starting angle of 0.15 PI and moves on past that end. Change the angle
  // above and this must follow, or the head comes off the body.
  const vec3 hp{R * std::cos(0.15f * PI) + 0.002f, 0.95f * r0,
                R * std::sin(0.15f * PI) - 0.6f * r0};
  S::ellipsoid(m, vec3(0.75f, 0.7f, 0.6f) * r0, hp, "stag_jaw", false, 12);
  for (float sx : SIDES)
    S::rod(m, hp + vec3(0.3f * sx, -0.2f, -0.4f) * r0, hp + vec3(0.15f * sx, -0.3f, -0.9f) * r0,
           0.0007f, "stag");
  for (int k = 0; k < 3; ++k) {
    // The legs start on the inner side of the curve and point to its centre, dropping from 0.4 r0
    // to 0.05 r0.
    const float a = PI * (0.3f + 0.08f * float(k));
    const vec3 p{(R - 0.6f * r0) * std::cos(a), 0.4f * r0, (R - 0.6f * r0) * std::sin(a)};
    S::rod(m, p, p + vec3(-0.8f * r0 * std::cos(a), -0.35f * r0, -0.8f * r0 * std::sin(a)), 0.0007f,
           "stag_jaw");
  }
}

void Bug3D::_build_chrysalis() {
  Node3D* m = _model;
  const float top = 0.06f;
  S::rod(m, {-0.02f, 0.0f, 0.006f}, {-0.012f, top, 0.0f}, 0.0018f, "twig");
  S::rod(m, {-0.012f, top, 0.0f}, {0.022f, top + 0.004f, 0.0f}, 0.0015f, "twig");
  S::rod(m, {0.004f, top, 0.0f}, {0.004f, top - 0.004f, 0.0f}, 0.0006f, "chitin_black");
  tube_of(
      m, 17, [&](float t) { return vec3(0.004f, top - 0.004f - 0.026f * t, 0.0f); },
      [](float t) {
        // The sine is back at zero by t = 0.87 and the clamp holds it there, leaving a 0.6 mm tip.
        // Unclamped it would turn negative and the radius would reach about -1.5 mm at t = 1.
        return 0.0072f * std::sin(std::clamp(1.15f * t, 0.0f, 1.0f) * PI) * (1.0f - 0.35f * t) +
               0.0006f;
      },
      "larva_chrysalis", 14, 1.0f);
  for (int k = 0; k < 7; ++k) {
    const float a = TAU * float(k) / 7.0f;
    S::ellipsoid(m, vec3(0.0007f),
                 {0.004f + 0.0068f * std::cos(a), top - 0.0105f, 0.0068f * std::sin(a)}, "collar",
                 false, 6);
  }
  for (int k = 0; k < 3; ++k) {
    const float a = TAU * float(k) / 3.0f + 0.4f;
    S::ellipsoid(m, vec3(0.0006f),
                 {0.004f + 0.004f * std::cos(a), top - 0.026f, 0.004f * std::sin(a)}, "collar",
                 false, 6);
  }
}

void Bug3D::_build_ladybug_pupa() {
  Node3D* m = _model;
  leaf_pad(m, -0.4f);
  S::ellipsoid(m, {0.0062f, 0.0048f, 0.0085f}, {0.0f, 0.0035f, 0.0f}, "larva_ladybug_pupa", true,
               18);
  S::ellipsoid(m, {0.0038f, 0.0028f, 0.0036f}, {0.0f, 0.0028f, 0.0085f}, "chitin_black", true, 10);
  // Set by hand to fit the shell above: its crown is at 3.5 + 4.8 = 8.3 mm, and the middle spot
  // spans 7.5 to 8.7 mm, so it is partly sunk. Resize the shell and these must move too.
  const vec3 spots[] = {{-0.0028f, 0.0068f, -0.003f},
                        {0.0028f, 0.0068f, -0.003f},
                        {-0.0035f, 0.0058f, 0.003f},
                        {0.0035f, 0.0058f, 0.003f},
                        {0.0f, 0.0081f, 0.0f}};
  for (const vec3& p : spots)
    S::ellipsoid(m, {0.0012f, 0.0006f, 0.0012f}, p, "chitin_black", false, 8);
}

void Bug3D::_build_cocoon() {
  Node3D* m = _model;
  S::ellipsoid(m, {0.0045f, 0.0042f, 0.0085f}, {0.0f, 0.0042f, 0.0f}, "larva_cocoon", false, 14);
  // Reaches z = 9.5 mm, 1 mm past the cocoon's tail end, so the dark cap shows.
  S::ellipsoid(m, {0.0018f, 0.0016f, 0.0012f}, {0.0f, 0.0042f, 0.0083f}, "chitin_ant_dark", false,
               8);
}

void Bug3D::_build_pupa_white() {
  Node3D* m = _model;
  const std::string skin = "larva_pupa_white";
  tube_of(
      m, 13,
      [](float t) {
        // The back arches: height 5.5 mm at the front, 6.5 mm halfway, 4.5 mm at the tail.
        return vec3(0.0f, 0.0055f + 0.0015f * std::sin(PI * t) - 0.001f * t, -0.009f + 0.022f * t);
      },
      [](float t) {
        // The 0.08 offset starts the sine above zero, so the front is already 2.1 mm thick where
        // the head joins. The clamp keeps the last part a 0.8 mm tip.
        return 0.0052f * std::sin(std::clamp(1.1f * t + 0.08f, 0.0f, 1.0f) * PI) *
                   (1.0f - 0.35f * t) +
               0.0008f;
      },
      skin, 12, 0.85f);
  S::ellipsoid(m, {0.0038f, 0.0035f, 0.0034f}, {0.0f, 0.0055f, -0.0105f}, skin, false, 12);
  for (float sx : SIDES) {
    S::ellipsoid(m, {0.0011f, 0.0013f, 0.0011f}, {0.0028f * sx, 0.0064f, -0.0122f}, "eye", false,
                 6);
    turn(S::ellipsoid(m, {0.0018f, 0.0012f, 0.0055f}, {0.0038f * sx, 0.0058f, -0.001f}, skin, false,
                      10),
         {0.0f, 0.2f * sx, 0.0f});
    for (int k = 0; k < 3; ++k) {
      // Legs folded along the belly: they run 3.5 mm back and end 1.8 mm up, without reaching the
      // ground.
      const float z = -0.0075f + 0.0028f * float(k);
      S::rod(m, {0.0012f * sx, 0.0022f, z}, {0.0035f * sx, 0.0018f, z + 0.0035f}, 0.0006f, skin);
    }
  }
}

void Bug3D::_build_dragon_nymph() {
  Node3D* m = _model;
  const std::string skin = "larva_dragon_nymph";
  tube_of(
      m, 17, [](float t) { return vec3(0.0f, 0.006f, -0.012f + 0.034f * t); },
      [](float t) {
        // Radius 4.5 mm at the front, about 7.9 mm near t = 0.38 and 1.8 mm at the tail. From t =
        // 0.77 the clamp holds the sine at zero and the second factor alone narrows the body.
        return (0.0045f + 0.0035f * std::sin(std::clamp(1.3f * t, 0.0f, 1.0f) * PI)) *
               (1.0f - 0.6f * std::pow(t, 4.0f));
      },
      skin, 12, 0.62f);
  S::ellipsoid(m, {0.0055f, 0.0035f, 0.0045f}, {0.0f, 0.0062f, -0.016f}, skin, false, 12);
  for (float sx : SIDES) {
    S::ellipsoid(m, {0.0028f, 0.0026f, 0.0028f}, {0.0047f * sx, 0.0072f, -0.0175f}, "dragon_eye",
                 false, 8);
    turn(S::ellipsoid(m, {0.0022f, 0.0008f, 0.0065f}, {0.003f * sx, 0.0098f, 0.0f}, skin, false, 8),
         {0.0f, 0.25f * sx, 0.0f});
    for (int k = 0; k < 3; ++k) {
      const float z = -0.009f + 0.0045f * float(k);
      const vec3 hip{0.003f * sx, 0.005f, z};
      // The factor k - 1 is -1, 0 or 1, so the legs fan out: front feet reach 8 mm forward of
      // their hips, middle ones straight out, hind ones 8 mm back.
      const vec3 knee{0.012f * sx, 0.0085f, z + 0.004f * float(k - 1)};
      const vec3 foot{0.016f * sx, 0.0003f, z + 0.008f * float(k - 1)};
      S::rod(m, hip, knee, 0.0007f, skin);
      S::rod(m, knee, foot, 0.0005f, skin);
    }
  }
}

}  // namespace glim
