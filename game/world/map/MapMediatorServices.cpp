// The hub's map-object building blocks for the map build and its services
// for event commands: kept apart from the hub's own step and queries.
#include "game/world/map/MapMediator.h"

#include <algorithm>

#include "game/world/actors/Chara.h"
#include "game/world/actors/CharaImages.h"
#include "game/world/actors/CharaObject.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/Friend.h"
#include "game/world/actors/Player.h"
#include "game/world/ai/AI.h"
#include "data/SolidDataFacade.h"
#include "game/world/actors/MoverVisitor.h"
#include "data/SaveDataManager.h"
#include "game/world/map/EventOwner.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/Portal.h"
#include "platform/Log.h"
#include "game/world/map/TreasureBox.h"
#include "services/graphics/EffectImage.h"

std::weak_ptr<EffectImage> MapMediator::startEffect(const std::shared_ptr<Mover>& owner, const std::string& name,
                                                    const EffectSettings& e) {
  if (!hasRoomForEffect()) return {};
  ImageData* record = SolidDataFacade::getInstance()->getImageData(true, "image/Ef/", name);
  auto effect = std::make_shared<EffectImage>(record, name, e.lifetime, e.animate, e.loop, e.followOwner,
                                              e.followOwnerFacing, e.layer, e.xImageBias, e.yImageBias, e.turn,
                                              e.blendMode, e.screenSpace, e.keep, e.freezeInEvents, e.scaleX,
                                              e.scaleY, e.rot, owner, e.depth);
  effect->show();
  effect->setAlpha(e.alpha);
  effect->setVel(e.vx, e.vy);
  effect->setRotSpeed(e.rotSpeed);
  effect->setScaleSpeedX(e.scaleSpeedX);
  effect->setScaleSpeedY(e.scaleSpeedY);
  effect->setAlphaSpeed(e.alphaSpeed);
  addEffect(owner ? owner->getSerial() : 0, effect);
  return effect;
}

void MapMediator::addPortal(const std::shared_ptr<Portal>& portal) {
  portal->setHub(weak_from_this());
  portal->startPortalEvent();
  portal->show();
  addMapObject(portal);
}

void MapMediator::addTreasureBox(const std::shared_ptr<TreasureBox>& box) {
  box->setHub(weak_from_this());
  box->show();
  box->prepareOpenEvent();
  addMapObject(box);
}

void MapMediator::setMapMessage(const std::string& name, int value) {
  auto it = mapMessages.find(name);
  if (it != mapMessages.end())
    it->second = value;
  else if (messageNameBound.admits(name) && messageBound.admits(mapMessages.size()))
    mapMessages.emplace(name, value);
}

int MapMediator::getMapMessage(const std::string& name) const {
  auto it = mapMessages.find(name);
  return it == mapMessages.end() ? -1 : it->second;
}

int MapMediator::getAliveEnemyCount(int key) const {
  auto it = aliveEnemyCounts.find(key);
  return it == aliveEnemyCounts.end() ? 0 : it->second;
}

int MapMediator::getNewSummonerKey() const {
  return aliveEnemyCounts.empty() ? 1 : aliveEnemyCounts.rbegin()->first + 1;
}

// ---------------------------------------------------------------------------
// Named characters

namespace {

void reportMissing(bool shortMessage, const std::string& operation, const std::string& name) {
  if (shortMessage) {
    logLine(name + "というキャラは存在しません。");
  } else {
    logLine("this->" + operation + "() : " + name + "というキャラは存在しません");
  }
}

// The story flag a companion travels under; without playing data nothing is
// written (the playing data reports it).
void setFriendFlag(const std::string& name, int value) {
  if (!SaveDataManager::getPlayingData()) {
    logLine("プレイ中のデータが空です。");
    return;
  }
  SaveDataManager::setGameFlag(name + "_friend", value);
}

}  // namespace

std::shared_ptr<Chara> MapMediator::findNamed(const std::string& name, bool& present) const {
  auto it = charasByName.find(name);
  present = it != charasByName.end();
  return present ? it->second.lock() : nullptr;
}

