/*
 * Turns a folder of Lua scripts into picture, sound and font files, in two phases on one Lua
 * state. load runs the scripts, whose declarations only record an entry and keep its table in the
 * registry; generate then walks the entries in order and hands each table to makePicture,
 * makeSound or makeFont. Drawing calls come back from Lua into functions that read fields with
 * throwing helpers and turn an exception into a Lua error once the C++ objects are gone. One
 * random state, reseeded per script and per output, feeds both math.random and shapes without a
 * seed.
 */
#include "tools/assetgen/Recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <lua.hpp>
#include <set>
#include <stdexcept>

#include "platform/Encoding.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FontRename.h"
#include "tools/assetgen/ImageWriter.h"
#include "tools/assetgen/OggWriter.h"
#include "tools/assetgen/Synth.h"
#include "tools/assetgen/TextRender.h"

namespace fs = std::filesystem;

namespace assetgen {

enum class Kind { Picture, Sound, Font };

struct RecipeBook::Entry {
  Kind kind;
  std::string path;    // relative to the game root
  std::string recipe;  // file that declared it, for messages
  int ref;             // the declaring table in the Lua registry
};

namespace {

const char* const kBookKey = "assetgen.book";
const char* const kCanvasMeta = "assetgen.canvas";

// The three declaring functions reach this through an upvalue. It lives on the stack of load, so
// it is valid only while load runs.
struct LoadState {
  std::vector<std::unique_ptr<RecipeBook::Entry>>* entries;
  std::string currentFile;
};

// Lua errors are raised only after every C++ object of the failing call has
// been destroyed, so that the long jump skips no destructor.
struct ErrorText {
  // A plain array has no destructor for the jump to skip. Longer messages are cut to 511
  // characters, and an empty text counts as no error.
  char text[512] = {};
  void set(const std::string& s) { std::snprintf(text, sizeof text, "%s", s.c_str()); }
  explicit operator bool() const { return text[0] != '\0'; }
};

// Seeds come from hashing file names and output paths: the same name gives the same number on
// every machine, with the product wrapping at 32 bits.
uint32_t fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// ---- reading recipe tables (C++ exceptions on bad values) ----

bool hasField(lua_State* L, int t, const char* name) {
  lua_getfield(L, t, name);
  // Only nil counts as missing; a field set to false is present.
  bool has = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return has;
}

// Accepts real Lua numbers only, not numeric strings such as "12". The value is popped before
// either throw, so the stack is level however this ends.
double number(lua_State* L, int t, const char* name, double fallback) {
  lua_getfield(L, t, name);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return fallback;
  }
  if (lua_type(L, -1) != LUA_TNUMBER) {
    lua_pop(L, 1);
    throw std::runtime_error(std::string("field '") + name + "' must be a number");
  }
  // NaN is refused together with values that are too large, because the range test below is a
  // negated comparison.
  double v = lua_tonumber(L, -1);
  lua_pop(L, 1);
  // Bounded so that every later conversion to float or int is well defined.
  if (!(std::fabs(v) <= 1e10)) throw std::runtime_error(std::string("field '") + name + "' is out of range");
  return v;
}

// Compares as double before converting, so toInt(1e10, 1, 8) is 8 and not an overflowing cast. NaN
// must be ruled out beforehand, which number() does.
int toInt(double v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : static_cast<int>(v)); }

// Any number makes a seed; only its low 32 bits of the integer part count.
uint32_t toSeed(double v) { return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))); }

double requiredNumber(lua_State* L, int t, const char* name) {
  if (!hasField(L, t, name)) throw std::runtime_error(std::string("field '") + name + "' is missing");
  return number(L, t, name, 0);
}

std::string string(lua_State* L, int t, const char* name, const std::string& fallback) {
  lua_getfield(L, t, name);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return fallback;
  }
  // Checked by type because lua_tolstring would accept a number too and convert it in place.
  if (lua_type(L, -1) != LUA_TSTRING) {
    lua_pop(L, 1);
    throw std::runtime_error(std::string("field '") + name + "' must be a string");
  }
  size_t len;
  const char* s = lua_tolstring(L, -1, &len);
  // Copied with its length, so embedded zero bytes survive, and before the pop, after which Lua
  // may collect the original.
  std::string v(s, len);
  lua_pop(L, 1);
  return v;
}

bool flag(lua_State* L, int t, const char* name) {
  lua_getfield(L, t, name);
  // Lua truth applies: nil and false give false, while anything else, even 0, gives true.
  bool v = lua_toboolean(L, -1);
  lua_pop(L, 1);
  return v;
}

// Numbers of the array part of the table at `idx`.
std::vector<double> numberList(lua_State* L, int idx, const char* what) {
  std::vector<double> out;
  // A hole in the list reads as nil and is refused below like any other value that is not a
  // number.
  int n = static_cast<int>(lua_objlen(L, idx));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, idx, i);
    if (lua_type(L, -1) != LUA_TNUMBER) {
      lua_pop(L, 1);
      throw std::runtime_error(std::string(what) + " must hold numbers");
    }
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    if (!(std::fabs(v) <= 1e10)) throw std::runtime_error(std::string(what) + " holds a number out of range");
    out.push_back(v);
  }
  return out;
}

// A pair {a, b} held in field `name`.
std::pair<double, double> pair(lua_State* L, int t, const char* name) {
  lua_getfield(L, t, name);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    throw std::runtime_error(std::string("field '") + name + "' must be a table of two numbers");
  }
  std::vector<double> v = numberList(L, lua_gettop(L), name);
  lua_pop(L, 1);
  if (v.size() != 2)
    throw std::runtime_error(std::string("field '") + name + "' must be a table of two numbers");
  return {v[0], v[1]};
}

