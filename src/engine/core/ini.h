// A small ini-style settings file:
//
//   ; comment
//   [section]
//   name="text with \"quotes\""
//   count=3
//   enabled=true
//
// Keys before the first section belong to section "". Values are kept as their text;
// set_string writes quoted text, set_number and set_bool write bare values. Lines that
// are neither a section, a key=value pair, a comment nor blank are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class IniFile {
 public:
  // Replaces the contents with the parsed text. Returns false when some line was
  // malformed (it is skipped; every good line is still loaded).
  [[nodiscard]] bool parse(std::string_view text);
  std::string to_string() const;
  // False only when the file cannot be read; malformed lines are skipped and logged.
  [[nodiscard]] bool load(const std::string& path);
  // Writes the file atomically.
  [[nodiscard]] bool save(const std::string& path) const;

  bool has(std::string_view section, std::string_view key) const;
  bool has_section(std::string_view section) const;
  // Quoted values are unquoted and unescaped; bare values are returned as they stand.
  std::string get_string(std::string_view section, std::string_view key,
                         std::string_view def = "") const;
  // A value that does not read as a number whole gives def.
  double get_number(std::string_view section, std::string_view key, double def = 0.0) const;
  // true/false (any case), also 1/0, yes/no, on/off; anything else gives def.
  bool get_bool(std::string_view section, std::string_view key, bool def = false) const;

  void set_string(std::string_view section, std::string_view key, std::string_view value);
  void set_number(std::string_view section, std::string_view key, double value);
  void set_bool(std::string_view section, std::string_view key, bool value);
  void erase(std::string_view section, std::string_view key);
  void clear() { _sections.clear(); }

  std::vector<std::string> sections() const;
  std::vector<std::string> keys(std::string_view section) const;

 private:
  struct Entry {
    std::string key;
    std::string raw;  // value text as written in the file
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Entry* _find(std::string_view section, std::string_view key) const;
  Section& _section(std::string_view name);
  void _set_raw(std::string_view section, std::string_view key, std::string raw);

  std::vector<Section> _sections;
};

}  // namespace eng
