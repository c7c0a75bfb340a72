#include "state/glass_smudge.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base64.h"

namespace glim {

namespace glass_smudge {

uint8_t byte_for(double clarity) {
  const double b = std::round((100.0 - clarity) * 2.55);
  if (!(b > 0.0)) return 0;  // also a clarity that is not a number
  if (b >= 255.0) return 255;
  return static_cast<uint8_t>(b);
}

double clarity(const std::vector<uint8_t>& cells) {
  if (cells.empty()) return 100.0;
  int64_t sum = 0;
  for (uint8_t c : cells) sum += c;
  return 100.0 - (static_cast<double>(sum) / static_cast<double>(cells.size())) / 2.55;
}

bool build_up(std::vector<uint8_t>& cells, double& pending, double percent) {
  if (!(percent > 0.0)) return false;
  if (!std::isfinite(pending) || pending < 0.0) pending = 0.0;
  pending += percent * 2.55;
  const double whole = std::floor(pending);
  pending -= whole;
  if (whole < 1.0) return false;
  // One step of 255 already saturates every cell; a longer span cannot add more.
  const int add = whole >= 255.0 ? 255 : static_cast<int>(whole);
  for (uint8_t& c : cells) c = static_cast<uint8_t>(std::min(255, c + add));
  return true;
}

bool wipe(std::vector<uint8_t>& cells, double u, double v, double radius, double strength) {
  if (cells.size() != static_cast<size_t>(SIZE)) return false;
  if (!(radius > 0.0) || !std::isfinite(u) || !std::isfinite(v) || std::isnan(strength)) {
    return false;
  }
  u = std::clamp(u, 0.0, 1.0);
  v = std::clamp(v, 0.0, 1.0);
  strength = std::clamp(strength, 0.0, 1.0);

  const double cx = u * W;
  const double cy = v * H;
  const double r = radius * W;
  // The bounding square is cut to the pane before it becomes whole cells, so that a huge
  // radius cannot overflow; the radius itself stays as given for the fall-off.
  const auto cell = [](double x, int last) {
    return static_cast<int>(std::clamp(x, -1.0, static_cast<double>(last)));
  };
  const int row0 = std::max(0, cell(cy - r, H - 1));
  const int row1 = std::min(H - 1, cell(cy + r, H - 1));
  const int col0 = std::max(0, cell(cx - r, W - 1));
  const int col1 = std::min(W - 1, cell(cx + r, W - 1));

  bool changed = false;
  for (int row = row0; row <= row1; ++row) {
    const double dy = row + 0.5 - cy;
    for (int col = col0; col <= col1; ++col) {
      const double dx = col + 0.5 - cx;
      const double d = std::sqrt(dx * dx + dy * dy) / r;
      if (d >= 1.0) continue;
      const int take = static_cast<int>(255.0 * strength * (1.0 - d * d));
      uint8_t& c = cells[static_cast<size_t>(row * W + col)];
      const int next = std::max(0, c - take);
      if (next != c) {
        c = static_cast<uint8_t>(next);
        changed = true;
      }
    }
  }
  return changed;
}

std::optional<std::vector<uint8_t>> decode(std::string_view base64) {
  std::vector<uint8_t> bytes;
  if (!eng::base64_decode(base64, bytes) || bytes.size() != static_cast<size_t>(SIZE)) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace glass_smudge

}  // namespace glim