// "#rrggbb", "#rrggbbaa" or {r, g, b[, a]} in 0..255, at stack index `idx`.
Color colorAt(lua_State* L, int idx) {
  Color c;
  if (lua_type(L, idx) == LUA_TSTRING) {
    std::string s = lua_tostring(L, idx);
    if (!parseHexColor(s, c)) throw std::runtime_error("bad colour \"" + s + "\"");
    return c;
  }
  if (lua_istable(L, idx)) {
    std::vector<double> v = numberList(L, idx, "a colour");
    if (v.size() == 3 || v.size() == 4) {
      // {255, 128, 0} becomes 1, 0.502, 0 with alpha 1. Components are not clamped here.
      c = {static_cast<float>(v[0] / 255), static_cast<float>(v[1] / 255), static_cast<float>(v[2] / 255),
           v.size() == 4 ? static_cast<float>(v[3] / 255) : 1.0f};
      return c;
    }
  }
  // Also reached by a table that does not hold three or four numbers.
  throw std::runtime_error("a colour is \"#rrggbb\", \"#rrggbbaa\" or {r, g, b[, a]}");
}

// Field `color` of the op table, times its optional `alpha`.
Color color(lua_State* L, int t, const char* name = "color") {
  lua_getfield(L, t, name);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    throw std::runtime_error(std::string("field '") + name + "' is missing");
  }
  Color c;
  try {
    c = colorAt(L, lua_gettop(L));
  } catch (...) {
    // Takes the field's value off the stack before the exception travels on, so callers need no
    // cleanup of their own.
    lua_pop(L, 1);
    throw;
  }
  lua_pop(L, 1);
  // The two alphas multiply: {255, 0, 0, 128} with alpha = 0.5 ends at 128 / 255 * 0.5, about
  // 0.25.
  c.a *= static_cast<float>(std::clamp(number(L, t, "alpha", 1), 0.0, 1.0));
  return c;
}

// `stops = {{pos, colour}, ...}` or `colors = {c1, c2, ...}` spread evenly.
Ramp ramp(lua_State* L, int t) {
  Ramp out;
  // The nested reads below leave a varying number of values on the stack, so both exits return to
  // this height.
  int top = lua_gettop(L);
  try {
    lua_getfield(L, t, "stops");
    if (lua_istable(L, -1)) {
      int s = lua_gettop(L);
      int n = static_cast<int>(lua_objlen(L, s));
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, s, i);
        if (!lua_istable(L, -1)) throw std::runtime_error("each stop is {position, colour}");
        lua_rawgeti(L, -1, 1);
        lua_rawgeti(L, -2, 2);
        // With both parts of the stop pushed, -2 is the position and -1 the colour.
        if (lua_type(L, -2) != LUA_TNUMBER || !(std::fabs(lua_tonumber(L, -2)) <= 1e10))
          throw std::runtime_error("each stop is {position, colour}");
        out.emplace_back(static_cast<float>(lua_tonumber(L, -2)), colorAt(L, lua_gettop(L)));
        lua_pop(L, 3);
      }
    } else {
      // 'stops' wins when it is a table; any other value there is ignored and 'colors' is read.
      lua_pop(L, 1);
      lua_getfield(L, t, "colors");
      if (!lua_istable(L, -1)) throw std::runtime_error("give 'stops' or 'colors'");
      int s = lua_gettop(L);
      int n = static_cast<int>(lua_objlen(L, s));
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, s, i);
        // Three colours land at 0, 0.5 and 1. A single one sits at 0, which avoids dividing by
        // zero.
        out.emplace_back(n > 1 ? static_cast<float>(i - 1) / (n - 1) : 0.0f, colorAt(L, lua_gettop(L)));
        lua_pop(L, 1);
      }
    }
  } catch (...) {
    lua_settop(L, top);
    throw;
  }
  lua_settop(L, top);
  if (out.empty()) throw std::runtime_error("a colour ramp needs at least one colour");
  // Stops may be written in any order. The stable sort keeps two stops at one position as written,
  // so which colour comes first there stays the script's choice.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  float alpha = static_cast<float>(std::clamp(number(L, t, "alpha", 1), 0.0, 1.0));
  for (auto& stop : out) stop.second.a *= alpha;
  return out;
}

// ---- deterministic random numbers for the recipes ----
// math.random is replaced so that a recipe draws the same picture on every
// machine; each output starts from a seed made of its path.

uint64_t& rngState(lua_State* L) { return *static_cast<uint64_t*>(lua_touserdata(L, lua_upvalueindex(1))); }

// A xorshift step that returns the upper half of the state. A state of zero would stay zero for
// good, which is why the seeding code sets the lowest bit.
uint32_t nextRandom(uint64_t& s) {
  s ^= s << 13;
  s ^= s >> 7;
  s ^= s << 17;
  return static_cast<uint32_t>(s >> 32);
}

int luaRandom(lua_State* L) {
  // Dividing by 2^32 gives a value from 0 up to but not including 1, so the scaled result cannot
  // step past the upper bound.
  double r = nextRandom(rngState(L)) / 4294967296.0;
  int args = lua_gettop(L);
  if (args == 0) {
    lua_pushnumber(L, r);
    return 1;
  }
  lua_Number lo = 1, hi;
  if (args == 1) {
    hi = luaL_checknumber(L, 1);
  } else {
    lo = luaL_checknumber(L, 1);
    hi = luaL_checknumber(L, 2);
  }
  luaL_argcheck(L, lo <= hi, args, "interval is empty");
  // With r = 0.5, random(6) gives floor(0.5 * 6) + 1 = 4; with r = 0.99, random(3, 5) gives
  // floor(0.99 * 3) + 3 = 5.
  lua_pushnumber(L, std::floor(r * (hi - lo + 1)) + lo);
  return 1;
}

