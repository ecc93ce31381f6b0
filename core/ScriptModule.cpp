/*
 * Registers lists of host functions in a Lua interpreter, counts and answers their calls, and
 * stores the host's context in the registry. A registry write can allocate and so raise a Lua
 * error, so each setter packs its arguments in a struct and hands its address to a worker through
 * runInInterpreter. Reading is a raw lookup that allocates nothing and runs directly.
 */
#include "core/ScriptModule.h"

#include "platform/Log.h"

bool registerModules(lua_State* L, ScriptModuleList modules) {
  for (const ScriptModule* module : modules) {
    if (!module) continue;
    // The first failure ends the walk; what earlier modules registered is not taken back.
    if (!registerFunctions(L, module->functions) || !registerConstants(L, module->constants)) return false;
  }
  return true;
}

std::vector<std::string> registeredNames(ScriptModuleList modules) {
  std::vector<std::string> names;
  for (const ScriptModule* module : modules) {
    if (!module) continue;
    for (const LuaFunction& f : module->functions) {
      if (f.name && f.func) names.emplace_back(f.name);
    }
    for (const LuaConstant& c : module->constants) {
      if (c.name) names.emplace_back(c.name);
    }
  }
  return names;
}

// Counts the whole stack, so it must run before the function pushes anything; an explicit nil
// argument counts too.
int argCount(lua_State* L) { return lua_gettop(L); }

std::string argCountMessage(std::string_view function, int expected) {
  return std::string(function) + "()関数の引数の数が間違っています。正：" + std::to_string(expected);
}

bool checkArgCount(lua_State* L, std::string_view function, int expected) {
  if (argCount(L) == expected) return true;
  logLine(argCountMessage(function, expected));
  return false;
}

int answerNothing(lua_State* L) {
  lua_settop(L, 0);
  return 0;
}

int answer(lua_State* L, double value) {
  lua_settop(L, 0);
  lua_pushnumber(L, value);
  return 1;
}

int answer(lua_State* L, std::string_view value) {
  lua_settop(L, 0);
  // The length is passed along, so zero bytes inside the text survive.
  lua_pushlstring(L, value.data(), value.size());
  return 1;
}

namespace scriptdetail {

// Only the key's address matters: the const_cast never leads to a write through it.
void pushRegistryEntry(lua_State* L, const void* key) {
  lua_pushlightuserdata(L, const_cast<void*>(key));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

namespace {

struct PointerEntry {
  const void* key;
  void* value;
};

int setPointerWork(lua_State* L) {
  const auto* entry = static_cast<const PointerEntry*>(lua_touserdata(L, 1));
  lua_pushlightuserdata(L, const_cast<void*>(entry->key));
  lua_pushlightuserdata(L, entry->value);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return 0;
}

struct ObjectEntry {
  const void* key;
  std::size_t size;
  void (*construct)(void*, const void*);
  const void* from;
  lua_CFunction release;
};

int setObjectWork(lua_State* L) {
  const auto* entry = static_cast<const ObjectEntry*>(lua_touserdata(L, 1));
  // What can fail comes first; once the value is built, its block gets its
  // finalizer before anything else could make it garbage.
  lua_pushlightuserdata(L, const_cast<void*>(entry->key));
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, entry->release);
  lua_setfield(L, -2, "__gc");
  void* block = lua_newuserdata(L, entry->size);
  entry->construct(block, entry->from);
  // The stack above the entry goes from key, metatable, block to key, block, metatable, the order
  // the next two calls pop.
  lua_insert(L, -2);
  lua_setmetatable(L, -2);
  // If this store fails for memory, the block already has its finalizer, so the collector still
  // releases the value.
  lua_rawset(L, LUA_REGISTRYINDEX);
  return 0;
}

}  // namespace

void setRegistryPointer(lua_State* L, const void* key, void* value) {
  PointerEntry entry{key, value};
  runInInterpreter(L, setPointerWork, &entry);
}

void setRegistryObject(lua_State* L, const void* key, std::size_t size, void (*construct)(void*, const void*),
                       const void* from, lua_CFunction release) {
  ObjectEntry entry{key, size, construct, from, release};
  runInInterpreter(L, setObjectWork, &entry);
}

void reportMiss(std::string_view missLine) {
  if (!missLine.empty()) logLine(std::string(missLine));
}

}  // namespace scriptdetail
