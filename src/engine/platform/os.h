#pragma once
// Facts about the machine and the run, and the folders the game may write to. None of these
// needs an open window.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

// --- command line ---------------------------------------------------------------------------
// Keeps every argument after the program name, in order, except a bare "--".
void set_cmdline_args(int argc, char** argv);
void set_cmdline_args(const std::vector<std::string>& args);
const std::vector<std::string>& cmdline_args();

// --- locale and time ------------------------------------------------------------------------
// The user's preferred locale as "ll" or "ll_CC" (for example "tr_TR", "en"): the first entry of
// the system's preference list, else LANG / LC_ALL / LC_MESSAGES, else "en".
std::string preferred_locale();
// Turns "de_DE.UTF-8@euro" or "pt-BR" into "de_DE" / "pt_BR"; "" for "C" and "POSIX".
std::string normalize_locale(const std::string& raw);
// IANA name of the local time zone ("Europe/Istanbul"), "UTC" when it cannot be found.
std::string time_zone_name();

// --- device ---------------------------------------------------------------------------------
std::string device_model();  // "" where the system does not say
int64_t physical_memory_mb();
std::string os_name();  // "Linux", "Android", "iOS", "Windows", "macOS"
bool is_mobile();       // built for a phone
bool is_debug_build();
// True when nothing can be drawn: the dummy video driver, or a desktop without a display server.
// The offscreen driver draws into memory and is not headless.
bool is_headless_display();
// The GL renderer name of the open window's context ("" with no window).
std::string gl_renderer_name();

// Fills out with cryptographically strong random bytes. False when the system could not deliver.
[[nodiscard]] bool random_bytes(std::span<uint8_t> out);

// --- folders --------------------------------------------------------------------------------
// The organisation and application names that the per-user data folder is made of.
void set_app_identity(const std::string& org, const std::string& app);
// The per-user data folder, created if needed, without a trailing slash. "" when none can be made.
std::string user_data_dir();
// The operating system's own data folder (on Linux $XDG_DATA_HOME or $HOME/.local/share).
std::string os_data_dir();

// --- the system's handlers ------------------------------------------------------------------
// Opens a web or mail address with the system's handler. Only http, https and mailto addresses
// are handed on; anything else is refused. True when the system accepted it.
[[nodiscard]] bool open_url(const std::string& url);
std::string clipboard_text();
[[nodiscard]] bool set_clipboard_text(const std::string& text);

}  // namespace eng
