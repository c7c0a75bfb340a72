/*
 * Passes text requests on to the font and layout library, and answers a null font with an empty
 * result so that controls need no check of their own. One global pointer selects the service in
 * use, and starts at the built-in one.
 */
#include "engine/ui/ui_text.h"

namespace eng {

TextLayout UiText::layout(const Font* font, std::string_view text, float size,
                          const LayoutOptions& opt) {
  if (!font) return TextLayout();
  return layout_text(*font, text, size, opt);
}

FontMetrics UiText::metrics(const Font* font, float size) {
  if (!font) return FontMetrics();
  return font->metrics(size);
}

float UiText::width(const Font* font, std::string_view text, float size, const TextOptions& opt) {
  if (!font) return 0.0f;
  return font->measure(text, size, opt).x;
}

ShapedText UiText::shape(const Font* font, std::string_view text, float size,
                         const TextOptions& opt) {
  if (!font) return ShapedText();
  return font->shape(text, size, opt);
}

namespace {
UiText g_library_text;
UiText* g_text = &g_library_text;
std::shared_ptr<Font> g_default_font;
}  // namespace

UiText& ui_text() {
  return *g_text;
}
void set_ui_text(UiText* t) {
  // Null selects the built-in object, so g_text always has a target unless a replacement dies
  // early.
  g_text = t ? t : &g_library_text;
}

const std::shared_ptr<Font>& ui_default_font() {
  return g_default_font;
}
void set_ui_default_font(std::shared_ptr<Font> font) {
  g_default_font = std::move(font);
}

}  // namespace eng
