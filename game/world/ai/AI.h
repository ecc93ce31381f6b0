// A character's controller: once per step it sets a bank of virtual keys
// that the character's ordinary input code reads as it reads the keyboard.
// Enemies and scripted companions run a Lua script (ScriptAI), the built-in
// companion searches its way to the heroine (FriendAI).
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "services/input/Controller.h"
#include "platform/Input.h"
#include "platform/Keys.h"

class Chara;
class Friend;

class AI : public Controller {
 public:
  static constexpr int kKeyCount = platform::kKeyCount;

  explicit AI(const std::weak_ptr<Chara>& chara = {}) : chara(chara) {}
  virtual ~AI() = default;
  AI(const AI&) = delete;
  AI& operator=(const AI&) = delete;

  virtual void update() = 0;

  // Steps the key has been held (0 when not held), and as it stood before
  // the latest update; -1 for a key outside 0-255.
  int getKeyInputFrame(int key) const { return validKey(key) ? keys.held(key) : -1; }
  int getPrevKeyInputFrame(int key) const { return validKey(key) ? keys.prevHeld(key) : -1; }
  // Pressed this step / released this step; false outside 0-255.
  bool getIsKeyInputStart(int key) const { return validKey(key) && keys.held(key) == 1; }
  bool getIsKeyInputEnd(int key) const { return validKey(key) && keys.released(key) == 1; }

  // The bank as the character reads it.
  int getHeldFrames(int key) const override { return getKeyInputFrame(key); }
  int getPrevHeldFrames(int key) const override { return getPrevKeyInputFrame(key); }
  bool isJustPressed(int key) const override { return getIsKeyInputStart(key); }
  bool isJustReleased(int key) const override { return getIsKeyInputEnd(key); }

  const std::weak_ptr<Chara>& getChara() const { return chara; }
  // Swaps the picture of one motion of the character while it is alive.
  void replaceCharaImage(const std::string& motionName, const std::string& imageName);

 protected:
  // The counts of the keys an AI presses: the arrows, Z, X, C, S, D and the
  // digits, each in a slot of a small bank rather than a table of every key,
  // so that a crowd's steps touch a few bytes per character. Any other key
  // reads as never pressed.
  class KeyBank {
   public:
    static constexpr int kSlots = 19;
    int held(int key) const { return at(heldFrames, key); }
    int prevHeld(int key) const { return at(prevHeldFrames, key); }
    int released(int key) const { return at(releasedFrames, key); }
    // The key pressed (held count up, released count 0) or released.
    void press(int key, bool pressed);
    // Sets the held count of one of the bank's keys (another key is ignored).
    void setHeld(int key, int frames);
    // The key's held count as it stands, kept as its previous one.
    void keepPrevious(int key);

   private:
    static int slotOf(int key) {
      return key >= 0 && key < kKeyCount ? kSlotOfKey[static_cast<std::size_t>(key)] : -1;
    }
    // The bank's slot of each key, -1 for keys no AI presses.
    static constexpr std::array<std::int8_t, kKeyCount> kSlotOfKey = [] {
      using namespace platform::keys;
      constexpr int keys[kSlots] = {kUp,      kDown,    kLeft,    kRight,   kZ,       kX,       kC,
                                    kS,       kD,       kDigit0,  digit(1), digit(2), digit(3), digit(4),
                                    digit(5), digit(6), digit(7), digit(8), digit(9)};
      std::array<std::int8_t, kKeyCount> slots{};
      slots.fill(-1);
      for (std::size_t i = 0; i < std::size(keys); ++i)
        slots[static_cast<std::size_t>(keys[i])] = static_cast<std::int8_t>(i);
      return slots;
    }();
    int at(const std::array<int, kSlots>& counts, int key) const {
      const int slot = slotOf(key);
      return slot < 0 ? 0 : counts[static_cast<std::size_t>(slot)];
    }
    std::array<int, kSlots> heldFrames{};
    std::array<int, kSlots> prevHeldFrames{};
    std::array<int, kSlots> releasedFrames{};
  };

  static bool validKey(int key) { return key >= 0 && key < kKeyCount; }
  void pressKey(int key, bool pressed) { keys.press(key, pressed); }

  std::weak_ptr<Chara> chara;
  KeyBank keys;
};

// Gives a companion its AI: the path search for the script name "cpp", else
// a registered script AI (whose load() is not run).
void makeCharaAI(const std::shared_ptr<Friend>& companion, const std::string& scriptName,
                 const std::string& funcName);
