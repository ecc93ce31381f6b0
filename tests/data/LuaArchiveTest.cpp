#include <gtest/gtest.h>

#include "data/ArchiveTestRecord.h"
#include "tools/gdtool/JsonOArchive.h"
#include "tools/gdtool/LuaIArchive.h"

namespace {

// Runs a chunk (UTF-8 source, as the data sources are) and reads what it
// returns into `out`.
class LuaChunk {
 public:
  LuaChunk() : L_(luaL_newstate()) {}
  ~LuaChunk() { lua_close(L_); }

  template <class T>
  void read(const char8_t* source, T& out) {
    lua_settop(L_, 0);
    ASSERT_EQ(luaL_loadstring(L_, reinterpret_cast<const char*>(source)), 0) << lua_tostring(L_, -1);
    ASSERT_EQ(lua_pcall(L_, 0, 1, 0), 0) << lua_tostring(L_, -1);
    LuaIArchive ar(L_, -1, "record");
    ar >> out;
    EXPECT_EQ(lua_gettop(L_), 1);
  }
  int top() const { return lua_gettop(L_); }

 private:
  lua_State* L_;
};

// Reading `source` into a TestRecord must fail with an E whose message holds
// `message`, and leave the stack as it was; `check` looks at the error
// further.
template <class E, class Check>
void expectRefused(const char8_t* source, const char* message, Check check) {
  LuaChunk lua;
  TestRecord r;
  try {
    lua.read(source, r);
    ADD_FAILURE() << message << ": no error";
  } catch (const E& e) {
    EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    check(e);
  }
  EXPECT_EQ(lua.top(), 1) << message;
}

}  // namespace

TEST(LuaArchive, FillsEveryKindOfField) {
  LuaChunk lua;
  TestRecord r;
  lua.read(
      u8R"(return {
    baseValue = 42, name = "みず", caption = "lake 湖 🌊", flag = true, level = -12,
    rate = 2.5, scale = 0.25, part = { name = "inner", count = 3 },
    numbers = { 1, -2, 300000 },
    parts = { { name = "a", count = 1 }, { name = "b", count = 2 } },
    words = { "x", "", "yz" },
    byName = { one = 1, two = 2 },
    byId = { [5] = "five", [-1] = "minus" },
    named = { "n", 4 },
    shared = { name = "shared", count = 9 },
    sameShared = { name = "shared", count = 9 },
    added = 77,
  })",
      r);
  EXPECT_EQ(JsonOArchive::toJson(r), JsonOArchive::toJson(makeTestRecord()));
  EXPECT_EQ(r.name, "\x82\xDD\x82\xB8");  // CP932
}

TEST(LuaArchive, MissingFieldsKeepTheirDefaultsAndTablesReadAsMaps) {
  LuaChunk lua;
  TestRecord r;
  lua.read(u8"return { level = 5 }", r);
  TestRecord expected;
  expected.level = 5;
  EXPECT_EQ(JsonOArchive::toJson(r), JsonOArchive::toJson(expected));

  std::map<std::string, double> constants;
  lua.read(u8"return { GRAVITY = 0.5, JUMP_COF = -3.25 }", constants);
  EXPECT_EQ(constants, (std::map<std::string, double>{{"GRAVITY", 0.5}, {"JUMP_COF", -3.25}}));
  std::map<int, int> exp;
  lua.read(u8"return { [2] = 10, [100] = 999999 }", exp);
  EXPECT_EQ(exp, (std::map<int, int>{{2, 10}, {100, 999999}}));
}

TEST(LuaArchive, WrongTypeNamesTheField) {
  struct Case {
    const char8_t* source;
    const char* message;
  };
  const Case cases[] = {
      {u8"return 3", "record: expected a table, got number"},
      {u8"return { level = 'x' }", "record.level: expected an integer, got string"},
      {u8"return { level = 1.5 }", "record.level"},
      {u8"return { level = 2^31 }", "record.level"},
      {u8"return { flag = 1 }", "record.flag: expected true or false"},
      {u8"return { name = 3 }", "record.name: expected a string"},
      {u8"return { parts = { { name = 'a' }, { count = 'x' } } }", "record.parts[2].count"},
      {u8"return { part = 'x' }", "record.part: expected a table"},
      {u8"return { byId = { a = 'x' } }", "record.byId key: expected an integer"},
      {u8"return { byName = { [1] = 1 } }", "record.byName key: expected a string"},
      {u8"return { byName = { one = true } }", "record.byName[\"one\"]"},
      {u8"return { shared = 4 }", "record.shared"},
      {u8"return { named = { first = 3 } }", "record.named.first: expected a string"},
  };
  for (const Case& c : cases) expectRefused<ArchiveError>(c.source, c.message, [](const ArchiveError&) {});
}

// A key that names no field of its record (a misspelt name) is refused with
// its table's path and the key, its base's fields counting as its own; the
// first unknown key in byte order is the one named.
TEST(LuaArchive, UnknownFieldsAreRefused) {
  struct Case {
    const char8_t* source;
    const char* tablePath;
    const char* key;
    bool keyIsString;
    const char* message;
  };
  const Case cases[] = {
      {u8"return { levle = 2 }", "record", "levle", true, "record.levle: TestRecord has no such field"},
      {u8"return { baseValue = 1, zz = 1, aa = 2 }", "record", "aa", true, "record.aa:"},
      {u8"return { part = { nmae = 'x' } }", "record.part", "nmae", true,
       "record.part.nmae: TestPart has no such field"},
      {u8"return { parts = { {}, { count = 1, cuont = 2 } } }", "record.parts[2]", "cuont", true,
       "record.parts[2].cuont"},
      {u8"return { shared = { ['the name'] = 'x' } }", "record.shared", "the name", true,
       "record.shared[\"the name\"]"},
      {u8"return { level = 3, 'positional' }", "record", "1", false, "record[1]: TestRecord"},
  };
  for (const Case& c : cases) {
    expectRefused<UnknownFieldError>(c.source, c.message, [&](const UnknownFieldError& e) {
      EXPECT_EQ(e.tablePath(), c.tablePath);
      EXPECT_EQ(e.key(), c.key);
      EXPECT_EQ(e.keyIsString(), c.keyIsString);
    });
  }
}

TEST(LuaArchive, UnknownFieldsPassWhenNotRefused) {
  lua_State* L = luaL_newstate();
  ASSERT_EQ(luaL_dostring(L, "return { level = 4, levle = 5 }"), 0);
  TestRecord r;
  LuaIArchive(L, -1, "record", false) >> r;
  EXPECT_EQ(r.level, 4);
  lua_close(L);
}
