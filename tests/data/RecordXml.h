// Round trips through boost's xml archives, which insist on a name for every
// field, and a way to see the stored field names in order.
#pragma once

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/records/GameDataFilesSerialization.h"

template <class T>
std::string toXml(const T& t) {
  std::ostringstream os;
  {
    boost::archive::xml_oarchive oa(os);
    oa << boost::serialization::make_nvp("record", t);
  }
  return os.str();
}

template <class T>
void fromXml(const std::string& xml, T& t) {
  std::istringstream is(xml);
  boost::archive::xml_iarchive ia(is);
  ia >> boost::serialization::make_nvp("record", t);
}

template <class T>
T fromXml(const std::string& xml) {
  T t;
  fromXml(xml, t);
  return t;
}

// Names of the elements directly below the top-level record, in order.
inline std::vector<std::string> topLevelFields(const std::string& xml) {
  std::vector<std::string> names;
  std::regex tag(R"(<(/?)([A-Za-z_][A-Za-z0-9_]*)([^>]*?)(/?)>)");
  int depth = 0;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    if (m[2] == "boost_serialization") continue;
    bool closing = m[1] == "/";
    bool selfClosing = m[4] == "/";
    if (closing) {
      --depth;
      continue;
    }
    if (depth == 1) names.push_back(m[2]);
    if (!selfClosing) ++depth;
  }
  return names;
}

// Replaces the first version attribute of element `name` (the class's
// first appearance) and removes the given elements, giving the xml of an
// older stored version.
inline std::string asOlderVersion(std::string xml, const std::string& name, int version,
                                  const std::vector<std::string>& dropped) {
  std::regex first("<" + name + R"(( [^>]*?)version="\d+")");
  xml = std::regex_replace(xml, first, "<" + name + "$1version=\"" + std::to_string(version) + "\"",
                           std::regex_constants::format_first_only);
  for (const auto& d : dropped) {
    std::regex el("<" + d + "(>[^<]*</" + d + ">|/>)");
    xml = std::regex_replace(xml, el, "");
  }
  return xml;
}
