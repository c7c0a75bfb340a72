/*
 * Copies the pattern in one pass, looking one character ahead of each "%" and taking arguments
 * strictly left to right. The argument's own type decides how it is written, not the letter: "%s"
 * with 3 gives "3".
 */
#include "engine/core/text_format.h"

namespace eng {

std::string format_text(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const char kind = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (c != '%' || (kind != 's' && kind != 'd' && kind != '%')) {
      out += c;
      continue;
    }
    ++i;
    if (kind == '%') {
      out += '%';
    } else if (next == args.end()) {
      out += '%';
      out += kind;
    } else {
      out += next->is_number() ? std::to_string(next->number()) : next->text();
      ++next;
    }
  }
  return out;
}

}  // namespace eng
