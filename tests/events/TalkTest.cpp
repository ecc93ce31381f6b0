// Event owners and the talk commands: event numbers and groups, and a
// conversation from its start to the closed balloon.
#include "support/EventsFixture.h"
#include "game/world/actors/Enemy.h"
#include "data/SaveDataManager.h"
#include "game/world/balloons/TalkBalloon.h"
#include "data/records/ImageRecords.h"
#include "game/events/TextContent.h"
#include "game/GameState.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"
#include "support/GameMainProbe.h"

namespace {

using platform::keys::kZ;

class ClusterEnemy : public Enemy {
 public:
  explicit ClusterEnemy(int key) : Enemy(CharaData()), key(key) {}
  int getClusterIndex() const override { return key; }
  int key;
};

}  // namespace

TEST_F(EventTest, NewEventsTakeTheNextGroupAndReplaceTheirNumber) {
  script("e", "function cause() return 0 end\n");
  gameMain.getMapMediator()->addEnemy(std::make_shared<ClusterEnemy>(3));
  gameMain.getMapMediator()->addEnemy(std::make_shared<ClusterEnemy>(7));
  owner->startEvent(4, "e", owner, gameMain.getMapMediator().get());
  auto first = std::dynamic_pointer_cast<Event>(owner->childEvents[4]);
  EXPECT_EQ(first->getClusterIndex(), 8);
  EXPECT_EQ(first->owner.lock(), owner);
  EXPECT_EQ(first->getClusterSize(), 0);
  std::weak_ptr<Event> gone = first;
  first.reset();
  owner->startEvent(4, "e", owner, gameMain.getMapMediator().get());
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(owner->childEvents.size(), 1u);
}

TEST_F(EventTest, AMissingSpeakerIsReportedAndNothingWaits) {
  script("talk", "function cause() return 1 end\nfunction load() end\n"
                 "function result() C_mainSpeech('nobody', 'hi') setFlag('went', 1) end\n");
  makeEvent("talk")->update();
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"event/talk.lua:3: [イベントスクリプトエラー @ talk] nobodyというキャラは今存在しません。"});
  EXPECT_EQ(SaveDataManager::getFlag("went"), 1);
}

TEST_F(EventTest, AConversationRunsFromTheFieldThroughTheEventStateAndBack) {
  addSE("a_key", "a_key.ogg");
  addSE("talk_end", "talk_end.ogg");
  script("villager", "function cause() if getFlag('talked') < 1 then return 1 end return 0 end\n"
                     "function load() end\n"
                     "function result()\n"
                     "  changeGameState(EVENT_MAIN)\n"
                     "  C_mainSpeech('mura', 'Hello')\n coroutine.yield()\n"
                     "  C_subSpeech('mura', 'Bye')\n coroutine.yield()\n"
                     "  C_closeTalkBalloon('mura')\n coroutine.yield()\n"
                     "  setFlag('talked', 1)\n changeGameState(FIELD)\nend\n");
  auto mura = addTalker("mura", 300, 0);
  mura->startEvent(0, "villager", mura, gameMain.getMapMediator().get());
  GameMainProbe::countAsIn(GameMain::FIELD);
  GameMainProbe::runState(gameMain.getFieldState());

  // The first field step starts the event: the state changes and the
  // character speaks at once.
  mura->EventOwner::update();
  EXPECT_EQ(gameMain.getStateKind(), GameMain::EVENT_MAIN);
  ASSERT_TRUE(mura->talkBalloon);
  std::shared_ptr<TalkBalloon> balloon = mura->talkBalloon;
  EXPECT_TRUE(balloon->text->waitsForKey());

  // What the event state runs of a step, and the drawer's pass.
  auto step = [&] {
    gameMain.updateMainEvent();
    gameMain.getMapMediator()->updateTalkBalloons();
    balloon->update();  // the drawer's pass types the text
  };
  for (int i = 0; i < 20; ++i) step();
  EXPECT_TRUE(balloon->text->isAllShown());
  EXPECT_EQ(balloon->getState(), Balloon::kShown);
  EXPECT_EQ(balloon->text->getLines()[0], L"Hello");
  rec->clearCalls();
  tapKey(kZ);
  step();
  releaseKeys();
  EXPECT_TRUE(std::any_of(rec->calls().begin(), rec->calls().end(), [](const auto& c) {
    return c.name == "loadSound" && c.args[0].find("a_key.ogg") != std::string::npos;
  }));
  // The balloon stays; the sub speech replaces its text and ends once typed.
  step();
  EXPECT_EQ(mura->talkBalloon, balloon);
  EXPECT_EQ(balloon->text->getLines()[0], L"Bye");
  EXPECT_FALSE(balloon->text->waitsForKey());
  for (int i = 0; i < 20 && SaveDataManager::getFlag("talked") != 1; ++i) step();
  EXPECT_FALSE(mura->talkBalloon);
  EXPECT_EQ(SaveDataManager::getFlag("talked"), 1);
  EXPECT_EQ(gameMain.getStateKind(), GameMain::FIELD);
}

// The key mark stands over the speaker's own place, wherever its picture
// puts the talk balloon: a memory stone's balloon hangs 140 pixels higher.
TEST_F(EventTest, TheEventKeyMarkStandsAboveTheOwnersPlaceNotItsBalloon) {
  auto stone = addTalker("stone", 300, 40);
  ImageData& picture = addPicture("image/C/kiroku/", "stand.png", 1, 96, 128);
  picture.isBalloonPositionActive = true;
  picture.balloonPosition = Point<float>(0.0f, -140.0f);
  std::shared_ptr<Image> shown = makeImage(picture, false, true, stone, 1.0);
  stone->images().putMotionImage("stand.png", shown);
  showInstead(stone, shown);
  stone->hasEventKey = true;
  GameMainProbe::countAsIn(GameMain::FIELD);
  GameMainProbe::runState(gameMain.getFieldState());
  Camera::getInstance()->x = 200;
  Camera::getInstance()->y = 100;

  stone->playerInTrigger = true;
  stone->EventOwner::update();
  ASSERT_TRUE(stone->eventKeyMark);
  const Point<float> place = Camera::getInstance()->worldToScreen(300, 40, 1.0);
  EXPECT_FLOAT_EQ(stone->eventKeyMark->screenX, place.x);
  EXPECT_FLOAT_EQ(stone->eventKeyMark->screenY, place.y - 100.0f);
  // The balloon's anchor is elsewhere, so the mark does not follow it.
  EXPECT_FLOAT_EQ(stone->getScreenPos().y, place.y - 140.0f);

  // Out of the trigger the mark goes at the next step.
  stone->EventOwner::update();
  EXPECT_FALSE(stone->eventKeyMark);
}
