// Does: the benchmark's report: the BENCH line from summed perf samples, the BREAK lines (draw
//   calls per pass, offscreen views, lights, meshes by surfaces, 2D elements, instanced meshes
//   and particles) from a walk of the whole tree, and the ablation's pieces (hiding one kind of
//   3D or 2D element, showing it again, the ABLATE3D / ABLATE lines).
// Does not: wait for frames (the harness does, between hiding and reading the counters).
// Needs: the renderer's last frame statistics for the pass counts; nothing else global.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/weak.h"

namespace eng {
class Node;
}

namespace glim {

// Kinds of elements only higher layers know (creatures, icons, food and tool pictures).
struct ShotKinds {
  std::function<bool(const eng::Node&)> is_creature, is_icon, is_picture;
};

enum class Kind3D { Grass, OtherInstanced, Creatures, Meshes };
enum class Kind2D { Icons, Pictures, Labels, Panels, Buttons, Images };
inline constexpr std::array<Kind3D, 4> KINDS_3D = {Kind3D::Grass, Kind3D::OtherInstanced,
                                                   Kind3D::Creatures, Kind3D::Meshes};
inline constexpr std::array<Kind2D, 6> KINDS_2D = {Kind2D::Icons,   Kind2D::Pictures,
                                                   Kind2D::Labels,  Kind2D::Panels,
                                                   Kind2D::Buttons, Kind2D::Images};

struct PassCounts {
  int64_t visible = 0;  // draw calls of the 3D pass
  int64_t shadow = 0;
};
PassCounts pass_counts();
int64_t canvas_draw_calls();

// The BENCH line; `means` holds the perf sample's keys averaged over the measured frames.
std::string bench_line(const std::string& name, double frame_ms,
                       const std::map<std::string, double>& means, double ram_peak_mb);
std::vector<std::string> breakdown_lines(eng::Node* root, const ShotKinds& kinds);

// Hides every shown element of the kind under root, in tree order (an element inside one just
// hidden is skipped); returns what it hid.
std::vector<eng::Weak<eng::Node>> hide_3d(eng::Node* root, Kind3D kind, const ShotKinds& kinds);
std::vector<eng::Weak<eng::Node>> hide_2d(eng::Node* root, Kind2D kind, const ShotKinds& kinds);
// Shows again what was hidden and still exists.
void show_again(const std::vector<eng::Weak<eng::Node>>& hidden);

std::string ablate_3d_line(Kind3D kind, int hidden, PassCounts before, PassCounts with);
// The difference is signed: "(-3)" when hiding saved draw calls, "(+3)" when it cost some.
std::string ablate_2d_line(Kind2D kind, int hidden, int64_t before, int64_t with);

}  // namespace glim
