// The one place that connects the layers below the game to it: the images,
// text, damage numbers, message log, sound control and camera reach the loop
// and the live map only through what is installed here, and the save data
// takes its scene steps from here. Inside the game layer too: the models,
// the world, the events and the screens reach the game (and what sits above
// each of them) only through the seams installed here.
#include <memory>
#include <optional>
#include <string>

#include "game/world/actors/Enemy.h"
#include "game/world/actors/EnemyFactory.h"
#include "game/world/actors/Player.h"
#include "game/events/Event.h"
#include "game/events/EventContent.h"
#include "game/events/TreasureBoxEvent.h"
#include "services/audio/SoundControler.h"
#include "core/FrameClock.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "game/world/map/EnemyPoint.h"
#include "game/world/map/EventOwner.h"
#include "game/world/map/TreasureBox.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Image.h"
#include "services/graphics/Logger.h"
#include "services/graphics/NumberDrawer.h"
#include "services/graphics/Text.h"
#include "game/screens/hud/PGauge.h"
#include "game/screens/itemmenu/ComposeMenu.h"
#include "game/screens/itemmenu/ItemPresentation.h"
#include "game/screens/itemmenu/ShopMenu.h"
#include "game/world/map/MapFactory.h"
#include "game/world/map/MapMediator.h"
#include "game/screens/menu/ItemTab.h"
#include "game/models/Equipment.h"
#include "game/models/Inventory.h"
#include "game/models/LearnedSkills.h"
#include "platform/Types.h"

namespace {

std::shared_ptr<Player> livePlayer() {
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  return hub ? hub->getPlayer() : nullptr;
}

// The heroine hears the effects; the live map names the music.
class HeroineListener : public SoundListener {
 public:
  std::optional<Coordinates> listenerPos() const override {
    std::shared_ptr<Player> player = livePlayer();
    if (!player) return std::nullopt;
    return player->getPos();
  }
  std::optional<std::string> currentMapName() const override {
    std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
    if (!hub) return std::nullopt;
    return hub->getMapName();
  }
};

// The camera follows the heroine's place on the live map.
class HeroineFollow : public CameraFollowSource {
 public:
  bool followPoint(Coordinates& point, Point<int>& mapSize) const override {
    std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
    if (!hub) return false;
    point = hub->getPlayerPos();
    mapSize = hub->getMapSize();
    return true;
  }
};

void resetCamera() {
  std::shared_ptr<Camera> camera = Camera::getInstance();
  camera->setPosition(0.0, 0.0);
  camera->setZoom(1.0);
  camera->enableFollow();
  Coordinates target = camera->getFollowTarget();
  camera->setPosition(target.x, target.y);
}

}  // namespace

void GameMain::installSeams() {
  EventGame::install(&gameMain);
  // The events live above the world that starts them.
  // What the game builds for a play is handed the seat of the play in
  // progress, which outlives every play.
  EventOwner::eventMaker() = [](const std::weak_ptr<EventOwner>& owner, const std::string& script,
                                int cluster) {
    auto event = std::make_shared<Event>(gameMain.plays(), owner, script, cluster);
    event->registerLuaStates(event);
    return std::static_pointer_cast<EventBase>(event);
  };
  TreasureBox::openEventMaker() = [](const std::weak_ptr<TreasureBox>& box) {
    return std::static_pointer_cast<EventBase>(std::make_shared<TreasureBoxEvent>(gameMain.plays(), box));
  };
  // The screens live above the events that open them.
  commandScreens().shop = [](std::wstring shopName, std::vector<ShopGood> goods) {
    return std::static_pointer_cast<CommandScreen>(
        std::make_shared<ShopMenu>(gameMain.plays(), std::move(shopName), std::move(goods)));
  };
  commandScreens().compose = [](std::wstring text) {
    return std::static_pointer_cast<CommandScreen>(std::make_shared<ComposeMenu>(std::move(text)));
  };
  // The message log, the heroine and the sounds live above the inventory.
  inventoryHooks().announce = [](const std::wstring& text, int colour) { Logger::getInstance()->addLine(text, colour); };
  inventoryHooks().healHeroine = [](int n) {
    if (std::shared_ptr<Player> player = livePlayer()) player->recover(n);
  };
  inventoryHooks().playSound = playScreenSE;
  // The heroine lives above the models that change her. A new binding keeps
  // her piggyback and flight skills as they are (their uses and script state).
  LearnedSkills::hooks().rebuildHeroineSkills = [] {
    if (std::shared_ptr<Player> player = livePlayer()) player->rebuildSkills(true, player);
  };
  LearnedSkills::hooks().greetLearnedSkill = [](const SkillData& record) {
    static const int colour = static_cast<int>(platform::color(50, 200, 255));
    Logger::getInstance()->addLine(L"スキル「" + toWideString(record.secondName) + L"」を習得した！", colour);
    std::shared_ptr<Player> player = livePlayer();
    std::shared_ptr<MapMediator> hub = player ? player->getHub() : nullptr;
    if (!hub) return;
    // One greeting's rings a step: skills learned together (many levels
    // gained at once) would only pile the same rings on her.
    if (player->greetingGlowStep == updateStepCount) return;
    player->greetingGlowStep = updateStepCount;
    // Five blue rings widening at their own speeds, then the label that
    // drifts up while it fades.
    struct Ring {
      int layer;
      double scale, speedX, speedY, rot;
    };
    static const Ring rings[] = {{3010, 0.2, 0.03, 0.03, 30}, {3011, 0.3, 0.03, 0.05, 70},
                                 {3012, 0.8, 0.05, 0.03, 120}, {3013, 0.1, 0.02, 0.04, 20},
                                 {3014, 0.4, 0.01, 0.01, 0}};
    EffectSettings e;
    e.lifetime = 300;
    e.followOwner = true;
    for (const Ring& r : rings) {
      e.layer = r.layer;
      e.blendMode = 2;
      e.scaleX = e.scaleY = r.scale;
      e.scaleSpeedX = r.speedX;
      e.scaleSpeedY = r.speedY;
      e.rot = r.rot;
      e.alpha = 100;
      e.alphaSpeed = -1;
      hub->startEffect(player, "gauss_ring_blue.png", e);
    }
    e.layer = 3024;
    e.blendMode = 1;
    e.scaleX = e.scaleY = 1.0;
    e.scaleSpeedX = e.scaleSpeedY = 0;
    e.rot = 0;
    e.alpha = 255;
    e.alphaSpeed = -1.5;
    e.yImageBias = 30;
    e.vy = 0.5;
    hub->startEffect(player, "new_skill.png", e);
  };
}