int luaRandomSeed(lua_State* L) {
  double v = luaL_checknumber(L, 1);
  // The bound keeps the conversion to a 64-bit integer defined; larger values, infinities and NaN
  // all seed as 0. The fraction is dropped, so 1.2 and 1.9 start the same sequence.
  uint64_t seed = std::fabs(v) < 9e18 ? static_cast<uint64_t>(static_cast<int64_t>(v)) : 0;
  rngState(L) = seed * 0x9E3779B97F4A7C15ull | 1;
  return 0;
}

// Writes through the registry into the very userdata that math.random holds as its upvalue, so
// scripts and C++ code continue from the same state.
void seedRandom(lua_State* L, uint32_t seed) {
  lua_getfield(L, LUA_REGISTRYINDEX, "assetgen.rng");
  *static_cast<uint64_t*>(lua_touserdata(L, -1)) =
      (uint64_t(seed) << 32 | 0x2545F491u) * 0x9E3779B97F4A7C15ull | 1;
  lua_pop(L, 1);
}

// Draws from the same sequence as math.random. Two shapes without a seed therefore get different
// ones, and each such shape also moves the script's later random numbers on by one.
uint32_t randomSeed(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, "assetgen.rng");
  uint32_t v = nextRandom(*static_cast<uint64_t*>(lua_touserdata(L, -1)));
  lua_pop(L, 1);
  return v;
}

// ---- the canvas handed to draw functions ----

Canvas* checkCanvas(lua_State* L) {
  // These checks raise Lua errors directly, so callers must run them before creating any object
  // with a destructor.
  auto** slot = static_cast<Canvas**>(luaL_checkudata(L, 1, kCanvasMeta));
  if (*slot == nullptr) luaL_error(L, "the canvas is only valid inside its draw function");
  luaL_checktype(L, 2, LUA_TTABLE);
  return *slot;
}

// Runs one drawing operation. Whatever `op` builds is destroyed when the try block ends, and only
// then is the error raised, since luaL_error does not return.
template <class F>
int canvasOp(lua_State* L, F&& op) {
  Canvas* c = checkCanvas(L);
  ErrorText err;
  try {
    op(*c);
  } catch (const std::exception& e) {
    err.set(e.what());
  }
  if (err) return luaL_error(L, "%s", err.text);
  return 0;
}

// Index 2 is the table passed to the canvas method; index 1 is the canvas itself.
float num(lua_State* L, const char* name, double fallback = 0) {
  return static_cast<float>(number(L, 2, name, fallback));
}
float req(lua_State* L, const char* name) { return static_cast<float>(requiredNumber(L, 2, name)); }

int cClear(lua_State* L) {
  // c:clear(colour) or c:clear{color = ...}
  auto** slot = static_cast<Canvas**>(luaL_checkudata(L, 1, kCanvasMeta));
  if (*slot == nullptr) return luaL_error(L, "the canvas is only valid inside its draw function");
  ErrorText err;
  // A table without 'color' is taken as {r, g, b[, a]} itself. Only the 'color' form honours
  // 'alpha'.
  try {
    (*slot)->clear(lua_istable(L, 2) && hasField(L, 2, "color") ? color(L, 2) : colorAt(L, 2));
  } catch (const std::exception& e) {
    err.set(e.what());
  }
  if (err) return luaL_error(L, "%s", err.text);
  return 0;
}

int cRect(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) {
    // Without w and h the size of the cell is used whatever x and y are; the part that sticks out
    // is clipped.
    c.rect(num(L, "x"), num(L, "y"), num(L, "w", c.cellWidth()), num(L, "h", c.cellHeight()), color(L, 2));
  });
}

int cEllipse(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) {
    c.ellipse(req(L, "x"), req(L, "y"), req(L, "rx"), req(L, "ry"), color(L, 2), num(L, "soft", 1));
  });
}

int cCircle(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) {
    float r = req(L, "r");
    c.ellipse(req(L, "x"), req(L, "y"), r, r, color(L, 2), num(L, "soft", 1));
  });
}

int cLine(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) {
    c.line(req(L, "x0"), req(L, "y0"), req(L, "x1"), req(L, "y1"), num(L, "width", 1), color(L, 2));
  });
}

// Field 'points' = {x1, y1, x2, y2, ...} with at least `least` pairs;
// `shortage` says what is wrong otherwise.
std::vector<std::pair<float, float>> points(lua_State* L, size_t least, const char* shortage) {
  lua_getfield(L, 2, "points");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    throw std::runtime_error("field 'points' must be {x1, y1, x2, y2, ...}");
  }
  std::vector<double> v;
  try {
    // Caught only to pop the field, as numberList cleans up no more than its own values.
    v = numberList(L, lua_gettop(L), "points");
  } catch (...) {
    lua_pop(L, 1);
    throw;
  }
  lua_pop(L, 1);
  // An odd count leaves an x without its y and is reported with the same text as too few pairs.
  if (v.size() % 2 != 0 || v.size() < least * 2) throw std::runtime_error(shortage);
  std::vector<std::pair<float, float>> pts;
  for (size_t i = 0; i < v.size(); i += 2)
    pts.emplace_back(static_cast<float>(v[i]), static_cast<float>(v[i + 1]));
  return pts;
}

int cPolygon(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) {
    c.polygon(points(L, 3, "a polygon needs three or more x, y pairs"), color(L, 2));
  });
}

