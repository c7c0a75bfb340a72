/*
 * Parses, edits and writes settings held as an ordered list of sections, each with an ordered list
 * of entries. An entry keeps its value as raw text: parse stores what the file had, the setters
 * store text they format, and the getters interpret it on each read. All writes to entries go
 * through _set_raw, which keeps a key unique within its section, and _section does the same for
 * section names. Lookups are linear scans, and file access is left to read_file and
 * write_file_atomic.
 */
#include "engine/core/ini.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Dropping '\r' lets files with Windows line ends parse the same way. Text that is all blanks
// gives an empty view.
std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

bool is_quoted(std::string_view v) {
  // The size check stops a lone quote from counting as both the opening and the closing one.
  return v.size() >= 2 && v.front() == '"' && v.back() == '"';
}

// Call only when is_quoted is true, since the first and last characters are cut off unseen.
std::string unquote(std::string_view v) {
  std::string out;
  v = v.substr(1, v.size() - 2);
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    // A backslash with nothing after it is kept as it is; otherwise it takes the next character
    // with it, so \\n in the file reads as a backslash and an n.
    if (c == '\\' && i + 1 < v.size()) {
      char n = v[++i];
      switch (n) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        default:
          out += n;
          break;  // \" \\ and anything else: the character itself
      }
    } else {
      out += c;
    }
  }
  return out;
}

// Inverse of unquote. Line breaks must be escaped because parse works line by line, and the quotes
// protect leading and trailing blanks from trim.
std::string quote(std::string_view v) {
  std::string out = "\"";
  for (char c : v) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
        break;
    }
  }
  out += '"';
  return out;
}

// Only a is folded, and only A to Z, so b must be passed in lower case.
bool lower_equals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

bool IniFile::parse(std::string_view text) {
  _sections.clear();
  bool clean = true;
  std::string current;
  size_t pos = 0;
  // With <= the last line is handled even without a newline at its end. After it pos is
  // text.size() + 1, which ends the loop.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    // Comments are recognised only at the start of a line: in "x=1 ; note" the value is "1 ;
    // note".
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 2) {
        // current is not changed here, so keys after a malformed header go to the section before
        // it.
        clean = false;
        continue;
      }
      current = std::string(trim(line.substr(1, line.size() - 2)));
      // Registers the section even if no key follows, so has_section sees it and to_string writes
      // it. A repeated header continues the first section of that name.
      _section(current);
      continue;
    }
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      clean = false;
      continue;
    }
    std::string_view key = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    if (key.empty()) {
      clean = false;
      continue;
    }
    // When a key is repeated, the last value wins but stays at the first one's position.
    _set_raw(current, key, std::string(value));
  }
  return clean;
}

// Writes raw values unchanged, so text that was loaded and not set again keeps its form. Comments
// and blank lines were never stored and do not come back.
std::string IniFile::to_string() const {
  std::string out;
  auto write_entries = [&out](const Section& s) {
    for (const Entry& e : s.entries) {
      out += e.key;
      out += '=';
      out += e.raw;
      out += '\n';
    }
  };
  // Keys without a section must come before the first header, wherever "[]" put them.
  for (const Section& s : _sections)
    if (s.name.empty()) write_entries(s);
  for (const Section& s : _sections) {
    if (s.name.empty()) continue;
    if (!out.empty()) out += '\n';
    out += '[';
    out += s.name;
    out += "]\n";
    write_entries(s);
  }
  return out;
}

bool IniFile::load(const std::string& path) {
  auto text = read_file(path);
  if (!text) {
    // Clears old settings so that a failed load does not leave values from an earlier file.
    _sections.clear();
    return false;
  }
  if (!parse(*text)) log_error("[core] skipped malformed lines in " + path);
  return true;
}

bool IniFile::save(const std::string& path) const {
  return write_file_atomic(path, to_string());
}

// The pointer aims into the section's vector, so it is good only until the contents are next
// changed.
const IniFile::Entry* IniFile::_find(std::string_view section, std::string_view key) const {
  for (const Section& s : _sections) {
    if (s.name != section) continue;
    for (const Entry& e : s.entries)
      if (e.key == key) return &e;
  }
  return nullptr;
}

