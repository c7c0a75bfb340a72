/*
 * Turns text into positioned glyphs with HarfBuzz, falling back from face to face where glyphs are
 * missing. Font::shape looks in a process-wide cache and calls _shape on a miss; _shape flattens
 * the font and its fallbacks into a chain, splits the text into script runs, shapes each run with
 * shape_range and then lays the glyphs along one pen line. Changes to a font raise its own
 * version, which is part of the cache key, so old results are no longer found. The text locale
 * stands in wherever a text names no language.
 */
#include "engine/text/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/text/text_internal.h"

namespace eng {
namespace {

std::string g_locale = "en";

// HarfBuzz expects tags with hyphens, so "pt_BR" is passed as "pt-BR".
hb_language_t to_hb_language(const std::string& lang) {
  std::string tag = lang.empty() ? g_locale : lang;
  std::replace(tag.begin(), tag.end(), '_', '-');
  return hb_language_from_string(tag.c_str(), int(tag.size()));
}

// Script runs: characters of the common and inherited scripts join their neighbours.
struct ScriptRun {
  size_t begin, end;  // bytes
  hb_script_t script;
};

// Splits the text into contiguous runs that cover every byte; empty text gives none. In "12 abc
// где" the digits and space wait for the first real script, so bytes 0..7 become one Latin run,
// and the Cyrillic run covers 7..13.
std::vector<ScriptRun> script_runs(std::string_view text) {
  std::vector<ScriptRun> runs;
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  hb_script_t current = HB_SCRIPT_COMMON;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    size_t len = utf8_next(text, i, cp);
    hb_script_t s = hb_unicode_script(uf, hb_codepoint_t(cp));
    if (s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN) {
      // Nothing but common characters so far: they join this script without starting a new run,
      // which is why start stays where it is.
      if (current == HB_SCRIPT_COMMON) {
        current = s;
      } else if (s != current) {
        runs.push_back({start, i, current});
        start = i;
        current = s;
      }
    }
    i += len;
  }
  // Closes the last run. Text with no script of its own, such as "123", is shaped as Latin.
  if (start < text.size())
    runs.push_back({start, text.size(), current == HB_SCRIPT_COMMON ? HB_SCRIPT_LATIN : current});
  return runs;
}

// State shared by the shape_range calls of one _shape call. The text view and opt point at the
// caller's data and buf is destroyed by _shape, so a context must not outlive that call.
struct ShapeContext {
  std::string_view text;
  float size;
  const TextOptions* opt;
  hb_language_t lang;
  std::vector<Font::ChainEntry> chain;
  std::vector<FaceInstance*> instances;  // lazily made, parallel to chain
  ShapedText* out;
  hb_buffer_t* buf;
};

FaceInstance* chain_instance(ShapeContext& c, size_t k) {
  if (!c.instances[k]) c.instances[k] = c.chain[k].face->instance(c.chain[k].weight);
  return c.instances[k];
}

// Returns the index of inst in t.faces, adding it on first use. Entries are only appended, so
// indexes already stored in glyphs stay valid.
uint16_t face_slot(ShapedText& t, FaceInstance* inst) {
  for (size_t i = 0; i < t.faces.size(); ++i)
    if (t.faces[i] == inst) return uint16_t(i);
  t.faces.push_back(inst);
  return uint16_t(t.faces.size() - 1);
}

// cluster is a byte offset into the whole text, not into the run. Offsets and advances are already
// scaled to the text size, with y pointing down.
struct RawGlyph {
  uint32_t glyph, cluster;
  float advance, x_offset, y_offset;
  FaceInstance* face;
};

// Shapes bytes [begin, end) with chain face k; clusters that come out with a missing glyph
// are shaped again with the next face. What no face has shows as the last face's
// missing-glyph box.
void shape_range(ShapeContext& c, size_t begin, size_t end, hb_script_t script, size_t k,
                 std::vector<RawGlyph>& out) {
  if (begin >= end) return;
  FaceInstance* inst = nullptr;
  while (k < c.chain.size() && !(inst = chain_instance(c, k))) ++k;
  if (!inst) return;
  hb_buffer_t* buf = c.buf;
  // The buffer is reused for every run and every fallback level, so script, direction and language
  // are set anew after each clear.
  hb_buffer_clear_contents(buf);
  // The whole text is passed with an offset and a length, not a substring: HarfBuzz can then see
  // the context around the run, and cluster values count from the start of the text.
  hb_buffer_add_utf8(buf, c.text.data(), int(c.text.size()), unsigned(begin), int(end - begin));
  hb_buffer_set_script(buf, script);
  // Every language the game speaks runs left to right; keeping all runs LTR keeps glyphs in
  // logical order, which line breaking and cursor positions rely on.
  hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
  hb_buffer_set_language(buf, c.lang);
  // Keeps a base letter and its combining marks in one cluster, so a face that lacks only the mark
  // hands both to the next face. Cluster values also stay in order, which the grouping below
  // needs.
  hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
  hb_feature_t nokern{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                      HB_FEATURE_GLOBAL_END};
  // Without a feature list HarfBuzz applies its defaults, kerning included; the single feature
  // turns kern off over the entire run.
  hb_shape(inst->hb, buf, c.opt->kerning ? nullptr : &nokern, c.opt->kerning ? 0 : 1);

  unsigned n = 0;
  // After shaping, the codepoint field holds a glyph index, and index 0 means the face has no
  // glyph.
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  // Converts font units to text units: at 1000 units per em and size 20, an advance of 500 becomes
  // 10. y_offset is negated because HarfBuzz measures it upward.
  const float scale = c.size / float(inst->units_per_em);
  std::vector<RawGlyph> mine;
  mine.reserve(n);
  for (unsigned i = 0; i < n; ++i)
    mine.push_back({info[i].codepoint, info[i].cluster, float(pos[i].x_advance) * scale,
                    float(pos[i].x_offset) * scale, -float(pos[i].y_offset) * scale, inst});
  bool last_face = k + 1 >= c.chain.size();

  // Walk clusters in visual order; group neighbouring clusters with missing glyphs.
  size_t i = 0;
  while (i < mine.size()) {
    uint32_t cl = mine[i].cluster;
    size_t j = i;
    bool missing = false;
    while (j < mine.size() && mine[j].cluster == cl) missing |= mine[j++].glyph == 0;
    if (!missing || last_face) {
      out.insert(out.end(), mine.begin() + long(i), mine.begin() + long(j));
      i = j;
      continue;
    }
    // Extend over following clusters that also miss glyphs.
    size_t e = j;
    // Neighbouring missing clusters are reshaped together, so the next face can still join or kern
    // them.
    uint32_t lo = cl, hi = cl;
    while (e < mine.size()) {
      uint32_t cl2 = mine[e].cluster;
      size_t f = e;
      bool miss2 = false;
      while (f < mine.size() && mine[f].cluster == cl2) miss2 |= mine[f++].glyph == 0;
      if (!miss2) break;
      lo = std::min(lo, cl2);
      hi = std::max(hi, cl2);
      e = f;
    }
    // Byte range of the missing clusters: from the lowest cluster to the cluster after the
    // highest one (the next cluster in logical order, or the range end).
    uint32_t next = uint32_t(end);
    for (const RawGlyph& g : mine)
      if (g.cluster > hi && g.cluster < next) next = g.cluster;
    // With clusters at 0, 1, 3 and 5 and both 1 and 3 missing, lo is 1, hi is 3 and next is 5, so
    // bytes 1..5 go to the next face. If the last cluster were missing too, next would stay at
    // end. k grows with each level, so the recursion ends with the chain.
    std::vector<RawGlyph> sub;
    shape_range(c, lo, next, script, k + 1, sub);
    // Re-shaping used the shared buffer; our own glyphs are in `mine`, still valid.
    out.insert(out.end(), sub.begin(), sub.end());
    i = e;
  }
}

// Shaped runs are kept for texts seen recently: interfaces measure and draw the same labels
// every frame. Keyed by font, its version, size and options.
struct ShapeKey {
  // The font's serial, not its address: a new font allocated where an old one was must not find
  // the old one's entries.
  uint64_t font;
  uint64_t version;
  float size, spacing;
  bool kerning;
  std::string lang, text;
  bool operator==(const ShapeKey& o) const {
    return font == o.font && version == o.version && size == o.size && spacing == o.spacing &&
           kerning == o.kerning && lang == o.lang && text == o.text;
  }
};
struct ShapeKeyHash {
  size_t operator()(const ShapeKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    // Each step mixes the running hash back into itself, so the order of the calls affects the
    // result.
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    uint32_t sz, sp;
    std::memcpy(&sz, &k.size, 4);
    std::memcpy(&sp, &k.spacing, 4);
    mix(size_t(k.font));
    mix(size_t(k.version));
    mix(sz);
    mix(sp);
    mix(std::hash<std::string>()(k.lang) + (k.kerning ? 1 : 0));
    return h;
  }
};
// Counts entries, not bytes. Reaching it empties the whole cache instead of evicting single
// entries.
constexpr size_t SHAPE_CACHE_MAX = 4096;
std::unordered_map<ShapeKey, ShapedText, ShapeKeyHash>& shape_cache() {
  static std::unordered_map<ShapeKey, ShapedText, ShapeKeyHash> cache;
  return cache;
}

}  // namespace

