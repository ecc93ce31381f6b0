// Dumps a record as JSON by walking the same serialize routine the binary
// archive uses: an object per class with every field under its name (fields
// are stored through make_nvp), an unnamed base object's fields merged into
// the derived object, strings converted from CP932 to UTF-8, sequences as
// arrays, maps with string keys as objects and other maps as arrays of
// {"key", "value"}, pairs as {"first", "second"}, shared pointers as the
// pointee or null.
#pragma once

#include <boost/core/demangle.hpp>
#include <boost/mpl/bool.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/serialization.hpp>
#include <boost/serialization/version.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/archive/ArchiveFiles.h"
#include "data/archive/ArchiveTraits.h"

class JsonOArchive {
 public:
  using is_saving = boost::mpl::true_;
  using is_loading = boost::mpl::false_;

  template <class T>
  JsonOArchive& operator<<(const boost::serialization::nvp<T>& field) {
    if (objects_.empty()) {
      root_ = value(field.const_value());
    } else {
      (*objects_.back())[field.name()] = value(field.const_value());
    }
    return *this;
  }

  template <class T>
  JsonOArchive& operator<<(const T& t) {
    if (objects_.empty()) {
      root_ = value(t);
    } else if constexpr (archive_traits::isRecord<T>) {
      // A base object: its fields belong to the object being written.
      nlohmann::json base = value(t);
      for (auto& [k, v] : base.items()) (*objects_.back())[k] = std::move(v);
    } else {
      throw ArchiveError("JSON dump: a field of type " + boost::core::demangle(typeid(T).name()) +
                         " is stored without a name");
    }
    return *this;
  }

  template <class T>
  JsonOArchive& operator&(const T& t) {
    return *this << t;
  }

  template <class T>
  void register_type(const T* = nullptr) {}

  const nlohmann::json& json() const { return root_; }

  // The JSON form of one value.
  template <class T>
  static nlohmann::json toJson(const T& t) {
    JsonOArchive ar;
    ar << t;
    return ar.root_;
  }

 private:
  static nlohmann::json string(const std::string& cp932);
  static nlohmann::json string(const std::wstring& wide);

  template <class T>
  nlohmann::json value(const T& t) {
    using namespace archive_traits;
    if constexpr (std::is_same_v<T, bool>) {
      return t;
    } else if constexpr (std::is_enum_v<T>) {
      return static_cast<std::underlying_type_t<T>>(t);
    } else if constexpr (std::is_arithmetic_v<T>) {
      return t;
    } else if constexpr (isString<T>) {
      return string(t);
    } else if constexpr (IsMap<T>::value) {
      return map(t);
    } else if constexpr (IsSequence<T>::value || IsSet<T>::value) {
      nlohmann::json a = nlohmann::json::array();
      for (const auto& e : t) a.push_back(value(static_cast<const typename T::value_type&>(e)));
      return a;
    } else if constexpr (IsPair<T>::value) {
      return {{"first", value(t.first)}, {"second", value(t.second)}};
    } else if constexpr (IsSharedPtr<T>::value) {
      return t ? value(*t) : nlohmann::json(nullptr);
    } else {
      static_assert(isRecord<T>, "no JSON form for this type");
      nlohmann::json object = nlohmann::json::object();
      objects_.push_back(&object);
      try {
        boost::serialization::serialize_adl(*this, const_cast<T&>(t),
                                            boost::serialization::version<T>::value);
      } catch (...) {
        objects_.pop_back();
        throw;
      }
      objects_.pop_back();
      return object;
    }
  }

  template <class M>
  nlohmann::json map(const M& m) {
    if constexpr (std::is_same_v<typename M::key_type, std::string>) {
      nlohmann::json object = nlohmann::json::object();
      for (const auto& [k, v] : m) object[string(k).template get<std::string>()] = value(v);
      // Keys with bytes that are not CP932 may meet in one UTF-8 form; the
      // array form keeps every entry.
      if (object.size() == m.size()) return object;
    }
    nlohmann::json a = nlohmann::json::array();
    for (const auto& [k, v] : m) a.push_back({{"key", value(k)}, {"value", value(v)}});
    return a;
  }

  nlohmann::json root_;
  std::vector<nlohmann::json*> objects_;  // the objects being filled, innermost last
};

// Text of a JSON value for people and files: two-space indent, and any
// invalid UTF-8 replaced rather than refused.
std::string dumpJsonText(const nlohmann::json& j);
