#include "ai/AI.h"

#include <cstdint>
#include <iterator>

#include "platform/Keys.h"

#include "actors/Chara.h"
#include "actors/Friend.h"
#include "ai/FriendAI.h"
#include "ai/ScriptAI.h"

void AI::replaceCharaImage(const std::string& motionName, const std::string& imageName) {
  if (std::shared_ptr<Chara> c = chara.lock()) c->replaceImage(motionName, imageName);
}

namespace {

// The bank's slot of each key, -1 for keys no AI presses.
constexpr std::array<std::int8_t, AI::kKeyCount> kAIKeySlots = [] {
  using namespace platform::keys;
  constexpr int keys[] = {kUp,      kDown,    kLeft,    kRight,   kZ,       kX,       kC,
                          kS,       kD,       kDigit0,  digit(1), digit(2), digit(3), digit(4),
                          digit(5), digit(6), digit(7), digit(8), digit(9)};
  std::array<std::int8_t, AI::kKeyCount> slots{};
  slots.fill(-1);
  for (std::size_t i = 0; i < std::size(keys); ++i) slots[static_cast<std::size_t>(keys[i])] = static_cast<std::int8_t>(i);
  return slots;
}();

}  // namespace

int AI::KeyBank::slotOf(int key) {
  return key >= 0 && key < kKeyCount ? kAIKeySlots[static_cast<std::size_t>(key)] : -1;
}

void AI::KeyBank::press(int key, bool pressed) {
  const int slot = slotOf(key);
  if (slot < 0) return;
  const auto s = static_cast<std::size_t>(slot);
  if (pressed) {
    ++heldFrames[s];
    releasedFrames[s] = 0;
  } else {
    ++releasedFrames[s];
    heldFrames[s] = 0;
  }
}

void AI::KeyBank::keepPrevious(int key) {
  const int slot = slotOf(key);
  if (slot >= 0) prevHeldFrames[static_cast<std::size_t>(slot)] = heldFrames[static_cast<std::size_t>(slot)];
}

void AI::KeyBank::setHeld(int key, int frames) {
  const int slot = slotOf(key);
  if (slot >= 0) heldFrames[static_cast<std::size_t>(slot)] = frames;
}

void makeCharaAI(const std::shared_ptr<Friend>& companion, const std::string& scriptName,
                 const std::string& funcName) {
  if (!companion) return;
  if (scriptName == "cpp") {
    companion->setAI(std::make_shared<FriendAI>(companion));
    return;
  }
  auto ai = std::make_shared<ScriptAI>(companion, scriptName, funcName);
  ScriptAI::registerInstance(ai);
  companion->setAI(ai);
}
