// What every record family's archive routines share: Boost.Serialization's
// support for the standard types records hold, names on base records, and
// the stored form of points and vectors. Included by the families'
// "...Serialization.h" headers only (see RecordBasics.h).
//
// A new record declares `serialize` in its header and defines it in its
// family's "...Serialization.h", which includes this and the
// "...Serialization.h" of every family whose records it stores.
#pragma once

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/library_version_type.hpp>  // list.hpp uses it without including it
#include <boost/serialization/list.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <type_traits>

#include "core/Coordinates.h"
#include "data/records/RecordBasics.h"

namespace boost::archive {
class xml_oarchive;
class xml_iarchive;
class xml_woarchive;
class xml_wiarchive;
}  // namespace boost::archive

// Boost's xml archives want a name on every value, bases included; the
// binary archives store a base the same way with or without one, and the
// text forms of the tools (JSON, Lua) keep a base's fields in the derived
// record's own table.
template <class Ar>
inline constexpr bool kArchiveNamesBases =
    std::is_same_v<Ar, boost::archive::xml_oarchive> || std::is_same_v<Ar, boost::archive::xml_iarchive> ||
    std::is_same_v<Ar, boost::archive::xml_woarchive> || std::is_same_v<Ar, boost::archive::xml_wiarchive>;

template <class Base, class Ar, class Derived>
void serializeBase(Ar& ar, Derived& derived, const char* name) {
  if constexpr (kArchiveNamesBases<Ar>) {
    ar& boost::serialization::make_nvp(name, boost::serialization::base_object<Base>(derived));
  } else {
    ar& boost::serialization::base_object<Base>(derived);
  }
}

// Points and vectors are stored as x, then y. Boost finds these beside the
// types (argument-dependent lookup), so core/Coordinates.h needs no Boost.
template <class Ar, class T>
void serialize(Ar& ar, Point<T>& p, const unsigned int /*version*/) {
  ar& boost::serialization::make_nvp("x", p.x);
  ar& boost::serialization::make_nvp("y", p.y);
}

template <class Ar>
void serialize(Ar& ar, Coordinates& c, const unsigned int /*version*/) {
  ar& boost::serialization::make_nvp("x", c.x);
  ar& boost::serialization::make_nvp("y", c.y);
}
