#include "services/graphics/NumberDrawer.h"

#include "data/SaveDataManager.h"
#include <cstdlib>
#include <iterator>
#include <string>

#include "data/SolidDataFacade.h"
#include "services/graphics/Camera.h"
#include "core/Numbers.h"
#include "services/graphics/Text.h"

namespace {
int constantInt(const char* name) { return truncToInt(SolidDataFacade::getInstance()->getConstant(name)); }

const char* fontOf(int kind, bool big, bool heavy) {
  switch (kind) {
    case 0:
      if (heavy) return big ? "damage_numbers_red_big.png" : "damage_numbers_red.png";
      return big ? "damage_numbers_orange_big.png" : "damage_numbers_orange.png";
    case 1:
      return big ? "damage_numbers_blue_big.png" : "damage_numbers_blue.png";
    case 2:
      return big ? "damage_numbers_purple_big.png" : "damage_numbers_purple.png";
    case 3:
      return big ? "damage_numbers_green_big.png" : "damage_numbers_green.png";
    case 4:
      return "exp_font.png";
    default:
      return nullptr;
  }
}
}  // namespace

const NumberDrawer::Pitch& NumberDrawer::pitch() {
  if (!pitch_)
    pitch_ = Pitch{constantInt("DAMAGE_SPSX"), constantInt("DAMAGE_SPSY"), constantInt("DAMAGE_BIG_SPSX"),
                   constantInt("DAMAGE_BIG_SPSY")};
  return *pitch_;
}

const NumberDrawer::Vanish& NumberDrawer::vanish() {
  if (!vanish_)
    vanish_ = Vanish{constantInt("NUMBER_VANISH_START_FRAME"), constantInt("NUMBER_VANISH_FRAME"),
                     SolidDataFacade::getInstance()->getConstant("NUMBER_SPEED")};
  return *vanish_;
}

void NumberDrawer::addNumber(int kind, int value, int key1, int key2, int key3, bool big, bool heavy,
                             double x, double y) {
  if (!shifts) shifts = std::make_pair(constantInt("DAMAGE_Y_SHIFT"), constantInt("DAMAGE_Y_SHIFT_CRITICAL"));
  if (!bound.admits(count)) return;
  ++count;
  if (key1 < 0 || key2 < 0) {
    auto n = std::make_shared<NumberInField>(kind, value, big, heavy, x, y);
    n->show();
    loose.push_back(n);
    return;
  }
  Stack& stack = stacked[key1][key2];
  auto range = stack.equal_range(key3);
  double px = truncToInt(x);
  double py = truncToInt(y);
  if (range.first != range.second) {
    const NumberInField& first = *range.first->second;
    int count = static_cast<int>(std::distance(range.first, range.second));
    int shift = big ? shifts->second : shifts->first;
    px = truncToInt(first.getX());
    py = truncToInt(first.getY() + static_cast<double>(count) * shift);
  }
  auto n = std::make_shared<NumberInField>(kind, value, big, heavy, px, py);
  n->show();
  stack.emplace(key3, n);
}

void NumberDrawer::removeFinished() {
  count = 0;
  for (auto& [k1, byKey2] : stacked)
    for (auto& [k2, stack] : byKey2) {
      for (auto it = stack.begin(); it != stack.end();)
        it = it->second->isFinished() ? stack.erase(it) : ++it;
      count += stack.size();
    }
  loose.remove_if([](const std::shared_ptr<NumberInField>& n) { return n->isFinished(); });
  count += loose.size();
}

void NumberDrawer::clear() {
  stacked.clear();
  loose.clear();
  count = 0;
}

// ---------------------------------------------------------------------------
NumberInField::NumberInField(int kind_, int value_, bool big, bool heavy, double x_, double y_)
    : x(x_), y(y_), kind(kind_), value(value_) {
  std::wstring digits = std::to_wstring(std::llabs(static_cast<long long>(value)));
  const NumberDrawer::Pitch& p = NumberDrawer::getInstance()->pitch();
  const char* font = fontOf(kind, big, heavy);
  if (!font) return;
  bool useBig = big && kind != 4;
  text = std::make_shared<ImageText>("image/Font/", font, useBig ? p.bigX : p.x, useBig ? p.bigY : p.y, 500,
                                     500, 1, 4000, true);
  text->setText(kind == 4 ? L"+" + digits + L"Exp" : digits);
  Point<float> s = Camera::getInstance()->worldToScreen(x, y, 1.0);
  text->setPosition(truncToInt(s.x), truncToInt(s.y));
  text->setRevealInterval(0);
}

void NumberInField::update() {
  const NumberDrawer::Vanish& v = NumberDrawer::getInstance()->vanish();
  if (text) {
    if (v.end <= v.start) {
      // Vanish frames equal or reversed leave nothing to fade over: gone at once.
      if (age > v.end) text->setAlpha(0);
    } else if (age > v.start) {
      double a = 255.0 - static_cast<double>(age - v.start) / (v.end - v.start) * 255.0;
      text->setAlpha(a < 0.0 ? 0 : truncToInt(a));
    }
  }
  if (!finished && age > v.end) finished = true;
  if (text) {
    Point<float> s = Camera::getInstance()->worldToScreen(x, y, 1.0);
    text->setPosition(truncToInt(s.x), truncToInt(s.y - age * v.speed));
    text->update();
  }
  ++age;
}

void NumberInField::draw() {
  if (text) text->draw();
}

void NumberDrawer::installSaveDataHook() {
  SaveDataManager::sceneHooks().clearDamageNumbers = [] { getInstance()->clear(); };
}
