/*
 * Answers questions about the host (locale, time zone, hardware, display, folders) from
 * environment variables, system files, SDL and build macros, often falling back from one source to
 * the next and ending in a fixed value or an empty string. The command-line arguments and the
 * application identity are kept in function-local statics that setters fill, and user_data_dir()
 * works only after the identity has been set. is_headless_display() and gl_renderer_name() look at
 * App::current(), so their answers can change once a window is open.
 */
#include "engine/platform/os.h"

#include <SDL.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/app.h"

namespace eng {

namespace {

// A function-local static is built on first use, so the setters work even when called during
// static initialisation.
std::vector<std::string>& args_store() {
  static std::vector<std::string> a;
  return a;
}

std::string& app_org() {
  static std::string s;
  return s;
}

std::string& app_name() {
  static std::string s;  // set by the game through set_app_identity
  return s;
}

// An unset variable and one set to nothing both come back as "", so callers need only test
// empty().
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The casts to unsigned char matter: std::isspace is undefined for negative values, which bytes
// above 127 can be where char is signed.
std::string trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

// A file that is missing, unreadable or empty gives "", which callers take as the cue to try their
// next source.
std::string read_first_line(const char* path) {
  std::ifstream f(path);
  std::string line;
  if (f && std::getline(f, line)) return trim(line);
  return "";
}

}  // namespace

void set_cmdline_args(int argc, char** argv) {
  std::vector<std::string> a;
  // Starts at 1 to skip the program name; the overload called below drops each bare "--".
  for (int i = 1; i < argc; ++i)
    if (argv[i]) a.emplace_back(argv[i]);
  set_cmdline_args(a);
}

void set_cmdline_args(const std::vector<std::string>& args) {
  auto& a = args_store();
  a.clear();
  for (const auto& s : args)
    if (s != "--") a.push_back(s);
}

const std::vector<std::string>& cmdline_args() {
  return args_store();
}

std::string normalize_locale(const std::string& raw) {
  std::string s = raw;
  // Cuts at whichever of '.' or '@' comes first, so "de_DE.UTF-8@euro" becomes "de_DE" before the
  // separator is unified.
  size_t cut = s.find_first_of(".@");
  if (cut != std::string::npos) s = s.substr(0, cut);
  std::replace(s.begin(), s.end(), '-', '_');
  if (s.empty() || s == "C" || s == "POSIX") return "";
  size_t us = s.find('_');
  // Without an underscore, us is npos and substr takes the whole string, so "EN" ends as "en".
  // With one, "pt-br" has become "pt_br" and ends as "pt_BR", while "en_" drops its empty country
  // and gives "en".
  std::string lang = s.substr(0, us);
  for (auto& c : lang) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (us == std::string::npos) return lang;
  std::string country = s.substr(us + 1);
  for (auto& c : country) c = char(std::toupper(static_cast<unsigned char>(c)));
  return country.empty() ? lang : lang + "_" + country;
}

std::string preferred_locale() {
  // LC_ALL and LC_MESSAGES override LANG, as they do for every program.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A value of "C" or "POSIX" normalises to "", so the loop moves on to the next variable
    // instead of stopping there.
    std::string v = normalize_locale(env(name));
    if (!v.empty()) return v;
  }
  if (SDL_Locale* list = SDL_GetPreferredLocales()) {
    std::string out;
    // SDL ends the list with an entry whose language is null, so a null here means the list is
    // empty. The strings are copied into out before the single SDL_free releases the whole list.
    if (list[0].language) {
      out = list[0].language;
      if (list[0].country) out += std::string("_") + list[0].country;
    }
    SDL_free(list);
    out = normalize_locale(out);
    if (!out.empty()) return out;
  }
  return "en";
}

std::string time_zone_name() {
  std::string tz = env("TZ");
  // POSIX lets TZ begin with a colon, so ":Europe/Paris" is reduced to "Europe/Paris" before the
  // tests below.
  if (!tz.empty() && tz[0] == ':') tz = tz.substr(1);
  if (!tz.empty() && tz.find('/') != std::string::npos && tz[0] != '/') return tz;
  if (!tz.empty() && tz[0] == '/') {
    size_t p = tz.find("zoneinfo/");
    // 9 is the length of "zoneinfo/", so "/usr/share/zoneinfo/Europe/Paris" yields "Europe/Paris".
    if (p != std::string::npos) return tz.substr(p + 9);
  }
  std::string file = read_first_line("/etc/timezone");
  if (!file.empty()) return file;
  char buf[PATH_MAX];
  ssize_t n = readlink("/etc/localtime", buf, sizeof(buf) - 1);
  if (n > 0) {
    // readlink does not terminate the buffer, so the string is built from the returned length.
    std::string link(buf, size_t(n));
    size_t p = link.find("zoneinfo/");
    if (p != std::string::npos) return link.substr(p + 9);
  }
  if (!tz.empty()) return tz;
  return "UTC";
}