uint64_t Font::_next_serial() {
  static uint64_t next = 1;
  return next++;
}

// Cached shapes need no clearing, since Font::shape puts the resolved language in the key.
// Font::version() does not change, so a cache keyed on that alone won't notice a new locale.
void set_text_locale(const std::string& lang) {
  g_locale = lang.empty() ? "en" : lang;
}
const std::string& text_locale() {
  return g_locale;
}

std::shared_ptr<Font> Font::create(const std::string& path, float weight) {
  auto face = FontFace::load(path);
  if (!face) return nullptr;
  return create(std::move(face), weight);
}

std::shared_ptr<Font> Font::create(std::shared_ptr<FontFace> face, float weight) {
  auto f = std::make_shared<Font>();
  f->_base = std::move(face);
  f->_weight = weight;
  return f;
}

void Font::set_base(std::shared_ptr<FontFace> face) {
  _base = std::move(face);
  ++_own_version;
}

// If the file can't be loaded, the old base face and the version stay as they were.
bool Font::set_base_path(const std::string& path) {
  auto face = FontFace::load(path);
  if (!face) return false;
  set_base(std::move(face));
  return true;
}

// Setting the same weight again keeps the version, and with it the cached shapes. Fallback fonts
// keep their own weights.
void Font::set_weight(float weight) {
  if (weight == _weight) return;
  _weight = weight;
  ++_own_version;
}

