#include "tools/gdtool/LuaIArchive.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Encoding.h"

namespace {

bool isName(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return c == '_' || std::isalnum(static_cast<unsigned char>(c)); });
}

// A key as a path writes it after its table's.
std::string suffix(const std::string& key, bool isString) {
  if (!isString) return "[" + key + "]";
  return isName(key) ? "." + key : "[\"" + key + "\"]";
}

}  // namespace

UnknownFieldError::UnknownFieldError(std::string tablePath, std::string key, bool keyIsString,
                                     const std::string& record)
    : ArchiveError(tablePath + suffix(key, keyIsString) + ": " + record + " has no such field"),
      tablePath_(std::move(tablePath)),
      key_(std::move(key)),
      keyIsString_(keyIsString) {}

std::string UnknownFieldError::keySuffix() const { return suffix(key_, keyIsString_); }

LuaIArchive::LuaIArchive(lua_State* L, int index, std::string what, bool refuseUnknownFields)
    : L_(L),
      index_(index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index),
      what_(std::move(what)),
      refuseUnknownFields_(refuseUnknownFields) {}

void LuaIArchive::refuseUnknownFields(const std::string& record) {
  const Table& table = tables_.back();
  std::vector<std::pair<std::string, bool>> unknown;  // (key, is a string)
  lua_pushnil(L_);
  while (lua_next(L_, table.index) != 0) {
    lua_pop(L_, 1);
    // Only a string key is read as a string: converting a number in place
    // would upset lua_next.
    if (lua_type(L_, -1) == LUA_TSTRING) {
      std::size_t n = 0;
      const char* k = lua_tolstring(L_, -1, &n);
      const std::string key(k, n);
      if (std::none_of(table.fields.begin(), table.fields.end(), [&](const char* f) { return key == f; })) {
        unknown.emplace_back(key, true);
      }
    } else {
      unknown.emplace_back(keyText(lua_gettop(L_)), false);
    }
  }
  if (unknown.empty()) return;
  const auto first = std::min_element(unknown.begin(), unknown.end());
  throw UnknownFieldError(table.path, first->first, first->second, record);
}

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