void MapMediator::moveTo(bool snap, bool shortMessage, const std::string& name, double x, double y) {
  bool present = false;
  std::shared_ptr<Chara> chara = findNamed(name, present);
  if (!present) reportMissing(shortMessage, "moveTo", name);
  if (!chara) return;
  chara->motion().setGroundLine(nullptr);
  chara->motion().placeAt(Coordinates(x, y));
  if (!snap) return;
  // One collision move straight down: over a deep pit the character stays
  // in the air, 4000 below the target.
  chara->motion().moveWith(Coordinates(0, -4000));
  collideMover(*chara);
  chara->motion().moveByVelocity();
  chara->motion().stopMoving();
}

void MapMediator::generateChara(const std::string& name) {
  bool present = false;
  if (findNamed(name, present)) return;
  const CharaData* record = SolidDataFacade::getInstance()->getCharaData(name);
  if (!record) return;
  auto chara = std::make_shared<CharaObject>(*record);
  chara->setName(name);
  setupCharaImages(chara);
  chara->show();
  // A dead entry of the name stays where it is (addChara does not replace).
  addChara(chara);
}

void MapMediator::eraseChara(bool shortMessage, const std::string& name) {
  bool present = false;
  std::shared_ptr<Chara> chara = findNamed(name, present);
  if (!present) {
    reportMissing(shortMessage, "eraseChara", name);
    return;
  }
  if (chara && chara->isCreatedByMapObject()) {
    logLine(name + "マップオブジェクトから生成されたキャラは消去できません");
    return;
  }
  charasByName.erase(name);
  if (friends.count(name)) {
    friends.erase(name);
  } else if (auto it = mapCharas.find(name); it != mapCharas.end()) {
    removeMapChara(it);
  }
  if (SaveDataManager::getPlayingData() && SaveDataManager::getFlag(name + "_friend") > 0)
    SaveDataManager::setGameFlag(name + "_friend", 0);
}

void MapMediator::changeEventRunSpeed(int speed, const std::string& name) {
  bool present = false;
  if (std::shared_ptr<Chara> chara = findNamed(name, present)) chara->inEvents().walkAt(speed);
}

void MapMediator::changeEventJumpPower(int power, const std::string& name) {
  bool present = false;
  if (std::shared_ptr<Chara> chara = findNamed(name, present)) chara->inEvents().jumpWith(power);
}

void MapMediator::changeLayer(const std::string& name, int layer) {
  bool present = false;
  std::shared_ptr<Chara> chara = findNamed(name, present);
  if (!present) logLine(name + "というキャラは存在しません。");
  if (!chara) return;
  // Filed again by the drawer under the new layer.
  chara->hide();
  chara->moveToLayer(layer);
  chara->show();
}

int MapMediator::releaseClosedTalkBalloon(const std::string& name) {
  bool present = false;
  std::shared_ptr<Chara> chara = findNamed(name, present);
  auto owner = std::dynamic_pointer_cast<EventOwner>(chara);
  return owner ? owner->releaseClosedTalkBalloon() : 1;
}

std::weak_ptr<Chara> MapMediator::getFriend(const std::string& name) const {
  auto it = friends.find(name);
  return it == friends.end() ? std::weak_ptr<Chara>() : std::weak_ptr<Chara>(it->second);
}

void MapMediator::addFriend(const std::string& name) {
  const CharaData* record = SolidDataFacade::getInstance()->getCharaData(name);
  if (!record || friends.count(name)) return;
  joinAsFriend(name, *record);
}

void MapMediator::friendize(const std::string& name) {
  auto it = mapCharas.find(name);
  if (it == mapCharas.end() || !it->second || friends.count(name)) return;
  const CharaData* record = SolidDataFacade::getInstance()->getCharaData(name);
  if (record) joinAsFriend(name, *record);
}

void MapMediator::joinAsFriend(const std::string& name, const CharaData& record) {
  auto companion = std::make_shared<Friend>(player, record);
  companion->setHub(weak_from_this());
  if (auto it = mapCharas.find(name); it != mapCharas.end()) {
    if (it->second)
      companion->motion().placeAt(Coordinates(it->second->physics().pos.x, it->second->physics().pos.y + 5));
    charasByName.erase(name);
    removeMapChara(it);
  }
  setupCharaImages(companion);
  // Shown at once, also when a map character turns companion: one that is
  // not drawn would follow the heroine invisibly.
  companion->show();
  makeCharaAI(companion, companion->aiName, companion->aiFuncName);
  friends[name] = companion;
  charasByName[name] = companion;
  setFriendFlag(name, 1);
}

