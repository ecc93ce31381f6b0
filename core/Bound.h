// A bound on a collection that scripts fill through the game's own objects
// (items, effects, damage numbers, log lines, commands, balloons, grounds,
// flags...). A game's scripts come with its data and may call a host
// function every frame for ever: each such collection stops at a size no
// honest game reaches, and what passes the bound is dropped. The console
// says so once each time the collection fills, not at every drop.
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
