// Plain-line diagnostics, the one way to refuse a caller's mistake, and the debug-build ASSERT.
// Does: route every line through one sink (stdout unless replaced); REFUSE_IF for a caller's
//   mistake; ASSERT for our own. Diagnostic lines are tagged with their folder: "[render] ...".
// Does not: format, buffer or keep lines; a rule's ordinary refusal (too few coins) is only a
//   result and never logged with REFUSE_IF.
// Needs: nothing. Tests replace the sink with a recorder and put the old one back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

// One line on standard output ("[info] ..." is not added: the text stands as given).
void log_info(std::string_view line);
// One line on standard output, also printed when logging is quiet.
void log_error(std::string_view line);
// log_error the first time this exact line comes, and never again in the run (a missing picture
// or name asked for every frame is reported once).
void log_error_once(std::string_view line);
// Quiet mode drops log_info lines (tests and release runs that want silence).
void set_log_quiet(bool quiet);
bool log_quiet();

enum class LogLevel { info, error };
// Where lines go. The default writes to standard output; a phone routes them to its system log,
// a test records them. Set it before other threads log; an empty function restores stdout.
using LogSink = std::function<void(LogLevel, std::string_view)>;
void set_log_sink(LogSink sink);

// Called by REFUSE_IF: logs "<func>: <message>" as an error ("[tag] <func>: <rest>" when the
// message opens with its folder's tag) and, in debug builds, aborts
// unless refusal asserts were turned off (tests that exercise refusals turn them off).
void refuse_fail(const char* func, const char* cond, std::string_view msg);
void set_refusal_asserts(bool on);

// Prints "ASSERT <function>: <message> (<condition>)" and aborts.
[[noreturn]] void assert_fail(const char* func, const char* cond, std::string_view msg);

}  // namespace eng

// A caller's mistake (a bad argument, a call in the wrong state): log one line naming the
// function, assert in debug builds, and return the refusal value (nothing for a void function):
//   REFUSE_IF(radius <= 0, false, "[render] radius must be positive");
//   REFUSE_IF(!node, , "no node");
#define REFUSE_IF(cond, ret, msg)                 \
  do {                                            \
    if (cond) {                                   \
      ::eng::refuse_fail(__func__, #cond, (msg)); \
      return ret;                                 \
    }                                             \
  } while (0)

// Programmer mistakes. Active in debug builds only; release builds do not evaluate cond.
#ifndef NDEBUG
#define ASSERT(cond, msg)                                    \
  do {                                                       \
    if (!(cond)) ::eng::assert_fail(__func__, #cond, (msg)); \
  } while (0)
#else
// sizeof keeps the names in cond "used" without evaluating anything.
#define ASSERT(cond, msg)         \
  do {                            \
    (void)sizeof((cond) ? 1 : 0); \
  } while (0)
#endif
