// A test's own log sink: while it lives, every line goes to it instead of standard output, and
// refusals log without aborting a debug build, so a test can look at what was reported.
// Does: record lines with their level; count or find them by a part of their text.
// Does not: nest (the innermost recorder wins, and leaving restores standard output).
// Needs: one recorder at a time; lines logged from other threads arrive under the log's lock.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace eng_test {

class LogRecorder {
 public:
  struct Line {
    eng::LogLevel level;
    std::string text;
  };

  LogRecorder() {
    eng::set_refusal_asserts(false);
    eng::set_log_sink([this](eng::LogLevel level, std::string_view text) {
      std::lock_guard<std::mutex> lock(_mutex);
      _lines.push_back({level, std::string(text)});
    });
  }
  ~LogRecorder() {
    eng::set_log_sink({});
#ifndef NDEBUG
    eng::set_refusal_asserts(true);
#endif
  }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  std::vector<Line> lines() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
  }
  // The texts alone, in order (handy in a failure message).
  std::string joined() const {
    std::string out;
    for (const Line& l : lines()) out += l.text + "\n";
    return out;
  }
  // How many lines contain `part`.
  int count(std::string_view part) const {
    int n = 0;
    for (const Line& l : lines()) n += l.text.find(part) != std::string::npos;
    return n;
  }
  size_t size() const {
    return lines().size();
  }
  void clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
  }

 private:
  mutable std::mutex _mutex;
  std::vector<Line> _lines;
};

}  // namespace eng_test
