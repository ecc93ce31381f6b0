// A small record with a field of every kind the data files use, for the
// archive tests.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/archive/Archive32.h"

// Equality compares both fields, which lets the tests compare whole containers of parts with
// EXPECT_EQ.
struct TestPart {
  std::string name;
  int count = 0;

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    ar& boost::serialization::make_nvp("name", name);
    ar& boost::serialization::make_nvp("count", count);
  }
  bool operator==(const TestPart&) const = default;
};

// The default 7 differs from the 42 in makeTestRecord(), so a base part that was not stored would
// show.
struct TestBase {
  int baseValue = 7;

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    ar& BOOST_SERIALIZATION_NVP(baseValue);
  }
};

struct TestRecord : TestBase {
  std::string name = "default";
  std::wstring caption;
  bool flag = false;
  int level = 1;
  double rate = 0.0;
  float scale = 1.0f;
  TestPart part;
  std::vector<int> numbers;
  std::vector<TestPart> parts;
  std::list<std::string> words;
  std::map<std::string, int> byName;
  std::map<int, std::string> byId;
  std::pair<std::string, int> named;
  std::shared_ptr<TestPart> shared;
  // Points to the same part as `shared` in the filled record, to test that one object comes back
  // and not two copies.
  std::shared_ptr<TestPart> sameShared;
  std::shared_ptr<TestPart> none;
  int added = -1;  // stored from class version 1 on

  // Both saves and loads, so the order of these lines is the file layout: moving one makes
  // existing archives unreadable.
  template <class Ar>
  void serialize(Ar& ar, const unsigned int version) {
    ar& boost::serialization::base_object<TestBase>(*this);
    ar& BOOST_SERIALIZATION_NVP(name);
    ar& BOOST_SERIALIZATION_NVP(caption);
    ar& BOOST_SERIALIZATION_NVP(flag);
    ar& BOOST_SERIALIZATION_NVP(level);
    ar& BOOST_SERIALIZATION_NVP(rate);
    ar& BOOST_SERIALIZATION_NVP(scale);
    ar& BOOST_SERIALIZATION_NVP(part);
    ar& BOOST_SERIALIZATION_NVP(numbers);
    ar& BOOST_SERIALIZATION_NVP(parts);
    ar& BOOST_SERIALIZATION_NVP(words);
    ar& BOOST_SERIALIZATION_NVP(byName);
    ar& BOOST_SERIALIZATION_NVP(byId);
    ar& BOOST_SERIALIZATION_NVP(named);
    ar& BOOST_SERIALIZATION_NVP(shared);
    ar& BOOST_SERIALIZATION_NVP(sameShared);
    ar& BOOST_SERIALIZATION_NVP(none);
    // When saving, the version is the one declared below; when loading, it is the one in the
    // archive. A version 0 archive has no bytes for this field, so reading it would run past the
    // record, and `added` keeps its -1.
    if (version >= 1) ar& BOOST_SERIALIZATION_NVP(added);
  }
};
// An archive with a higher stored version than this is refused.
BOOST_CLASS_VERSION(TestRecord, 1)

// A filled record: every container non-empty, a wide string outside the
// basic plane, and one part shared by two pointers.
inline TestRecord makeTestRecord() {
  TestRecord r;
  r.baseValue = 42;
  r.name = "\x82\xDD\x82\xB8";  // CP932 "みず"
  r.caption = L"lake \u6E56 \U0001F30A";
  r.flag = true;
  r.level = -12;
  // This and the next value are exact in binary, so comparing with == is sound.
  r.rate = 2.5;
  r.scale = 0.25f;
  r.part = {"inner", 3};
  r.numbers = {1, -2, 300000};
  r.parts = {{"a", 1}, {"b", 2}};
  // The empty string in the middle checks that a length of 0 does not shift what follows.
  r.words = {"x", "", "yz"};
  r.byName = {{"one", 1}, {"two", 2}};
  // The map orders its keys, so -1 is written before 5.
  r.byId = {{5, "five"}, {-1, "minus"}};
  r.named = {"n", 4};
  r.shared = std::make_shared<TestPart>(TestPart{"shared", 9});
  r.sameShared = r.shared;
  r.added = 77;
  return r;
}
