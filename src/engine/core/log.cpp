#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace eng {

namespace {
std::atomic<bool> g_quiet{false};
std::mutex g_log_mutex;

void write_line(std::string_view line) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
}  // namespace

void log_info(std::string_view line) {
  if (g_quiet.load(std::memory_order_relaxed)) return;
  write_line(line);
}

void log_error(std::string_view line) { write_line(line); }

void set_log_quiet(bool quiet) { g_quiet.store(quiet, std::memory_order_relaxed); }

bool log_quiet() { return g_quiet.load(std::memory_order_relaxed); }

void assert_fail(const char* func, const char* cond, std::string_view msg) {
  // On both streams: stdout keeps it in order with the log, stderr survives a lost stdout.
  for (FILE* f : {stdout, stderr}) {
    std::fprintf(f, "ASSERT %s: %.*s (%s)\n", func, static_cast<int>(msg.size()), msg.data(), cond);
    std::fflush(f);
  }
  std::abort();
}

}  // namespace eng
