// Damage numbers: a number pops up at a character that lost or gained hit
// points (or at the heroine for experience), rises and fades out. Numbers of
// one attack on one target stack upward instead of covering each other.
// A script can change hit points every call: at most kMostNumbers are up at
// once, and past them a new number is not shown (one console line).
#pragma once

#include <list>
#include <map>
#include <memory>
#include <optional>

#include "core/Bound.h"
#include "core/Singleton.h"
#include "services/graphics/Drawed.h"

class ImageText;

// Kinds: 0 damage to an enemy, 1 an enemy's healing, 2 the heroine's damage,
// 3 her healing, 4 experience.
class NumberInField : public Drawed<NumberInField> {
 public:
  NumberInField(int kind, int value, bool big, bool heavy, double x, double y);

  // Rises with the camera and fades; finished after the vanish frame.
  void update() override;
  // Draws the text, also once finished, until the number is dropped.
  void draw() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 500; }
  bool isScreenSpace() const override { return true; }

  bool isFinished() const { return finished; }
  int getAge() const { return age; }
  double getX() const { return x; }
  double getY() const { return y; }
  int getKind() const { return kind; }
  int getValue() const { return value; }
  // Empty for a kind that has no font.
  const std::shared_ptr<ImageText>& getText() const { return text; }

 private:
  int age = 0;
  bool finished = false;
  double x;
  double y;
  int kind;
  int value;
  std::shared_ptr<ImageText> text;
};

class NumberDrawer : public Singleton<NumberDrawer> {
 public:
  using Stack = std::multimap<int, std::shared_ptr<NumberInField>>;
  using Stacked = std::map<int, std::map<int, Stack>>;

  // Numbers up at once: a crowd struck many times in a second shows a few
  // hundred.
  static constexpr std::size_t kMostNumbers = 512;

  // Keys below 0 (key1 or key2) never stack. Nothing past kMostNumbers.
  void addNumber(int kind, int value, int key1, int key2, int key3, bool big, bool heavy, double x, double y);
  // Drops every finished number; empty inner maps stay.
  void removeFinished();
  void clear();
  // Lets the save data clear the numbers when play starts from a slot.
  static void installSaveDataHook();

  const Stacked& getStacked() const { return stacked; }
  const std::list<std::shared_ptr<NumberInField>>& getLoose() const { return loose; }
  // Numbers up, stacked and loose.
  std::size_t numberCount() const { return count; }

  // The constants, read from the constants table on first use.
  struct Pitch {
    int x, y, bigX, bigY;
  };
  struct Vanish {
    int start, end;
    double speed;
  };
  const Pitch& pitch();
  const Vanish& vanish();

 private:
  friend class Singleton<NumberDrawer>;
  NumberDrawer() = default;

  Stacked stacked;
  std::list<std::shared_ptr<NumberInField>> loose;
  // Numbers in stacked and loose together.
  std::size_t count = 0;
  Bound bound{kMostNumbers, "damage numbers: " + std::to_string(kMostNumbers) +
                                " are up; new ones are not shown"};
  std::optional<std::pair<int, int>> shifts;  // DAMAGE_Y_SHIFT, DAMAGE_Y_SHIFT_CRITICAL
  std::optional<Pitch> pitch_;
  std::optional<Vanish> vanish_;
};
