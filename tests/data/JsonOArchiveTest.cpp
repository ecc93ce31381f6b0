#include <gtest/gtest.h>

#include "data/ArchiveTestRecord.h"
#include "tools/gdtool/JsonOArchive.h"

namespace {
// Sources are compiled to CP932; u8 literals keep the expected JSON in UTF-8.
nlohmann::json parseUtf8(const char8_t* text) {
  return nlohmann::json::parse(reinterpret_cast<const char*>(text));
}
}  // namespace

TEST(JsonOArchive, RecordBecomesAnObjectWithEveryNamedField) {
  const nlohmann::json j = JsonOArchive::toJson(makeTestRecord());
  const nlohmann::json expected = parseUtf8(
      u8R"({
    "baseValue": 42,
    "name": "みず",
    "caption": "lake 湖 🌊",
    "flag": true,
    "level": -12,
    "rate": 2.5,
    "scale": 0.25,
    "part": {"name": "inner", "count": 3},
    "numbers": [1, -2, 300000],
    "parts": [{"name": "a", "count": 1}, {"name": "b", "count": 2}],
    "words": ["x", "", "yz"],
    "byName": {"one": 1, "two": 2},
    "byId": [{"key": -1, "value": "minus"}, {"key": 5, "value": "five"}],
    "named": {"first": "n", "second": 4},
    "shared": {"name": "shared", "count": 9},
    "sameShared": {"name": "shared", "count": 9},
    "none": null,
    "added": 77
  })");
  EXPECT_EQ(j, expected) << j.dump(2);
}

TEST(JsonOArchive, TopLevelTablesAndUnusualText) {
  const std::map<std::string, double> constants = {{"GRAVITY", 0.5}, {"\x83\x5E", -1.0}};  // CP932 "タ"
  EXPECT_EQ(JsonOArchive::toJson(constants), parseUtf8(u8R"({"GRAVITY": 0.5, "タ": -1.0})"));
  EXPECT_EQ(JsonOArchive::toJson(std::map<int, int>{{2, 10}}), parseUtf8(u8R"([{"key": 2, "value": 10}])"));

  // Two keys that are not CP932 meet in one UTF-8 form: the array form keeps both.
  const std::map<std::string, int> clash = {{"\x81", 1}, {"\x82", 2}};
  const nlohmann::json j = JsonOArchive::toJson(clash);
  ASSERT_TRUE(j.is_array());
  EXPECT_EQ(j.size(), 2u);

  // A lone surrogate read from a file still dumps as valid text.
  const std::wstring lone(1, static_cast<wchar_t>(0xD800));
  EXPECT_EQ(dumpJsonText(JsonOArchive::toJson(lone)), "\"\xEF\xBF\xBD\"");
}

struct Unnamed {
  int a = 0;
  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    ar& a;
  }
};

TEST(JsonOArchive, FieldWithoutANameIsAnError) {
  EXPECT_THROW(JsonOArchive::toJson(Unnamed{}), ArchiveError);
}