int cPolyline(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) {
    c.polyline(points(L, 1, "a path needs one or more x, y pairs"), num(L, "width", 1), color(L, 2));
  });
}

int cRing(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) {
    float r = req(L, "r");
    // The width defaults to the radius, so the band reaches the centre: without 'width' this draws
    // a full disc, or a pie slice when 'from' and 'to' are given.
    c.ring(req(L, "x"), req(L, "y"), r, num(L, "width", r), num(L, "from", 0), num(L, "to", 360),
           color(L, 2));
  });
}

int cRoundRect(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) {
    c.roundRect(num(L, "x"), num(L, "y"), num(L, "w", c.cellWidth()), num(L, "h", c.cellHeight()),
                num(L, "r"), num(L, "stroke"), color(L, 2));
  });
}

int cGradient(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) {
    // The defaults run from (0, 0) to (0, cell height), a gradient from top to bottom.
    c.linearGradient(num(L, "x0"), num(L, "y0"), num(L, "x1"), num(L, "y1", c.cellHeight()), ramp(L, 2));
  });
}

int cRadial(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) { c.radialGradient(req(L, "x"), req(L, "y"), req(L, "r"), ramp(L, 2)); });
}

int cNoise(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) {
    NoiseParams p;
    p.scale = num(L, "scale", 16);
    // Clamped, not refused: 0 becomes 1 and 20 becomes 8.
    p.octaves = toInt(num(L, "octaves", 4), 1, 8);
    p.persistence = num(L, "persistence", 0.5);
    p.tile = flag(L, 2, "tile");
    // A fixed seed repeats the same noise in each frame that uses it. Without one, each call draws
    // a new seed and frames differ.
    p.seed = hasField(L, 2, "seed") ? toSeed(number(L, 2, "seed", 0)) : randomSeed(L);
    p.offsetX = num(L, "ox");
    p.offsetY = num(L, "oy");
    c.noise(p, ramp(L, 2));
  });
}

int cWash(lua_State* L) {
  return canvasOp(L, [&](Canvas& c) {
    float rx = req(L, "rx");
    float ry = hasField(L, 2, "ry") ? req(L, "ry") : rx;
    // Drawn in a statement of its own and only when no seed is given, so a seeded wash leaves the
    // random sequence untouched.
    uint32_t seed = hasField(L, 2, "seed") ? toSeed(number(L, 2, "seed", 0)) : randomSeed(L);
    c.wash(req(L, "x"), req(L, "y"), rx, ry, color(L, 2), num(L, "rough", 0.08), seed);
  });
}

int cText(lua_State* L) {
  // Does not use canvasOp because it returns a value to the script, but keeps the same order:
  // check, work inside the try block, raise afterwards.
  Canvas* c = checkCanvas(L);
  lua_getfield(L, LUA_REGISTRYINDEX, "assetgen.fonts");
  auto* shelf = static_cast<FontShelf*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  ErrorText err;
  float width = 0;
  try {
    if (!shelf) throw std::runtime_error("no fonts outside a recipe folder");
    TextSpec t;
    if (!hasField(L, 2, "text")) throw std::runtime_error("field 'text' is missing");
    t.text = string(L, 2, "text", "");
    t.font = string(L, 2, "font", "");
    t.x = req(L, "x");
    t.y = req(L, "y");
    t.size = num(L, "size", 16);
    t.bold = num(L, "bold", 0);
    t.spacing = num(L, "spacing", 0);
    t.lineHeight = num(L, "line", 1.25);
    t.color = color(L, 2);
    std::string align = string(L, 2, "align", "left");
    std::string valign = string(L, 2, "valign", "middle");
    // An unknown word becomes -1, which the checks below turn into an error.
    t.align = align == "left" ? 0 : align == "center" ? 1 : align == "right" ? 2 : -1;
    t.valign = valign == "baseline" ? 0 : valign == "middle" ? 1 : valign == "top" ? 2 : -1;
    if (t.align < 0) throw std::runtime_error("'align' is \"left\", \"center\" or \"right\"");
    if (t.valign < 0) throw std::runtime_error("'valign' is \"baseline\", \"middle\" or \"top\"");
    width = shelf->draw(*c, t);
  } catch (const std::exception& e) {
    err.set(e.what());
  }
  if (err) return luaL_error(L, "%s", err.text);
  lua_pushnumber(L, width);
  return 1;
}

int cSize(lua_State* L) {
  auto** slot = static_cast<Canvas**>(luaL_checkudata(L, 1, kCanvasMeta));
  if (*slot == nullptr) return luaL_error(L, "the canvas is only valid inside its draw function");
  // This is the cell's size in painted pixels, so with 'upscale' it is smaller than the declared
  // frame.
  lua_pushinteger(L, (*slot)->cellWidth());
  lua_pushinteger(L, (*slot)->cellHeight());
  return 2;
}

const luaL_Reg kCanvasMethods[] = {
    {"clear", cClear},     {"rect", cRect},         {"ellipse", cEllipse},   {"circle", cCircle},
    {"line", cLine},       {"polygon", cPolygon},   {"polyline", cPolyline}, {"ring", cRing},
    {"rrect", cRoundRect}, {"gradient", cGradient}, {"radial", cRadial},     {"noise", cNoise},
    {"wash", cWash},       {"text", cText},         {"size", cSize},         {nullptr, nullptr}};

// ---- declarations: picture{}, sound{}, font{} ----

