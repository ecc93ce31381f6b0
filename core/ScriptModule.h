// How the script hosts (events, skills, AI, weapons, images, portals) lay out
// their host functions.
//
// A module is one source file per group of functions: its table of
// name-function pairs comes first, right under the forward declarations, so
// the file opens with what the scripts see. A host composes the modules its
// scripts see into one list and registers the list; a group shared by several
// hosts (the story flags of the event, image and portal scripts) is one module
// on several lists. A host function finds what it acts on (the image, the
// event, the skill and its owner) in its interpreter's registry, set by the
// host when it builds the interpreter, never in a process-wide table; the
// registry is shared by the interpreter's coroutine threads, so a function
// called from a thread finds the same context.
//
// Everything here follows the rules of ScriptHost.h: functions run behind the
// exception guard, the readers and answers raise no Lua error of their own.
#pragma once

#include <lua.hpp>
#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ScriptHost.h"

// One group of host functions and the constants its scripts pass them.
struct ScriptModule {
  const char* name;
  std::span<const LuaFunction> functions;
  std::span<const LuaConstant> constants = {};
};

// A host's list: the modules its scripts see, in registration order.
using ScriptModuleList = std::span<const ScriptModule* const>;

// Registers each module's functions and then its constants as globals,
// module by module in list order, inside one protected call (see
// registerFunctions): false when the interpreter could not take them.
bool registerModules(lua_State* L, ScriptModuleList modules);

// The global names a list registers (functions and constants), in
// registration order; a name registered twice appears twice.
std::vector<std::string> registeredNames(ScriptModuleList modules);

// ---------------------------------------------------------------------------
// Arguments (the readers of single arguments and table entries are in
// ScriptHost.h)

// The number of arguments the script passed.
int argCount(lua_State* L);

// The line a host function writes when it is called with a wrong number of
// arguments: "<function>()関数の引数の数が間違っています。正：<expected>".
std::string argCountMessage(std::string_view function, int expected);

// Writes argCountMessage when the call has not exactly `expected` arguments
// and answers whether it had. The caller decides whether to go on.
bool checkArgCount(lua_State* L, std::string_view function, int expected);

// ---------------------------------------------------------------------------
// Answers: a host function's results replace its arguments. Each clears the
// stack, pushes the answer and returns the count for the function to return.

int answerNothing(lua_State* L);
int answer(lua_State* L, double value);
int answer(lua_State* L, std::string_view value);

// Answers read(*object) when the object is there (a pointer or a smart
// pointer that is not null), else `fallback`.
template <class Object, class Fallback, class Read>
int answerOr(lua_State* L, const Object& object, const Fallback& fallback, Read&& read) {
  if (object) return answer(L, std::forward<Read>(read)(*object));
  return answer(L, fallback);
}

// ---------------------------------------------------------------------------
// Game objects looked up by id in a registry of weak references (an ordered
// map from id to weak_ptr, kept by the objects' factory): the live object, or
// null when the id is unknown or its object is gone.
template <class Registry, class Key>
auto findLive(const Registry& registry, const Key& id) -> decltype(registry.begin()->second.lock()) {
  auto it = registry.find(id);
  if (it == registry.end()) return nullptr;
  return it->second.lock();
}

// ---------------------------------------------------------------------------
// The context of a host's interpreter, kept in its registry.

namespace scriptdetail {
// Pushes registry[key] (nil when unset). Never raises.
void pushRegistryEntry(lua_State* L, const void* key);
// registry[key] = a light userdata holding `value`, inside a protected call.
void setRegistryPointer(lua_State* L, const void* key, void* value);
// registry[key] = a full userdata of `size` bytes whose metatable's __gc is
// `release`, made inside a protected call; `construct` builds the value in
// it (it must not fail) before anything can make the block garbage.
void setRegistryObject(lua_State* L, const void* key, std::size_t size, void (*construct)(void* block, const void* from),
                       const void* from, lua_CFunction release);
// Writes the line of a failed context lookup unless it is empty.
void reportMiss(std::string_view missLine);
}  // namespace scriptdetail

// A context that outlives its interpreter (the interpreter is the context's
// member, as with an image and its background script).
template <class T>
class ScriptContext {
 public:
  static void set(lua_State* L, T* context) { scriptdetail::setRegistryPointer(L, &key, context); }
  // The context, or null when none was set.
  static T* get(lua_State* L) {
    scriptdetail::pushRegistryEntry(L, &key);
    T* context = static_cast<T*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return context;
  }
  // The context, or null after writing `missLine`.
  static T* find(lua_State* L, std::string_view missLine) {
    T* context = get(L);
    if (!context) scriptdetail::reportMiss(missLine);
    return context;
  }

 private:
  static inline char key;
};

// A context held weakly (an event, a skill): a host function locks it for the
// length of the call and acts only while it is alive. The weak reference is
// released when the interpreter closes.
template <class T>
class ScriptOwner {
 public:
  static void set(lua_State* L, const std::weak_ptr<T>& owner) {
    scriptdetail::setRegistryObject(
        L, &key, sizeof(std::weak_ptr<T>),
        [](void* block, const void* from) { new (block) std::weak_ptr<T>(*static_cast<const std::weak_ptr<T>*>(from)); },
        &owner, release);
  }
  // The owner while it is alive, else null.
  static std::shared_ptr<T> lock(lua_State* L) {
    scriptdetail::pushRegistryEntry(L, &key);
    auto* held = static_cast<std::weak_ptr<T>*>(lua_touserdata(L, -1));
    std::shared_ptr<T> owner = held ? held->lock() : nullptr;
    lua_pop(L, 1);
    return owner;
  }
  // The owner, or null after writing `missLine`.
  static std::shared_ptr<T> find(lua_State* L, std::string_view missLine) {
    std::shared_ptr<T> owner = lock(L);
    if (!owner) scriptdetail::reportMiss(missLine);
    return owner;
  }

 private:
  static int release(lua_State* L) {
    static_cast<std::weak_ptr<T>*>(lua_touserdata(L, 1))->~weak_ptr();
    return 0;
  }
  static inline char key;
};
