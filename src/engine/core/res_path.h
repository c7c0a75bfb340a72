#pragma once
// Where the game's resources (shaders/, assets/, translations/) live: the folder named by the
// environment variable GLIM_ROOT, else the source folder the build was made from, else the
// working directory.
#include <string>

namespace eng {

const std::string& resource_root();
// A resource path ("shaders/lit.frag") made absolute against the resource root. Paths that are
// already absolute are returned unchanged.
std::string resource_path(const std::string& rel);
// For tests and tools: use this folder as the root from now on ("" goes back to the default).
void set_resource_root(const std::string& root);

}  // namespace eng