std::string checkPath(const std::string& path) {
  // Returns an empty string for an acceptable path, else the complaint. The colon test also keeps
  // out drive letters.
  if (path.empty()) return "the path is empty";
  if (path.front() == '/' || path.find('\\') != std::string::npos || path.find(':') != std::string::npos)
    return "the path \"" + path + "\" must be relative, with '/' between folders";
  size_t from = 0;
  // The end position is included on purpose: for "a/" the search restarts at 2, finds an empty
  // last part and refuses the path.
  while (from <= path.size()) {
    size_t slash = path.find('/', from);
    std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    if (part.empty() || part == "." || part == "..")
      return "the path \"" + path + "\" must stay inside the game root";
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  // The game names its files in CP932, as its data files spell them.
  if (platform::cp932ToUtf8(platform::utf8ToCp932(path)) != path)
    return "the path \"" + path + "\" has characters a CP932 file name cannot hold";
  return {};
}

// Only `s` is lowered, so `tail` must be given in lower case; "A.PNG" then matches ".png".
bool endsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}

// Only checks and records: the fields other than 'path' are read when generate reaches the entry,
// so mistakes in them surface there.
int declare(lua_State* L, Kind kind) {
  luaL_checktype(L, 1, LUA_TTABLE);
  auto* state = static_cast<LoadState*>(lua_touserdata(L, lua_upvalueindex(1)));
  ErrorText err;
  try {
    std::string path = string(L, 1, "path", "");
    std::string bad = checkPath(path);
    if (!bad.empty()) throw std::runtime_error(bad);
    bool ok = kind == Kind::Picture
                  ? endsWith(path, ".png") || endsWith(path, ".jpg") || endsWith(path, ".jpeg")
              : kind == Kind::Sound ? endsWith(path, ".ogg")
                                    : endsWith(path, ".ttf");
    if (!ok) throw std::runtime_error("\"" + path + "\" has the wrong extension for this kind of file");
    // The comparison is exact and spans all scripts loaded so far, so the message can name the one
    // that came first.
    for (const auto& e : *state->entries)
      if (e->path == path) throw std::runtime_error("\"" + path + "\" is already made by " + e->recipe);
    // luaL_ref pops what it stores, so it gets a copy. The reference keeps the table and its draw
    // function from being collected until generate needs them.
    lua_pushvalue(L, 1);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    state->entries->push_back(
        std::make_unique<RecipeBook::Entry>(RecipeBook::Entry{kind, path, state->currentFile, ref}));
  } catch (const std::exception& e) {
    err.set(e.what());
  }
  if (err) return luaL_error(L, "%s", err.text);
  return 0;
}

int declarePicture(lua_State* L) { return declare(L, Kind::Picture); }
int declareSound(lua_State* L) { return declare(L, Kind::Sound); }
int declareFont(lua_State* L) { return declare(L, Kind::Font); }

