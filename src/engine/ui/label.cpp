/*
 * Shows a block of text and reports how much room it needs. Measuring and drawing both get their
 * line layout from a small cache, which calls the text service only on a miss. Setters that can
 * alter the measured size empty the cache and invalidate the minimum size, while those that affect
 * only looks just ask for a redraw. Drawing then places the finished layout vertically and clips
 * it when required.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/draw_list.h"

namespace eng {

Label::Label(std::string text) : _text(std::move(text)) {
  set_mouse_filter(MouseFilter::Ignore);
}

// The cache key leaves out text, size, spacing, wrapping and line limit, so a setter for any of
// these must come through here or a stale layout would be reused.
void Label::_changed() {
  for (auto& c : _cache) c.valid = false;
  update_minimum_size();
}

void Label::_refresh() {
  for (auto& c : _cache) c.valid = false;
  Control::_refresh();
}

void Label::set_text(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  _changed();
}

void Label::set_font(std::shared_ptr<Font> font) {
  if (font == _font) return;
  _font = std::move(font);
  _changed();
}

const Font* Label::font() const {
  return _font ? _font.get() : ui_default_font().get();
}

void Label::set_font_size(float size) {
  size = std::max(size, 1.0f);
  if (size == _size) return;
  _size = size;
  _changed();
}

void Label::set_color(glm::vec4 c) {
  _style.color = c;
  queue_redraw();
}

// Measuring uses left alignment whatever is set here, so the minimum size stays valid and only the
// layouts are dropped.
void Label::set_align(TextAlign a) {
  if (a == _align) return;
  _align = a;
  for (auto& c : _cache) c.valid = false;
  queue_redraw();
}

// Applied as an offset in _draw, so cached layouts stay usable.
void Label::set_valign(VAlign a) {
  _valign = a;
  queue_redraw();
}

void Label::set_wrap(bool wrap) {
  if (wrap == _wrap) return;
  _wrap = wrap;
  _changed();
}

void Label::set_max_lines(int n) {
  n = std::max(n, 0);
  if (n == _max_lines) return;
  _max_lines = n;
  _changed();
}

void Label::set_overrun(Overrun o) {
  if (o == _overrun) return;
  _overrun = o;
  _changed();
}

// Outline and shadow are not part of the layout, so they add nothing to the minimum size.
void Label::set_outline(float size, glm::vec4 color) {
  _style.outline_size = std::max(size, 0.0f);
  _style.outline_color = color;
  queue_redraw();
}

void Label::set_shadow(glm::vec4 color, glm::vec2 offset, float outline) {
  _style.shadow_color = color;
  _style.shadow_offset = offset;
  _style.shadow_outline = std::max(outline, 0.0f);
  queue_redraw();
}

void Label::set_line_spacing(float s) {
  if (s == _line_spacing) return;
  _line_spacing = s;
  _changed();
}

void Label::set_letter_spacing(float s) {
  if (s == _letter_spacing) return;
  _letter_spacing = s;
  _changed();
}

void Label::set_language(std::string lang) {
  if (lang == _language) return;
  _language = std::move(lang);
  _changed();
}

LayoutOptions Label::_options(float width, bool for_draw) const {
  LayoutOptions o;
  o.max_lines = _max_lines;
  o.line_spacing = _line_spacing;
  o.text.letter_spacing = _letter_spacing;
  o.text.language = _language;
  o.align = for_draw ? _align : TextAlign::Left;
  o.overrun = _overrun == Overrun::Ellipsis ? TextOverrun::Ellipsis : TextOverrun::Clip;
  if (_wrap) {
    o.wrap = TextWrap::Word;
    // Kept at 1 or more, because unwrapped text uses 0 to mean that no width applies.
    o.max_width = std::max(width, 1.0f);
  } else {
    o.wrap = TextWrap::None;
    // Unwrapped text is only fitted to a width when it may be cut; aligned text needs the
    // width to align in.
    bool cut = _overrun != Overrun::None;
    // An uncut, centred label 200 wide is measured with 0 but drawn with 200, which takes two
    // cache entries; left-aligned, both use 0.
    o.max_width = (cut || (for_draw && _align != TextAlign::Left)) ? std::max(width, 1.0f) : 0.0f;
    if (!cut && for_draw && _align != TextAlign::Left) o.overrun = TextOverrun::Clip;
  }
  return o;
}

// The returned reference points into a cache slot, so a later call that misses may overwrite it.
// Use it before asking for other widths.
const TextLayout& Label::_layout_at(float width, bool for_draw) {
  const Font* f = font();
  uint64_t version = f ? f->version() : 0;
  // Entries are keyed by what the layout depends on, so measuring and drawing share one
  // when their options agree (unwrapped, uncut, left-aligned text).
  LayoutOptions o = _options(width, for_draw);
  for (auto& c : _cache) {
    if (c.valid && c.font == f && c.font_version == version && c.width == o.max_width &&
        c.align == o.align)
      return c.layout;
  }
  Cached& slot = _cache[_next_slot];
  // Slots are replaced in turn, 0, 1, 2, then 0 again; a hit does not change the order.
  _next_slot = (_next_slot + 1) % 3;
  slot.layout = ui_text().layout(f, _text, _size, o);
  slot.valid = true;
  slot.width = o.max_width;
  slot.align = o.align;
  slot.font = f;
  slot.font_version = version;
  return slot.layout;
}

namespace {
float block_height(const TextLayout& l, float line_height_fallback) {
  // A layout without lines still takes one line's height, so an empty label does not collapse.
  return std::max(l.size.y, l.lines.empty() ? line_height_fallback : 0.0f);
}
}  // namespace

glm::vec2 Label::_content_minimum_size() {
  float lh = ui_text().metrics(font(), _size).height;
  // Wrapped text accepts any width, so it reports none and just one line of height;
  // _content_minimum_height gives the height at a real width.
  if (_wrap) return glm::vec2(0.0f, lh);
  if (_overrun != Overrun::None) {
    // May be cut to any width: as high as the lines it shows.
    return glm::vec2(0.0f, block_height(_layout_at(0.0f, false), lh));
  }
  const TextLayout& l = _layout_at(0.0f, false);
  // Rounded up so the reported width is never less than the text: 83.2 becomes 84.
  return glm::vec2(std::ceil(l.size.x), block_height(l, lh));
}

float Label::_content_minimum_height(float width) {
  float lh = ui_text().metrics(font(), _size).height;
  return block_height(_layout_at(width, false), lh);
}

const TextLayout& Label::current_layout() {
  return _layout_at(size().x, true);
}

// Bypasses the layout cache and passes only spacing and language, so wrapping, line limit and
// overrun have no effect on the result.
float Label::text_width() {
  TextOptions o;
  o.letter_spacing = _letter_spacing;
  o.language = _language;
  return ui_text().width(font(), _text, _size, o);
}

void Label::_draw(DrawList& dl) {
  if (_text.empty() || !font()) return;
  const TextLayout& l = current_layout();
  float y = 0.0f;
  if (_valign == VAlign::Center)
    y = std::floor((size().y - l.size.y) * 0.5f);
  else if (_valign == VAlign::Bottom)
    y = size().y - l.size.y;
  bool clip = _overrun == Overrun::Clip && !_wrap;
  if (clip) dl.push_clip_rect(Rect2(glm::vec2(0.0f), size()));
  draw_text_layout(dl, l, glm::vec2(0.0f, y), _style);
  if (clip) dl.pop_clip();
}

}  // namespace eng
