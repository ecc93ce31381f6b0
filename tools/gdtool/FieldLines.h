// Where in a table's Lua sources a field is written, for errors that name
// a line. A built table keeps no trace of the lines its fields came from, so
// the sources are read again as Lua tokens: a field is `key = ...` inside a
// table constructor, `t.key = ...`, or `[key] = ...`. Among several places
// of the same key, the one whose enclosing constructors' keys best match the
// table's path wins (the first of them on a tie).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gdtool {

struct FieldPlace {
  std::string file;
  int line = 0;
};

// `files`: the sources that ran, the table's own first; `tablePath`: the
// path of the table below the file's value, as the Lua archive writes it
// (`["duzi"]`, `.m_MapData["town"].l_GroundData[1]`); `key`: a string key
// as it is, or a number key in decimal (`keyIsString` false).
std::optional<FieldPlace> findFieldLine(const std::vector<std::string>& files, std::string_view tablePath,
                                        const std::string& key, bool keyIsString);

// Where a string value is written: a string literal equal to `value` (as
// the source writes it, UTF-8), among several the one whose enclosing
// constructors' keys best match `tablePath` (the path of the field that
// holds the value, or of its list). A reference is found so even when a
// function of a library the table loaded writes the field itself
// (`S.portal(0, 50, 40, "town", 1)`).
std::optional<FieldPlace> findStringLine(const std::vector<std::string>& files, std::string_view tablePath,
                                         const std::string& value);

// The elements of each table constructor written as an argument of a call
// of `function` (`C_shop("店", 4, {"魚のうろこ", 30, ETC})`), in order, each
// with its line. An element that is one string literal keeps its text
// (`isString`); any other one token keeps it as written; an element of more
// than one token (an expression, a nested table) is `plain` false.
struct CallTableElement {
  bool isString = false;
  bool plain = true;
  std::string text;
  int line = 0;
};
std::vector<std::vector<CallTableElement>> findCallTables(std::string_view text, const std::string& function);

// The same on one source's text (`file` names it in the answer).
std::optional<FieldPlace> findFieldLineIn(const std::string& file, std::string_view text,
                                          std::string_view tablePath, const std::string& key,
                                          bool keyIsString);

}  // namespace gdtool