int traceback(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  lua_getglobal(L, "debug");
  lua_getfield(L, -1, "traceback");
  lua_pushstring(L, msg ? msg : "(error object is not a string)");
  // Level 2 leaves this handler and the traceback function out of the listing.
  lua_pushinteger(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

// Calls the function below `nargs` arguments on the stack; on failure returns
// Lua's message with a traceback.
std::string protectedCall(lua_State* L, int nargs) {
  // The handler has to sit below the function. With the function at 5 and two arguments at 6 and
  // 7, base is 7 - 2 = 5; the handler goes in at 5 and the rest moves up by one.
  int base = lua_gettop(L) - nargs;
  lua_pushcfunction(L, traceback);
  lua_insert(L, base);
  int rc = lua_pcall(L, nargs, 0, base);
  std::string msg;
  if (rc != 0) {
    const char* s = lua_tostring(L, -1);
    msg = s ? s : "unknown Lua error";
    lua_pop(L, 1);
  }
  // Function, arguments, message and handler are now all gone. An empty result means success.
  lua_remove(L, base);
  return msg;
}

// ---- generation ----

std::string makePicture(lua_State* L, const std::string& out, bool png) {
  // The declaring table is expected on top of the stack. This fixed index stays right while other
  // values are pushed above it.
  int t = lua_gettop(L);
  int fw, fh, cols = 1, rows = 1;
  if (hasField(L, t, "frame")) {
    auto [w, h] = pair(L, t, "frame");
    // Cut to 0..2^20 first, so that the conversion is defined and the 64-bit products below cannot
    // overflow. Values that small or large are then refused, not used.
    fw = toInt(w, 0, 1 << 20), fh = toInt(h, 0, 1 << 20);
    if (hasField(L, t, "grid")) {
      auto [c, r] = pair(L, t, "grid");
      // A frame of {64, 48} with a grid of {4, 2} makes a 256 x 96 sheet. 'grid' is read only
      // together with 'frame'.
      cols = toInt(c, 0, 1 << 20), rows = toInt(r, 0, 1 << 20);
    }
  } else {
    auto [w, h] = pair(L, t, "size");
    fw = toInt(w, 0, 1 << 20), fh = toInt(h, 0, 1 << 20);
  }
  if (fw < 1 || fh < 1 || cols < 1 || rows < 1 || int64_t(fw) * cols > 8192 || int64_t(fh) * rows > 8192)
    throw std::runtime_error("the picture size must be 1..8192 pixels each way");
  // Limits the area as well: 8192 x 2048 is exactly at the limit, while 8192 x 8192 passes the
  // test above and fails here.
  if (int64_t(fw) * cols * fh * rows > 4096 * 4096)
    throw std::runtime_error("the picture is larger than 4096 x 4096 pixels in all");
  // A large soft picture may be painted smaller and enlarged when written.
  double upscale = number(L, t, "upscale", 1);
  if (!(upscale >= 1 && upscale <= 16)) throw std::runtime_error("'upscale' must be 1..16");
  int outW = fw, outH = fh;
  // Rounded up so that a cell never shrinks to nothing: a frame 100 wide with upscale 3 is painted
  // 34 wide and enlarged to 100.
  fw = static_cast<int>(std::ceil(fw / upscale));
  fh = static_cast<int>(std::ceil(fh / upscale));
  lua_getfield(L, t, "draw");
  bool hasDraw = lua_isfunction(L, -1);
  lua_pop(L, 1);
  if (!hasDraw) throw std::runtime_error("field 'draw' must be a function(canvas, frame)");

  Canvas canvas(fw * cols, fh * rows);
  // Lua owns only this pointer, never the canvas, which is a local of this function.
  auto** slot = static_cast<Canvas**>(lua_newuserdata(L, sizeof(Canvas*)));
  *slot = &canvas;
  luaL_getmetatable(L, kCanvasMeta);
  lua_setmetatable(L, -2);
  int ud = lua_gettop(L);
  std::string failure;
  // Cells are drawn row by row until one fails. The random state is not reset between them, so a
  // frame's random numbers depend on the frames drawn before it.
  for (int r = 0; r < rows && failure.empty(); ++r) {
    for (int c = 0; c < cols && failure.empty(); ++c) {
      canvas.setCell(c * fw, r * fh, fw, fh);
      lua_getfield(L, t, "draw");
      lua_pushvalue(L, ud);
      lua_createtable(L, 0, 8);
      // The index counts along the rows: with 4 columns, row 1 and column 2 give 6.
      const std::pair<const char*, int> info[] = {{"index", r * cols + c}, {"col", c},     {"row", r},
                                                  {"cols", cols},          {"rows", rows}, {"width", fw},
                                                  {"height", fh}};
      for (auto& [k, v] : info) {
        lua_pushinteger(L, v);
        lua_setfield(L, -2, k);
      }
      // Runs along a row without reaching 1: four columns get 0, 0.25, 0.5 and 0.75. A motion with
      // period 1 therefore loops without showing its first frame twice.
      lua_pushnumber(L, static_cast<double>(c) / cols);
      lua_setfield(L, -2, "t");
      failure = protectedCall(L, 2);
    }
  }
  *slot = nullptr;  // a canvas kept by the script must not outlive the pixels
  lua_settop(L, t);
  if (!failure.empty()) throw std::runtime_error(failure);

  // Used for JPEG alone, but read for PNG too, so a value that is not a number stops either kind.
  int quality = toInt(number(L, t, "quality", 88), 1, 100);
  auto write = [&](const Canvas& pixels) {
    return png ? writePng(out, pixels) : writeJpeg(out, pixels, quality);
  };
  if (fw == outW && fh == outH) return write(canvas);
  // The grid goes along so that cells are enlarged one by one; the result has the size that was
  // declared.
  return write(canvas.enlarged(outW * cols, outH * rows, cols, rows));
}

Voice readVoice(lua_State* L, int t, const Voice& base) {
  // Fields the table leaves out keep the value from `base`, which is why the reads below pass v's
  // own members as fallback.
  Voice v = base;
  std::string wave = string(L, t, "wave", "");
  if (!wave.empty() && !parseWave(wave, v.wave)) throw std::runtime_error("unknown wave \"" + wave + "\"");
  lua_getfield(L, t, "harmonics");
  if (lua_istable(L, -1)) {
    std::vector<double> h;
    try {
      h = numberList(L, lua_gettop(L), "harmonics");
    } catch (...) {
      lua_pop(L, 1);
      throw;
    }
    v.harmonics.assign(h.begin(), h.end());
    // Giving 'harmonics' alone is enough to select that wave, while an explicit 'wave' keeps its
    // say.
    if (wave.empty()) v.wave = Wave::Harmonics;
  }
  lua_pop(L, 1);
  if (v.wave == Wave::Harmonics && v.harmonics.empty())
    throw std::runtime_error("wave \"harmonics\" needs 'harmonics'");
  std::string note = string(L, t, "note", "");
  if (!note.empty() && !noteFrequency(note, v.freq)) throw std::runtime_error("bad note \"" + note + "\"");
  // The note has already set v.freq, which serves as the fallback here, so 'freq' wins when both
  // are given. 'to' and 'to_note' work the same way.
  v.freq = static_cast<float>(number(L, t, "freq", v.freq));
  std::string toNote = string(L, t, "to_note", "");
  if (!toNote.empty() && !noteFrequency(toNote, v.to))
    throw std::runtime_error("bad note \"" + toNote + "\"");
  v.to = static_cast<float>(number(L, t, "to", v.to));
  v.start = static_cast<float>(number(L, t, "start", v.start));
  v.length = static_cast<float>(number(L, t, "length", v.length));
  v.volume = static_cast<float>(number(L, t, "volume", v.volume));
  v.attack = static_cast<float>(std::max(0.0, number(L, t, "attack", v.attack)));
  v.decay = static_cast<float>(std::max(0.0, number(L, t, "decay", v.decay)));
  v.sustain = static_cast<float>(std::clamp(number(L, t, "sustain", v.sustain), 0.0, 1.0));
  v.release = static_cast<float>(std::max(0.0, number(L, t, "release", v.release)));
  v.lowpass = static_cast<float>(number(L, t, "lowpass", v.lowpass));
  v.highpass = static_cast<float>(number(L, t, "highpass", v.highpass));
  v.duty = static_cast<float>(number(L, t, "duty", v.duty));
  if (hasField(L, t, "vibrato")) {
    auto [rate, depth] = pair(L, t, "vibrato");
    v.vibratoRate = static_cast<float>(rate);
    v.vibratoDepth = static_cast<float>(depth);
  }
  if (hasField(L, t, "seed")) v.seed = toSeed(number(L, t, "seed", 1));
  // Checked at the end because the pitch may come from the base, from a note or from 'freq'.
  if (v.freq <= 0) throw std::runtime_error("a voice's pitch must be above 0 Hz");
  if (v.start < 0) throw std::runtime_error("a voice cannot start before 0 s");
  return v;
}

// Calls `each` with the stack index of every table in list field `name`.
template <class F>
void forEachTable(lua_State* L, int t, const char* name, F&& each) {
  lua_getfield(L, t, name);
  // A missing list counts as empty; a field that is present but not a table is an error.
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  int list = lua_gettop(L);
  try {
    if (!lua_istable(L, list))
      throw std::runtime_error(std::string("field '") + name + "' must be a list of tables");
    int n = static_cast<int>(lua_objlen(L, list));
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, list, i);
      if (!lua_istable(L, -1))
        throw std::runtime_error(std::string("field '") + name + "' must be a list of tables");
      // The callback must leave the stack level, because the pop after it has to remove this list
      // item.
      each(lua_gettop(L));
      lua_pop(L, 1);
    }
  } catch (...) {
    // Removes the list and whatever was above it when the exception was thrown.
    lua_settop(L, list - 1);
    throw;
  }
  lua_settop(L, list - 1);
}

