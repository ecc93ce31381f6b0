// A bound on a collection that scripts fill through the game's own objects
// (items, effects, damage numbers, log lines, commands, balloons, grounds,
// flags...). A game's scripts come with its data and may call a host
// function every frame for ever: each such collection stops at a size no
// honest game reaches, and what passes the bound is dropped. The console
// says so once each time the collection fills, not at every drop.
//
// Beside it, LengthBound: the length of each name and text such a
// collection keeps.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

class Bound {
 public:
  // `limit` entries at most; `line` is written at the first drop after the
  // collection last had room.
  Bound(std::size_t limit, std::string line) : limit_(limit), line_(std::move(line)) {}

  std::size_t limit() const { return limit_; }

  // Whether a collection holding `size` entries may take one more. The
  // first refusal since it last had room writes the line.
  bool admits(std::size_t size);
  // A drop decided by the caller (the collection makes room by dropping
  // something else): the line, once until `room` is called.
  void dropped();
  // The collection has room again: the next drop is told.
  void room() { told_ = false; }
  bool told() const { return told_; }

 private:
  std::size_t limit_;
  std::string line_;
  bool told_ = false;
};

// A bound on the length of each name or text scripts leave in a collection
// (a flag's name, a balloon's text): a name past it is refused (a cut one
// could stand for another), a text cut. The console says so the first time
// only: the line names no text, which may be megabytes long.
class LengthBound {
 public:
  // `longest` bytes of a narrow (CP932) text, characters of a wide one.
  LengthBound(std::size_t longest, std::string line) : longest_(longest), line_(std::move(line)) {}

  std::size_t longest() const { return longest_; }

  // Whether the name fits; the first refusal writes the line.
  bool admits(const std::string& name);
  // The text whole when it fits, else its head up to the bound (a narrow
  // text at a character's edge); the first cut writes the line.
  std::string cut(std::string text);
  std::wstring cut(std::wstring text);

 private:
  void tell();

  std::size_t longest_;
  std::string line_;
  bool told_ = false;
};
