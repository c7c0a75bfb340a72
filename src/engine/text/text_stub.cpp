// Placeholder bodies until the FreeType/HarfBuzz implementation lands.
#include "engine/text/case_map.h"
#include "engine/text/font.h"
#include "engine/text/font_face.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_draw.h"
#include "engine/text/text_layout.h"

namespace eng {

struct FaceInstance {};

// Both loaders ignore their arguments and yield null, as does Font::create from a path, so a
// caller has to test the pointer before using it.
std::shared_ptr<FontFace> FontFace::load(const std::string&, int) { return nullptr; }
std::shared_ptr<FontFace> FontFace::load_memory(std::vector<uint8_t>, int, const std::string&) { return nullptr; }
FontFace::~FontFace() = default;
bool FontFace::has_char(char32_t) const { return false; }
FaceInstance* FontFace::instance(float) const { return nullptr; }

namespace {
// set_text_locale overwrites this string in place and text_locale returns a reference to it, so a
// reference held by a caller shows later changes.
std::string g_locale = "en";
}
void set_text_locale(const std::string& lang) { g_locale = lang; }
const std::string& text_locale() { return g_locale; }

std::shared_ptr<Font> Font::create(const std::string&, float) { return nullptr; }
std::shared_ptr<Font> Font::create(std::shared_ptr<FontFace> face, float weight) {
  auto f = std::make_shared<Font>();
  // A null face is stored as it is; the metrics and measurements below depend on the requested
  // size alone and do not read the face.
  f->_base = std::move(face);
  f->_weight = weight;
  return f;
}
// The setters that alter the font bump _own_version even for an equal value. Button::_shaped
// compares version() to notice that its stored run was shaped with an earlier setup.
void Font::set_base(std::shared_ptr<FontFace> face) { _base = std::move(face); ++_own_version; }
bool Font::set_base_path(const std::string&) { return false; }
void Font::set_weight(float w) { _weight = w; ++_own_version; }
void Font::set_fallbacks(std::vector<std::shared_ptr<Font>> f) { _fallbacks = std::move(f); ++_own_version; }
void Font::add_fallback(std::shared_ptr<Font> f) { _fallbacks.push_back(std::move(f)); ++_own_version; }
int Font::set_fallback_paths(const std::vector<std::string>&) { return 0; }
uint64_t Font::version() const { return _own_version; }
FontMetrics Font::metrics(float size) const {
  // Fixed fractions of the size: 20 gives ascent 16, descent 4 and height 24, which leaves 4
  // beyond ascent plus descent.
  FontMetrics m;
  m.ascent = size * 0.8f;
  m.descent = size * 0.2f;
  m.height = size * 1.2f;
  return m;
}
ShapedText Font::shape(std::string_view, float size, const TextOptions&) const {
  // The text is not read, so fields other than size and metrics keep their defaults.
  ShapedText t;
  t.size = size;
  t.metrics = metrics(size);
  return t;
}
glm::vec2 Font::measure(std::string_view text, float size, const TextOptions&) const {
  // Half the size per byte, not per character: "abc" at 16 is 24 wide, and a two-byte UTF-8 letter
  // counts twice.
  return {float(text.size()) * size * 0.5f, metrics(size).height};
}
std::vector<Font::ChainEntry> Font::chain() const { return {}; }

TextLayout layout_text(const Font& font, std::string_view, float size, const LayoutOptions&) {
  // No lines are added, and line_height leaves out the option's line_spacing.
  TextLayout l;
  l.metrics = font.metrics(size);
  l.line_height = l.metrics.height;
  return l;
}
std::vector<size_t> line_break_opportunities(std::u32string_view, std::string_view) { return {}; }

std::string to_upper(std::string_view text, std::string_view) { return std::string(text); }
std::string to_lower(std::string_view text, std::string_view) { return std::string(text); }
char32_t upper_char(char32_t c, bool) { return c; }
char32_t lower_char(char32_t c, bool) { return c; }

GlyphAtlas::GlyphAtlas(int page_size) : _page_size(page_size) {}
const AtlasGlyph& GlyphAtlas::glyph(FaceInstance*, uint32_t, float, float) {
  // Static, so the returned reference stays valid after the call.
  static AtlasGlyph none;
  return none;
}
GlyphAtlas& glyph_atlas() {
  static GlyphAtlas a;
  return a;
}

void draw_shaped_text(DrawList&, const ShapedText&, glm::vec2, const TextStyle&) {}
float draw_text(DrawList&, const Font&, std::string_view, glm::vec2, float, glm::vec4, const TextOptions&) { return 0; }
void draw_text_layout(DrawList&, const TextLayout&, glm::vec2, const TextStyle&) {}

}  // namespace eng