std::string makeSound(lua_State* L, const std::string& out, uint32_t seed) {
  int t = lua_gettop(L);
  SoundSpec soundSpec;
  soundSpec.duration = static_cast<float>(requiredNumber(L, t, "duration"));
  if (!(soundSpec.duration > 0) || soundSpec.duration > 120)
    throw std::runtime_error("'duration' must be 0..120 seconds");
  // The range given to toInt is wider than the permitted one, so a rate of 200000 is still refused
  // below and not quietly reduced to 96000.
  soundSpec.rate = toInt(number(L, t, "rate", 44100), 0, 1 << 20);
  if (soundSpec.rate < 8000 || soundSpec.rate > 96000) throw std::runtime_error("'rate' must be 8000..96000");
  soundSpec.loop = flag(L, t, "loop");
  soundSpec.volume = static_cast<float>(number(L, t, "volume", 1));
  float quality = static_cast<float>(number(L, t, "quality", 0.3));

  Voice defaults;
  // A voice without fields of its own spans the whole sound and takes its seed from the output
  // path.
  defaults.length = soundSpec.duration;
  defaults.seed = seed;
  forEachTable(L, t, "voices", [&](int v) {
    Voice voice = readVoice(L, v, defaults);
    // Fills the time that is left: in a 2 s sound, a voice starting at 0.5 lasts 1.5 s.
    if (!hasField(L, v, "length")) voice.length = soundSpec.duration - voice.start;
    // Voices with equal seeds would repeat the same noise, so the position is mixed in: the third
    // voice gets 2 * 7919 = 15838 added, also to a seed of its own.
    voice.seed += static_cast<uint32_t>(soundSpec.voices.size()) * 7919u;
    soundSpec.voices.push_back(voice);
  });
  forEachTable(L, t, "melodies", [&](int m) {
    // The melody's table is read as a voice too; its fields are the pattern that addMelody
    // receives. This runs after all voices, so melodies do not disturb the seed offsets above.
    Voice base = readVoice(L, m, defaults);
    std::string notes = string(L, m, "notes", "");
    std::string error;
    if (addMelody(notes, static_cast<float>(requiredNumber(L, m, "tempo")),
                  static_cast<float>(number(L, m, "legato", 0.9)), base, soundSpec.voices, error) < 0)
      throw std::runtime_error(error);
  });
  std::vector<float> samples = render(soundSpec);
  // The path's hash doubles as the stream serial number, which keeps the file the same from run to
  // run.
  return writeOgg(out, samples, soundSpec.rate, quality, seed);
}

std::string makeFont(lua_State* L, const std::string& out, const std::string& dir) {
  int t = lua_gettop(L);
  std::string source = string(L, t, "source", "");
  std::string family = string(L, t, "family", "");
  if (source.empty() || family.empty()) throw std::runtime_error("a font needs 'source' and 'family'");
  // A relative source is looked up in the recipe folder, not in the current directory.
  fs::path src = fs::path(source).is_absolute() ? fs::path(source) : fs::path(dir) / source;
  std::ifstream in(src, std::ios::binary);
  if (!in) return "cannot read the font " + src.string();
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> renamed = renameFontFamily(bytes, family);
  std::ofstream o(out, std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(renamed.data()), static_cast<std::streamsize>(renamed.size()));
  // Closed before the check, so that a failure to write the last buffered bytes is noticed.
  o.close();
  if (!o) return "cannot write " + out;
  return {};
}

}  // namespace

RecipeBook::RecipeBook() : L_(luaL_newstate()) {
  if (!L_) throw std::runtime_error("cannot create a Lua state");
  luaL_openlibs(L_);

  // The state is a single userdata with three holders: the registry for the C++ side, and one
  // upvalue each for math.random and math.randomseed. Reseeding through any of them affects all.
  auto* rng = static_cast<uint64_t*>(lua_newuserdata(L_, sizeof(uint64_t)));
  *rng = 0x9E3779B97F4A7C15ull;
  lua_pushvalue(L_, -1);
  lua_setfield(L_, LUA_REGISTRYINDEX, "assetgen.rng");
  lua_getglobal(L_, "math");
  lua_pushvalue(L_, -2);
  lua_pushcclosure(L_, luaRandom, 1);
  lua_setfield(L_, -2, "random");
  lua_pushvalue(L_, -2);
  lua_pushcclosure(L_, luaRandomSeed, 1);
  lua_setfield(L_, -2, "randomseed");
  lua_pop(L_, 2);

  // Putting the methods in a table under __index is what lets scripts write c:rect{...} on the
  // userdata.
  luaL_newmetatable(L_, kCanvasMeta);
  lua_newtable(L_);
  luaL_register(L_, nullptr, kCanvasMethods);
  lua_setfield(L_, -2, "__index");
  lua_pop(L_, 1);
}

