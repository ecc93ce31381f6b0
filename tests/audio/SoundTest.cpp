#include <cstdlib>

#include "game/world/actors/Player.h"
#include "services/audio/SoundControler.h"
#include "data/records/SoundFontRecords.h"
#include "services/graphics/Camera.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "platform/Services.h"
#include "support/GameFixture.h"
#include "support/GameMainProbe.h"
#include "support/GameReset.h"
#include "support/MoverInside.h"

namespace {

class SoundTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The heroine listens and the live map names the music through the game's hook.
    GameMain::installHooks();
    // The hubs below are played.
    beginEmptyPlay();
    addSE("hit", "hit.ogg");
    addSE("step", "step.ogg");
    addSE("foot_water", "water.ogg");
    addSE("foot_grass", "grass.ogg");
    addBGM("a", "a.ogg");
    addBGM("b", "b.ogg");
    addBGM("c", "c.ogg");
  }
  int soundsStarted(const std::string& path) const {
    int n = 0;
    for (const auto& c : rec->callsNamed("play"))
      if (c.args[2] == "true" && rec->soundPath(std::stoi(c.args[0])) == path) ++n;
    return n;
  }
  int musicHandle() const { return sc().bgm ? sc().bgm->handle : -1; }
  SoundControler& sc() const { return *SoundControler::getInstance(); }
};

TEST_F(SoundTest, AnEffectNameSoundsOncePerStep) {
  EXPECT_NE(sc().playSE("hit", true, false, nullptr), -1);
  EXPECT_EQ(sc().playSE("hit", true, false, nullptr), -1);
  EXPECT_NE(sc().playSE("step", true, false, nullptr), -1);
  EXPECT_EQ(soundsStarted("sound/se/hit.ogg"), 1);
  sc().update();
  EXPECT_NE(sc().playSE("hit", true, false, nullptr), -1);
  EXPECT_EQ(soundsStarted("sound/se/hit.ogg"), 2);
  // A name the table lacks plays nothing and says nothing.
  EXPECT_EQ(sc().playSE("nothing", true, false, nullptr), -1);
  EXPECT_TRUE(log.lines().empty());
}

