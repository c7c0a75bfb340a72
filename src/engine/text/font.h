// A font as the interface uses it: a base face at a weight, plus a fallback chain that can
// change at run time. Text runs left to right (no bidirectional layout). Text is shaped cluster by
// cluster with the first face of the chain that has every glyph of the cluster. Fonts are shared
// (std::shared_ptr) and changed in place, so whatever holds one follows a change of base face or
// fallbacks at once.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/font_face.h"

namespace eng {

struct TextOptions {
  float letter_spacing = 0.0f;  // extra space after each glyph, in the text's units
  std::string language;         // BCP 47 or our codes ("tr", "pt_BR"); "" = text_locale()
  bool kerning = true;
};

// The current text locale (shaping language and line-breaking rules when a text gives none).
void set_text_locale(const std::string& lang);
const std::string& text_locale();

struct FontMetrics {
  float ascent = 0;              // above the baseline, positive
  float descent = 0;             // below the baseline, positive
  float height = 0;              // line height (ascent + descent + line gap)
  float underline_position = 0;  // below the baseline, positive
  float underline_thickness = 0;
};

// One glyph of shaped text, in the text's units (the size given to shape()).
struct ShapedGlyph {
  uint32_t glyph = 0;                // glyph index in its face
  uint16_t face = 0;                 // index into ShapedText::faces
  uint32_t cluster = 0;              // byte offset of its cluster in the source text
  float x = 0;                       // pen position of the glyph's origin from the run's start
  float x_offset = 0, y_offset = 0;  // y positive downward
  float advance = 0;                 // includes letter spacing
};

struct ShapedText {
  std::vector<ShapedGlyph> glyphs;   // in visual order
  std::vector<FaceInstance*> faces;  // instances used by the glyphs
  float size = 0;
  float width = 0;      // sum of advances
  FontMetrics metrics;  // of the base face at this size
};

class Font {
 public:
  Font() = default;
  // Each font is one identity (shaping caches know it by that); share it, do not copy it.
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // A font on one file (null when it cannot be read). weight 0 = the face's default.
  static std::shared_ptr<Font> create(const std::string& path, float weight = 0.0f);
  static std::shared_ptr<Font> create(std::shared_ptr<FontFace> face, float weight = 0.0f);

  // Base face and weight. A null base face leaves only the fallbacks.
  void set_base(std::shared_ptr<FontFace> face);
  [[nodiscard]] bool set_base_path(const std::string& path);
  const std::shared_ptr<FontFace>& base() const { return _base; }
  void set_weight(float weight);
  float weight() const { return _weight; }

  // Fallbacks are fonts with chains of their own (searched depth-first, each face once).
  void set_fallbacks(std::vector<std::shared_ptr<Font>> fallbacks);
  void add_fallback(std::shared_ptr<Font> fallback);
  // Convenience: each path becomes a fallback font at this font's weight; unreadable paths
  // are skipped (logged). Returns how many were loaded.
  int set_fallback_paths(const std::vector<std::string>& paths);
  const std::vector<std::shared_ptr<Font>>& fallbacks() const { return _fallbacks; }

  // Changes whenever this font or one of its fallbacks changes (for caches of laid-out text).
  uint64_t version() const;

  // Metrics of the base face (the first face of the chain) at a size.
  FontMetrics metrics(float size) const;
  float ascent(float size) const { return metrics(size).ascent; }
  float descent(float size) const { return metrics(size).descent; }
  float height(float size) const { return metrics(size).height; }

  ShapedText shape(std::string_view text, float size, const TextOptions& opt = {}) const;
  // Width of the text on one line and the line height.
  glm::vec2 measure(std::string_view text, float size, const TextOptions& opt = {}) const;

  // The faces in search order with the weight each is used at.
  struct ChainEntry {
    FontFace* face;
    float weight;
  };
  std::vector<ChainEntry> chain() const;

 private:
  ShapedText _shape(std::string_view text, float size, const TextOptions& opt) const;
  void _collect(std::vector<ChainEntry>& out, std::vector<const Font*>& seen) const;
  uint64_t _version_rec(std::vector<const Font*>& seen) const;

  std::shared_ptr<FontFace> _base;
  std::vector<std::shared_ptr<Font>> _fallbacks;
  float _weight = 0.0f;
  uint64_t _own_version = 1;
  uint64_t _serial = _next_serial();  // unique for the run (cache keys)
  static uint64_t _next_serial();
};

}  // namespace eng
