// Checks one language's texts (key -> text) against the rules every text of the game
// keeps, with the built-in table's English as the reference. Used for the built-in
// Turkish and English columns and for the translation files.
#pragma once

#include <map>
#include <string>
#include <vector>

// One line per fault, "key: what is wrong"; empty when the texts are sound.
std::vector<std::string> check_texts(const std::map<std::string, std::string>& texts);

// The four rows that are formatted and carry a literal percent sign as "%%".
extern const std::vector<std::string> PERCENT_ROWS;
// The eight rows that are never formatted and write a single "%".
extern const std::vector<std::string> UNFORMATTED_ROWS;
