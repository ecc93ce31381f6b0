#include "game/world/ai/ScriptAI.h"

#include "game/world/actors/Chara.h"
#include "game/world/ai/AIFunctions.h"
#include "data/Scrambler.h"
#include "platform/Keys.h"
#include "platform/Log.h"

namespace {

using namespace platform::keys;

// The key of each virtual key, in the order of ScriptAI::VirtualKey.
constexpr int kScanCodes[ScriptAI::kVirtualKeyCount] = {
    kUp,      kDown,    kLeft,    kRight,   kZ,       kX,       kC,       kS,       kD,       kDigit0,
    digit(1), digit(2), digit(3), digit(4), digit(5), digit(6), digit(7), digit(8), digit(9),
};

// The keys whose previous held count is kept: the arrows, Z, X, C and D.
constexpr int kKeysWithHistory[] = {kLeft, kRight, kUp, kDown, kZ, kX, kC, kD};

}  // namespace

int ScriptAI::scanCodeOf(int virtualKey) {
  return virtualKey >= 1 && virtualKey <= kVirtualKeyCount ? kScanCodes[virtualKey - 1] : -1;
}

// Hashed: every AI host function looks its AI up, several times a step for
// each of a crowd of enemies.
std::unordered_map<int, std::weak_ptr<ScriptAI>>& ScriptAI::instances() {
  static std::unordered_map<int, std::weak_ptr<ScriptAI>> registry;
  return registry;
}

// ---------------------------------------------------------------------------
// One script's interpreter, shared by the characters that run it

class AIScript : public ScriptMapSource {
 public:
  // The interpreter of the script, made (and the file compiled) when no
  // live one is; one switched off is left to the characters that ran it.
  static std::shared_ptr<AIScript> of(const std::string& scriptName);

  explicit AIScript(const std::string& scriptName);

  // The hub of the character whose call is in progress, else of the one
  // whose thread called the host function (a call made into a thread by
  // other means than the AI's own).
  std::shared_ptr<MapMediator> scriptHub() const override;

  LuaState state;
  // The file's chunk in the registry; LUA_NOREF when it did not load.
  int chunkRef = LUA_NOREF;
  // The host's functions and constants, a table in the registry.
  int hostRef = LUA_NOREF;
  // The report of a chunk that does not load or run.
  ScriptReport loadReport;
  // Step functions' names interned in the registry, by name.
  std::unordered_map<std::string, int> interned;
  // The character whose call is in progress (a call may make another
  // character of the same script, whose chunk then runs inside it).
  const ScriptAI* current = nullptr;
  // The characters by their threads.
  std::unordered_map<const lua_State*, const ScriptAI*> byThread;
};