// A program that ends without the game's tear-down (through exit() while a
// map change runs, or a benchmark that only takes the platform down) destroys
// the kept effects at exit, after the platform: it must end, not abort.
TEST_F(SoundTest, EffectsKeptAtExitGoQuietlyAfterThePlatform) {
  EXPECT_EXIT(
      {
        sc().playSE("hit", true, true, nullptr);
        sc().playSE("step", false, false, nullptr);
        platform::uninstall();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundTest, EffectsLoadOnceWhateverTheirSecondName) {
  addSE("slash", "slash.ogg").secondName = "slash_other";
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(sc().playSE("slash", true, false, nullptr), -1);
    sc().update();
  }
  EXPECT_EQ(rec->count("loadSound"), 1);
  EXPECT_EQ(rec->count("duplicateSound"), 3);
}

TEST_F(SoundTest, MusicChangeFadesOverSixtyStepsAndOnlyTheLastRequestPlays) {
  sc().playBGM("a", false);
  int a = musicHandle();
  EXPECT_EQ(rec->soundVolume(a), 255);
  // The same piece with nothing queued: nothing happens.
  sc().changeBGM("a.ogg");
  EXPECT_EQ(sc().fadeCounter, 0);

  sc().changeBGM("b");
  sc().changeBGM("c");
  EXPECT_EQ(sc().fadeCounter, 60);
  sc().update();
  EXPECT_EQ(rec->soundVolume(a), 229);
  sc().update();
  EXPECT_EQ(rec->soundVolume(a), 206);
  for (int i = 2; i < 59; ++i) sc().update();
  EXPECT_EQ(sc().getBGMName(), "a.ogg");
  EXPECT_EQ(rec->soundVolume(a), 0);
  sc().update();
  EXPECT_EQ(sc().getBGMName(), "c.ogg");
  EXPECT_EQ(rec->soundVolume(musicHandle()), 255);
  EXPECT_FALSE(rec->isPlaying(a));
  EXPECT_EQ(soundsStarted("sound/bgm/b.ogg"), 0);
  EXPECT_TRUE(sc().bgmQueue.empty());
}

TEST_F(SoundTest, FixedMusicIsClearedByACompletedChange) {
  sc().playBGM("a", true);
  EXPECT_TRUE(sc().bgmFixed);
  sc().changeBGM("b");
  for (int i = 0; i < 60; ++i) sc().update();
  EXPECT_EQ(sc().getBGMName(), "b.ogg");
  EXPECT_FALSE(sc().bgmFixed);
}

TEST_F(SoundTest, FixedMusicOutlastsTheMapsOwnMusic) {
  addMap("lake", "b");
  GameMainProbe::useHub(std::make_shared<MapMediator>(1000, 1000, "lake"));
  sc().playBGM("a", true);
  sc().playMapBGM();
  EXPECT_EQ(sc().fadeCounter, 0);
  EXPECT_TRUE(sc().bgmQueue.empty());

  sc().restartMapBGM();
  EXPECT_EQ(sc().getBGMName(), "b.ogg");
  EXPECT_FALSE(sc().bgmFixed);
  sc().playBGM("a", false);
  sc().playMapBGM();
  for (int i = 0; i < 60; ++i) sc().update();
  EXPECT_EQ(sc().getBGMName(), "b.ogg");
}

TEST_F(SoundTest, FadeOutLeavesSilenceAndTheSamePieceCanStartAgain) {
  sc().playBGM("a", false);
  sc().fadeOutBGM();
  for (int i = 0; i < 60; ++i) sc().update();
  EXPECT_EQ(sc().getBGMName(), "");
  sc().changeBGM("a.ogg");
  EXPECT_EQ(sc().fadeCounter, 60);
}

TEST_F(SoundTest, MissingMusicPlaysTheSilentRecord) {
  sc().playBGM("unknown", false);
  EXPECT_EQ(sc().getBGMName(), "nobgm.ogg");
  EXPECT_EQ(rec->soundVolume(musicHandle()), 0);
  EXPECT_TRUE(log.lines().empty());

  // The tables live as long as the game; a test drops the music first.
  sc().stopBGM();
  SolidDataFacade::resetInstance();
  sc().playBGM("unknown", false);
  EXPECT_EQ(sc().getBGMName(), "");
  EXPECT_TRUE(log.contains("nobgm.oggというBGMは存在しません"));
}

TEST_F(SoundTest, MusicVolumeFollowsTheConfiguration) {
  addBGM("half", "half.ogg").masterVol = 0.5;
  playingConfig().BGMVolume = 0.8;
  sc().playBGM("half", false);
  EXPECT_EQ(rec->soundVolume(musicHandle()), 102);
  sc().setBGMVolume(100);
  EXPECT_EQ(rec->soundVolume(musicHandle()), 40);
  EXPECT_EQ(sc().getBGMVolume(), 100);
  sc().stopBGM();
  EXPECT_EQ(sc().getBGMVolume(), 0);
}

TEST_F(SoundTest, PositionalVolumeAndPan) {
  struct Case {
    double ownerX;
    bool mono;
    bool hub;
    int volume;
    int pan;
  };
  const Case cases[] = {
      {0, false, true, 255, -100}, {800, false, true, 127, 700}, {1600, false, true, 0, 1500},
      {800, true, true, 127, 0},   {800, false, false, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ownerX << " mono " << c.mono << " hub " << c.hub);
    TearDown();
    SetUp();
    playingConfig().isMonoralMode = c.mono;
    auto player = std::make_shared<Player>();
    player->motion().placeAt(Coordinates(0, 50));
    if (c.hub) {
      GameMainProbe::useHub(std::make_shared<MapMediator>(4000, 1000, "lake"));
      gameMain.getMapMediator()->setPlayer(player);
    }
    Camera::getInstance()->x = 100;
    auto owner = std::make_shared<Mover>();
    owner->motion().placeAt(Coordinates(c.ownerX, 50));
    int h = sc().playSE("hit", false, false, owner);
    EXPECT_EQ(rec->soundVolume(h), c.volume);
    EXPECT_EQ(rec->soundPan(h), c.pan);
  }
}

TEST_F(SoundTest, LevelsBeyondTheIntRangeSaturate) {
  // A master volume far too large in the data plays at full volume, not
  // silent; a source far to the right pans right, not left.
  addSE("loud", "loud.ogg").masterVol = 1e12;
  addBGM("loud", "loud_bgm.ogg").masterVol = 1e12;
  EXPECT_GE(rec->soundVolume(sc().playSE("loud", true, false, nullptr)), 255);
  sc().playBGM("loud", false);
  EXPECT_GE(rec->soundVolume(musicHandle()), 255);

  auto player = std::make_shared<Player>();
  GameMainProbe::useHub(std::make_shared<MapMediator>(4000, 1000, "lake"));
  gameMain.getMapMediator()->setPlayer(player);
  auto owner = std::make_shared<Mover>();
  owner->motion().placeAt(Coordinates(1e12, 0));
  EXPECT_EQ(rec->soundPan(sc().playSE("hit", false, false, owner)), 10000);
}

TEST_F(SoundTest, VolumeRefreshAndOwnedSoundsStopOneByOne) {
  auto player = std::make_shared<Player>();
  GameMainProbe::useHub(std::make_shared<MapMediator>(4000, 1000, "lake"));
  gameMain.getMapMediator()->setPlayer(player);
  auto owner = std::make_shared<Mover>();
  auto slide = sc().playOwnedSE(1, "step", false, true, owner);
  auto skill = sc().playOwnedSE(2, "hit", false, false, owner);
  // A second sound under a taken id is not filed; it lives with its holder.
  auto extra = sc().playOwnedSE(1, "hit", false, false, owner);
  EXPECT_EQ(sc().ownedSE[owner->getSerial()].at(1), slide);
  extra.reset();
  EXPECT_EQ(rec->count("deleteSound"), 1);

  sc().setOwnedSEVolume(*owner, 2, 0.5);
  owner->motion().placeAt(Coordinates(800, 0));
  sc().update();  // the first step runs the clean-up and refreshes volumes
  EXPECT_EQ(rec->soundVolume(skill->handle), 63);
  EXPECT_EQ(rec->soundVolume(slide->handle), 127);

  int slideHandle = slide->handle;
  sc().stopOwnedSE(*owner, 1);
  EXPECT_FALSE(rec->soundLive(slideHandle));
  EXPECT_TRUE(rec->isPlaying(skill->handle));
  EXPECT_EQ(sc().ownedSE[owner->getSerial()].size(), 1u);
  sc().stopOwnedSEs(*owner);
  EXPECT_EQ(sc().ownedSE.count(owner->getSerial()), 0u);
}

TEST_F(SoundTest, SoundsOutlivingTheirOwnerGoOnUnowned) {
  auto owner = std::make_shared<Mover>();
  int keeps = sc().playSE("hit", true, false, owner);
  int ends = sc().playSE("step", false, true, owner);
  auto owned = sc().playOwnedSE(1, "hit", true, false, owner);
  int ownedHandle = owned->handle;
  owned.reset();
  sc().stopAllSEOf(*owner);
  EXPECT_TRUE(rec->isPlaying(keeps));
  EXPECT_FALSE(rec->soundLive(ends));
  EXPECT_FALSE(rec->soundLive(ownedHandle));
  ASSERT_EQ(sc().seInstances.size(), 1u);
  EXPECT_EQ(sc().seInstances.begin()->first, 0);
  EXPECT_TRUE(sc().seInstances.begin()->second->owner.expired());
  EXPECT_TRUE(sc().ownedSE.empty());
}

TEST_F(SoundTest, CleanUpEveryTenthStepDropsEndedAndOwnerlessSounds) {
  auto owner = std::make_shared<Mover>();
  int unowned = sc().playSE("hit", false, false, nullptr);  // nothing keeps it
  int kept = sc().playSE("step", true, false, nullptr);
  int owned = sc().playSE("foot_grass", false, true, owner);
  sc().update();  // step 0: clean-up
  EXPECT_FALSE(rec->soundLive(unowned));
  EXPECT_TRUE(rec->soundLive(kept));
  EXPECT_TRUE(rec->soundLive(owned));

  rec->setPlaying(kept, false);
  owner.reset();
  for (int i = 1; i < 10; ++i) sc().update();
  EXPECT_TRUE(rec->soundLive(kept));
  sc().update();  // step 10
  EXPECT_FALSE(rec->soundLive(kept));
  EXPECT_FALSE(rec->soundLive(owned));
  EXPECT_TRUE(sc().seInstances.empty());
}

TEST_F(SoundTest, PausedSoundsSurviveTheCleanUpAndResumeInPlace) {
  auto owner = std::make_shared<Mover>();
  int loop = sc().playSE("step", true, true, nullptr);
  int once = sc().playSE("hit", true, false, nullptr);
  rec->setPlaying(once, false);  // it had ended before the menu opened
  sc().pauseAllSE();
  EXPECT_FALSE(rec->isPlaying(loop));
  sc().update();
  EXPECT_TRUE(rec->soundLive(loop));
  EXPECT_TRUE(rec->soundLive(once));

  // A sound started while the others are paused (the menu's own) is still
  // sounding when they resume.
  int during = sc().playSE("foot_grass", true, false, nullptr);

  rec->clearCalls();
  sc().resumeAllSE();
  // Only the looping sound goes on; the ended one stays at its end and the
  // one still sounding is not started a second time.
  EXPECT_EQ(rec->texts(), (std::vector<std::string>{"play(" + std::to_string(loop) + ",Loop,false)"}));
  EXPECT_TRUE(rec->isPlaying(during));
  for (const auto& [serial, instance] : sc().seInstances) EXPECT_FALSE(instance->paused);
}

TEST_F(SoundTest, OneShotOfTheTitleGivesItsHandleBackWhenItEnds) {
  sc().playSEOnce("hit");
  sc().playSEOnce("missing");
  ASSERT_EQ(rec->count("play"), 1);
  int h = std::stoi(rec->last("play")->args[0]);
  sc().update();
  EXPECT_TRUE(rec->soundLive(h));
  rec->setPlaying(h, false);
  for (int i = 0; i < 10; ++i) sc().update();
  EXPECT_FALSE(rec->soundLive(h));
}

TEST_F(SoundTest, FootstepsFollowTheGroundAndTheWater) {
  struct Case {
    bool ground;
    double submerged;
    const char* file;  // nullptr: nothing
  };
  const Case cases[] = {
      {false, 0.0, nullptr},
      {true, 0.0, "sound/se/grass.ogg"},
      {true, 0.3, "sound/se/water.ogg"},
      {true, 0.6, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ground << " " << c.submerged);
    sc().update();
    auto owner = std::make_shared<Mover>();
    auto line = std::make_shared<GroundLine>();
    line->footSE = "foot_grass";
    if (c.ground) owner->motion().setGroundLine(line);
    owner->motion().wadeIn(owner->physics().water, c.submerged);
    int h = sc().playMotionSE("FOOT", true, false, owner);
    if (c.file) {
      EXPECT_EQ(rec->soundPath(h), c.file);
    } else {
      EXPECT_EQ(h, -1);
    }
  }
  // Other names are plain effects.
  EXPECT_EQ(rec->soundPath(sc().playMotionSE("hit", true, false, nullptr)), "sound/se/hit.ogg");
}

TEST_F(SoundTest, FailedLoadsAndBadKindsAreReported) {
  rec->failPath("sound/se/hit.ogg");
  EXPECT_EQ(sc().playSE("hit", true, false, nullptr), -1);
  EXPECT_TRUE(log.contains("sound/se/hit.oggが読み込めませんでした"));

  sc().preloadSE("step");
  auto instance = sc().seCache.at("step")->play(3, true, {});
  EXPECT_TRUE(log.contains("不正なサウンドタイプです"));
  EXPECT_FALSE(rec->isPlaying(instance->handle));
}

TEST_F(SoundTest, StopAllEmptiesBothTables) {
  auto owner = std::make_shared<Mover>();
  int a = sc().playSE("hit", true, false, nullptr);
  int b = sc().playOwnedSE(4, "step", true, true, owner)->handle;
  sc().stopAllSE();
  EXPECT_FALSE(rec->soundLive(a));
  EXPECT_FALSE(rec->soundLive(b));
  EXPECT_TRUE(sc().seInstances.empty());
  EXPECT_TRUE(sc().ownedSE.empty());
}

}  // namespace