void Font::set_fallbacks(std::vector<std::shared_ptr<Font>> fallbacks) {
  // _collect and _version_rec dereference each fallback without a check, so nulls must not enter
  // the list.
  std::erase(fallbacks, nullptr);
  _fallbacks = std::move(fallbacks);
  ++_own_version;
}

void Font::add_fallback(std::shared_ptr<Font> fallback) {
  if (!fallback) return;
  _fallbacks.push_back(std::move(fallback));
  ++_own_version;
}

// The new fonts take this font's weight as it is now; a later set_weight does not reach them. The
// old list is replaced even if no path loads.
int Font::set_fallback_paths(const std::vector<std::string>& paths) {
  std::vector<std::shared_ptr<Font>> list;
  for (const std::string& p : paths)
    if (auto f = Font::create(p, _weight)) list.push_back(std::move(f));
  int n = int(list.size());
  set_fallbacks(std::move(list));
  return n;
}

// Folds the versions of all reachable fonts into one number, depending on their order: own version
// 2 with one fallback at 1 gives 2 * 1000003 + 1 = 2000007. A font already seen adds 0, which also
// ends cycles of fallbacks.
uint64_t Font::_version_rec(std::vector<const Font*>& seen) const {
  if (std::find(seen.begin(), seen.end(), this) != seen.end()) return 0;
  seen.push_back(this);
  uint64_t v = _own_version;
  for (const auto& f : _fallbacks) v = v * 1000003u + f->_version_rec(seen);
  return v;
}

uint64_t Font::version() const {
  std::vector<const Font*> seen;
  return _version_rec(seen);
}

