/*
 * Draws shop-item pictures from vector shapes and wraps them in a control. The control keeps an
 * item id; _draw passes it with the control's size to paint, which fits the drawing grid into the
 * box, pushes that transform and lets a temporary Tool choose the routine for the id. Each routine
 * works in grid units with y growing downwards and paints from back to front, so the order of its
 * calls decides what covers what.
 */
#include "art/tool_art.h"

#include <algorithm>
#include <cmath>

#include "art/food_art.h"
#include "engine/core/log.h"

namespace glim {

namespace {

constexpr float PI = 3.14159265358979f;
using V = glm::vec2;
using C4 = glm::vec4;
using Pts = Sketch::Pts;

// Lives for one paint call and adds the item routines to the shared sketch helpers.
struct Tool : Sketch {
  // Outlines are always the fill darkened by 0.5, 2.2 wide unless told.
  void shape(const Pts& pts, C4 col, float width = 2.2f) { Sketch::shape(pts, col, width); }
  void ground(V c, float rx) { shadow(c, rx, 0.22f); }
  // Takes two opposite corners, not a corner and a size.
  static Pts rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  }
  // A drop pointed at the top, centred on c with radius r.
  static Pts drop(V c, float r) {
    Pts out;
    for (int i = 0; i < 24; ++i) {
      float a = 2.0f * PI * float(i) / 24.0f;
      // q is zero on the lower half, which stays a plain ellipse, and rises to 1 at the very top.
      float q = std::max(0.0f, -std::sin(a));
      float rr = r * (1.0f - 0.55f * q * q * q);
      // The sixth power keeps the stretch close to the tip. With r = 5 the top point has rr = 2.25
      // and lands (-2.25 - 7.5) * 1.2 = -11.7 from c, while the bottom one lands 6 below it.
      out.push_back(c +
                    V(rr * std::cos(a), (rr * std::sin(a) - 1.5f * r * std::pow(q, 6.0f)) * 1.2f));
    }
    return out;
  }

  void fruit_bowl() {
    ground({50, 86}, 36);
    shape(ell({35, 52}, {12, 11.5f}), C4(0.88f, 0.25f, 0.2f, 1));
    shape(ell({64, 51}, {12.5f, 10.5f}, 0.3f), C4(0.98f, 0.78f, 0.25f, 1));
    shape(ell({50, 44}, {10.5f, 10}), C4(0.55f, 0.75f, 0.3f, 1));
    // The bowl comes after the fruit to hide their lower parts: the left fruit reaches down to y
    // 63.5 and the bowl starts at 59. The rim then covers the bowl's upper edge.
    shape({{18, 59}, {82, 59}, {68, 80}, {32, 80}}, C4(0.6f, 0.38f, 0.2f, 1));
    shape({{16, 56}, {84, 56}, {82, 62}, {18, 62}}, C4(0.72f, 0.48f, 0.26f, 1), 2.0f);
    shape(ell({50, 82}, {9, 3}), C4(0.95f, 0.6f, 0.15f, 1), 1.6f);
    shape(ell({81, 21}, {7, 4}, -0.6f), C4(0.9f, 0.95f, 1.0f, 0.7f), 1.4f);
    shape(ell({76, 27}, {4.2f, 2.6f}, 0.5f), C4(0.25f, 0.16f, 0.1f, 1), 1.4f);
  }

  void lantern() {
    ground({50, 88}, 26);
    // The two translucent discs add up to a glow that is stronger in the middle: where they
    // overlap, the opacity is 1 - 0.82 * 0.78, about 0.36.
    dot({50, 57}, 40, C4(1.0f, 0.85f, 0.4f, 0.18f));
    dot({50, 57}, 26, C4(1.0f, 0.85f, 0.4f, 0.22f));
    shape({{38, 38}, {62, 38}, {65, 76}, {35, 76}}, C4(1.0f, 0.9f, 0.55f, 0.85f));
    fill(ell({50, 59}, {5, 9.5f}), C4(1.0f, 0.98f, 0.8f, 1));
    const C4 metal(0.3f, 0.32f, 0.34f, 1);
    shape({{34, 31}, {66, 31}, {62, 38}, {38, 38}}, metal);
    shape(rect(32, 76, 68, 82), metal);
    // With y growing downwards, the sweep from PI to 2 PI passes over the top, so the handle peaks
    // at y 19.
    line(arc({50, 31}, 12, PI, 2.0f * PI, 20), C4(0.25f, 0.26f, 0.28f, 1), 2.6f);
    const C4 speck(0.85f, 1.0f, 0.4f, 0.9f);
    dot({20, 36}, 2.0f, speck);
    dot({82, 46}, 1.8f, speck);
    dot({74, 20}, 1.5f, speck);
  }

