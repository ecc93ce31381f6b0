/*
 * Checks how modules of host functions are registered in Lua interpreters and how those functions
 * reach the C++ objects they act on. Two small modules, one working on a raw Lamp pointer and one
 * on a weakly held Door, are defined as constants and shared by several tests. Typically a test
 * registers a list of modules, stores an object for the interpreter, runs a short chunk, and
 * compares the returned values, the log lines and the object's own counter. Where no object was
 * stored, the functions take their default path, which some cases rely on.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ScriptModule.h"
#include "platform/Log.h"
#include "support/ScriptCases.h"

namespace {

// Stand-ins for what hosts act on.
struct Lamp {
  int lit = 0;
};
struct Door {
  int opened = 0;
};

// find() logs "no lamp" when the interpreter has no Lamp, so the null check here only has to skip
// the write. The script carries on either way.
int light(lua_State* L) {
  Lamp* lamp = ScriptContext<Lamp>::find(L, "no lamp");
  if (lamp) lamp->lit = argInt(L, 1);
  return answerNothing(L);
}

// Looks the Lamp up with get(), which misses silently: a chunk that calls light() and then this
// without a Lamp logs one line, not two, and gets -1.
int litValue(lua_State* L) {
  return answerOr(L, ScriptContext<Lamp>::get(L), -1, [](Lamp& l) { return l.lit; });
}

// The local shared_ptr keeps the Door alive until this call returns and is then dropped, so the
// interpreter does not prolong the Door's life between calls.
int open(lua_State* L) {
  std::shared_ptr<Door> door = ScriptOwner<Door>::find(L, "no door");
  if (door) ++door->opened;
  return answerNothing(L);
}

// The length 8 (3 + 1 + 4) is given because the name has a NUL inside; built from the bare literal
// it would end at "oak".
int doorName(lua_State* L) {
  return answerOr(L, ScriptOwner<Door>::lock(L), "", [](Door&) { return std::string("oak\0door", 8); });
}

// A wrong argument count is logged by checkArgCount and answered with -1, before either argument
// is read.
int pair(lua_State* L) {
  if (!checkArgCount(L, "pair", 2)) return answer(L, -1);
  return answer(L, argNumber(L, 1) + argNumber(L, 2));
}

constexpr LuaFunction kLampFunctions[] = {{"light", light}, {"litValue", litValue}};
constexpr LuaFunction kDoorFunctions[] = {{"open", open}, {"doorName", doorName}, {"pair", pair}};
constexpr LuaConstant kDoorConstants[] = {{"OAK", 3}};
constexpr ScriptModule kLampModule{"lamp", kLampFunctions};
constexpr ScriptModule kDoorModule{"door", kDoorFunctions, kDoorConstants};
constexpr const ScriptModule* kList[] = {&kLampModule, &kDoorModule};

TEST(ScriptModule, AListRegistersItsModulesFunctionsThenConstantsInOrder) {
  EXPECT_EQ(registeredNames(kList),
            (std::vector<std::string>{"light", "litValue", "open", "doorName", "pair", "OAK"}));
  expectEachNameRegisteredOnce(kList);

  // A constexpr pointer can only hold the address of an object with static storage, so the local
  // modules that the lists point to have to be static.
  static constexpr LuaFunction again[] = {{"light", light}};
  static constexpr ScriptModule againModule{"again", again};
  static constexpr const ScriptModule* twice[] = {&kLampModule, &kDoorModule, &againModule};
  // Six names from the shared modules plus the second "light": registeredNames keeps duplicates.
  EXPECT_EQ(registeredNames(twice).size(), 7u);
  // The helper must report exactly one non-fatal failure containing this text; that expected
  // failure does not fail the test itself.
  EXPECT_NONFATAL_FAILURE(expectEachNameRegisteredOnce(twice), "light is registered more than once");

  static constexpr LuaFunction hiding[] = {{"print", light}};
  static constexpr ScriptModule hidingModule{"hiding", hiding};
  static constexpr const ScriptModule* hidingList[] = {&hidingModule};
  EXPECT_NONFATAL_FAILURE(expectEachNameRegisteredOnce(hidingList), "print hides a global");
}

// The C++ exception reaches the script as an ordinary Lua error, prefixed with the place and the
// function's name, so pcall can catch it and the chunk goes on to call litValue(), which answers
// -1 as no Lamp is set.
TEST(ScriptModule, AThrowingFunctionFailsItsScriptOnly) {
  static constexpr LuaFunction failing[] = {
      {"fails", [](lua_State*) -> int { throw std::runtime_error("no such door"); }}};
  static constexpr ScriptModule failingModule{"failing", failing};
  static constexpr const ScriptModule* list[] = {&kLampModule, &failingModule};
  const ScriptCase cases[] = {
      {.title = "thrown", .chunk = "fails()", .results = {"error: case:1: fails: no such door"}},
      {.title = "caught by the script",
       .chunk = "local ok = pcall(fails) return ok, litValue()",
       .results = {"false", "-1"}},
  };
  runScriptCases(list, cases);
}

TEST(ScriptModule, TheArgumentCountMessage) {
  EXPECT_EQ(argCountMessage("setFlag", 2), "setFlag()関数の引数の数が間違っています。正：2");
  EXPECT_EQ(argCountMessage("addGround", 11), "addGround()関数の引数の数が間違っています。正：11");

  // An explicit trailing nil still counts as an argument, so pair(1, 2, nil) has three and is
  // refused like pair(2).
  const ScriptCase cases[] = {
      {.title = "right count", .chunk = "return pair(2, 3.5)", .results = {"5.5"}},
      {.title = "too few",
       .chunk = "return pair(2)",
       .results = {"-1"},
       .log = {"pair()関数の引数の数が間違っています。正：2"}},
      {.title = "too many",
       .chunk = "return pair(1, 2, nil)",
       .results = {"-1"},
       .log = {"pair()関数の引数の数が間違っています。正：2"}},
  };
  runScriptCases(kList, cases);
}

TEST(ScriptModule, AHostFindsItsContextInItsOwnRegistry) {
  Lamp first, second;
  LuaState a, b;
  registerModules(a, kList);
  registerModules(b, kList);
  ScriptContext<Lamp>::set(a, &first);
  ScriptContext<Lamp>::set(b, &second);
  EXPECT_EQ(ScriptContext<Lamp>::get(a), &first);
  EXPECT_EQ(ScriptContext<Door>::get(a), nullptr);  // each type has its own entry
  EXPECT_EQ(ScriptOwner<Door>::lock(a), nullptr);

  ASSERT_EQ(luaL_dostring(a, "light(4)"), 0);
  // A coroutine thread shares its interpreter's registry.
  lua_State* thread = lua_newthread(b);
  // The new thread stays on b's stack, which keeps it from being garbage collected while it runs.
  ASSERT_EQ(luaL_loadstring(thread, "light(7)"), 0);
  ASSERT_EQ(lua_resume(thread, 0), 0);
  EXPECT_EQ(first.lit, 4);
  EXPECT_EQ(second.lit, 7);

  // Entering another context replaces the first.
  Lamp third;
  ScriptContext<Lamp>::set(a, &third);
  EXPECT_EQ(ScriptContext<Lamp>::get(a), &third);
  // Setting null clears the entry.
  ScriptContext<Lamp>::set(a, nullptr);
  EXPECT_EQ(ScriptContext<Lamp>::get(a), nullptr);
}

TEST(ScriptModule, WithoutContextFunctionsReportTheMissAndAnswerTheDefault) {
  const ScriptCase cases[] = {
      {.title = "raw context", .chunk = "light(1) return litValue()", .results = {"-1"}, .log = {"no lamp"}},
      {.title = "weak owner", .chunk = "open() return doorName()", .results = {"''"}, .log = {"no door"}},
  };
  runScriptCases(kList, cases);
}

// Counts the blocks it hands out, so a test sees when a shared object's
// control block (kept until the last weak reference goes) is freed.
int outstandingBlocks = 0;
template <class T>
struct CountingAllocator {
  using value_type = T;
  CountingAllocator() = default;
  // allocate_shared rebinds the allocator to its own block type, which needs this conversion; the
  // counter is global, so the rebound copies all count into it.
  template <class U>
  CountingAllocator(const CountingAllocator<U>&) {}
  T* allocate(std::size_t n) {
    ++outstandingBlocks;
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    --outstandingBlocks;
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const CountingAllocator<U>&) const {
    // The allocator has no state, so a block from one copy may be freed through another.
    return true;
  }
};

TEST(ScriptModule, AWeakOwnerActsOnlyWhileAliveAndIsReleasedWithTheInterpreter) {
  auto door = std::make_shared<Door>();
  const ScriptCase cases[] = {
      {.title = "alive",
       .chunk = "open() open() return doorName()",
       .results = {std::string("'oak\0door'", 10)},
       .check = [&] { EXPECT_EQ(door->opened, 2); }},
      {.title = "held for the call only",
       .chunk = "open()",
       .check = [&] { EXPECT_EQ(door.use_count(), 1); }},
  };
  // Only a weak reference is stored, so use_count() is back at 1, the test's own pointer, once
  // open() has returned.
  runScriptCases(kList, cases, [&](lua_State* L) { ScriptOwner<Door>::set(L, door); });

  outstandingBlocks = 0;
  {
    auto counted = std::allocate_shared<Door>(CountingAllocator<Door>());
    LuaState lua;
    registerModules(lua, kList);
    ScriptOwner<Door>::set(lua, counted);
    // The Door is destroyed here, but its block stays: the interpreter's weak reference still
    // needs the control block.
    counted.reset();
    EXPECT_EQ(outstandingBlocks, 1);
    platform::LogCapture log;
    ASSERT_EQ(luaL_dostring(lua, "open()"), 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[string \"open()\"]:1: no door"});
  }
  // Closing the interpreter at the end of the scope released the weak reference and with it the
  // last block.
  EXPECT_EQ(outstandingBlocks, 0);
}

TEST(ScriptModule, LiveObjectsFoundByIdInARegistryOfWeakReferences) {
  auto kept = std::make_shared<Door>();
  std::map<int, std::weak_ptr<Door>> registry;
  registry[0] = kept;
  {
    auto gone = std::make_shared<Door>();
    registry[1] = gone;
  }
  EXPECT_EQ(findLive(registry, 0), kept);
  // An expired entry (1) and an id that was never stored (2) give the same null.
  EXPECT_EQ(findLive(registry, 1), nullptr);
  EXPECT_EQ(findLive(registry, 2), nullptr);
}

}  // namespace
