/*
 * Sends log lines to a sink or to standard output, and handles refused calls and failed asserts.
 * Lines from log_info, log_error and refuse_fail meet in write_line, where one mutex guards both
 * the sink and the output. The quiet flag holds back only log_info. assert_fail goes around all of
 * this and ends the process.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace eng {

namespace {
std::atomic<bool> g_quiet{false};
#ifndef NDEBUG
// Debug builds start with refusals aborting; builds with NDEBUG only log them.
std::atomic<bool> g_refusal_asserts{true};
#else
std::atomic<bool> g_refusal_asserts{false};
#endif
std::mutex g_log_mutex;
LogSink g_sink;  // empty: standard output

void write_line(LogLevel level, std::string_view line) {
  // The lock is held while the sink runs, so a sink must not log or call set_log_sink itself, or
  // it would wait on its own lock.
  std::lock_guard<std::mutex> lock(g_log_mutex);
  if (g_sink) {
    g_sink(level, line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
}  // namespace

void log_info(std::string_view line) {
  if (g_quiet.load(std::memory_order_relaxed)) return;
  write_line(LogLevel::info, line);
}

void log_error(std::string_view line) {
  write_line(LogLevel::error, line);
}

void log_error_once(std::string_view line) {
  static std::mutex seen_mutex;
  static std::set<std::string, std::less<>> seen;
  {
    std::lock_guard<std::mutex> lock(seen_mutex);
    // insertion fails for a line already seen, so the text itself is the key: lines that differ in
    // one number are each logged. The set keeps every distinct line until exit.
    if (!seen.emplace(line).second) return;
  }
  log_error(line);
}

void set_log_sink(LogSink sink) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_sink = std::move(sink);
}

void set_refusal_asserts(bool on) {
  g_refusal_asserts.store(on, std::memory_order_relaxed);
}

void refuse_fail(const char* func, const char* cond, std::string_view msg) {
  // A message that opens with its folder's tag keeps the tag in front: "[scene] add_child: ...".
  std::string line;
  // Looks for the end of a leading tag. "[scene] bad child" from add_child becomes "[scene]
  // add_child: bad child"; without a tag the function name comes first.
  const size_t tag_end = msg.size() > 1 && msg[0] == '[' ? msg.find("] ") : std::string_view::npos;
  if (tag_end != std::string_view::npos) {
    line = std::string(msg.substr(0, tag_end + 2)) + func + ": " +
           std::string(msg.substr(tag_end + 2));
  } else {
    line = std::string(func) + ": " + std::string(msg);
  }
  log_error(line);
  // The line is logged first, so the sink has it even when the assert then aborts. With asserts
  // off, control returns to the caller.
  if (g_refusal_asserts.load(std::memory_order_relaxed)) assert_fail(func, cond, msg);
}

void set_log_quiet(bool quiet) {
  g_quiet.store(quiet, std::memory_order_relaxed);
}

bool log_quiet() {
  return g_quiet.load(std::memory_order_relaxed);
}

void assert_fail(const char* func, const char* cond, std::string_view msg) {
  // On both streams: stdout keeps it in order with the log, stderr survives a lost stdout.
  for (FILE* f : {stdout, stderr}) {
    // The precision argument is needed because a string_view may have no terminating zero.
    std::fprintf(f, "ASSERT %s: %.*s (%s)\n", func, static_cast<int>(msg.size()), msg.data(), cond);
    std::fflush(f);
  }
  std::abort();
}

}  // namespace eng