  void log() {
    ground({50, 84}, 40);
    shape({{12, 58}, {78, 50}, {84, 74}, {16, 80}}, C4(0.42f, 0.28f, 0.16f, 1));
    shape(ell({80, 62}, {9, 12}, -0.15f), C4(0.62f, 0.45f, 0.28f, 1));
    closed_line(arc({80, 62}, 5, 0.0f, 2.0f * PI, 16), C4(0.4f, 0.26f, 0.14f, 1), 1.6f);
    for (float x : {24.0f, 38.0f, 54.0f})
      segment({x, 60}, {x + 10, 74}, C4(0.3f, 0.2f, 0.12f, 1), 1.6f);
    shape(ell({34, 56}, {14, 4}), C4(0.45f, 0.62f, 0.25f, 1), 1.4f);
    // Each pair is a cap centre and radius, and the other sizes scale with the radius: for 9 the
    // stem is 10.8 long and 4.5 wide. The stem goes first so that the cap covers its upper end.
    for (auto [c, r] : {std::pair{V(28, 48), 7.0f}, {V(44, 44), 9.0f}, {V(58, 46), 6.0f}}) {
      segment(c, c + V(0, 1.2f * r), C4(0.92f, 0.88f, 0.78f, 1), 0.5f * r);
      shape(ell(c, {r, 0.6f * r}), C4(0.85f, 0.45f, 0.2f, 1), 1.4f);
      fill(ell(c + V(-0.3f * r, -0.15f * r), {0.18f * r, 0.12f * r}), C4(1, 0.95f, 0.85f, 1));
    }
    fill({{70, 26}, {73, 34}, {81, 36}, {73, 38}, {70, 46}, {67, 38}, {59, 36}, {67, 34}},
         C4(1.0f, 0.85f, 0.35f, 1));
  }

  void incubator() {
    ground({50, 86}, 36);
    shape(rect(20, 36, 80, 80), C4(0.86f, 0.88f, 0.84f, 1));
    shape(rect(30, 46, 70, 70), C4(1.0f, 0.72f, 0.4f, 0.85f));
    shape(ell({50, 59}, {7.5f, 9.5f}), C4(0.98f, 0.95f, 0.86f, 1), 1.8f);
    fill(ell({47, 55}, {2.0f, 3.0f}, 0.3f), C4(1, 1, 1, 1));
    // The lid is drawn after the case and overlaps its top edge by one unit, leaving no gap
    // between them.
    shape(rect(16, 29, 84, 37), C4(0.7f, 0.72f, 0.68f, 1));
    shape(ell({73, 75}, {2.8f, 2.8f}, 0.0f, 16), C4(0.4f, 0.85f, 0.35f, 1), 1.4f);
    for (float x : {36.0f, 50.0f, 64.0f})
      line({{x, 25}, {x + 3, 21}, {x - 3, 17}, {x + 3, 13}, {x - 3, 9}, {x, 6}},
           C4(1.0f, 0.6f, 0.3f, 1), 2.2f);
  }

