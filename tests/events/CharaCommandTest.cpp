// The commands that steer a map character: its event motion and its
// scripted keys.
#include <lua.hpp>

#include "data/SaveDataManager.h"
#include "game/events/EventScript.h"
#include "game/GameMain.h"
#include "services/graphics/Image.h"
#include "support/EventsFixture.h"

class CharaCommandTest : public EventTest {
 protected:
  std::shared_ptr<Event> run(const std::string& body) {
    script("cmd", "function cause() return 1 end\nfunction load() end\nfunction result()\n" + body + "\nend\n");
    return makeEvent("cmd");
  }
  // A character with a two-frame bow.
  std::shared_ptr<CharaObject> bower() {
    auto chara = addTalker("村人", 0, 0);
    ImageData& bow = addPicture("image/chara/", "bow.png", 2);
    chara->images().putMotionImage("bow.png", makeImage(bow, false, true, chara, 1.0));
    return chara;
  }
};

TEST_F(CharaCommandTest, ALoopingMotionBlocksUntilStopMotionEndsIt) {
  auto chara = bower();
  auto event = run("C_motion('村人', 'bow.png', 1) coroutine.yield() setFlag('bowed', 1)");
  event->update();
  ASSERT_TRUE(chara->isPlayingEventMotion());
  EXPECT_EQ(chara->getEventMotion()->name, "bow.png");
  for (int i = 0; i < 5; ++i) {
    chara->update();
    event->update();
  }
  EXPECT_EQ(SaveDataManager::getFlag("bowed"), -1);
  const std::string stop = "stopMotion('村人')";
  LuaState lua;
  registerModules(lua, eventScriptModules);
  ScriptOwner<Event>::set(lua, event);
  ASSERT_EQ(luaL_dostring(lua, stop.c_str()), 0);
  EXPECT_FALSE(chara->isPlayingEventMotion());
  event->update();
  event->update();
  EXPECT_EQ(SaveDataManager::getFlag("bowed"), 1);
}

TEST_F(CharaCommandTest, MotionsTheCharacterLacksOrOfNobodyDoNotBlock) {
  auto chara = bower();
  log.clear();
  auto event = run("C_motion('村人', 'dance.png', 1) C_motion('誰か', 'bow.png', 0) coroutine.yield() "
                   "setFlag('went', 1)");
  event->update();
  EXPECT_FALSE(chara->isPlayingEventMotion());
  event->update();
  EXPECT_EQ(SaveDataManager::getFlag("went"), 1);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(CharaCommandTest, AScriptedKeyIsHeldForItsFramesOrUntilTheCharacterLeaves) {
  auto chara = addTalker("村人", 0, 0);
  auto event = run("C_inputKey('村人', 200, 3) coroutine.yield() setFlag('walked', 1) "
                   "C_inputKey('村人', 44, 10, 0) coroutine.yield() setFlag('went', 1)");
  event->update();
  EXPECT_EQ(chara->getKeyHeldFrames(200), 1);
  event->update();
  event->update();
  EXPECT_EQ(chara->getKeyHeldFrames(200), 3);
  EXPECT_EQ(SaveDataManager::getFlag("walked"), -1);
  event->update();
  EXPECT_EQ(SaveDataManager::getFlag("walked"), 1);
  // The no-wait form: the script goes on while the key is held.
  EXPECT_EQ(SaveDataManager::getFlag("went"), -1);
  event->update();
  EXPECT_EQ(SaveDataManager::getFlag("went"), 1);
  EXPECT_EQ(event->contents.size(), 1u);
  gameMain.getMapMediator()->eraseChara(false, "村人");
  event->update();
  EXPECT_TRUE(event->contents.empty());
}
