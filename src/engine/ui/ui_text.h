// How controls measure and lay out text: through one replaceable service, so tests can
// run layouts with a fixed-advance font and no font files. The default service is the
// text library (shaping, fallbacks, line breaking).
#pragma once

#include <memory>
#include <string_view>

#include "engine/text/font.h"
#include "engine/text/text_layout.h"

namespace eng {

class UiText {
 public:
  virtual ~UiText() = default;
  // `font` may be null (no font anywhere): an empty layout of zero size.
  virtual TextLayout layout(const Font* font, std::string_view text, float size,
                            const LayoutOptions& opt);
  virtual FontMetrics metrics(const Font* font, float size);
  // Width of the text on one line.
  virtual float width(const Font* font, std::string_view text, float size, const TextOptions& opt);
  // One line shaped for drawing (width filled in even by services that draw nothing).
  virtual ShapedText shape(const Font* font, std::string_view text, float size,
                           const TextOptions& opt);
};

// The service in use (the text library unless replaced).
UiText& ui_text();
// Replaces it (null restores the text library). The caller keeps `t` alive.
void set_ui_text(UiText* t);

// The font controls use when they are given none (set once to the interface font).
const std::shared_ptr<Font>& ui_default_font();
void set_ui_default_font(std::shared_ptr<Font> font);

}  // namespace eng