namespace {

std::unordered_map<std::string, std::weak_ptr<AIScript>>& scripts() {
  static std::unordered_map<std::string, std::weak_ptr<AIScript>> byName;
  return byName;
}

struct ChunkLoad {
  const std::string* path;
  const std::string* sourceName;
  std::string error;
  int status = 0;
  int ref = LUA_NOREF;
};

// Compiles the file and keeps its chunk in the registry. (lua_load reports
// its own failures by status: nothing below it raises past the strings.)
int loadChunkWork(lua_State* L) {
  auto* load = static_cast<ChunkLoad*>(lua_touserdata(L, 1));
  load->status = loadScriptFile(L, *load->path, *load->sourceName, load->error);
  if (load->status == 0) load->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

struct ThreadMaking {
  int chunkRef;
  lua_State* thread = nullptr;
  int ref = LUA_NOREF;
};

// A character's globals are a table of its own whose metatable leads to what
// the interpreter's globals hold: while its file's top level runs, the
// libraries alone (kLibrariesLink); after it, the libraries and the host's
// functions and constants (kAllLink), a table of the interpreter's. A crowd
// of one enemy then looks the names up in one table, not one copy each.
// Whatever would let a script see that its globals are not all its own
// (getmetatable and setmetatable, rawget and rawset, next, pairs,
// table.foreach on them) first sets every name the link leads to in them,
// raw, and takes the link away: from then on they are what an interpreter's
// own globals are.
char kLibrariesLink;
char kAllLink;

// Whether the table at `index` is a character's globals still linked, and if
// so pushes the table its link leads to.
bool pushLinkedNames(lua_State* L, int index) {
  if (!lua_getmetatable(L, index)) return false;
  for (const char* key : {&kLibrariesLink, &kAllLink}) {
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool linked = lua_rawequal(L, -1, -2);
    lua_pop(L, 1);
    if (linked) {
      lua_pushliteral(L, "__index");
      lua_rawget(L, -2);
      lua_remove(L, -2);
      return true;
    }
  }
  lua_pop(L, 1);
  return false;
}

// Sets in the table at `index`, raw, each name of the table on top (popped)
// that it does not hold.
void setMissingNames(lua_State* L, int index) {
  const int from = lua_gettop(L);
  for (lua_pushnil(L); lua_next(L, from) != 0;) {
    lua_pushvalue(L, -2);
    lua_rawget(L, index);
    const bool held = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (held) {
      lua_pop(L, 1);
      continue;
    }
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, index);
  }
  lua_pop(L, 1);
}

// A character's linked globals at `index` become a table of all their names.
void unlinkGlobals(lua_State* L, int index) {
  if (!pushLinkedNames(L, index)) return;
  setMissingNames(L, index);
  lua_pushnil(L);
  lua_setmetatable(L, index);
}

// The libraries' function `name` behind one that first unlinks globals it is
// handed (upvalue 1: the function itself).
int unlinkingCall(lua_State* L) {
  if (lua_type(L, 1) == LUA_TTABLE) unlinkGlobals(L, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

void wrapUnlinking(lua_State* L, int table, const char* name) {
  lua_getfield(L, table, name);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_pushcclosure(L, unlinkingCall, 1);
  lua_setfield(L, table, name);
}

// Files under `key` in the registry a link to the table on top (popped): a
// metatable whose __index is that table.
void fileLink(lua_State* L, char* key) {
  const int names = lua_gettop(L);
  lua_pushlightuserdata(L, key);
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "__index");
  lua_pushvalue(L, names);
  lua_rawset(L, -3);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_pop(L, 1);
}

// The links, and the reflecting functions behind the unlinking ones (the
// interpreter's globals are its libraries; `*hostRef` the host's names).
int setUpLinksWork(lua_State* L) {
  const int hostRef = *static_cast<int*>(lua_touserdata(L, 1));
  for (const char* name : {"getmetatable", "setmetatable", "rawget", "rawset", "next", "pairs"})
    wrapUnlinking(L, LUA_GLOBALSINDEX, name);
  lua_getfield(L, LUA_GLOBALSINDEX, "table");
  if (lua_istable(L, -1)) wrapUnlinking(L, lua_gettop(L), "foreach");
  lua_pop(L, 1);
  // The libraries alone.
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  fileLink(L, &kLibrariesLink);
  // The libraries and the host's names over them.
  lua_newtable(L);
  const int all = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, hostRef);
  setMissingNames(L, all);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  setMissingNames(L, all);
  fileLink(L, &kAllLink);
  return 0;
}

// A thread whose globals are a table of its own linked to the libraries,
// with the chunk on its stack in those globals (when there is one),
// anchored in the registry.
int makeThreadWork(lua_State* L) {
  auto* making = static_cast<ThreadMaking*>(lua_touserdata(L, 1));
  lua_State* thread = lua_newthread(L);
  const int threadIndex = lua_gettop(L);
  lua_createtable(L, 0, 4);
  const int globals = lua_gettop(L);
  lua_pushlightuserdata(L, &kLibrariesLink);
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_setmetatable(L, globals);
  lua_pushliteral(L, "_G");
  lua_pushvalue(L, globals);
  lua_rawset(L, globals);
  lua_pushvalue(L, globals);
  lua_xmove(L, thread, 1);
  lua_replace(thread, LUA_GLOBALSINDEX);
  if (making->chunkRef != LUA_NOREF) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, making->chunkRef);
    lua_pushvalue(L, globals);
    lua_setfenv(L, -2);
    lua_xmove(L, thread, 1);
  }
  lua_pushvalue(L, threadIndex);
  making->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  making->thread = thread;
  return 0;
}

