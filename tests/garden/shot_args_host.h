// The screenshot harness's host on a scripted command line: a shot name and no window, for
// tests that start the harness in-process.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "services/shot.h"

namespace garden_test {

class ArgsHost : public glim::ShotHost {
 public:
  explicit ArgsHost(std::string shot) : _shot(std::move(shot)) {}
  std::vector<std::string> user_args() const override { return {"--shot=" + _shot}; }
  bool headless() const override { return true; }

 private:
  std::string _shot;
};

}  // namespace garden_test