  void bottle() {
    ground({50, 88}, 22);
    shape({{41, 37}, {59, 37}, {65, 46}, {67, 85}, {33, 85}, {35, 46}}, C4(0.45f, 0.28f, 0.12f, 1));
    shape(rect(37, 53, 63, 73), C4(0.95f, 0.92f, 0.82f, 1), 1.8f);
    const C4 ink(0.55f, 0.3f, 0.2f, 1);
    segment({41.5f, 59}, {58.5f, 59}, ink, 2.4f);
    segment({41.5f, 66}, {52, 66}, ink, 2.4f);
    shape(rect(43, 28, 57, 37), C4(0.25f, 0.25f, 0.27f, 1));
    // Reaches down to y 28.5, just past the collar's top edge at 28, so the two parts join.
    shape(ell({50, 20}, {7, 8.5f}), C4(0.85f, 0.3f, 0.25f, 1));
    shape(drop({75, 34}, 5.0f), C4(0.7f, 0.85f, 1.0f, 1), 1.6f);
  }

  void trap_cup() {
    ground({50, 87}, 38);
    const C4 soil(0.42f, 0.3f, 0.18f, 1);
    shape(ell({50, 68}, {40, 16}), soil);
    for (V p : {V(20, 70), V(30, 78), V(74, 78), V(82, 66)})
      dot(p, 2.0f, C4(0.26f, 0.18f, 0.1f, 1));
    shape(ell({56, 64}, {18, 8}), C4(0.9f, 0.88f, 0.82f, 1));
    // The smaller dark ellipse leaves a pale ring, 4.5 wide at the sides and 2.8 above and below.
    fill(ell({56, 64}, {13.5f, 5.2f}), C4(0.08f, 0.06f, 0.05f, 1));
    shape(ell({70, 58}, {5, 3.4f}, -0.2f), C4(0.92f, 0.55f, 0.2f, 1), 1.6f);
    // A small grey crawler at the left.
    shape(ell({24, 56}, {9, 5.5f}, -0.1f), C4(0.55f, 0.55f, 0.58f, 1), 1.8f);
    for (float x : {20.0f, 24.0f, 28.0f})
      segment({x - 0.5f, 52.5f}, {x + 0.5f, 57.5f}, C4(0.25f, 0.25f, 0.27f, 1), 1.4f);
    line(curve({32, 53}, {36, 48}, {39, 46}, 6), C4(0.25f, 0.25f, 0.27f, 1), 1.4f);
  }

  void dip_net() {
    ground({50, 88}, 38);
    shape(ell({52, 76}, {40, 12}), C4(0.45f, 0.62f, 0.7f, 0.8f));
    const V hoop(58, 48);
    const float r = 17;
    // The handle ends close to the hoop's left end, using the same angle as the point computed
    // next.
    segment({14, 12}, hoop + r * V(std::cos(0.95f * PI), std::sin(0.95f * PI)) + V(-1, -2),
            C4(0.55f, 0.38f, 0.2f, 1), 4.5f);
    // The bag hangs from the two ends of the hoop's arc, so these angles must match those in the
    // arc call below.
    V left = hoop + r * V(std::cos(0.95f * PI), std::sin(0.95f * PI));
    V right = hoop + r * V(std::cos(2.05f * PI), std::sin(2.05f * PI));
    Pts bag = curve(left, {42, 80}, {60, 80}, 10);
    Pts back = curve({60, 80}, {76, 78}, right, 10);
    // Both curves contain {60, 80}; skipping the first point of the second one keeps it from
    // appearing twice in the outline.
    bag.insert(bag.end(), back.begin() + 1, back.end());
    shape(bag, C4(0.92f, 0.94f, 0.9f, 0.55f), 1.6f);
    const C4 mesh(0.5f, 0.55f, 0.5f, 1);
    // The lower ends draw together as the bag narrows: strands starting at x 48 and 68 end at 52.8
    // and 64.8.
    for (float x : {48.0f, 58.0f, 68.0f})
      line(curve({x, 49}, {x - 1, 70}, {x * 0.6f + 24.0f, 79}, 8), mesh, 1.0f);
    for (float y : {60.0f, 70.0f}) {
      // The lower cross strand is shorter for the same reason.
      float half = y < 65 ? 16.5f : 13.0f;
      segment({59 - half, y}, {59 + half, y}, mesh, 1.0f);
    }
    // Drawn after the bag so that the frame lies over the net's upper edge.
    line(arc(hoop, r, 0.95f * PI, 2.05f * PI, 20), C4(0.35f, 0.36f, 0.38f, 1), 3.0f);
    shape(drop({84, 36}, 4.5f), C4(0.7f, 0.85f, 1.0f, 1), 1.6f);
  }

