#pragma once
// Filling of the game's text patterns: "%s" and "%d" take the next value in order, "%%" is a
// percent sign, any other "%" stays as written. A placeholder with no value left stays visible
// ("%s"), so a missing value shows on screen instead of vanishing; extra values are ignored.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

// A value for a pattern: a text or a whole number.
class FormatArg {
 public:
  FormatArg(std::string_view s) : _text(s) {}
  FormatArg(const std::string& s) : _text(s) {}
  FormatArg(const char* s) : _text(s ? s : "") {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                          !std::is_same_v<T, char>,
                                      int> = 0>
  FormatArg(T n) : _is_number(true), _number(static_cast<int64_t>(n)) {}

  bool is_number() const { return _is_number; }
  int64_t number() const { return _number; }
  const std::string& text() const { return _text; }

 private:
  bool _is_number = false;
  int64_t _number = 0;
  std::string _text;
};

std::string format_text(std::string_view pattern, std::initializer_list<FormatArg> args);

}  // namespace eng
