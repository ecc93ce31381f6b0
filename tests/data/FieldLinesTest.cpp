// Finding the line a field is written on in a table's Lua source: the key
// as a constructor's field, an assignment or a bracketed key; the place
// whose enclosing keys agree with the table's path among several; and
// nothing taken from comments or strings.
#include <gtest/gtest.h>

#include "tools/gdtool/FieldLines.h"

namespace {

const char* const kSource = R"(-- levle = 0 in a comment
--[==[ levle = 0
  in a long comment ]==]
local note = "levle = 0"
local function sheet(file, extra)
  local r = { file = file }
  for k, v in pairs(extra or {}) do r[k] = v end
  return r
end
return {
  duzi = {
    levle = 1,
  },
  other = {
    levle = 2, ["my key"] = 3,
    parts = { { cuont = 1 }, { cuont = 2 } },
  },
  images = {
    ["stand.png"] = sheet("stand.png", { yBais = 1 }),
    ["run.png"] = sheet("run.png", { yBais = 2 }),
  },
  [[
levle = 0 in a long string]],
  [3] = { x = 1 },
}
)";

}  // namespace

TEST(FieldLines, FindsTheFieldWhoseTableMatchesThePath) {
  struct Case {
    const char* tablePath;
    const char* key;
    bool keyIsString;
    int line;  // 0: not found
  };
  const Case cases[] = {
      {"[\"duzi\"]", "levle", true, 12},
      {"[\"other\"]", "levle", true, 15},
      {"", "levle", true, 12},  // no path agrees: the first place
      {"[\"other\"]", "my key", true, 15},
      {"[\"other\"].parts[2]", "cuont", true, 16},  // array elements are not told apart: the first
      {"[\"images\"][\"run.png\"]", "yBais", true, 20},
      {"[\"images\"][\"stand.png\"]", "yBais", true, 19},
      {"", "3", false, 24},
      {"", "3.0", false, 24},
      {"", "file", true, 6},
      {"", "nowhere", true, 0},
      {"", "4", false, 0},
  };
  for (const Case& c : cases) {
    const auto place = gdtool::findFieldLineIn("t.lua", kSource, c.tablePath, c.key, c.keyIsString);
    SCOPED_TRACE(std::string(c.tablePath) + " " + c.key);
    if (c.line == 0) {
      EXPECT_FALSE(place);
    } else {
      ASSERT_TRUE(place);
      EXPECT_EQ(place->file, "t.lua");
      EXPECT_EQ(place->line, c.line);
    }
  }
}

TEST(FieldLines, CountsLinesAsLuaDoes) {
  // "\r\n" is one line, a string's escaped newline and a long string's
  // lines count.
  const char* source = "return {\r\n  a = 'x\\\ny', b = [[\n\n]],\r\n  levle = 1 }";
  const auto place = gdtool::findFieldLineIn("t.lua", source, "", "levle", true);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->line, 6);
}

namespace {

// A shop's goods written out in a script: the table given to each call,
// element by element with its line; a string's text unquoted; an element
// of more than one token is not plain. Calls of another table's function
// of the same name, and tables nested in an element, are not the call's.
TEST(FieldLines, FindsTheTablesACallIsGiven) {
  const char* const script = "function result()\n"
                             "  C_shop(\"店\", 2, {\"魚\", 30, ETC,\n"
                             "    \"竿\", DEFAULT, SWORD})\n"
                             "  other.C_shop({\"not\", 1, ETC})\n"
                             "  C_shop(\"店\", 1, {name .. \"x\", price, ETC, { \"inner\" }})\n"
                             "  C_shop(\"店\", 1, goods)\n"
                             "end\n";
  const auto tables = gdtool::findCallTables(script, "C_shop");
  ASSERT_EQ(tables.size(), 2u);
  ASSERT_EQ(tables[0].size(), 6u);
  EXPECT_TRUE(tables[0][0].isString && tables[0][0].plain);
  EXPECT_EQ(tables[0][0].text, "魚");
  EXPECT_EQ(tables[0][0].line, 2);
  EXPECT_EQ(tables[0][3].text, "竿");
  EXPECT_EQ(tables[0][3].line, 3);
  EXPECT_FALSE(tables[0][4].isString);
  EXPECT_EQ(tables[0][4].text, "DEFAULT");
  ASSERT_EQ(tables[1].size(), 4u);
  EXPECT_FALSE(tables[1][0].plain);
  EXPECT_TRUE(tables[1][1].plain);
  EXPECT_FALSE(tables[1][3].plain);
}

}  // namespace
