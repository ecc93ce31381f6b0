#include "game/events/CharaContent.h"

#include "game/world/actors/CharaObject.h"
#include "game/events/EventGame.h"
#include "game/world/map/MapMediator.h"

MotionContent::MotionContent(const std::shared_ptr<CharaObject>& c, const std::string& motion, bool loop)
    : chara(c) {
  if (c) c->startMotion(motion, loop);
}

int MotionContent::update() {
  std::shared_ptr<CharaObject> c = chara.lock();
  return !c || c->isMotionFinished() ? 1 : 0;
}

KeyInputContent::KeyInputContent(std::string name_, int key_, int frames_)
    : name(std::move(name_)), key(key_), frames(frames_) {}

int KeyInputContent::update() {
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  auto c = std::dynamic_pointer_cast<CharaObject>(hub ? hub->getChara(false, name) : nullptr);
  if (!c) return 1;
  c->countKeyPress(key);
  ++count;
  // A count of 0 or less still presses once.
  return count >= frames ? 1 : 0;
}