// After the chunk has run: the host's names come over whatever the chunk
// set under them, as they came in an interpreter of its own. Globals still
// linked lose the chunk's entries of those names and are linked to them;
// globals the script unlinked (or gave a metatable of its own) get them
// raw. (`*hostRef`: the host's names.)
int addHostNamesWork(lua_State* L) {
  const int hostRef = *static_cast<int*>(lua_touserdata(L, 1));
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  const int globals = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, hostRef);
  const int host = lua_gettop(L);
  if (lua_getmetatable(L, globals)) {
    lua_pushlightuserdata(L, &kLibrariesLink);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool linked = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    if (linked) {
      for (lua_pushnil(L); lua_next(L, host) != 0;) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, globals);
      }
      lua_pushlightuserdata(L, &kAllLink);
      lua_rawget(L, LUA_REGISTRYINDEX);
      lua_setmetatable(L, globals);
      return 0;
    }
  }
  for (lua_pushnil(L); lua_next(L, host) != 0;) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, globals);
  }
  return 0;
}

int refNewTableWork(lua_State* L) {
  lua_newtable(L);
  *static_cast<int*>(lua_touserdata(L, 1)) = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

int releaseThreadWork(lua_State* L) {
  luaL_unref(L, LUA_REGISTRYINDEX, *static_cast<int*>(lua_touserdata(L, 1)));
  return 0;
}

// The character whose call into the shared interpreter is in progress, for
// the host functions that ask for the map.
class CurrentCaller {
 public:
  CurrentCaller(AIScript& script, const ScriptAI* ai) : script(script), before(script.current) { script.current = ai; }
  ~CurrentCaller() { script.current = before; }
  CurrentCaller(const CurrentCaller&) = delete;
  CurrentCaller& operator=(const CurrentCaller&) = delete;

 private:
  AIScript& script;
  const ScriptAI* before;
};

}  // namespace

std::shared_ptr<AIScript> AIScript::of(const std::string& scriptName) {
  std::weak_ptr<AIScript>& slot = scripts()[scriptName];
  std::shared_ptr<AIScript> script = slot.lock();
  if (!script || !script->state.get() || scriptSwitchedOff(script->state)) {
    script = std::make_shared<AIScript>(scriptName);
    slot = script;
  }
  return script;
}

std::shared_ptr<MapMediator> AIScript::scriptHub() const {
  if (current) return current->scriptHub();
  auto it = byThread.find(hostFunctionCaller());
  return it == byThread.end() ? nullptr : it->second->scriptHub();
}

AIScript::AIScript(const std::string& scriptName)
    : state(scriptName, ScriptHostKind::AI),
      loadReport{scriptName + "の_aiNameの中身が間違っています", ScriptErrorLayout::LineThenCause} {
  if (!state.get()) return;
  const std::string path = "GameData/" + scrambleResourceName(scriptName);
  ChunkLoad load{&path, &scriptName, {}};
  if (!runInInterpreter(state, loadChunkWork, &load)) return;
  if (load.status != 0) {
    reportScriptError(loadReport, load.error);
    return;
  }
  chunkRef = load.ref;
  // The host's functions and constants are registered into a table of
  // their own: a character's globals get them after its chunk has run, as
  // an interpreter of its own got them, over whatever the chunk set under
  // their names.
  lua_State* L = state;
  if (!runInInterpreter(L, refNewTableWork, &hostRef)) return;
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_rawgeti(L, LUA_REGISTRYINDEX, hostRef);
  lua_replace(L, LUA_GLOBALSINDEX);
  registerModules(L, aiScriptModules());
  lua_replace(L, LUA_GLOBALSINDEX);
  setAIQueryAnswerer(L);
  setScriptMapSource(L, this);
  if (!runInInterpreter(L, setUpLinksWork, &hostRef)) chunkRef = LUA_NOREF;
}

// ---------------------------------------------------------------------------
// The AI