RecipeBook::~RecipeBook() { lua_close(L_); }  // before the fonts the state points at

bool RecipeBook::load(const std::string& dir, std::string& error) {
  dir_ = dir;
  try {
    // The shelf must exist before any script runs, as cText finds it through the raw pointer
    // stored in the registry below.
    fonts_ = std::make_unique<FontShelf>(dir);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  lua_pushlightuserdata(L_, fonts_.get());
  lua_setfield(L_, LUA_REGISTRYINDEX, "assetgen.fonts");
  std::vector<fs::path> files;
  std::error_code ec;
  // Does not descend into subfolders. Files starting with '_' are not run as recipes but can still
  // be loaded with require.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() == ".lua" && p.filename().string()[0] != '_' && it->is_regular_file())
      files.push_back(p);
  }
  if (ec) {
    error = "cannot read the recipe folder " + dir + ": " + ec.message();
    return false;
  }
  // Directory order is not specified. Sorting fixes the order in which scripts run, outputs are
  // made and duplicates are reported.
  std::sort(files.begin(), files.end());

  // Libraries of shared colours and helpers live next to the recipes.
  lua_getglobal(L_, "package");
  // Replaces the search path instead of extending it, so require finds Lua modules by this pattern
  // alone.
  lua_pushstring(L_, (fs::path(dir) / "?.lua").string().c_str());
  lua_setfield(L_, -2, "path");
  lua_pop(L_, 1);

  LoadState state{&entries_, {}};
  const std::pair<const char*, lua_CFunction> globals[] = {
      {"picture", declarePicture}, {"sound", declareSound}, {"font", declareFont}};
  for (auto& [name, fn] : globals) {
    lua_pushlightuserdata(L_, &state);
    lua_pushcclosure(L_, fn, 1);
    lua_setglobal(L_, name);
  }
  bool ok = true;
  for (const fs::path& file : files) {
    state.currentFile = file.filename().string();
    // Each script starts its random numbers from its own name, not from where the previous script
    // left off.
    seedRandom(L_, fnv1a(state.currentFile));
    if (luaL_loadfile(L_, file.string().c_str()) != 0) {
      // Lua's message for an unreadable or malformed file names the file already, so no prefix is
      // added.
      error = lua_tostring(L_, -1);
      lua_pop(L_, 1);
      ok = false;
      break;
    }
    std::string msg = protectedCall(L_, 0);
    if (!msg.empty()) {
      error = state.currentFile + ": " + msg;
      ok = false;
      break;
    }
  }
  // The declaring functions point at this call's state: take them away.
  for (auto& [name, fn] : globals) {
    lua_pushnil(L_);
    lua_setglobal(L_, name);
  }
  return ok;
}

// Paths are in declaration order and still in UTF-8, not in the encoding used on disk.
std::vector<std::string> RecipeBook::outputs() const {
  std::vector<std::string> out;
  for (const auto& e : entries_) out.push_back(e->path);
  return out;
}

// Stops at the first failure; outputs finished before it stay in place.
bool RecipeBook::generate(const std::string& root, std::string& error) {
  for (const auto& e : entries_) {
    // Recipes are UTF-8; the game looks its files up by their CP932 names.
    fs::path target = fs::path(root) / platform::utf8ToCp932(e->path);
    fs::path part = target;
    // Work goes to a neighbouring file that takes the real name only when complete, so a failed
    // run leaves an earlier output as it was.
    part += ".part";
    std::string failure;
    int top = lua_gettop(L_);
    try {
      fs::create_directories(target.parent_path());
      uint32_t seed = fnv1a(e->path);
      // The start depends on the path alone, so adding or reordering recipes does not shift where
      // this output's random numbers begin.
      seedRandom(L_, seed);
      // The makers take their table from the top of the stack, which is where this puts it.
      lua_rawgeti(L_, LUA_REGISTRYINDEX, e->ref);
      switch (e->kind) {
        case Kind::Picture:
          // The format comes from the declared path, because the file being written ends in
          // ".part".
          failure = makePicture(L_, part.string(), endsWith(e->path, ".png"));
          break;
        case Kind::Sound:
          failure = makeSound(L_, part.string(), seed);
          break;
        case Kind::Font:
          failure = makeFont(L_, part.string(), dir_);
          break;
      }
      if (failure.empty()) fs::rename(part, target);
    } catch (const std::exception& ex) {
      failure = ex.what();
    }
    // Restores the stack on success and failure alike, since a maker that threw may have left
    // values behind.
    lua_settop(L_, top);
    if (!failure.empty()) {
      std::error_code ec;
      // The error code is ignored: the file may not exist yet, and the first failure is the one to
      // report.
      fs::remove(part, ec);
      error = e->recipe + ": " + e->path + ": " + failure;
      return false;
    }
  }
  return true;
}

// Returns 0 on success and 1 on failure, usable as an exit code. The catch covers exceptions that
// load and generate do not turn into text, such as a Lua state that could not be created.
int runAssetgen(const std::string& recipesDir, const std::string& root) {
  try {
    RecipeBook book;
    std::string error;
    if (!book.load(recipesDir, error) || !book.generate(root, error)) {
      std::cerr << "assetgen: " << error << "\n";
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "assetgen: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace assetgen
