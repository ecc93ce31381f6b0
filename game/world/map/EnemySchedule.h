// The enemies' turns in a field step, and what is read ahead of them.
//
// The enemies step one after another, and a step spends much of its time in
// memory of the enemy's own: its object and its AI's. A crowd's objects do
// not stay in a player's caches from one step to the next, and a turn would
// then wait for memory at each pointer it follows. In a crowd (more than
// `crowd` enemies) the schedule asks for an enemy's memory a turn or a few
// ahead, so that it comes in while the turns before it run:
// - kObject, kObjectAhead turns ahead: the enemy's object;
// - kAI, one turn ahead: its AI object.
// (The characters of one AI script share its interpreter, which a crowd of
// one kind of enemy keeps in the caches: game/world/ai/ScriptAI.h.)
//
// What each read saves is shown by bench_field's BM_CrowdReadAhead, which
// steps a crowd with each read left out in turn; README.md's benchmark
// section gives the figures. Tried and dropped, as within the noise or a
// net cost: what an enemy points to (its body attacks, its movement state),
// the ground lines about it, the enemy grid's cells and entries, the object
// during the filing walk, and every read below a crowd. While each enemy had
// an interpreter of its own, its memory was read through ahead of its turn.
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
    kAI = 1u << 1,
  };
  static constexpr unsigned kAllReads = kObject | kAI;
  static constexpr std::size_t kObjectAhead = 3;
  // Past this many enemies their memory no longer stays in the caches from
  // one step to the next on a busy machine.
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
      if ((made & kAI) && k + 1 < count) readAI(*order[k + 1]);
      turn(order[k]);
    }
    order.clear();
    if (held.capacity() < order.capacity()) held.swap(order);
  }

 private:
  template <class E>
  static void readAI(const E& enemy) {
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
