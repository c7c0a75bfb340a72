#pragma once
// Operations on a terrarium's glass smudge map: 64 x 48 cells, row by row from the top-left
// corner of the front pane, each 0 (clean) to 255 (fully smudged). Clarity is 100 for a
// clean pane and 0 for a fully smudged one. Every function takes a map of exactly
// glass_smudge::SIZE cells.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace glim {

namespace glass_smudge {

constexpr int W = 64;
constexpr int H = 48;
constexpr int SIZE = W * H;

// The cell value of an evenly smudged pane of the given clarity (0-100).
uint8_t byte_for(double clarity);

// 100 - mean cell / 2.55.
double clarity(const std::vector<uint8_t>& cells);

// Builds up `percent` clarity points of smudge in `pending` and applies its whole steps to
// every cell (never past 255). True when at least one step was applied.
bool build_up(std::vector<uint8_t>& cells, double& pending, double percent);

// Wipes a disc centred at (u, v) (0-1 from the left and from the top of the pane) whose
// radius is a share of the pane's width; the centre loses `strength` (0-1) of a full smudge,
// less toward the rim. True when any cell changed. A radius of 0 or less wipes nothing; the
// centre and the strength are clamped to their ranges.
bool wipe(std::vector<uint8_t>& cells, double u, double v, double radius, double strength);

// The cells of a map stored as Base64; nothing when the text is not exactly SIZE bytes.
std::optional<std::vector<uint8_t>> decode(std::string_view base64);

}  // namespace glass_smudge

}  // namespace glim
