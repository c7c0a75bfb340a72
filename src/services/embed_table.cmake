# Writes the text table into a C++ source as one raw string literal.
# Usage: cmake -DIN=strings_table.json -DOUT=strings_table_data.cpp -P embed_table.cmake
file(READ "${IN}" content)
string(FIND "${content}" ")glimtext\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} contains the raw-string delimiter )glimtext\"")
endif()
file(WRITE "${OUT}.tmp"
  "// Generated from strings_table.json at build time; edit that file instead.\n"
  "#include <string_view>\n\n"
  "std::string_view loc_builtin_table_json() {\n"
  "  static constexpr std::string_view text = R\"glimtext(${content})glimtext\";\n"
  "  return text;\n"
  "}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
