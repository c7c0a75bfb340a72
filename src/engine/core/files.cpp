/*
 * Wraps POSIX file calls and std::filesystem so that failures come back as return values. Writing
 * is the careful path: write_file_atomic fills a uniquely named temporary file, flushes it,
 * renames it over the target and then flushes the folder, in that order. copy_file is read_file
 * followed by that same write. Many failures are logged through log_fail, which depends on errno
 * still holding the cause.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Call this straight after the failing call, since the reason is taken from the current errno.
void log_fail(const char* what, const std::string& path) {
  std::string line = "[core] ";
  line += what;
  line += " failed: ";
  line += path;
  line += " (";
  line += std::strerror(errno);
  line += ")";
  log_error(line);
}

// The suffix is added to the full path, so the file lands in the target's folder and rename stays
// on one file system. Process id and counter keep names apart between processes and threads:
// "a.ini" may become "a.ini.1234.0.tmp".
std::string temp_name(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  char buf[48];
  std::snprintf(buf, sizeof buf, ".%d.%u.tmp", static_cast<int>(getpid()), counter.fetch_add(1));
  return path + buf;
}

// A rename is a change to the folder, so the folder needs its own fsync for the new name to
// survive a power loss.
void sync_dir(const std::string& file_path) {
  const std::string dir = path_dirname(file_path);
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself already happened
  ::close(fd);
}

}  // namespace

std::optional<std::string> read_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Opening a folder read-only succeeds, so this check is what refuses it.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  // Growing the string can throw; catching it here lets the descriptor be closed and the failure
  // returned as nullopt.
  try {
    // The size is only a hint. The loop reads until read returns 0, so a file that grew or reports
    // size 0 is still read to its end.
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        log_fail("read", path);
        ::close(fd);
        return std::nullopt;
      }
      if (n == 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
  } catch (...) {
    ::close(fd);
    return std::nullopt;
  }
  ::close(fd);
  return out;
}

bool write_file_atomic(const std::string& path, std::string_view data) {
  if (path.empty()) return false;
  if (dir_exists(path)) {
    // No system call failed here, so errno is set by hand for log_fail to report.
    errno = EISDIR;
    log_fail("write", path);
    return false;
  }
  // A leftover of an earlier run may hold a name: try a few.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    tmp = temp_name(path);
    // O_EXCL makes open fail with EEXIST instead of reusing a file that is already there; only
    // that error is worth another name.
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    log_fail("write", path);
    return false;
  }
  // Shared clean-up for failures after the temporary file exists. It saves errno first because
  // close and unlink may overwrite it, and it returns false so callers can return its result
  // directly.
  auto fail = [&](const char* what) {
    const int saved = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    log_fail(what, path);
    return false;
  };
  size_t done = 0;
  // write may accept fewer bytes than asked, so done advances by what was taken and the loop sends
  // the rest.
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the target name
  // on an incomplete file.
  if (::fsync(fd) != 0) return fail("fsync");
  const int rc = ::close(fd);
  // Marks the descriptor as closed so that fail does not close it a second time.
  fd = -1;
  if (rc != 0) return fail("close");
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
  sync_dir(path);
  return true;
}

// Holds the whole file in memory and copies only the bytes; the mode of the source is not carried
// over.
bool copy_file(const std::string& from, const std::string& to) {
  auto data = read_file(from);
  if (!data) {
    log_fail("copy", from);
    return false;
  }
  return write_file_atomic(to, *data);
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dir_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_dirs(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  // Success is judged by the folder being there, not by ec, so a folder that already existed
  // counts as success.
  if (dir_exists(path)) return true;
  log_error("[core] make_dirs failed: " + path);
  return false;
}

bool remove_file(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  log_fail("remove", path);
  return false;
}

// An existing file at the target is replaced, as rename does. Unlike write_file_atomic, this does
// not flush the folder.
bool rename_file(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  log_fail("rename", from + " -> " + to);
  return false;
}

std::string path_join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  if (b.front() == '/') return b;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

std::string path_dirname(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path().filename().string());
  }
  // Folder order is unspecified, so sorting gives callers a stable result. If reading stops
  // part-way, the names found so far are still returned.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace eng
