/*
 * Builds the text of the benchmark, breakdown and ablation lines and does the hiding that the
 * ablation measures. The counts come from the engine's statistics of the last frame, so a caller
 * who changes visibility must let frames pass before reading them. One tree walk serves both the
 * breakdown and the hide functions, which pair it with a test for the kind and a test for being
 * shown. They return weak handles that the caller gives back to show_again().
 */
#include "services/shot_report.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/render/nodes.h"
#include "engine/render/particles.h"
#include "engine/render/render_stats.h"
#include "engine/render/view.h"
#include "engine/scene/node3d.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/texture_rect.h"

namespace glim {

namespace {

// Text beyond 511 characters is cut off. The arguments go to snprintf() as they are, so strings
// must be passed as c_str() and wide integers cast to match the format.
std::string fmt(const char* f, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, f, args...);
  return buf;
}

// Every node under root (root included), in tree order.
template <class Fn>
void walk(eng::Node* root, Fn&& fn) {
  if (!root) return;
  // An explicit stack replaces recursion. The callback may change visibility but must not delete
  // nodes, because the stack holds plain pointers.
  std::vector<eng::Node*> stack{root};
  while (!stack.empty()) {
    eng::Node* n = stack.back();
    stack.pop_back();
    fn(*n);
    const auto& kids = n->children();
    // Pushed last to first, so the first child is popped next and a parent comes before its
    // children, which hide() relies on.
    for (size_t i = kids.size(); i-- > 0;) stack.push_back(kids[i].get());
  }
}

// False for a node that is not 3D, so it also filters by type; shown_2d() does the same for
// controls.
bool shown_3d(const eng::Node& n) {
  auto* n3 = dynamic_cast<const eng::Node3D*>(&n);
  return n3 && n3->is_visible_in_tree();
}

bool shown_2d(const eng::Node& n) {
  auto* c = dynamic_cast<const eng::Control*>(&n);
  return c && c->is_visible_in_tree();
}

// The class name without its namespace ("Label" for eng::Label).
std::string component(const eng::Node& n) {
  const char* raw = typeid(n).name();
  int status = 0;
  // __cxa_demangle() returns memory from malloc(), hence free as the deleter. If it fails, the raw
  // type name is used.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                           std::free);
  std::string s = status == 0 && d ? std::string(d.get()) : std::string(raw);
  const size_t colon = s.rfind("::");
  return colon == std::string::npos ? s : s.substr(colon + 2);
}

int update_code(eng::UpdateMode m) {
  switch (m) {
    case eng::UpdateMode::Disabled:
      return 0;
    case eng::UpdateMode::Once:
      return 1;
    case eng::UpdateMode::Always:
      return 4;
  }
  // Reached only by a value outside the enum, which is reported like Always.
  return 4;
}

// An empty hook matches nothing, so its ablation line reports hidden=0 instead of calling an empty
// function, which would throw.
bool test(const std::function<bool(const eng::Node&)>& fn, const eng::Node& n) {
  return fn && fn(n);
}

bool is_kind_3d(const eng::Node& n, Kind3D kind, const ShotKinds& k) {
  switch (kind) {
    case Kind3D::Grass:
      if (auto* mm = dynamic_cast<const eng::MultiMeshInstance3D*>(&n))
        return mm->multimesh && mm->multimesh->mesh && mm->multimesh->instance_count() > 300;
      return false;
    case Kind3D::OtherInstanced:
      if (auto* mm = dynamic_cast<const eng::MultiMeshInstance3D*>(&n))
        return !mm->multimesh || mm->multimesh->instance_count() <= 300;
      return false;
    case Kind3D::Creatures:
      return test(k.is_creature, n);
    case Kind3D::Meshes:
      return dynamic_cast<const eng::MeshInstance3D*>(&n) != nullptr;
  }
  return false;
}

bool is_kind_2d(const eng::Node& n, Kind2D kind, const ShotKinds& k) {
  switch (kind) {
    case Kind2D::Icons:
      return test(k.is_icon, n);
    case Kind2D::Pictures:
      return test(k.is_picture, n);
    case Kind2D::Labels:
      return dynamic_cast<const eng::Label*>(&n) != nullptr;
    case Kind2D::Panels:
      return dynamic_cast<const eng::PanelContainer*>(&n) != nullptr;
    case Kind2D::Buttons:
      return dynamic_cast<const eng::Button*>(&n) != nullptr;
    case Kind2D::Images:
      return dynamic_cast<const eng::TextureRect*>(&n) != nullptr;
  }
  return false;
}

const char* label_3d(Kind3D kind) {
  switch (kind) {
    case Kind3D::Grass:
      return "instanced grass";
    case Kind3D::OtherInstanced:
      return "other instanced";
    case Kind3D::Creatures:
      return "creatures";
    case Kind3D::Meshes:
      return "mesh instances";
  }
  return "";
}

const char* label_2d(Kind2D kind) {
  switch (kind) {
    case Kind2D::Icons:
      return "icons";
    case Kind2D::Pictures:
      return "food/tool pictures";
    case Kind2D::Labels:
      return "labels";
    case Kind2D::Panels:
      return "panels";
    case Kind2D::Buttons:
      return "buttons";
    case Kind2D::Images:
      return "images";
  }
  return "";
}

// A node that is neither 3D nor a control is left as it is.
void set_shown(eng::Node& n, bool on) {
  if (auto* n3 = dynamic_cast<eng::Node3D*>(&n))
    n3->set_visible(on);
  else if (auto* c = dynamic_cast<eng::Control*>(&n))
    c->set_visible(on);
}

// Only elements shown at this moment are hidden and returned, so show_again() does not reveal what
// was hidden before.
template <class Is, class Shown>
std::vector<eng::Weak<eng::Node>> hide(eng::Node* root, Is&& is, Shown&& shown) {
  std::vector<eng::Weak<eng::Node>> out;
  // Tree order; a hidden element makes everything inside it count as not shown.
  walk(root, [&](eng::Node& n) {
    // In a panel inside a matching panel only the outer one is hidden and counted: by the time the
    // walk reaches the inner one, it is no longer shown.
    if (!is(n) || !shown(n)) return;
    set_shown(n, false);
    out.emplace_back(&n);
  });
  return out;
}

// A figure that was never sampled reads as 0, so the BENCH line keeps its full set of fields.
double mean(const std::map<std::string, double>& m, const char* key) {
  auto it = m.find(key);
  return it == m.end() ? 0.0 : it->second;
}

}  // namespace