ScriptAI::ScriptAI(const std::shared_ptr<Chara>& chara, const std::string& scriptName,
                   const std::string& funcName)
    : AI(chara),
      script(AIScript::of(scriptName)),
      scriptName(scriptName),
      funcName(funcName),
      stepReport{funcName + ".luaの中身が不正です"},
      instanceId(++instanceCounter) {
  if (!script->state.get()) return;
  ThreadMaking making{script->chunkRef};
  if (!runInInterpreter(script->state, makeThreadWork, &making)) return;
  luaState = making.thread;
  threadRef = making.ref;
  script->byThread[luaState] = this;
  if (script->chunkRef == LUA_NOREF) return;
  CurrentCaller caller(*script, this);
  callScript(luaState, 0, 0, script->loadReport);
  if (!thread()) return;
  lua_settop(luaState, 0);
  runInInterpreter(luaState, addHostNamesWork, &script->hostRef);
}

lua_State* ScriptAI::thread() const { return luaState && !scriptEmptied(script->state) ? luaState : nullptr; }

std::shared_ptr<MapMediator> ScriptAI::scriptHub() const {
  std::shared_ptr<Chara> c = getChara().lock();
  return c ? c->getHub() : nullptr;
}

// The game's objects go before the program's statics (tearDownGame), so the
// registry is still there even while quitting, and the interpreter is closed.
ScriptAI::~ScriptAI() {
  instances().erase(instanceId);
  script->byThread.erase(luaState);
  // Its thread and globals go with the next collection (an interpreter
  // switched off has let them go already).
  if (threadRef != LUA_NOREF) runInInterpreter(script->state, releaseThreadWork, &threadRef);
}

void ScriptAI::registerInstance(const std::shared_ptr<ScriptAI>& ai) {
  if (ai) instances()[ai->instanceId] = ai;
}

std::shared_ptr<ScriptAI> ScriptAI::find(int id) {
  auto it = instances().find(id);
  if (it == instances().end()) {
    logLine("スクリプトが存在しない実体「" + std::to_string(id) + "」番にアクセスしました");
    return nullptr;
  }
  return it->second.lock();
}

void ScriptAI::runLoadHook() {
  // The preload functions go into the character's own globals.
  lua_State* L = thread();
  if (!L || !registerModules(L, aiPreloadModules())) return;
  CurrentCaller caller(*script, this);
  lua_settop(L, 0);
  callGlobal(L, "load", 0, 1, {scriptName + ".luaのload()の中身が不正です"}, ScriptCallKind::Once);
  if (thread()) lua_settop(L, 0);
}

void ScriptAI::update() {
  for (int key : kKeysWithHistory) keys.keepPrevious(key);

  lua_State* L = thread();
  int r[4] = {0, 0, 0, 0};
  if (L && !scriptSwitchedOff(L)) {
    lua_settop(L, 0);
    // The step function is looked up by its name every step (a script may
    // put another in its place), the name interned once rather than hashed
    // anew each time.
    if (funcNameRef == LUA_NOREF) {
      auto [it, made] = script->interned.try_emplace(funcName, LUA_NOREF);
      if (made || it->second == LUA_NOREF) it->second = internScriptString(script->state, funcName);
      funcNameRef = it->second;
    }
    CurrentCaller caller(*script, this);
    lua_pushnumber(L, instanceId);
    const ScriptCall call = funcNameRef == LUA_NOREF ? callGlobal(L, funcName.c_str(), 1, 4, stepReport)
                                                     : callGlobal(L, funcNameRef, 1, 4, stepReport);
    if (call == ScriptCall::Returned && thread()) {
      if (lua_isnumber(L, -1))
        for (int i = 0; i < 4; ++i) r[i] = resultInt(L, i - 4);
      lua_settop(L, 0);
    }
  }

  pressKey(scanCodeOf(L_CUR), r[0] == L_CUR);
  pressKey(scanCodeOf(R_CUR), r[0] == R_CUR);
  pressKey(scanCodeOf(U_CUR), r[1] == U_CUR);
  pressKey(scanCodeOf(D_CUR), r[1] == D_CUR);
  for (int code = Z_KEY; code <= kVirtualKeyCount; ++code)
    pressKey(scanCodeOf(code), r[2] == code || r[3] == code);
}
