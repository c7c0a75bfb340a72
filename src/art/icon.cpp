/*
 * Builds small vector drawings out of strokes, discs and polygons, and draws them either directly
 * or as one cell of a shared texture. The helpers compose the shapes once into a static map, and
 * mark_smooth then chooses how each line joins its segments. An element draws through _draw, which
 * takes the atlas cell when it may and otherwise hands over to paint. While the atlas is not
 * ready, the element holds a one-shot connection whose signal queues one more redraw. The setters
 * queue a redraw only when a value really changes.
 */
#include "art/icon.h"

#include <cmath>
#include <map>

#include "art/art_atlases.h"
#include "engine/core/log.h"

namespace glim {

// build_shapes uses these same spellings as its keys, so a name has to be changed in both places.
// Reordering the list moves the atlas cells.
const std::array<std::string_view, Icon::COUNT> Icon::NAMES = {
    "back",    "next",  "plus",   "check", "close",      "coin",      "leaf",
    "sparkle", "edit",  "tree",   "drop",  "thermo",     "dish",      "spray",
    "heat",    "mail",  "aphid",  "fly",   "springtail", "cricket",   "home",
    "rotate",  "trash", "jar",    "globe", "net",        "terrarium", "layers",
    "menu",    "play",  "gear",   "info",  "sound",      "replay",    "fruit",
    "nectar",  "worms", "sponge", "sun",   "book",       "list",      "camera",
    "cloud",   "rain",  "wind",   "egg",   "track",      "star",      "bait"};

namespace {

constexpr float PI = 3.14159265358979f;
using V = glm::vec2;
using Pts = std::vector<V>;

// --- building blocks, grid units ---------------------------------------------------------

IconPart line(Pts pts) {
  IconPart p;
  p.kind = IconPart::Kind::Line;
  p.points = std::move(pts);
  return p;
}
// A closed outline: the first point repeats at the end.
IconPart loop(Pts pts) {
  // The copy must be exact, because mark_smooth and paint recognise a closed line by comparing its
  // front and back with ==. The check keeps front() away from an empty list.
  if (!pts.empty()) pts.push_back(pts.front());
  return line(std::move(pts));
}
IconPart dot(V c, float r) {
  IconPart p;
  p.kind = IconPart::Kind::Dot;
  p.center = c;
  p.radius = r;
  return p;
}
IconPart fill(Pts pts) {
  IconPart p;
  p.kind = IconPart::Kind::Fill;
  p.points = std::move(pts);
  return p;
}

// The 33 points of an arc (32 segments); angles grow clockwise on screen.
Pts arc_pts(V c, float r, float a0, float a1, int segments = 32) {
  Pts out;
  out.reserve(size_t(segments) + 1);
  for (int i = 0; i <= segments; ++i) {
    // Both ends are included. From PI to 2 PI in 16 segments, point 8 lies at 1.5 PI, which is
    // straight up because y grows downward.
    float a = a0 + (a1 - a0) * float(i) / float(segments);
    out.push_back(c + r * V(std::cos(a), std::sin(a)));
  }
  return out;
}
IconPart arc(V c, float r, float a0, float a1) {
  return line(arc_pts(c, r, a0, a1));
}
IconPart circle(V c, float r) {
  return arc(c, r, 0.0f, 2.0f * PI);
}

// Scales the unit circle by the radii first and rotates the result afterwards, so radii.x is
// measured along the tilted axis. A positive rot turns clockwise on screen, and n segments give n
// + 1 points.
Pts ellipse_pts(V c, V radii, float rot, int n) {
  Pts out;
  float cs = std::cos(rot), sn = std::sin(rot);
  for (int i = 0; i <= n; ++i) {
    float a = 2.0f * PI * float(i) / float(n);
    V d(radii.x * std::cos(a), radii.y * std::sin(a));
    out.push_back(c + V(d.x * cs - d.y * sn, d.x * sn + d.y * cs));
  }
  return out;
}

// A quadratic Bezier curve by repeated mixing: it starts at a, ends at b and is only drawn towards
// ctrl. The fruit's stalk, from (12, 7.5) by (11.5, 5) to (13, 3), passes (12, 5.125) at t = 0.5.
Pts curve_pts(V a, V ctrl, V b, int n) {
  Pts out;
  for (int i = 0; i <= n; ++i) {
    float t = float(i) / float(n);
    out.push_back(glm::mix(glm::mix(a, ctrl, t), glm::mix(ctrl, b, t), t));
  }
  return out;
}

// A star of `tips` points as one closed line, starting at the top.
IconPart star(V c, float outer, float inner, int tips) {
  Pts pts;
  for (int j = 0; j < 2 * tips; ++j) {
    // Outer and inner points alternate at steps of PI / tips, so five tips give ten points 36
    // degrees apart.
    float a = -PI / 2.0f + float(j) * PI / float(tips);
    float r = (j % 2 == 0) ? outer : inner;
    pts.push_back(c + r * V(std::cos(a), std::sin(a)));
  }
  return loop(std::move(pts));
}

Pts append(Pts a, const Pts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Reflects about the vertical line x = 12 and keeps the order of the points, so a clockwise
// outline becomes a counterclockwise one.
Pts mirrored(Pts pts) {
  for (V& p : pts) p.x = Icon::GRID - p.x;
  return pts;
}

// A circular arrow of radius 7 about the centre, head at the upper right.
IconShape rotate_arrow() {
  const V c(12, 12);
  const float end = 1.75f * PI;
  Pts body = arc_pts(c, 7.0f, 0.2f, end);
  V tip = body.back();
  // The arc ends at about (16.95, 7.05), heading down to the right. The two legs trail behind that
  // tip, one to the left and one upward, so moving `end` means choosing new legs.
  return {line(body), line({tip + V(-4.2f, 0.0f), tip, tip + V(0.0f, -4.2f)})};
}

// A cloud of three arcs over a flat base, centred on cx with its base at `base`.
IconShape cloud(float cx, float base, float s) {
  // The side arcs' tops lie on the middle arc, so the three join into one outline.
  V left(cx - 4.5f * s, base - 3.0f * s), right(cx + 4.5f * s, base - 3.0f * s);
  // With cx 12, base 18 and s 1, this arc runs from (7.5, 12) to (16.5, 12). The left arc about
  // (7.5, 15) has its top at (7.5, 12) and its foot at (7.5, 18), where the base line starts.
  // Changing one of the factors alone would open a gap.
  V mid(cx, base - 6.0f * s);
  return {
      arc(left, 3.0f * s, 0.5f * PI, 1.5f * PI),
      arc(mid, 4.5f * s, PI, 2.0f * PI),
      arc(right, 3.0f * s, 1.5f * PI, 2.5f * PI),
      line({V(cx - 4.5f * s, base), V(cx + 4.5f * s, base)}),
  };
}

// A leaf outline like the "leaf" icon, along base -> tip with the given half-width.
Pts leaf_outline(V base, V tip, float half) {
  V axis = tip - base;
  // A perpendicular of length `half`. base and tip must differ, since a zero axis cannot be
  // normalised.
  V n = glm::normalize(V(-axis.y, axis.x)) * half;
  Pts a, b;
  for (int i = 0; i <= 8; ++i) {
    float t = float(i) / 8.0f;
    V c = base + t * axis;
    // The width is zero at both ends and reaches `half` in the middle, at t = 0.5.
    float w = std::sin(PI * t);
    a.push_back(c - n * w);
    b.push_back(c + n * w);
  }
  // The second side is appended backwards, so the outline runs from base to tip and back without
  // crossing itself. It is not closed here; the caller wraps it in loop().
  for (int i = int(b.size()) - 1; i >= 0; --i) a.push_back(b[size_t(i)]);
  return a;
}

// A paw print: pad circle and three toes above it.
IconShape paw(V c) {
  return {circle(c, 2.7f), dot(c + V(-3.2f, -3.6f), 1.2f), dot(c + V(0.0f, -5.0f), 1.2f),
          dot(c + V(3.2f, -3.6f), 1.2f)};
}

// The transparent comparator lets Icon::shape search with a string_view without building a
// std::string.
std::map<std::string, IconShape, std::less<>> build_shapes() {
  std::map<std::string, IconShape, std::less<>> m;
  const V C(12, 12);

  m["back"] = {line({{15, 5}, {8, 12}, {15, 19}})};
  m["next"] = {line({{9, 5}, {16, 12}, {9, 19}})};
  m["plus"] = {line({{12, 5}, {12, 19}}), line({{5, 12}, {19, 12}})};
  m["check"] = {line({{5, 12.5f}, {10, 17.5f}, {19, 7}})};
  m["close"] = {line({{6, 6}, {18, 18}}), line({{18, 6}, {6, 18}})};

  {  // The coin keeps its own gold whatever the colour.
    const glm::vec4 rim(0.98f, 0.78f, 0.3f, 1), face(1.0f, 0.86f, 0.45f, 1),
        ink(0.8f, 0.55f, 0.12f, 1);
    IconPart outer = dot(C, 9.5f), inner = dot(C, 7.0f);
    IconPart ring = circle(C, 7.0f), mark = line({{12, 8.5f}, {12, 15.5f}});
    outer.own_color = inner.own_color = ring.own_color = mark.own_color = true;
    outer.color = rim;
    inner.color = face;
    ring.color = mark.color = ink;
    ring.width = 1.2f;
    mark.width = 1.6f;
    // Parts are painted in list order: the ring and the mark must follow the two discs or they
    // would be covered.
    m["coin"] = {outer, inner, ring, mark};
  }

  {
    Pts outline;
    // The axis runs from (5, 19) to (19.5, 4.5), and n is its perpendicular, 5 long, so the leaf
    // is 10 across at its widest. The first loop follows one side up, the second comes back down
    // the other.
    V base(5, 19), dir(14.5f, -14.5f), n = V(1, 1) / std::sqrt(2.0f) * 5.0f;
    for (int i = 0; i <= 12; ++i) {
      float t = float(i) / 12.0f;
      outline.push_back(base + t * dir - n * std::sin(PI * t));
    }
    for (int i = 12; i >= 0; --i) {
      float t = float(i) / 12.0f;
      outline.push_back(base + t * dir + n * std::sin(PI * t));
    }
    outline.push_back(outline.front());
    m["leaf"] = {line(outline), line({{3, 21}, {15, 9}})};
  }

  m["sparkle"] = {star({9.5f, 14}, 7.5f, 0.28f * 7.5f, 4),
                  star({17.5f, 6.5f}, 3.8f, 0.28f * 3.8f, 4)};

  {  // A pencil slanted from its tip at the lower left.
    // u runs up the shaft and n across it, both of unit length, so the factors are plain grid
    // distances: the point is 4.5 long, the shaft 5.2 wide, and the far end 19 from the tip.
    V tip(4, 20), u = V(1, -1) / std::sqrt(2.0f), n = V(1, 1) / std::sqrt(2.0f);
    V a = tip + 4.5f * u + 2.6f * n, b = tip + 19.0f * u + 2.6f * n;
    V c = tip + 19.0f * u - 2.6f * n, d = tip + 4.5f * u - 2.6f * n;
    m["edit"] = {loop({tip, a, b, c, d}),
                 line({tip + 15.0f * u + 2.6f * n, tip + 15.0f * u - 2.6f * n})};
  }

  // The crown joins like the cloud: the side arcs top out at (8, 8.5) and (16, 8.5), exactly where
  // the middle arc ends, and their feet meet the flat line at y = 15.5.
  m["tree"] = {arc({8, 12}, 3.5f, 0.5f * PI, 1.5f * PI), arc({12, 8.5f}, 4.0f, PI, 2.0f * PI),
               arc({16, 12}, 3.5f, 1.5f * PI, 2.5f * PI), line({{8, 15.5f}, {16, 15.5f}}),
               line({{12, 15.5f}, {12, 21}})};

  {  // Water drop, point up: the apex and the lower arc between the tangent points.
    V c(12, 14.5f);
    // t is the angle at the centre between the apex and a tangent point, so the straight sides run
    // into the arc without a corner. For 6 / 11 it is about 57 degrees, and the arc spans from -33
    // to 213 degrees. r must stay below d.
    float r = 6.0f, d = 11.0f, t = std::acos(r / d);
    Pts pts{c + V(0, -d)};
    Pts lower = arc_pts(c, r, -0.5f * PI + t, 1.5f * PI - t, 16);
    pts = append(pts, lower);
    pts.push_back(pts.front());
    m["drop"] = {line(pts)};
  }

  {  // Thermometer: tube round at the top, open bulb, filled bulb and the column.
    V bulb(12, 17.5f);
    float rb = 4.0f;
    // The bulb's opening lies at 60 degrees either side of straight up, which puts its edges at x
    // = 10 and x = 14 for rb = 4. The tube's fixed x values rely on that, so a new rb needs new
    // ones.
    V left = bulb + rb * V(std::cos(-2.0f * PI / 3.0f), std::sin(-2.0f * PI / 3.0f));
    Pts tube{left, {10, 5.5f}};
    tube = append(tube, arc_pts({12, 5.5f}, 2.0f, PI, 2.0f * PI, 16));
    tube.push_back({14, left.y});
    m["thermo"] = {line(tube), arc(bulb, rb, -PI / 3.0f, 4.0f * PI / 3.0f), dot(bulb, 2.0f),
                   line({{12, 16}, {12, 8.5f}})};
  }

  {
    Pts wave;
    // Nine points at steps of PI / 4 make one full sine wave between x = 6 and x = 18. The heat
    // and worms icons use the same sampling.
    for (int i = 0; i <= 8; ++i)
      wave.push_back({6.0f + 1.5f * float(i), 8.5f + 1.3f * std::sin(float(i) * PI / 4.0f)});
    m["dish"] = {line({{3, 13.5f}, {21, 13.5f}}),
                 line({{4.5f, 13.5f}, {6.8f, 18.5f}, {17.2f, 18.5f}, {19.5f, 13.5f}}), line(wave)};
  }

  m["spray"] = {
      loop({{5, 12}, {14, 12}, {14, 21}, {5, 21}}),
      line({{7.5f, 12}, {7.5f, 7.5f}, {14.5f, 7.5f}, {14.5f, 10}, {11.5f, 10}, {11.5f, 12}}),
      dot({18, 6}, 1.0f), dot({20, 8.75f}, 1.0f), dot({18, 11.5f}, 1.0f)};

  {
    IconShape heat{line({{4, 20}, {20, 20}})};
    for (float x0 : {7.0f, 12.0f, 17.0f}) {
      Pts w;
      for (int i = 0; i <= 8; ++i)
        w.push_back({x0 + 1.4f * std::sin(float(i) * PI / 4.0f), 16.5f - 1.5f * float(i)});
      heat.push_back(line(w));
    }
    m["heat"] = heat;
  }

  m["mail"] = {loop({{3, 6}, {21, 6}, {21, 18}, {3, 18}}), line({{3, 6}, {12, 13}, {21, 6}})};

  {
    IconShape a;
    for (V c : {V(7, 15.5f), V(17, 15.5f), V(12, 7.5f)}) {
      a.push_back(circle(c, 3.2f));
      // The leg starts about 3.24 from the centre, so it springs from the rim of the 3.2 body.
      a.push_back(line({c + V(-1.8f, 2.7f), c + V(-3.3f, 4.6f)}));
      a.push_back(line({c + V(1.8f, 2.7f), c + V(3.3f, 4.6f)}));
    }
    m["aphid"] = a;
  }

  // The wings are mirror images: their centres add up to 24 in x and their tilts have opposite
  // signs. A change to one needs the same change to the other.
  m["fly"] = {line(ellipse_pts({7.6f, 14.5f}, {5.0f, 2.6f}, -0.64f, 24)),
              line(ellipse_pts({16.4f, 14.5f}, {5.0f, 2.6f}, 0.64f, 24)),
              line(ellipse_pts({12, 14}, {3.0f, 4.8f}, 0.0f, 24)), circle({12, 7.2f}, 2.0f)};

  {  // Two springtails with humped backs, the hop drawn as a low arch between them.
    IconShape st;
    for (bool right : {false, true}) {
      Pts body = arc_pts({6, 18}, 3.2f, PI, 2.0f * PI, 16);
      Pts feeler{{9.2f, 18}, {10.2f, 15.2f}};
      Pts spring{{2.8f, 18}, {4.8f, 20.5f}};
      if (right) body = mirrored(body), feeler = mirrored(feeler), spring = mirrored(spring);
      st.push_back(line(body));
      st.push_back(line(feeler));
      st.push_back(line(spring));
    }
    st.push_back(arc({12, 12.5f}, 4.0f, 1.15f * PI, 1.85f * PI));
    m["springtail"] = st;
  }

  // A cricket facing right: a long body blunt at the head, the hind leg folded high over
  // its rear down to the ground behind, a feeler reaching forward, the foreleg.
  m["cricket"] = {loop({{3, 15.5f},
                        {8, 12.8f},
                        {15, 11.6f},
                        {19.5f, 12.2f},
                        {21, 14.2f},
                        {19.5f, 16.2f},
                        {13, 17.2f},
                        {7, 17}}),
                  line(curve_pts({19.5f, 12.2f}, {21.5f, 8}, {21.5f, 3.5f}, 8)),
                  line({{12, 12}, {7.5f, 6.5f}, {4.5f, 20.5f}}),
                  line({{17, 16.6f}, {18.5f, 20.5f}}), line({{11.5f, 17.2f}, {11, 20.5f}})};

  m["home"] = {line({{3, 11.5f}, {12, 4}, {21, 11.5f}}),
               line({{5.5f, 9.5f}, {5.5f, 20}, {18.5f, 20}, {18.5f, 9.5f}}),
               line({{10, 20}, {10, 14.5f}, {14, 14.5f}, {14, 20}})};

  m["rotate"] = rotate_arrow();
  {
    IconShape r = rotate_arrow();
    // Only `points` is mirrored, which is enough because both parts of the arrow are lines; a
    // dot's centre would stay where it was.
    for (IconPart& p : r) p.points = mirrored(p.points);
    m["replay"] = r;
  }

  m["trash"] = {line({{4, 6.5f}, {20, 6.5f}}),
                line({{9.5f, 6.5f}, {9.5f, 3.5f}, {14.5f, 3.5f}, {14.5f, 6.5f}}),
                line({{6, 6.5f}, {7.5f, 20.5f}, {16.5f, 20.5f}, {18, 6.5f}}),
                line({{10.3f, 10}, {10.6f, 17}}), line({{13.7f, 10}, {13.4f, 17}})};

  m["jar"] = {line({{7, 4}, {17, 4}}),
              line({{8.5f, 4},
                    {8.5f, 7},
                    {5.5f, 10},
                    {5.5f, 19},
                    {7.5f, 21},
                    {16.5f, 21},
                    {18.5f, 19},
                    {18.5f, 10},
                    {15.5f, 7},
                    {15.5f, 4}}),
              dot({12, 14.5f}, 1.8f)};

  // The two level lines are chords 4.5 from the centre: half their length is sqrt(81 - 20.25),
  // about 7.8, which gives the ends at 4.2 and 19.8.
  m["globe"] = {circle(C, 9.0f), line(ellipse_pts(C, {4.2f, 9.0f}, 0.0f, 32)),
                line({{4.2f, 7.5f}, {19.8f, 7.5f}}), line({{4.2f, 16.5f}, {19.8f, 16.5f}})};

  {  // The hoop seen from the front, the bag hanging below it, the handle off to the side.
    V hoop(9, 8.5f);
    float r = 5.5f;
    // Gives a point on the rim, so that the bag and the handle start exactly on the hoop.
    auto on = [&](float a) { return hoop + r * V(std::cos(a), std::sin(a)); };
    Pts bag = curve_pts(on(0.85f * PI), {4, 18}, {9, 20.5f}, 8);
    Pts back = curve_pts({9, 20.5f}, {14, 18}, on(0.15f * PI), 8);
    // Skips the first point of the second curve, because (9, 20.5) already ends the first.
    bag.insert(bag.end(), back.begin() + 1, back.end());
    m["net"] = {circle(hoop, r), line(bag), line({on(-0.3f), {21, 3.5f}})};
  }

  {
    // Tank, lid, soil line and a sprout of two leaf arcs.
    V stem_top(12, 12);
    m["terrarium"] = {loop({{3.5f, 7}, {20.5f, 7}, {20.5f, 20}, {3.5f, 20}}),
                      line({{2.5f, 4.5f}, {21.5f, 4.5f}}), line({{3.5f, 16.5f}, {20.5f, 16.5f}}),
                      line({{12, 16.5f}, stem_top}),
                      // The leaves bulge upward from the stem top.
                      line(curve_pts(stem_top, {9, 8.5f}, {7.5f, 11}, 10)),
                      line(curve_pts(stem_top, {15, 8.5f}, {16.5f, 11}, 10))};
  }

  m["layers"] = {loop({{12, 4.5f}, {20.5f, 9}, {12, 13.5f}, {3.5f, 9}}),
                 line({{3.5f, 13.5f}, {12, 18}, {20.5f, 13.5f}})};

  m["menu"] = {line({{4, 6.5f}, {20, 6.5f}}), line({{4, 12}, {20, 12}}),
               line({{4, 17.5f}, {20, 17.5f}})};

  // The one filled polygon of the set, so the stroke width has no effect on it.
  m["play"] = {fill({{8, 5}, {19, 12}, {8, 19}})};

  {
    Pts rim;
    // Angle offset and radius of the four corners of a tooth. Teeth stand 0.785 rad apart and take
    // up 0.6 at the foot, leaving a valley of about 0.185 between neighbours.
    const std::pair<float, float> teeth[4] = {
        {-0.3f, 6.9f}, {-0.17f, 9.6f}, {0.17f, 9.6f}, {0.3f, 6.9f}};
    for (int i = 0; i < 8; ++i) {
      float a = float(i) * 2.0f * PI / 8.0f;
      for (auto [d, rho] : teeth) rim.push_back(C + rho * V(std::cos(a + d), std::sin(a + d)));
    }
    rim.push_back(rim.front());
    m["gear"] = {circle(C, 3.0f), line(rim)};
  }

  m["info"] = {circle(C, 8.5f), line({{12, 10.5f}, {12, 16.5f}}), dot({12, 7.5f}, 1.2f)};

  m["sound"] = {
      loop({{3.5f, 9.5f}, {7, 9.5f}, {11.5f, 5.5f}, {11.5f, 18.5f}, {7, 14.5f}, {3.5f, 14.5f}}),
      arc({11.5f, 12}, 4.0f, -0.85f, 0.85f), arc({11.5f, 12}, 7.0f, -0.85f, 0.85f)};

  m["fruit"] = {circle({12, 14.5f}, 7.0f), line(curve_pts({12, 7.5f}, {11.5f, 5}, {13, 3}, 6)),
                loop(leaf_outline({12.5f, 6}, {19, 4}, 1.8f))};

  {
    V c(12, 14.5f);
    // Built on tangents like the drop; the larger r makes t smaller, about 54 degrees, and the
    // body rounder.
    float r = 6.5f, d = 11.0f, t = std::acos(r / d);
    Pts pts{c + V(0, -d)};
    pts = append(pts, arc_pts(c, r, -0.5f * PI + t, 1.5f * PI - t, 20));
    pts.push_back(pts.front());
    m["nectar"] = {line(pts), arc(c, 3.8f, 0.7f * PI, 1.0f * PI)};
  }

  {
    IconShape w;
    for (float y0 : {7.0f, 12.0f, 17.0f}) {
      Pts p;
      for (int i = 0; i <= 8; ++i)
        p.push_back({4.0f + 2.0f * float(i), y0 + 1.4f * std::sin(float(i) * PI / 4.0f)});
      w.push_back(line(p));
    }
    m["worms"] = w;
  }

  m["sponge"] = {loop({{4, 10.5f}, {20, 10.5f}, {20, 20}, {4, 20}}),
                 dot({8, 14}, 1.1f),
                 dot({14.5f, 13.5f}, 1.1f),
                 dot({10.5f, 17.2f}, 1.1f),
                 dot({16.5f, 17}, 1.1f),
                 circle({9, 6}, 2.0f),
                 circle({14.5f, 4.2f}, 1.3f)};

  {
    IconShape s{circle(C, 4.5f)};
    for (int i = 0; i < 8; ++i) {
      float a = float(i) * PI / 4.0f;
      V d(std::cos(a), std::sin(a));
      s.push_back(line({C + 7.0f * d, C + 9.5f * d}));
    }
    m["sun"] = s;
  }

  {
    Pts left{{12, 7}, {8.5f, 5.5f}, {3, 5.5f}, {3, 18}, {8.5f, 18}, {12, 20}};
    // The spine points at x = 12 are their own mirror images, so both pages meet there.
    m["book"] = {line(left), line(mirrored(left)), line({{12, 7}, {12, 20}})};
  }

  {
    IconShape l;
    for (float y : {6.5f, 12.0f, 17.5f}) {
      l.push_back(line({{3.5f, y}, {5, y + 1.5f}, {7.5f, y - 1.5f}}));
      l.push_back(line({{11, y}, {20.5f, y}}));
    }
    m["list"] = l;
  }

  m["camera"] = {loop({{3, 8}, {21, 8}, {21, 19}, {3, 19}}),
                 line({{8, 8}, {9.5f, 5}, {14.5f, 5}, {16, 8}}), circle({12, 13.5f}, 3.5f)};

  m["cloud"] = cloud(12, 18, 1.0f);
  {
    // The smaller scale and the base raised to 14 leave room for the streaks, which begin at 16.5.
    IconShape r = cloud(12, 14, 0.8f);
    for (float x : {8.5f, 12.5f, 16.5f}) r.push_back(line({{x, 16.5f}, {x - 1.5f, 20.5f}}));
    m["rain"] = r;
  }

  // Each curl starts where its line ends. The first arc begins at its lowest point, (14, 8), and
  // runs counterclockwise because its end angle is the smaller; the other two begin at their
  // highest point and curl downward clockwise.
  m["wind"] = {line({{3, 8}, {14, 8}}),         arc({14, 5.75f}, 2.25f, 0.5f * PI, -PI),
               line({{3, 12.5f}, {18, 12.5f}}), arc({18, 14.75f}, 2.25f, -0.5f * PI, PI),
               line({{3, 17.5f}, {10, 17.5f}}), arc({10, 19.5f}, 2.0f, -0.5f * PI, PI)};

  {
    Pts egg;
    for (int i = 0; i <= 24; ++i) {
      // The modulo makes the last point bit for bit the first, as the == test for closed lines
      // demands; a float sine of a full turn need not be exactly zero.
      float a = 2.0f * PI * float(i % 24) / 24.0f;
      float s = std::sin(a);
      // The upper half is stretched to 8.5 and the lower to 7, so the egg reaches from y = 4.5 to
      // y = 20 and narrows towards the top.
      egg.push_back({12.0f + 6.0f * std::cos(a), 13.0f + (s < 0 ? 8.5f : 7.0f) * s});
    }
    m["egg"] = {line(egg)};
  }

  {
    IconShape t = paw({8, 17.5f});
    IconShape b = paw({16, 9.5f});
    t.insert(t.end(), b.begin(), b.end());
    m["track"] = t;
  }

  m["star"] = {star({12, 12.5f}, 9.0f, 4.0f, 5)};

  m["bait"] = {circle({12, 15}, 6.5f), line({{12, 8.5f}, {12, 6}}), circle({12, 4.5f}, 1.5f)};

  return m;
}

// A line whose every turn is gentle (arcs, waves) joins its segments with plain mitres;
// only lines with real corners pay for round joins.
void mark_smooth(IconShape& shape) {
  for (IconPart& p : shape) {
    if (p.kind != IconPart::Kind::Line) continue;
    const Pts& q = p.points;
    // The repeated last point is left out of n, and the modulo below wraps around instead, so the
    // turn at the seam is tested like the others.
    bool closed = q.size() > 2 && q.front() == q.back();
    size_t n = closed ? q.size() - 1 : q.size();
    p.smooth = true;
    for (size_t i = 0; i < n && p.smooth; ++i) {
      // The ends of an open line have no turn.
      if (!closed && (i == 0 || i + 1 == n)) continue;
      V a = q[(i + n - 1) % n], b = q[i], c = q[(i + 1) % n];
      V d0 = b - a, d1 = c - b;
      float l0 = glm::length(d0), l1 = glm::length(d1);
      // Coincident neighbours have no direction, and the division below would be by zero.
      if (l0 < 1e-6f || l1 < 1e-6f) continue;
      // The limit is a turn of 0.6 rad, about 34 degrees. A circle of 32 segments turns 11.25
      // degrees at each point and stays smooth; one right angle ends the loop and gives the whole
      // line round joins.
      p.smooth = glm::dot(d0, d1) / (l0 * l1) > std::cos(0.6f);
    }
  }
}

// Built on the first call and constant afterwards, so the pointers Icon::shape gives out stay good
// while the program runs.
const std::map<std::string, IconShape, std::less<>>& shapes() {
  static const auto m = [] {
    auto built = build_shapes();
    for (auto& [name, shape] : built) mark_smooth(shape);
    return built;
  }();
  return m;
}

// Logs an unknown name once.
void note_unknown(std::string_view name) {
  eng::log_error_once("[art] no icon named '" + std::string(name) + "', drawing a circle");
}

}  // namespace

Icon::Icon() {
  set_mouse_filter(eng::MouseFilter::Ignore);
}

Icon::~Icon() {
  // The connected lambda captures this, so the connection must not outlive the element.
  if (_atlas_conn) ArtAtlases::instance().atlases_ready.disconnect(_atlas_conn);
}

// The name is not checked here; an unknown one shows up when paint logs it and draws the circle.
std::unique_ptr<Icon> Icon::make(std::string_view name, float px, glm::vec4 col) {
  auto icon = std::make_unique<Icon>();
  icon->_icon = std::string(name);
  icon->_color = col;
  icon->set_custom_minimum_size(glm::vec2(px));
  return icon;
}

void Icon::set_icon(std::string_view name) {
  if (_icon == name) return;
  _icon = std::string(name);
  queue_redraw();
}

void Icon::set_color(glm::vec4 c) {
  if (_color == c) return;
  _color = c;
  queue_redraw();
}

void Icon::set_stroke(float width) {
  // Written as a negated comparison so that NaN is refused as well.
  REFUSE_IF(!(width > 0.0f), , "[art] an icon's stroke must be positive");
  if (_stroke == width) return;
  _stroke = width;
  queue_redraw();
}

// Switching this on forces the line drawing even where a cell exists, since a bake element
// supplies what the cells hold.
void Icon::set_bake(bool on) {
  if (_bake == on) return;
  _bake = on;
  queue_redraw();
}

const IconShape* Icon::shape(std::string_view name) {
  auto it = shapes().find(name);
  return it == shapes().end() ? nullptr : &it->second;
}

const IconShape& Icon::fallback_shape() {
  static const IconShape s = [] {
    // This circle is not in the map, so it has to pass through mark_smooth on its own.
    IconShape c{circle({12, 12}, 8.0f)};
    mark_smooth(c);
    return c;
  }();
  return s;
}

void Icon::placement(glm::vec2 size, glm::vec2& origin, float& k) {
  // The shorter side decides: a 48 x 32 element gets k = 1.33 and its square starts at (8, 0). A
  // negative size gives k = 0, which the drawing code takes as nothing to draw.
  k = std::max(0.0f, std::min(size.x, size.y)) / GRID;
  origin = (size - glm::vec2(GRID * k)) * 0.5f;
}

void Icon::paint(eng::DrawList& dl, std::string_view name, const eng::Rect2& box, glm::vec4 color,
                 float stroke) {
  glm::vec2 o;
  float k;
  placement(box.size, o, k);
  if (k <= 0.0f) return;
  o += box.pos;
  const IconShape* s = shape(name);
  if (!s) {
    note_unknown(name);
    s = &fallback_shape();
  }
  // Scratch space that keeps its capacity between calls; each use clears it first.
  thread_local std::vector<glm::vec2> pts;
  for (const IconPart& p : *s) {
    glm::vec4 col = p.own_color ? p.color : color;
    switch (p.kind) {
      case IconPart::Kind::Dot:
        dl.draw_disc(o + p.center * k, p.radius * k, col);
        break;
      case IconPart::Kind::Fill:
        pts.clear();
        for (glm::vec2 q : p.points) pts.push_back(o + q * k);
        dl.draw_polygon(pts, col);
        break;
      case IconPart::Kind::Line: {
        pts.clear();
        for (glm::vec2 q : p.points) pts.push_back(o + q * k);
        bool closed = pts.size() > 2 && pts.front() == pts.back();
        // The closed flag already joins the end to the start, and the repeated point would add a
        // segment of no length.
        if (closed) pts.pop_back();
        // Both kinds of width are in grid units, so lines thicken with the icon: a stroke of 2 is
        // 4 px wide at 48 px.
        float w = (p.width > 0.0f ? p.width : stroke) * k;
        dl.draw_polyline(pts, col, w, closed,
                         p.smooth ? eng::LineJoin::Miter : eng::LineJoin::Round, true,
                         eng::LineCap::Round);
        break;
      }
    }
  }
}

// Repeats the conditions _draw uses for the atlas, so the two must be changed together. A stroke
// other than the default needs the lines, because a cell holds just one thickness.
bool Icon::draws_from_atlas() const {
  if (_bake || _stroke != DEFAULT_STROKE) return false;
  eng::Rect2 cell;
  return ArtAtlases::instance().icon_cell(_icon, cell);
}

void Icon::on_enter_tree() {
  eng::Control::on_enter_tree();
  _wait_for_atlas();
}

void Icon::_wait_for_atlas() {
  // Both on_enter_tree and _draw call this, the latter on every direct draw; a connection id other
  // than zero keeps it from connecting twice.
  if (_bake || _atlas_conn || ArtAtlases::instance().ready()) return;
  _atlas_conn = ArtAtlases::instance().atlases_ready.connect(this, [this] {
    // The id is needed to disconnect, so it is cleared only afterwards. The redraw then finds the
    // atlas ready.
    ArtAtlases::instance().atlases_ready.disconnect(_atlas_conn);
    _atlas_conn = 0;
    queue_redraw();
  });
}

void Icon::_draw(eng::DrawList& dl) {
  const eng::Rect2 box(glm::vec2(0.0f), size());
  const ArtAtlases& atlases = ArtAtlases::instance();
  eng::Rect2 cell;
  // An atlas without a cell for this name falls through to the lines, so an unknown name still
  // ends in the fallback circle.
  if (!_bake && _stroke == DEFAULT_STROKE && atlases.icon_cell(_icon, cell)) {
    glm::vec2 o;
    float k;
    placement(box.size, o, k);
    if (k <= 0.0f) return;
    // The coin keeps its own colours; only its alpha follows.
    glm::vec4 tint = _icon == "coin" ? glm::vec4(1, 1, 1, _color.a) : _color;
    dl.draw_texture_rect(atlases.icon_atlas(), eng::Rect2(o, glm::vec2(GRID * k)), tint, cell);
    return;
  }
  // An element drawn before it entered a tree still learns of the atlas.
  _wait_for_atlas();
  paint(dl, _icon, box, _color, _stroke);
}

}  // namespace glim