PassCounts pass_counts() {
  const eng::FrameStats& s = eng::last_frame_stats();
  return PassCounts{s.pass[int(eng::Pass::Main)].draw_calls,
                    s.pass[int(eng::Pass::Shadow)].draw_calls};
}

int64_t canvas_draw_calls() {
  return eng::last_frame_stats().pass[int(eng::Pass::Canvas)].draw_calls;
}

std::string bench_line(const std::string& name, double frame_ms,
                       const std::map<std::string, double>& means, double ram_peak_mb) {
  // A mean of 4 ms gives 250 fps; a time of zero gives 0 instead of a division by zero.
  const double fps = frame_ms > 0.0 ? 1000.0 / frame_ms : 0.0;
  char buf[640];
  std::snprintf(buf, sizeof buf,
                "BENCH %s frame_ms=%.2f (%.0f fps uncapped) cpu_ms=%.2f draw_calls=%.0f "
                "objects=%.0f tris=%.0fk vram=%.0fMB ram=%.0fMB ram_peak=%.0fMB",
                name.c_str(), frame_ms, fps, mean(means, "cpu_ms"), mean(means, "draw_calls"),
                mean(means, "objects"), mean(means, "primitives") / 1000.0, mean(means, "vram_mb"),
                mean(means, "ram_mb"), ram_peak_mb);
  return buf;
}

