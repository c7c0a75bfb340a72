/*
 * Scans each text and its English row for percent marks and compares the two results. Every broken
 * rule adds its own line, so one text can yield several; only a key without an English text ends
 * its checks early. A built-in row that is absent from the given texts is not reported here.
 */
#include "services/text_check.h"

#include <algorithm>

#include "engine/core/utf8.h"
#include "services/loc.h"

using namespace glim;

const std::vector<std::string> PERCENT_ROWS = {"wanted_happy", "sub_clean", "sub_humid",
                                               "cl_ideal"};
const std::vector<std::string> UNFORMATTED_ROWS = {
    "ail_mites_drops", "ail_mites_fix",  "ail_mould_fix", "ail_shed_fix",
    "ev_club_b",       "ev_club_yes_ok", "ev_flea_b",     "ev_flea_no_ok"};

namespace {

struct Percents {
  std::string placeholders;  // "%s" and "%d" in order, e.g. "sd"
  int literal = 0;           // "%%"
  int lone = 0;              // "%" before anything else
};

// Reads left to right and consumes marks in pairs, so "%%d" is one literal and a plain "d", not a
// placeholder. "%50 %s" gives lone 1 and placeholders "s".
Percents scan(const std::string& s) {
  Percents p;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    // A "%" that ends the text has no next character and counts as lone.
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (next == 's' || next == 'd') {
      p.placeholders += next;
      ++i;
    } else if (next == '%') {
      ++p.literal;
      ++i;
    } else {
      ++p.lone;
    }
  }
  return p;
}

bool lower_snake(const std::string& key) {
  // The empty test comes first because front() and back() need at least one character.
  if (key.empty() || key.front() == '_' || key.back() == '_') return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

bool listed(const std::vector<std::string>& list, const std::string& key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

}  // namespace

std::vector<std::string> check_texts(const std::map<std::string, std::string>& texts) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& key, const std::string& what) {
    faults.push_back(key + ": " + what);
  };
  const TextTable& table = Loc::STRINGS();
  for (const auto& [key, text] : texts) {
    if (!lower_snake(key)) fault(key, "key is not lower snake case");
    const auto row = table.find(key);
    // The English text is dereferenced below, so a row without one must stop here.
    if (row == table.end() || !row->second.en) {
      fault(key, "no such key in the built-in table");
      continue;
    }
    if (text.empty()) fault(key, "empty text");
    if (eng::utf8_sanitize(text) != text) fault(key, "invalid UTF-8");
    if (text.find_first_of("\n\r") != std::string::npos) fault(key, "more than one line");

    const Percents want = scan(*row->second.en);
    const Percents got = scan(text);
    // Order matters as well as number: "sd" against "ds" is a fault.
    if (got.placeholders != want.placeholders)
      fault(key,
            "placeholders \"" + got.placeholders + "\", English has \"" + want.placeholders + "\"");
    if (listed(PERCENT_ROWS, key)) {
      if (got.literal != 1) fault(key, "needs exactly one \"%%\"");
    } else if (got.literal) {
      fault(key, "\"%%\" in a row that is not formatted with a percent sign");
    }
    if (got.lone && !listed(UNFORMATTED_ROWS, key)) fault(key, "a lone \"%\" in a formatted row");
    if (listed(UNFORMATTED_ROWS, key) && got.lone != 1) fault(key, "needs exactly one \"%\"");
  }
  // The danger tip shows what follows the first ": ".
  if (auto it = texts.find("in_danger");
      it != texts.end() && it->second.find(": ") == std::string::npos)
    fault("in_danger", "must begin with a lead word and \": \"");
  // Faults follow the map's sorted key order, with the one for the danger tip's lead word last.
  return faults;
}