// Depth-first: a font's own face comes before those of its fallbacks. seen stops cycles, while the
// dup test drops the same face at the same weight reached through different fonts. One face at two
// weights stays as two entries.
void Font::_collect(std::vector<ChainEntry>& out, std::vector<const Font*>& seen) const {
  if (std::find(seen.begin(), seen.end(), this) != seen.end()) return;
  seen.push_back(this);
  if (_base) {
    bool dup = false;
    for (const ChainEntry& e : out) dup |= e.face == _base.get() && e.weight == _weight;
    if (!dup) out.push_back({_base.get(), _weight});
  }
  for (const auto& f : _fallbacks) f->_collect(out, seen);
}

std::vector<Font::ChainEntry> Font::chain() const {
  std::vector<ChainEntry> out;
  std::vector<const Font*> seen;
  _collect(out, seen);
  return out;
}

FontMetrics Font::metrics(float size) const {
  FontMetrics m;
  auto ch = chain();
  FaceInstance* inst = nullptr;
  for (auto& e : ch)
    if ((inst = e.face->instance(e.weight))) break;
  // The negated comparison also rejects a NaN size. The metrics returned are then all zero.
  if (!inst || !(size > 0.0f)) return m;
  const float s = size / float(inst->units_per_em);
  FT_Face f = inst->ft;
  m.ascent = float(f->ascender) * s;
  // FreeType stores the descender as a negative number: -200 at 1000 units per em and size 20
  // gives a descent of 4. The underline position is negated for the same reason.
  m.descent = -float(f->descender) * s;
  m.height = std::max(float(f->height) * s, m.ascent + m.descent);
  m.underline_position = -float(f->underline_position) * s;
  m.underline_thickness = std::max(float(f->underline_thickness) * s, size / 20.0f);
  return m;
}

ShapedText Font::shape(std::string_view text, float size, const TextOptions& opt) const {
  // Texts over 256 bytes are shaped anew on each call, which keeps long paragraphs out of the
  // cache.
  if (text.size() > 256) return _shape(text, size, opt);
  ShapeKey key{_serial,
               version(),
               size,
               opt.letter_spacing,
               opt.kerning,
               opt.language.empty() ? g_locale : opt.language,
               std::string(text)};
  auto& cache = shape_cache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  ShapedText t = _shape(text, size, opt);
  // Callers get copies, so emptying the cache leaves results handed out earlier untouched.
  if (cache.size() >= SHAPE_CACHE_MAX) cache.clear();
  cache.emplace(std::move(key), t);
  return t;
}

ShapedText Font::_shape(std::string_view text, float size, const TextOptions& opt) const {
  ShapedText out;
  out.size = size;
  // Filled in before the early returns, so empty text still reports a line height and measure
  // gives width 0 with that height.
  out.metrics = metrics(size);
  if (text.empty() || !(size > 0.0f)) return out;
  ShapeContext c{text,    size, &opt, to_hb_language(opt.language),
                 chain(), {},   &out, hb_buffer_create()};
  if (c.chain.empty()) {
    hb_buffer_destroy(c.buf);
    return out;
  }
  // Must match the chain in length, because chain_instance indexes both with the same k.
  c.instances.assign(c.chain.size(), nullptr);
  std::vector<RawGlyph> raw;
  raw.reserve(text.size());
  for (const ScriptRun& r : script_runs(text)) shape_range(c, r.begin, r.end, r.script, 0, raw);
  hb_buffer_destroy(c.buf);

  float x = 0.0f;
  out.glyphs.reserve(raw.size());
  for (const RawGlyph& g : raw) {
    ShapedGlyph s;
    s.glyph = g.glyph;
    s.face = face_slot(out, g.face);
    s.cluster = g.cluster;
    s.x = x;
    s.x_offset = g.x_offset;
    s.y_offset = g.y_offset;
    // Letter spacing goes after each glyph that moves the pen (not on combining marks).
    s.advance = g.advance + (g.advance != 0.0f ? opt.letter_spacing : 0.0f);
    // With advances 10, 0 and 8 and a letter spacing of 2, the glyphs start at 0, 12 and 12 and
    // the width is 22, so the spacing after the last glyph counts too.
    x += s.advance;
    out.glyphs.push_back(s);
  }
  out.width = x;
  return out;
}

glm::vec2 Font::measure(std::string_view text, float size, const TextOptions& opt) const {
  ShapedText t = shape(text, size, opt);
  return {t.width, t.metrics.height};
}

}  // namespace eng
