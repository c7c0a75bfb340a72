// Whole-file reads and writes. Writes go through a temporary file in the same folder
// that is flushed to disk and renamed over the target, so a file is either the old
// one or the new one, never a partial mix. Failures log one line and return false.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The whole file, or nullopt when it cannot be read (missing, a folder, no access).
[[nodiscard]] std::optional<std::string> read_file(const std::string& path);
// Writes path.<random>.tmp, fsyncs it, renames it over path and syncs the folder.
// On failure the old file is left as it was and the temporary file is removed.
[[nodiscard]] bool write_file_atomic(const std::string& path, std::string_view data);
// Copies a file's bytes to another path (written atomically).
[[nodiscard]] bool copy_file(const std::string& from, const std::string& to);
bool file_exists(const std::string& path);  // a regular file (or a link to one)
bool dir_exists(const std::string& path);
// Creates the folder and any missing parents; true when it exists afterwards.
[[nodiscard]] bool make_dirs(const std::string& path);
// Removes a file; true when it is gone afterwards (also when it never existed).
[[nodiscard]] bool remove_file(const std::string& path);
[[nodiscard]] bool rename_file(const std::string& from, const std::string& to);
// "a" + "b" -> "a/b"; an empty side gives the other; an absolute b stands alone.
std::string path_join(const std::string& a, const std::string& b);
// Everything before the last '/'; "" for a bare name, "/" for a file in the root.
std::string path_dirname(const std::string& path);
// Names of the entries in a folder (no "." or ".."), sorted; empty when unreadable.
std::vector<std::string> list_dir(const std::string& path);

}  // namespace eng
