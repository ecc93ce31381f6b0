// Fills a record from a Lua table by walking the same serialize routine the
// binary archive uses, so the data sources of the tables can be written in
// Lua. A field is looked up by the name it is stored under (make_nvp); a
// missing field keeps its constructor value, a field of the wrong type is an
// ArchiveError naming the field, and a key the record has no field for (a
// misspelt name) an UnknownFieldError. Lua strings are UTF-8 and become CP932.
// Maps are tables keyed by the map's keys, sequences are arrays, pairs are
// {first, second} (or {first = , second = }), a shared pointer is its
// pointee's table. Only raw table access is used, so a metatable in the
// source can never raise a Lua error inside the walk.
#pragma once

#include <boost/core/demangle.hpp>
#include <boost/mpl/bool.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/serialization.hpp>
#include <boost/serialization/version.hpp>
#include <limits>
#include <lua.hpp>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/archive/ArchiveFiles.h"
#include "data/archive/ArchiveTraits.h"

// A key of a record's table that names none of the record's fields. The
// table's path and the key are kept apart, so that the caller can look the
// key up in the sources.
class UnknownFieldError : public ArchiveError {
 public:
  UnknownFieldError(std::string tablePath, std::string key, bool keyIsString, const std::string& record);
  const std::string& tablePath() const { return tablePath_; }
  // A string key as it is, a number key in decimal.
  const std::string& key() const { return key_; }
  bool keyIsString() const { return keyIsString_; }
  // The key after its table's path: ".levle", "[\"my field\"]" or "[3]".
  std::string keySuffix() const;

 private:
  std::string tablePath_;
  std::string key_;
  bool keyIsString_;
};

class LuaIArchive {
 public:
  using is_saving = boost::mpl::false_;
  using is_loading = boost::mpl::true_;

  // Reads the value at `index` of L's stack; `what` names it in errors. With
  // `refuseUnknownFields` off, keys that name no field are passed over (the
  // map index, whose sources are the whole maps, is read so).
  LuaIArchive(lua_State* L, int index, std::string what, bool refuseUnknownFields = true);

  template <class T>
  LuaIArchive& operator>>(const boost::serialization::nvp<T>& field) {
    if (tables_.empty()) {
      readTop(field.value());
      return *this;
    }
    // Copies: reading the field may grow tables_.
    const int table = tables_.back().index;
    const std::string path = tables_.back().path + "." + field.name();
    tables_.back().fields.push_back(field.name());
    lua_pushstring(L_, field.name());
    lua_rawget(L_, table);
    if (!lua_isnil(L_, -1)) read(field.value(), lua_gettop(L_), path);
    lua_pop(L_, 1);
    return *this;
  }

  template <class T>
  LuaIArchive& operator>>(T& t) {
    if (tables_.empty()) {
      readTop(t);
    } else if constexpr (archive_traits::isRecord<T>) {
      // A base object reads its fields from the same table, and they count
      // as that table's own.
      room();
      boost::serialization::serialize_adl(*this, t, boost::serialization::version<T>::value);
    } else {
      throw ArchiveError(tables_.back().path + ": a field of type " +
                         boost::core::demangle(typeid(T).name()) + " is stored without a name");
    }
    return *this;
  }

  template <class T>
  LuaIArchive& operator&(T& t) {
    return *this >> t;
  }

  template <class T>
  void register_type(const T* = nullptr) {}
  void reset_object_address(const void*, const void*) {}

 private:
  struct Table {
    int index;
    std::string path;
    std::vector<const char*> fields;  // the names the record read, its bases' included
  };

  template <class T>
  void readTop(T& t) {
    const int top = lua_gettop(L_);
    try {
      read(t, index_, what_);
    } catch (...) {
      lua_settop(L_, top);
      tables_.clear();
      throw;
    }
  }

  [[noreturn]] void wrongType(int index, const std::string& path, const char* expected);
  void need(int index, const std::string& path, int luaType, const char* expected);
  long long integer(int index, const std::string& path, long long lo, long long hi);
  std::string string(int index, const std::string& path);
  std::wstring wideString(int index, const std::string& path);
  void room();
  // Throws UnknownFieldError for the first key (in byte order) of the
  // innermost table that no field read.
  void refuseUnknownFields(const std::string& record);

