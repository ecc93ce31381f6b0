// A character's controller: once per step it sets a bank of virtual keys
// that the character's ordinary input code reads as it reads the keyboard.
// Enemies and scripted companions run a Lua script (ScriptAI), the built-in
// companion searches its way to the heroine (FriendAI).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "input/Controller.h"
#include "platform/Input.h"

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
  int getKeyInputFrame(int key) const { return validKey(key) ? heldFrames[key] : -1; }
  int getPrevKeyInputFrame(int key) const { return validKey(key) ? prevHeldFrames[key] : -1; }
  // Pressed this step / released this step; false outside 0-255.
  bool getIsKeyInputStart(int key) const { return validKey(key) && heldFrames[key] == 1; }
  bool getIsKeyInputEnd(int key) const { return validKey(key) && releasedFrames[key] == 1; }

  // The bank as the character reads it.
  int getHeldFrames(int key) const override { return getKeyInputFrame(key); }
  int getPrevHeldFrames(int key) const override { return getPrevKeyInputFrame(key); }
  bool isJustPressed(int key) const override { return getIsKeyInputStart(key); }
  bool isJustReleased(int key) const override { return getIsKeyInputEnd(key); }

  std::weak_ptr<Chara> getChara() const { return chara; }
  // Swaps the picture of one motion of the character while it is alive.
  void replaceCharaImage(const std::string& motionName, const std::string& imageName);

 protected:
  static bool validKey(int key) { return key >= 0 && key < kKeyCount; }
  // The key pressed (held count up, released count 0) or released.
  void pressKey(int key, bool pressed);

  std::weak_ptr<Chara> chara;
  std::array<int, kKeyCount> heldFrames{};
  std::array<int, kKeyCount> prevHeldFrames{};
  std::array<int, kKeyCount> releasedFrames{};
};

// Gives a companion its AI: the path search for the script name "cpp", else
// a registered script AI (whose load() is not run).
void makeCharaAI(const std::shared_ptr<Friend>& companion, const std::string& scriptName,
                 const std::string& funcName);
