#include "tools/gdtool/LuaIArchive.h"

#include <cmath>

#include "platform/Encoding.h"

LuaIArchive::LuaIArchive(lua_State* L, int index, std::string what)
    : L_(L),
      index_(index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index),
      what_(std::move(what)) {}

void LuaIArchive::room() {
  if (!lua_checkstack(L_, 8)) throw ArchiveError(what_ + ": the table is nested too deeply");
}

void LuaIArchive::wrongType(int index, const std::string& path, const char* expected) {
  throw ArchiveError(path + ": expected " + expected + ", got " + lua_typename(L_, lua_type(L_, index)));
}

void LuaIArchive::need(int index, const std::string& path, int luaType, const char* expected) {
  if (lua_type(L_, index) != luaType) wrongType(index, path, expected);
}

long long LuaIArchive::integer(int index, const std::string& path, long long lo, long long hi) {
  need(index, path, LUA_TNUMBER, "an integer");
  const double d = lua_tonumber(L_, index);
  // hi + 1 as a double is exact for every limit used (powers of two).
  if (d != std::floor(d) || d < static_cast<double>(lo) || d >= static_cast<double>(hi) + 1.0) {
    throw ArchiveError(path + ": " + keyText(index) + " is not an integer from " + std::to_string(lo) +
                       " to " + std::to_string(hi));
  }
  return static_cast<long long>(d);
}

std::string LuaIArchive::string(int index, const std::string& path) {
  need(index, path, LUA_TSTRING, "a string");
  std::size_t n = 0;
  const char* s = lua_tolstring(L_, index, &n);
  return platform::utf8ToCp932(std::string(s, n));
}

// UTF-8 to our 4-byte wchar_t; a malformed sequence becomes U+FFFD.
std::wstring LuaIArchive::wideString(int index, const std::string& path) {
  need(index, path, LUA_TSTRING, "a string");
  std::size_t n = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(lua_tolstring(L_, index, &n));
  std::wstring out;
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    char32_t u = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    bool ok = extra >= 0 && i + extra < n;
    for (int k = 1; ok && k <= extra; ++k) {
      ok = (s[i + k] & 0xC0) == 0x80;
      u = (u << 6) | (s[i + k] & 0x3F);
    }
    static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (ok && (u < kMin[extra] || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000))) ok = false;
    out.push_back(ok ? static_cast<wchar_t>(u) : L'\uFFFD');
    i += ok ? extra + 1 : 1;
  }
  return out;
}

std::string LuaIArchive::keyText(int index) {
  switch (lua_type(L_, index)) {
    case LUA_TNUMBER: {
      const double d = lua_tonumber(L_, index);
      if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
      return std::to_string(d);
    }
    case LUA_TSTRING:
      return std::string("\"") + lua_tostring(L_, index) + "\"";
    default:
      return lua_typename(L_, lua_type(L_, index));
  }
}