  template <class T>
  void read(T& out, int index, const std::string& path) {
    using namespace archive_traits;
    room();
    if constexpr (std::is_same_v<T, bool>) {
      need(index, path, LUA_TBOOLEAN, "true or false");
      out = lua_toboolean(L_, index) != 0;
    } else if constexpr (std::is_enum_v<T>) {
      using U = std::underlying_type_t<T>;
      out =
          static_cast<T>(integer(index, path, std::numeric_limits<U>::min(), std::numeric_limits<U>::max()));
    } else if constexpr (std::is_integral_v<T>) {
      static_assert(sizeof(T) <= 4 || std::is_signed_v<T>, "64-bit unsigned fields are not read from Lua");
      out =
          static_cast<T>(integer(index, path, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (std::is_floating_point_v<T>) {
      need(index, path, LUA_TNUMBER, "a number");
      out = static_cast<T>(lua_tonumber(L_, index));
    } else if constexpr (std::is_same_v<T, std::string>) {
      out = string(index, path);
    } else if constexpr (std::is_same_v<T, std::wstring>) {
      out = wideString(index, path);
    } else if constexpr (IsMap<T>::value) {
      need(index, path, LUA_TTABLE, "a table");
      T result;
      lua_pushnil(L_);
      while (lua_next(L_, index) != 0) {
        const int keyIndex = lua_gettop(L_) - 1;
        typename T::key_type key{};
        readKey(key, keyIndex, path);
        typename T::mapped_type value{};
        read(value, keyIndex + 1, path + "[" + keyText(keyIndex) + "]");
        if (!result.emplace(std::move(key), std::move(value)).second) {
          throw ArchiveError(path + "[" + keyText(keyIndex) + "]: the key is given twice");
        }
        lua_pop(L_, 1);
      }
      out = std::move(result);
    } else if constexpr (IsSequence<T>::value || IsSet<T>::value) {
      need(index, path, LUA_TTABLE, "an array");
      T result;
      const int n = static_cast<int>(lua_objlen(L_, index));
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L_, index, i);
        typename T::value_type e{};
        read(e, lua_gettop(L_), path + "[" + std::to_string(i) + "]");
        result.insert(result.end(), std::move(e));
        lua_pop(L_, 1);
      }
      out = std::move(result);
    } else if constexpr (IsPair<T>::value) {
      need(index, path, LUA_TTABLE, "a table");
      readPairPart(out.first, index, path, 1, "first");
      readPairPart(out.second, index, path, 2, "second");
    } else if constexpr (IsSharedPtr<T>::value) {
      need(index, path, LUA_TTABLE, "a table");
      auto p = std::make_shared<typename T::element_type>();
      read(*p, index, path);
      out = std::move(p);
    } else {
      static_assert(isRecord<T>, "no Lua form for this type");
      need(index, path, LUA_TTABLE, "a table");
      tables_.push_back({index, path, {}});
      boost::serialization::serialize_adl(*this, out, boost::serialization::version<T>::value);
      if (refuseUnknownFields_) refuseUnknownFields(boost::core::demangle(typeid(T).name()));
      tables_.pop_back();
    }
  }

  template <class K>
  void readKey(K& key, int index, const std::string& path) {
    if constexpr (std::is_same_v<K, std::string>) {
      // A number key is refused rather than converted: converting it in
      // place would upset lua_next.
      if (lua_type(L_, index) != LUA_TSTRING) wrongType(index, path + " key", "a string");
      key = string(index, path);
    } else if constexpr (std::is_enum_v<K>) {
      // Skill buttons key the characters' skills and the saves' assignments.
      using U = std::underlying_type_t<K>;
      key = static_cast<K>(integer(index, path + " key", std::numeric_limits<U>::min(),
                                   std::numeric_limits<U>::max()));
    } else if constexpr (std::is_floating_point_v<K>) {
      // Background layers are keyed by their depth.
      if (lua_type(L_, index) != LUA_TNUMBER) wrongType(index, path + " key", "a number");
      key = static_cast<K>(lua_tonumber(L_, index));
    } else {
      static_assert(std::is_integral_v<K>, "map keys are strings, numbers or enumerations");
      key = static_cast<K>(integer(index, path + " key", std::numeric_limits<K>::min(),
                                   std::numeric_limits<K>::max()));
    }
  }

  template <class P>
  void readPairPart(P& part, int index, const std::string& path, int position, const char* name) {
    lua_rawgeti(L_, index, position);
    if (lua_isnil(L_, -1)) {
      lua_pop(L_, 1);
      lua_pushstring(L_, name);
      lua_rawget(L_, index);
    }
    if (!lua_isnil(L_, -1)) read(part, lua_gettop(L_), path + "." + name);
    lua_pop(L_, 1);
  }

  std::string keyText(int index);

  lua_State* L_;
  int index_;
  std::string what_;
  bool refuseUnknownFields_;
  std::vector<Table> tables_;  // the tables being read, innermost last
};