void MapMediator::restoreFriends() {
  // A play walks with its own companions only: one handed over from the
  // play before (a map change keeps the companions) leaves when this play's
  // flags do not name her, as after the ending or a defeat a new journey
  // begins alone.
  if (SaveDataManager::getPlayingData()) {
    for (auto it = friends.begin(); it != friends.end();) {
      if (SaveDataManager::getFlag(it->first + "_friend") >= 1) {
        ++it;
        continue;
      }
      charasByName.erase(it->first);
      it = friends.erase(it);
    }
  }
  int order = 0;
  for (const std::string& name : friendNames()) {
    if (!SaveDataManager::getPlayingData()) {
      logLine("プレイ中のデータが空です。");
      continue;
    }
    if (SaveDataManager::getFlag(name + "_friend") < 1) continue;
    addFriend(name);
    auto it = friends.find(name);
    if (it != friends.end() && placeBesideHeroine(it->second, order++)) continue;
    const Coordinates at = getPlayerPos();
    moveTo(false, false, name, at.x, at.y);
  }
}

void MapMediator::deleteFriend(const std::string& name) {
  friends.erase(name);
  charasByName.erase(name);
  setFriendFlag(name, 0);
}

// ---------------------------------------------------------------------------
// Temporary grounds of scripts

namespace {
std::size_t lineCount(const std::shared_ptr<Ground>& ground) { return ground ? ground->lines.size() : 0; }
// (Tests file grounds by hand, uncounted.)
void takeLines(std::size_t& count, std::size_t n) { count -= std::min(count, n); }
}  // namespace

void MapMediator::addGroundOfOwner(const Mover& owner, int groundId, const std::shared_ptr<Ground>& ground) {
  std::map<int, std::shared_ptr<Ground>>& owned = scriptGrounds[owner.getSerial()];
  auto it = owned.find(groundId);
  // The ground it replaces makes room.
  const std::size_t replaced = it != owned.end() ? lineCount(it->second) : 0;
  const std::size_t after = scriptGroundLines - std::min(scriptGroundLines, replaced) + lineCount(ground);
  if (after > kMostScriptGroundLines) {
    groundBound.dropped();
    if (owned.empty()) scriptGrounds.erase(owner.getSerial());
    return;
  }
  groundBound.room();
  scriptGroundLines = after;
  owned[groundId] = ground;
}

bool MapMediator::hasRoomForGround(const Mover& owner, int groundId, std::size_t lines) {
  std::size_t replaced = 0;
  if (auto owned = scriptGrounds.find(owner.getSerial()); owned != scriptGrounds.end())
    if (auto it = owned->second.find(groundId); it != owned->second.end()) replaced = lineCount(it->second);
  if (scriptGroundLines - std::min(scriptGroundLines, replaced) + lines <= kMostScriptGroundLines) return true;
  groundBound.dropped();
  return false;
}

void MapMediator::deleteGroundOfOwner(const Mover& owner, int groundId) {
  auto it = scriptGrounds.find(owner.getSerial());
  if (it == scriptGrounds.end()) return;
  auto ground = it->second.find(groundId);
  if (ground == it->second.end()) return;
  takeLines(scriptGroundLines, lineCount(ground->second));
  it->second.erase(ground);
}

void MapMediator::deleteAllGroundOfOwner(const Mover& owner) {
  auto it = scriptGrounds.find(owner.getSerial());
  if (it == scriptGrounds.end()) return;
  for (const auto& [id, ground] : it->second) takeLines(scriptGroundLines, lineCount(ground));
  scriptGrounds.erase(it);
}

// ---------------------------------------------------------------------------
// Enemies

void MapMediator::deleteAllEnemies() {
  ++enemyRemovals;
  // The grid first: it holds no reference to the enemies it files.
  if (enemyPartition) enemyPartition->reset();
  enemies.clear();
  // Scripts waiting on a summoner's cluster see it gone instead of waiting
  // for ever on enemies that no longer exist.
  aliveEnemyCounts.clear();
}