  void backdrop() {
    const Pts panel = rect(12, 14, 88, 86);
    shape(panel, C4(0.62f, 0.8f, 0.86f, 1), 2.6f);
    dot({70, 32}, 8, C4(1.0f, 0.95f, 0.7f, 1));
    fill({{12, 58},
          {20, 48},
          {30, 55},
          {42, 40},
          {54, 52},
          {66, 42},
          {78, 52},
          {88, 44},
          {88, 86},
          {12, 86}},
         C4(0.3f, 0.5f, 0.32f, 1));
    fill({{12, 70}, {26, 62}, {40, 68}, {56, 60}, {72, 69}, {88, 62}, {88, 86}, {12, 86}},
         C4(0.22f, 0.4f, 0.24f, 1));
    // The hills run right up to the panel's edges and cover the inner part of its outline, so the
    // outline is drawn again in the same colour and width.
    closed_line(panel, darken(C4(0.62f, 0.8f, 0.86f, 1), 0.5f), 2.6f);
  }

  bool draw(std::string_view id) {
    if (id == "lure_fruit")
      fruit_bowl();
    else if (id == "lure_light")
      lantern();
    else if (id == "lure_log")
      log();
    else if (id == "incubator")
      incubator();
    else if (id == "mite_drops")
      bottle();
    else if (id == "trap_cup")
      trap_cup();
    else if (id == "dip_net")
      dip_net();
    else if (id == "backdrop")
      backdrop();
    else
      return false;
    return true;
  }
};

void note_unknown_tool(std::string_view id) {
  // A picture may be painted many times over, so the message is logged only once.
  eng::log_error_once("[art] no shop-item picture for '" + std::string(id) + "'");
}

}  // namespace

// A new id needs an entry here and a branch in Tool::draw. paint() tests only this list and
// ignores draw's result, so an entry without a branch would show nothing and log nothing.
const std::array<std::string_view, 8> ToolArt::KINDS = {"lure_fruit", "lure_light", "lure_log",
                                                        "incubator",  "mite_drops", "trap_cup",
                                                        "dip_net",    "backdrop"};

ToolArt::ToolArt() {
  set_mouse_filter(eng::MouseFilter::Ignore);
}

std::unique_ptr<ToolArt> ToolArt::make(std::string_view id, float px) {
  auto art = std::make_unique<ToolArt>();
  art->_kind = std::string(id);
  art->set_custom_minimum_size(V(px));
  return art;
}

void ToolArt::set_kind(std::string_view id) {
  // Setting the same id again costs no redraw.
  if (_kind == id) return;
  _kind = std::string(id);
  queue_redraw();
}

bool ToolArt::known(std::string_view id) {
  return std::find(KINDS.begin(), KINDS.end(), id) != KINDS.end();
}

void ToolArt::paint(eng::DrawList& dl, std::string_view id, const eng::Rect2& box) {
  V o;
  float k;
  picture_placement(box, GRID, o, k);
  // Leaving before the push keeps push and pop paired. An unknown id in such a box is not logged
  // either.
  if (k <= 0.0f) return;
  if (!known(id)) {
    note_unknown_tool(id);
    return;
  }
  // Grid points are scaled and then moved: in a box 200 units square k is 2, so the grid's centre
  // (50, 50) lands at o + (100, 100).
  dl.push_transform(eng::Transform2D(k, 0, 0, k, o.x, o.y));
  Tool{{dl}}.draw(id);
  dl.pop_transform();
}

void ToolArt::_draw(eng::DrawList& dl) {
  // The box starts at zero because drawing happens in the control's own coordinates.
  paint(dl, _kind, eng::Rect2(V(0.0f), size()));
}

}  // namespace glim