// Finds or creates the section. Creating one may move the others, so do not hold a returned
// reference across another call.
IniFile::Section& IniFile::_section(std::string_view name) {
  for (Section& s : _sections)
    if (s.name == name) return s;
  _sections.push_back(Section{std::string(name), {}});
  return _sections.back();
}

void IniFile::_set_raw(std::string_view section, std::string_view key, std::string raw) {
  Section& s = _section(section);
  for (Entry& e : s.entries) {
    if (e.key == key) {
      e.raw = std::move(raw);
      return;
    }
  }
  s.entries.push_back(Entry{std::string(key), std::move(raw)});
}

bool IniFile::has(std::string_view section, std::string_view key) const {
  return _find(section, key) != nullptr;
}

bool IniFile::has_section(std::string_view section) const {
  for (const Section& s : _sections)
    if (s.name == section) return true;
  return false;
}

std::string IniFile::get_string(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const Entry* e = _find(section, key);
  if (!e) return std::string(def);
  if (is_quoted(e->raw)) return unquote(e->raw);
  return e->raw;
}

double IniFile::get_number(std::string_view section, std::string_view key, double def) const {
  const Entry* e = _find(section, key);
  if (!e) return def;
  std::string_view v = e->raw;
  // Only the quotes are removed; escapes are not decoded, as no number needs them.
  if (is_quoted(v)) v = v.substr(1, v.size() - 2);
  // std::from_chars does not accept a leading '+', so it is dropped first.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  double out = 0.0;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole text must be used up, so "3px" gives def. The isfinite test turns away "inf" and
  // "nan", which from_chars does read.
  if (ec != std::errc() || ptr != v.data() + v.size() || v.empty() || !std::isfinite(out))
    return def;
  return out;
}

bool IniFile::get_bool(std::string_view section, std::string_view key, bool def) const {
  const Entry* e = _find(section, key);
  if (!e) return def;
  std::string_view v = e->raw;
  if (is_quoted(v)) v = v.substr(1, v.size() - 2);
  if (lower_equals(v, "true") || v == "1" || lower_equals(v, "yes") || lower_equals(v, "on"))
    return true;
  if (lower_equals(v, "false") || v == "0" || lower_equals(v, "no") || lower_equals(v, "off"))
    return false;
  // Text that is neither a known yes nor a known no, such as "2" or an empty value, leaves the
  // choice to the caller.
  return def;
}

void IniFile::set_string(std::string_view section, std::string_view key, std::string_view value) {
  _set_raw(section, key, quote(value));
}

void IniFile::set_number(std::string_view section, std::string_view key, double value) {
  // get_number would refuse a non-finite value, so 0 is stored in its place.
  if (!std::isfinite(value)) value = 0.0;
  char buf[64];
  double ip = 0.0;
  // Whole numbers below 9e15, where doubles still hold every integer exactly, are written without
  // point or exponent: 3.0 becomes "3". Others, such as 0.1, go to to_chars, which adds no
  // terminator; one byte of buf is held back for it.
  if (std::modf(value, &ip) == 0.0 && std::fabs(value) < 9.0e15) {
    std::snprintf(buf, sizeof buf, "%.0f", value);
  } else {
    // Shortest text that reads back to the same double.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf - 1, value);
    *ptr = '\0';
    (void)ec;
  }
  _set_raw(section, key, buf);
}

void IniFile::set_bool(std::string_view section, std::string_view key, bool value) {
  _set_raw(section, key, value ? "true" : "false");
}

// Does nothing when the key is absent. The section stays after its last key is gone, so
// has_section still finds it.
void IniFile::erase(std::string_view section, std::string_view key) {
  for (Section& s : _sections) {
    if (s.name != section) continue;
    for (auto it = s.entries.begin(); it != s.entries.end(); ++it) {
      if (it->key == key) {
        s.entries.erase(it);
        return;
      }
    }
  }
}

// Names come in order of first appearance, with "" among them if keys were stored outside a named
// section.
std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> out;
  for (const Section& s : _sections) out.push_back(s.name);
  return out;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  std::vector<std::string> out;
  for (const Section& s : _sections)
    if (s.name == section)
      for (const Entry& e : s.entries) out.push_back(e.key);
  return out;
}

}  // namespace eng
