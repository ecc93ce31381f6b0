// A character's controller: virtual keys it holds down, stepped once per
// frame. For now the controller that presses nothing; the path-search
// companion AI and the script AIs of enemies come with the AI scripts.
#pragma once

class AI {
 public:
  virtual ~AI() = default;
  // Frames the key has been held, the frame before, and the edges.
  virtual int getKeyInputFrame(int /*key*/) const { return 0; }
  virtual int getPrevKeyInputFrame(int /*key*/) const { return 0; }
  virtual bool getIsKeyInputStart(int /*key*/) const { return false; }
  virtual bool getIsKeyInputEnd(int /*key*/) const { return false; }
  virtual void update() {}
};
