// A motion picture's file name ("stand.png") interned once for the program:
// the movement states ask for the same few motions of every character every
// step, and compare and look them up as small numbers rather than strings.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

class MotionName {
 public:
  // The empty name.
  MotionName() = default;
  explicit MotionName(std::string_view name) {
    Names& table = names();
    auto found = table.ids.find(name);
    if (found != table.ids.end()) {
      id_ = found->second;
      return;
    }
    id_ = static_cast<int>(table.byId.size());
    const std::string& kept = table.byId.emplace_back(name);
    table.ids.emplace(kept, id_);
  }

  const std::string& str() const { return names().byId[static_cast<std::size_t>(id_)]; }
  int id() const { return id_; }
  friend bool operator==(MotionName, MotionName) = default;

 private:
  // Names by number (a deque keeps each where it was put) and numbers by
  // name; number 0 is the empty name. Names are never forgotten: a game has
  // a few hundred motion pictures at most.
  struct Names {
    std::deque<std::string> byId{std::string()};
    std::unordered_map<std::string_view, int> ids{{std::string_view(), 0}};
  };
  static Names& names() {
    static Names table;
    return table;
  }
  int id_ = 0;
};

// A name written where it is asked for.
template <std::size_t N>
struct MotionLiteral {
  char text[N];
  constexpr MotionLiteral(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// The name at the call site, interned at its first use.
template <MotionLiteral Name>
MotionName motionName() {
  static const MotionName name(std::string_view(Name.text, sizeof Name.text - 1));
  return name;
}