void GameMain::installHooks() {
  installSeams();
  installImageRecordHooks();
  imageHooks().gamePlaying = [] { return SaveDataManager::getPlayingData() != nullptr; };
  Text::hooks().isFastForward = [] { return gameMain.isFastForward(); };
  Text::hooks().playTypingSound = [](const std::string& name) {
    SoundControler::getInstance()->playSE(name, true, false, nullptr);
  };
  SoundControler::setListener(std::make_shared<HeroineListener>());
  Camera::setFollowSource(std::make_shared<HeroineFollow>());

  NumberDrawer::installSaveDataHook();
  Logger::installSaveDataHook();
  SaveDataManager::SceneHooks& scene = SaveDataManager::sceneHooks();
  scene.clearDrawer = [] { Drawer::getInstance()->clear(); };
  scene.stopAllSE = [] { SoundControler::getInstance()->stopAllSE(); };
  scene.stopBGM = [] { SoundControler::getInstance()->stopBGM(); };
  scene.applyBGMVolume = [] { SoundControler::getInstance()->applyBGMVolume(); };
  scene.setPlayerPosition = [](const Coordinates& pos) {
    if (std::shared_ptr<Player> player = livePlayer()) player->motion().placeAt(pos);
  };
  scene.livePlayerPosition = []() -> std::optional<Coordinates> {
    std::shared_ptr<Player> player = livePlayer();
    if (!player) return std::nullopt;
    return player->physics().pos;
  };
  scene.liveMapName = []() -> std::optional<std::string> {
    std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
    if (!hub) return std::nullopt;
    return hub->getMapName();
  };
  scene.resetCamera = resetCamera;
  scene.buildPlayer = [](const SaveData::PlayerData& saved, const CharaData* heroine) {
    std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
    if (hub && heroine) hub->setPlayer(std::make_shared<Player>(saved, *heroine));
    // The owner of the game-wide events comes after the heroine, with or without her.
    gameMain.createUtilityEventOwner();
  };
  scene.restoreFriends = [] {
    if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator()) hub->restoreFriends();
  };
  scene.showPlayerStatus = [] {
    std::shared_ptr<Player> player = livePlayer();
    std::shared_ptr<GameStateField> field = gameMain.getFieldState();
    if (player && field && field->hud) field->hud->setPlayerStatus(player);
  };
  scene.readPlayerStats = [](SaveData::PlayerData& data) {
    std::shared_ptr<Player> player = livePlayer();
    if (!player) return false;
    data.level = player->getLevel();
    data.exp = player->exp;
    data.HP = player->getHP();
    data.currenTEN = player->getTension();
    return true;
  };
  scene.playerNextLevelExp = []() -> std::optional<int> {
    std::shared_ptr<Player> player = livePlayer();
    if (!player) return std::nullopt;
    return player->nextLevelExp;
  };
  EnemyPoint::enemyMaker() = [](const std::string& kind, EnemyPoint& point) {
    return createEnemyFromPoint(kind, point);
  };
  scene.changeMap = [](const MapEntryInfo& entry) {
    MapFactory::getInstance()->changeMap(entry.mapName, entry.noDarken);
  };
  // The heroine herself is built with the characters; the owner of the
  // game-wide events follows her build.
  MapFactory::installRecordHooks();
  installItemPresenter(gameMain.plays());
  // Equipment changes hold her hit points and tension to the new maxima.
  Equipment::hooks().refreshPlayer = [] {
    if (std::shared_ptr<Player> player = livePlayer()) Player::clampHPAndTension(player);
  };
}
