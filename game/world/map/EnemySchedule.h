// The enemies' turns in a field step, and what is read ahead of them.
//
// The enemies step one after another, and a step spends most of its time
// in memory of the enemy's own: its object, and above all its AI's
// interpreter (some 25 KiB read every step). A crowd's interpreters do not
// fit a player's caches (a thousand hold some 30 MiB), and a turn would
// then wait for memory at each pointer the script's call follows. In a
// crowd (more than `crowd` enemies) the schedule asks for an enemy's memory
// a turn or a few ahead, so that it comes in while the turns before it run:
// - kObject, kObjectAhead turns ahead: the enemy's object;
// - kInterpreter, one turn ahead: the AI object, and the interpreter's
//   set-up memory read through in address order
//   (LuaState::readSetUpMemory): a stream comes in at the bus's pace where
//   the call would meet its lines one pointer at a time.
// A smaller field's interpreters stay in the caches from one step to the
// next, and there the reads are only a cost (some 30 % of the step at a
// hundred enemies).
//
// What each read saves is shown by bench_field's BM_CrowdReadAhead, which
// steps a crowd with each read left out in turn; README.md's benchmark
// section gives the figures. What it saves depends on how much of the
// last-level cache the machine's other work leaves the game: on a quiet
// machine leaving out the interpreter's read made a thousand enemies' step
// half as slow again, under other programs' traffic as little as 2 %.
// Tried and dropped, as within the noise or a net cost: what an enemy
// points to (its body attacks, its movement state), the ground lines about
// it, the enemy grid's cells and entries, the interpreter's state alone,
// the object during the filing walk, every read below a crowd, prefetches
// of the interpreter's lines a turn or two ahead in place of the read (they
// wait on the same misses), and leaving its strings out of the read.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/Prefetch.h"

class Enemy;

class EnemySchedule {
 public:
  // What is asked for ahead of a turn in a crowd.
  enum Read : unsigned {
    kObject = 1u << 0,
    kInterpreter = 1u << 1,
  };
  static constexpr unsigned kAllReads = kObject | kInterpreter;
  static constexpr std::size_t kObjectAhead = 3;
  // Past this many enemies their interpreters no longer stay in the caches
  // from one step to the next: 160 of some 25 KiB fill 4 MiB, about what of
  // the last-level cache a busy machine leaves the game.
  static constexpr std::size_t kCrowd = 160;

  // The reads made and the size of a crowd (the benchmark changes them).
  void setReads(unsigned which) { reads = which; }
  void setCrowd(std::size_t enemies) { crowd = enemies; }

  // Gives each enemy of `enemies` its turn, `turn(enemy)`, in order. A turn
  // may take enemies off the list the hub keeps: the schedule holds each
  // until the step ends. (E is the hub's Enemy: a template, so that this
  // header does not include what it reads.)
  template <class E, class Turn>
  void run(const std::vector<std::shared_ptr<E>>& enemies, Turn&& turn) {
    std::vector<std::shared_ptr<E>> order;
    order.swap(held);
    order.assign(enemies.begin(), enemies.end());
    const std::size_t count = order.size();
    const unsigned made = count > crowd ? reads : 0;
    for (std::size_t k = 0; k < count; ++k) {
      if ((made & kObject) && k + kObjectAhead < count) {
        const E& coming = *order[k + kObjectAhead];
        prefetchLines(&coming, sizeof coming);
      }
      if ((made & kInterpreter) && k + 1 < count) readInterpreter(*order[k + 1]);
      turn(order[k]);
    }
    order.clear();
    if (held.capacity() < order.capacity()) held.swap(order);
  }

 private:
  template <class E>
  static void readInterpreter(const E& enemy) {
    if (const auto* ai = enemy.getScriptAI()) {
      prefetchLines(ai, sizeof *ai);
    }
  }

  unsigned reads = kAllReads;
  std::size_t crowd = kCrowd;
  // The enemies held for their turns, kept from step to step for its room
  // (a nested run, which no turn makes, gets one of its own).
  std::vector<std::shared_ptr<Enemy>> held;
};