std::string device_model() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::string vendor = read_first_line("/sys/devices/virtual/dmi/id/sys_vendor");
  std::string product = read_first_line("/sys/devices/virtual/dmi/id/product_name");
  if (product.empty()) return "";
  // Avoids naming the vendor twice: vendor "Acme" with product "Acme Book" gives "Acme Book",
  // while product "Book" gives "Acme Book" through the line below.
  if (vendor.empty() || product.rfind(vendor, 0) == 0) return product;
  return vendor + " " + product;
#else
  return "";
#endif
}

int64_t physical_memory_mb() {
  return SDL_GetSystemRAM();
}

std::string os_name() {
  return SDL_GetPlatform();
}

bool is_mobile() {
#if defined(__ANDROID__) || (defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
  return true;
#else
  return false;
#endif
}

bool is_debug_build() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

bool is_headless_display() {
  // Headless means nothing can be drawn. The offscreen driver draws (into memory) and counts as a
  // display; the dummy driver and a desktop without a display server do not.
  if (App* a = App::current(); a && a->is_open()) {
    // With a window open, the driver SDL really chose decides; the environment is consulted only
    // before that, as a forecast.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string(driver) == "dummy";
  }
  std::string d = env("SDL_VIDEODRIVER");
  if (d == "dummy") return true;
  if (d == "offscreen") return false;
#if defined(__linux__) && !defined(__ANDROID__)
  return env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty();
#else
  return false;
#endif
}

std::string gl_renderer_name() {
  App* a = App::current();
  return a ? a->gl_renderer() : std::string();
}

bool random_bytes(std::span<uint8_t> out) {
  size_t done = 0;
  while (done < out.size()) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from done until the span is full. On failure, out may already be partly filled. An
    // empty span succeeds without a call.
    ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      log_error("[platform] getrandom failed");
      return false;
    }
    done += size_t(n);
  }
  return true;
}

void set_app_identity(const std::string& org, const std::string& app) {
  app_org() = org;
  app_name() = app;
}

std::string user_data_dir() {
  if (app_name().empty()) {
    log_error("[platform] no per-user data folder: the application name is not set");
    return "";
  }
  char* p = SDL_GetPrefPath(app_org().empty() ? nullptr : app_org().c_str(), app_name().c_str());
  if (!p) {
    log_error(std::string("[platform] no per-user data folder: ") + SDL_GetError());
    return "";
  }
  // The path belongs to SDL, so it is copied before being freed. SDL ends it with a separator,
  // which the loop strips while leaving a lone "/" intact.
  std::string s = p;
  SDL_free(p);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string os_data_dir() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::string x = env("XDG_DATA_HOME");
  // The XDG specification says relative paths are to be ignored, so only an absolute value is
  // taken.
  if (!x.empty() && x[0] == '/') return x;
  std::string home = env("HOME");
  if (home.empty()) return "";
  return home + "/.local/share";
#else
  char* p = SDL_GetPrefPath(nullptr, "");
  std::string s = p ? p : "";
  SDL_free(p);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
#endif
}

bool open_url(const std::string& url) {
  std::string lower = url.substr(0, 8);
  for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  bool allowed = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
                 lower.rfind("mailto:", 0) == 0;
  if (!allowed || url.find_first_of("\r\n") != std::string::npos) {
    log_error("[platform] refused to open an address that is not a web or mail link");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    log_error(std::string("[platform] could not open link: ") + SDL_GetError());
    return false;
  }
  return true;
}

std::string clipboard_text() {
  // SDL's clipboard needs the video subsystem, so without it the text reads as empty.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return "";
  char* t = SDL_GetClipboardText();
  std::string s = t ? t : "";
  SDL_free(t);
  return s;
}

bool set_clipboard_text(const std::string& text) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace eng
