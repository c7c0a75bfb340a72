// Plain-line diagnostics and the debug-build ASSERT.
#pragma once

#include <string_view>

namespace eng {

// One line on standard output ("[info] ..." is not added: the text stands as given).
void log_info(std::string_view line);
// One line on standard output, also printed when logging is quiet.
void log_error(std::string_view line);
// Quiet mode drops log_info lines (tests and release runs that want silence).
void set_log_quiet(bool quiet);
bool log_quiet();

// Prints "ASSERT <function>: <message> (<condition>)" and aborts.
[[noreturn]] void assert_fail(const char* func, const char* cond, std::string_view msg);

}  // namespace eng

// Programmer mistakes. Active in debug builds only; release builds do not evaluate cond.
#ifndef NDEBUG
#define ASSERT(cond, msg)                                   \
  do {                                                      \
    if (!(cond)) ::eng::assert_fail(__func__, #cond, (msg)); \
  } while (0)
#else
// sizeof keeps the names in cond "used" without evaluating anything.
#define ASSERT(cond, msg)           \
  do {                              \
    (void)sizeof((cond) ? 1 : 0);   \
  } while (0)
#endif