std::vector<std::string> breakdown_lines(eng::Node* root, const ShotKinds& kinds) {
  std::vector<std::string> out;
  const eng::FrameStats& s = eng::last_frame_stats();
  out.push_back(fmt(
      "BREAK main: visible=%d shadow=%d canvas=%d objects=%d",
      int(s.pass[int(eng::Pass::Main)].draw_calls), int(s.pass[int(eng::Pass::Shadow)].draw_calls),
      int(s.pass[int(eng::Pass::Canvas)].draw_calls), int(s.pass[int(eng::Pass::Main)].objects)));
  // Offscreen views, lights, meshes, 2D elements, instanced meshes and particles in one walk.
  std::vector<std::string> lights;
  int mesh_nodes = 0, casting = 0, multimeshes = 0, particles = 0, labels = 0, with_material = 0;
  std::map<std::string, int> surfaces;
  std::map<std::string, int> drawn_by;
  walk(root, [&](eng::Node& n) {
    if (auto* v = dynamic_cast<eng::SubView*>(&n)) {
      out.push_back(fmt("BREAK subview %s size=(%d, %d) update=%d", n.path().c_str(), v->size().x,
                        v->size().y, update_code(v->update_mode)));
    }
    if (auto* d = dynamic_cast<eng::DirectionalLight3D*>(&n); d && shown_3d(n))
      lights.push_back(fmt("BREAK light directional %s shadow=%s", n.name().c_str(),
                           d->light.shadow ? "true" : "false"));
    if (dynamic_cast<eng::OmniLight3D*>(&n) && shown_3d(n))
      lights.push_back(fmt("BREAK light point %s shadow=false", n.name().c_str()));
    if (dynamic_cast<eng::SpotLight3D*>(&n) && shown_3d(n))
      lights.push_back(fmt("BREAK light spot %s shadow=false", n.name().c_str()));
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(&n)) {
      // Counts hidden instances too, while the surfaces and shadow casters below count only shown
      // ones that have a mesh.
      ++mesh_nodes;
      if (m->mesh && shown_3d(n)) {
        const int count = m->mesh->surface_count();
        // Groups meshes by their number of surfaces and adds up the surfaces: three shown meshes
        // with 2 each give "mesh x2 surf" the value 6.
        surfaces[fmt("mesh x%d surf", count)] += count;
        if (m->cast_shadow) ++casting;
      }
    }
    if (dynamic_cast<eng::MultiMeshInstance3D*>(&n)) ++multimeshes;
    if (dynamic_cast<eng::CpuParticles3D*>(&n)) ++particles;
    if (shown_2d(n)) {
      if (dynamic_cast<eng::Label*>(&n)) ++labels;
      if (auto* p = dynamic_cast<eng::PanelContainer*>(&n); p && p->material()) ++with_material;
      // Icons are grouped under one name whatever their class; the other shown controls are
      // counted by class name.
      if (!kinds.is_icon || !kinds.is_icon(n))
        ++drawn_by[component(n)];
      else
        ++drawn_by["Icon"];
    }
  });
  out.insert(out.end(), lights.begin(), lights.end());
  out.push_back(fmt("BREAK mesh instances=%d casting shadows=%d", mesh_nodes, casting));
  std::vector<std::pair<std::string, int>> keys(surfaces.begin(), surfaces.end());
  // Largest total first. The stable sort leaves equal totals in the map's key order, so the output
  // is repeatable; at most 12 groups are printed.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  for (size_t i = 0; i < keys.size() && i < 12; ++i)
    out.push_back(fmt("BREAK   %4d  %s", keys[i].second, keys[i].first.c_str()));
  std::string listing = "{";
  for (const auto& [name, count] : drawn_by) {
    // The listing starts as "{", so a length above 1 means an entry is already there and needs a
    // comma.
    if (listing.size() > 1) listing += ", ";
    listing += name + ": " + std::to_string(count);
  }
  listing += "}";
  out.push_back(fmt("BREAK canvas: labels=%d with material=%d scripted=%s", labels, with_material,
                    listing.c_str()));
  out.push_back(fmt("BREAK multimesh=%d particles=%d", multimeshes, particles));
  return out;
}

std::vector<eng::Weak<eng::Node>> hide_3d(eng::Node* root, Kind3D kind, const ShotKinds& kinds) {
  return hide(
      root, [&](const eng::Node& n) { return is_kind_3d(n, kind, kinds); }, shown_3d);
}

std::vector<eng::Weak<eng::Node>> hide_2d(eng::Node* root, Kind2D kind, const ShotKinds& kinds) {
  return hide(
      root, [&](const eng::Node& n) { return is_kind_2d(n, kind, kinds); }, shown_2d);
}

void show_again(const std::vector<eng::Weak<eng::Node>>& hidden) {
  for (const auto& w : hidden)
    if (eng::Node* n = w.get()) set_shown(*n, true);
}

std::string ablate_3d_line(Kind3D kind, int hidden, PassCounts before, PassCounts with) {
  return fmt("ABLATE3D %-16s hidden=%3d  visible %d -> %d  shadow %d -> %d", label_3d(kind), hidden,
             int(before.visible), int(with.visible), int(before.shadow), int(with.shadow));
}

std::string ablate_2d_line(Kind2D kind, int hidden, int64_t before, int64_t with) {
  const int64_t saved = before - with;
  // The sign tells the change in draw calls: 120 before and 90 with the kind hidden prints (-30),
  // while 90 and 95 print (+5).
  const std::string diff = saved >= 0 ? fmt("(-%d)", int(saved)) : fmt("(+%d)", int(-saved));
  return fmt("ABLATE %-20s hidden=%3d  canvas %d -> %d  %s", label_2d(kind), hidden, int(before),
             int(with), diff.c_str());
}

}  // namespace glim
