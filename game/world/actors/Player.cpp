#include "game/world/actors/Player.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/world/actors/MoverVisitor.h"
#include "services/audio/SoundControler.h"
#include "core/FrameClock.h"
#include "core/Numbers.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/records/CharaRecords.h"
#include "data/records/ImageRecords.h"
#include "data/records/Items.h"
#include "data/records/SkillRecords.h"
#include "game/world/actors/HudFeed.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Image.h"
#include "services/graphics/Logger.h"
#include "services/graphics/NumberDrawer.h"
#include "services/input/Controller.h"
#include "game/world/map/FieldGame.h"
#include "game/world/map/MapMediator.h"
#include "game/models/Play.h"
#include "platform/Log.h"

namespace {

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

constexpr int kMaxLevel = 100;

int intConstant(const std::string& name) { return truncToInt(movementConstant(name)); }

HudFeed* hud() { return FieldGame::current().getHud(); }

// Her equipment and learned skills are the play's in progress, asked at
// each use: a load may replace the play while she stays.
Play& heroinePlay() { return FieldGame::current().play(); }
const Equipment& heroineEquipment() { return heroinePlay().equipment(); }
std::shared_ptr<EquipItem> sword() { return heroineEquipment().sword(); }
std::shared_ptr<EquipItem> star() { return heroineEquipment().star(); }

void logMessage(const std::string& text) { Logger::getInstance()->addLine(toWideString(text), 0xFFFFFF); }

// Level-up and recovery effects: they follow the heroine, hold their first
// frame, add their light and fade over 120 steps.
struct GlowEffect {
  const char* image;
  int layer;
  int xBias, yBias;
  int blendMode;
  double scale;
  double rot;
  double alpha;
  double vy;
  double scaleSpeed;
  double alphaSpeed;
};

constexpr GlowEffect kLevelUpEffects[] = {
    {"gauss_cir_red.png", 3000, 30, 20, 2, 0.2, 0, 100, 0, 0.1, -2},
    {"gauss_cir_blue.png", 3001, 50, 40, 2, 0.3, 0, 100, 0, 0.15, -2},
    {"gauss_cir_yellow.png", 3002, -30, -20, 2, 0.8, 0, 100, 0, 0.2, -3},
    {"gauss_cir_white.png", 3003, -50, -40, 2, 0.6, 0, 100, 0, 0.1, -3},
    {"gauss_ring_red.png", 3000, 30, 20, 2, 0.2, 0, 100, 0, 0.1, -2},
    {"gauss_ring_blue.png", 3001, 50, 40, 2, 0.3, 0, 100, 0, 0.15, -2},
    {"gauss_ring_yellow.png", 3002, -30, -20, 2, 0.8, 0, 100, 0, 0.2, -3},
    {"gauss_ring_white.png", 3003, -50, 0, 2, 0.6, -40, 100, 0, 0.1, -3},
    {"level_up.png", 3004, 0, 100, 1, 1.0, 0, 255, 1.0, 0, -4},
};

constexpr GlowEffect kRecoverEffects[] = {
    {"gauss_cir_blue.png", 3000, 10, 20, 2, 0.2, 0, 100, 0, 0.1, -4},
    {"gauss_cir_blue.png", 3003, -20, -40, 2, 0.6, 0, 100, 0, 0.1, -6},
    {"gauss_ring_blue.png", 3000, 15, 15, 2, 0.2, 0, 100, 0, 0.1, -4},
    {"gauss_ring_blue.png", 3003, -20, 0, 2, 0.6, -40, 100, 0, 0.1, -6},
};

// One burst of a kind per update step: several level-ups (or heals) in one
// step would only pile the same additive glows on one spot, and experience
// from a save can level her up 99 times at once.
template <std::size_t N>
void startGlow(const std::shared_ptr<Mover>& owner, const GlowEffect (&table)[N], std::int64_t& lastStep) {
  std::shared_ptr<MapMediator> hub = owner ? owner->getHub() : nullptr;
  if (!hub || lastStep == updateStepCount) return;
  lastStep = updateStepCount;
  for (const GlowEffect& g : table) {
    EffectSettings e;
    e.lifetime = 120;
    e.animate = false;
    e.followOwner = true;
    e.layer = g.layer;
    e.xImageBias = g.xBias;
    e.yImageBias = g.yBias;
    e.blendMode = g.blendMode;
    e.scaleX = e.scaleY = g.scale;
    e.rot = g.rot;
    e.alpha = g.alpha;
    e.vy = g.vy;
    e.scaleSpeedX = e.scaleSpeedY = g.scaleSpeed;
    e.alphaSpeed = g.alphaSpeed;
    hub->startEffect(owner, g.image, e);
  }
}

}  // namespace

Player::Player(const SaveData::PlayerData& saved, const CharaData& record) : CharaObject(record) {
  // Her saved figures are held to their ranges as she reads them: a level
  // from 1 to 100, experience and tension never below 0 and tension up to
  // her maximum. (Her hit points are the play's: below 1 it starts her at 1.)
  figures_.level = std::clamp(saved.level, 1, kMaxLevel);
  nextLevelExp =
      figures_.level >= kMaxLevel ? 0 : SolidDataFacade::getInstance()->getExpOfLevel(figures_.level + 1);
  updateLevelStats();
  figures_.hp = saved.HP;
  figures_.tension = std::clamp(saved.currenTEN, 0, std::max(0, figures_.maxTension));
  exp = figures_.level >= kMaxLevel ? 0 : std::max(saved.exp, 0);
  MoverBody hers = body();
  hers.kbDamage = static_cast<int>(figures_.maxHP * movementConstant<"PLAYER_KB_RATE">());
  hers.stunDamage = static_cast<int>(figures_.maxHP * movementConstant<"PLAYER_STUN_RATE">());
  hers.mass = movementConstant<"CUNYA_MASS">();
  setBody(hers);
}

void Player::updateLevelStats() {
  figures_.maxHP = intConstant("HP_FIRST") + (figures_.level - 1) * intConstant("HP_UP");
  figures_.maxTension = intConstant("TEN_FIRST") + (figures_.level - 1) * intConstant("TEN_UP");
  figures_.power = intConstant("POW_FIRST") + (figures_.level - 1) * intConstant("POW_UP");
}

// ---------------------------------------------------------------------------
// Statistics

int Player::getPower() const { return heroineEquipment().bonus(Equipment::Stat::Strength) + figures_.power; }

int Player::getMaxHP() const { return heroineEquipment().bonus(Equipment::Stat::MaxHP) + figures_.maxHP; }

int Player::getJumpPower() const { return heroineEquipment().bonus(Equipment::Stat::Jump) + figures_.jumpPower; }

int Player::getRunSpeed() const {
  if (inEventScene()) return event_.runSpeed();
  return heroineEquipment().bonus(Equipment::Stat::Run) + figures_.runSpeed;
}

int Player::getDEF() const {
  return heroineEquipment().bonus(Equipment::Stat::Defence) + (mods_.defOverride > 0 ? mods_.defOverride : figures_.DEF);
}

int Player::getWaterRunSpeed() const { return figures_.waterRunSpeed + heroineEquipment().waterRunBonus(); }

int Player::getMaxTension() const { return std::max(figures_.maxTension, 1); }

int Player::getSwordATK() const { return heroineEquipment().swordAttack(intConstant("SUDE_ATK")); }

int Player::getStarATK() const {
  auto s = star();
  return s ? s->ATK : 0;
}

int Player::getATK(bool byStar) const { return byStar ? getStarATK() : getSwordATK(); }

int Player::getSwordSpeed() const {
  auto s = sword();
  return s ? s->SPD : 5;
}

int Player::getSwordLength() const {
  auto s = sword();
  return s ? s->LEN : 1;
}

int Player::getStarSpeed() const {
  auto s = star();
  return s ? s->SPD : 7;
}

double Player::getCriticalRate() const { return heroineEquipment().criticalRate(); }
double Player::getExpRate() const { return heroineEquipment().expRate(); }

WeaponScripts Player::getWeaponScripts() const {
  WeaponScripts scripts;
  // The sword's own script, then its composed sword's.
  if (auto s = sword()) {
    if (s->swordScript) scripts.push_back(s->swordScript->state());
    if (s->composedItem && s->composedItem->swordScript) scripts.push_back(s->composedItem->swordScript->state());
  }
  return scripts;
}

// Read at every call: scripts may change them.
int Player::getKnockbackFrames() const {
  return truncToInt(SolidDataFacade::getInstance()->getConstant("CUNYA_NDMG_FRAME"));
}
int Player::getStunFrames() const {
  return truncToInt(SolidDataFacade::getInstance()->getConstant("CUNYA_SDMG_FRAME"));
}

bool Player::canUseSkills() const { return FieldGame::current().isMenuClosed(); }

// ---------------------------------------------------------------------------
// Damage, hit points, tension, experience

int Player::takeDamage(const HittedAttackInfo& hit) {
  if (hit.power == 0) return 0;
  // A defence of 0 would divide by zero and a negative one would heal her.
  int damage = hit.damage / std::max(getDEF(), 1);
  if (damage <= 0) {
    damage = 1;
  } else {
    breakCombo();
  }
  const bool critical = hit.criticalRate >= gameRand() / 32767.0;
  SoundControler::getInstance()->playSE(critical ? "critical" : "damage", false, false, shared_from_this());
  if (critical) damage = damage > INT_MAX / 2 ? INT_MAX : damage * 2;
  changeHP(-damage, true, critical);
  if (std::shared_ptr<Chara> attacker = hit.owner.lock()) attacker->addComboDamage(damage);
  return damage;
}

void Player::changeHP(int delta, bool showNumber, bool critical) {
  if (showNumber) {
    // The numbers of one use of a skill gather together.
    const std::shared_ptr<Skill> skill = usingSkill;
    // (The lowest int has no positive counterpart: it shows as the highest.)
    const int shown = delta == INT_MIN ? INT_MAX : std::abs(delta);
    NumberDrawer::getInstance()->addNumber(delta > 0 ? 3 : 2, shown, getSerial(), skill ? skill->getId() : -1,
                                           skill ? skill->getStartCount() : 0, critical, false,
                                           physics().pos.x, physics().pos.y + body().bodyHeight / 2.0);
  }
  const long long next = static_cast<long long>(figures_.hp) + delta;
  figures_.hp = static_cast<int>(std::clamp<long long>(next, 0, std::max(0, getMaxHP())));
  if (auto gauge = hud()) gauge->setHP(figures_.hp);
}

void Player::addTension(int n) {
  const double rate = heroineEquipment().tensionRate();
  Chara::addTension(std::abs(rate - 1.0) > 0.0001 ? truncToInt(n * rate) : n);
  if (auto gauge = hud()) gauge->setTension(figures_.tension);
}

void Player::setTension(int n) {
  figures_.tension = std::clamp(n, 0, std::max(0, figures_.maxTension));
  mods_.pendingTension = 0;
  if (auto gauge = hud()) gauge->setTension(figures_.tension);
}

// The combo's running sums stay within 0 and the int range, whatever the
// hits add.
void Player::addComboCount(int n) {
  combo_.comboCount = std::max(addSaturated(combo_.comboCount, n), 0);
  if (auto gauge = hud()) gauge->setComboCount(combo_.comboCount);
}

void Player::addComboDamage(int n) {
  combo_.comboDamage = std::max(addSaturated(combo_.comboDamage, n), 0);
  if (auto gauge = hud()) gauge->setComboDamage(combo_.comboDamage);
}

void Player::addExp(int n) {
  if (n <= 0) return;
  const int gained = static_cast<int>(getExpRate() * n);
  logMessage("経験値 +" + std::to_string(gained));
  NumberDrawer::getInstance()->addNumber(4, gained, getSerial(), -1, -1, false, false, physics().pos.x,
                                         physics().pos.y + 50);
  if (figures_.level >= kMaxLevel) {
    exp = 0;
    return;
  }
  exp = static_cast<int>(std::min<long long>(static_cast<long long>(exp) + gained, INT_MAX));
  if (auto gauge = hud()) gauge->setExp(exp);
  // A level the experience table lacks (its cost 0 or below) is never
  // reached: the table's end is her last level, as level 100 is.
  while (figures_.level < kMaxLevel && nextLevelExp > 0 && exp >= nextLevelExp) levelUp(nextLevelExp);
}

void Player::levelUp(int cost) {
  SoundControler::getInstance()->playSE("level_up", false, false, nullptr);
  startGlow(shared_from_this(), kLevelUpEffects, levelUpGlowStep);
  if (cost == -1)
    exp = 0;
  else
    exp -= cost;
  ++figures_.level;
  updateLevelStats();
  figures_.hp = getMaxHP();
  logMessage("レベル" + std::to_string(figures_.level) + "に上昇!");
  if (figures_.level >= kMaxLevel) {
    nextLevelExp = 0;
    exp = 0;
  } else {
    nextLevelExp = SolidDataFacade::getInstance()->getExpOfLevel(figures_.level + 1);
  }
  if (auto gauge = hud()) {
    gauge->setExpMax(nextLevelExp);
    gauge->setExp(exp);
  }
  if (std::shared_ptr<SaveData> data = SaveDataManager::getPlayingData())
    data->currentSkillPoint = addSaturated(data->currentSkillPoint, intConstant("SKILL_POINT_UP"));
  for (const SkillData* skill : SolidDataFacade::getInstance()->getSkillsOfMasterLevel(figures_.level))
    if (skill) heroinePlay().skills().masterSkill(skill->name);
}

void Player::recover(int n) {
  changeHP(n, true, false);
  SoundControler::getInstance()->playSE("drop_recover", false, false, nullptr);
  startGlow(shared_from_this(), kRecoverEffects, recoverGlowStep);
}

void Player::clampHPAndTension(const std::shared_ptr<Player>& self) {
  if (!self) return;
  self->figures_.hp = std::min(self->figures_.hp, self->getMaxHP());
  self->figures_.tension = std::min(self->figures_.tension, self->getMaxTension());
  if (auto gauge = hud()) gauge->setPlayerStatus(self);
}

// ---------------------------------------------------------------------------
// Skills

void Player::rebuildSkills(bool keepPermanent, const std::shared_ptr<Player>& self) {
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  auto bind = [&](const SkillData& record, int button, int level) {
    auto skill = std::make_shared<Skill>(record, button, level, self);
    skill->setOwner(self);
    addSkill(button, skill);
  };
  // The fixed skills are simply absent from tables that lack them.
  auto fixedSkill = [&](const std::string& name, int button) {
    auto& table = facade->tables().skillData;
    auto it = table.find(name);
    if (it != table.end()) bind(it->second, button, 1);
  };
  if (!keepPermanent) {
    skills.clear();
    fixedSkill("おんぶ", SKILL_PIGGYBACK);
    fixedSkill("飛行", SKILL_FLIGHT);
  }
  fixedSkill("ジャンプキャンセル", SKILL_JUMP_CANCEL);
  std::erase_if(skills, [](const auto& entry) {
    const std::string name = entry.second ? entry.second->getName() : "";
    return name != "おんぶ" && name != "飛行" && name != "ジャンプキャンセル";
  });
  if (!SaveDataManager::getPlayingData()) return;
  const SaveData::MasteredSkillDatas& mastered = SaveDataManager::getMasteredSkillDatas();
  for (const auto& [button, name] : mastered.keyAssignments) {
    const SkillData* record = facade->getSkillData(name);
    if (!record || contains(record->name, "デバッグ")) continue;
    auto learned = mastered.masteredSkills.find(record->name);
    if (learned == mastered.masteredSkills.end()) {
      logLine("スキル" + record->name + "がキーに割り当てられていますが、習得されていません");
      continue;
    }
    bind(*record, button, learned->second.skillLevel);
  }
}

// ---------------------------------------------------------------------------
// Input

const Controller& Player::controller() const {
  if (inEventScene()) return scriptedKeys;
  return *fieldController;
}

void Player::setFieldController(std::shared_ptr<const Controller> c) {
  fieldController = c ? std::move(c) : std::make_shared<KeyboardController>();
}

void Player::stepInput() {
  if (inEventScene()) scriptedKeys.step();
}

void Player::usePortal() {
  if (inEventScene()) return;
  if (std::shared_ptr<MapMediator> hub = getHub())
    hub->pressPortalKey(std::static_pointer_cast<Player>(shared_from_this()));
}

void Player::checkEvent() {
  if (inEventScene()) return;
  if (std::shared_ptr<MapMediator> hub = getHub())
    hub->pressEventKey(std::static_pointer_cast<Player>(shared_from_this()));
}

// ---------------------------------------------------------------------------
// State

void Player::changeVisitor(int kind) {
  if (kind == MoverVisitor::CROUCH)
    resizeBody(body().bodyWidth, intConstant("CROUCH_BODY_Y"), intConstant("CROUCH_BODY_YSHIFT"));
  else
    resizeBody(body().bodyWidth, standingBodyHeight, 0);
  Chara::changeVisitor(kind);
}

void Player::onStunned() {
  if (images().current())
    SoundControler::getInstance()->playSE("player_down", false, false, shared_from_this());
}

void Player::updateStep() {
  CharaObject::updateStep();
  if (std::shared_ptr<MapMediator> hub = getHub())
    if (hub->getPlayer().get() == this) hub->pickUpItems(hub->getPlayer());
}

void Player::checkTouchEvents() {
  if (std::shared_ptr<MapMediator> hub = getHub())
    if (hub->getPlayer().get() == this) hub->checkPlayerInTriggers(hub->getPlayer());
}

// ---------------------------------------------------------------------------
// Pictures

std::shared_ptr<Image> Player::pairedHand() const {
  if (!images().current()) return nullptr;
  return handImage.lock();
}

void Player::setImage(const std::shared_ptr<Image>& image) {
  Mover::setImage(image);
  handImage.reset();
  if (!image) return;
  auto it = handImages.find(image->getName());
  if (it != handImages.end()) handImage = it->second;
}

bool Player::drawImage() {
  std::shared_ptr<Image> shown = images().current();
  std::shared_ptr<Image> hand = handImage.lock();
  if (shown) shown->drawImage();
  if (!inEventScene() || FieldGame::current().isSwordShown()) drawSwordImage();
  if (hand) hand->drawImage();
  return shown && hand;
}

void Player::setImageFrame(int frame) {
  std::shared_ptr<Image> hand = pairedHand();
  if (!hand) return;
  std::shared_ptr<Image> shown = images().current();
  for (const std::shared_ptr<Image>& picture : {shown, hand}) {
    if (images().motionFixed()) {
      if (frame != -1) picture->setFrame(frame);
    } else {
      picture->restart();
    }
  }
  registerDrawn();
}

void Player::restartMotion() {
  std::shared_ptr<Image> hand = pairedHand();
  if (!hand) return;
  images().current()->jumpToLoopStart();
  hand->jumpToLoopStart();
  registerDrawn();
}

void Player::stopMotion() {
  std::shared_ptr<Image> hand = pairedHand();
  if (!hand) return;
  images().current()->paused = true;
  hand->paused = true;
}

void Player::draw() {
  if (inEventScene() && event_.imageHidden()) return;
  if (!getCarrier().expired()) return;
  drawImage();
  if (std::shared_ptr<Mover> carried = getOwingMover().lock()) carried->drawImage();
  const std::shared_ptr<Image>& stars = images().stars();
  if (stars && stars->visible) {
    stars->x = physics().pos.x;
    stars->y = physics().pos.y;
    stars->draw();
  }
}

void Player::update() {
  Chara::update();
  std::shared_ptr<Image> hand = pairedHand();
  if (!hand) return;
  std::shared_ptr<Image> shown = images().current();
  Coordinates offset;
  int angle = 0;
  if (images().motionFixed()) {
    offset = Coordinates(images().imageChange().offsetX, images().imageChange().offsetY);
    angle = images().imageChange().angle;
  }
  const double side = physics().facingLeft ? -offset.x : offset.x;
  for (const std::shared_ptr<Image>& picture : {shown, hand}) {
    picture->x = physics().pos.x + side;
    picture->y = physics().pos.y + offset.y;
    picture->rot = angle;
    picture->setTint(getTint().red, getTint().green, getTint().blue);
    picture->alpha = getTint().alpha;
  }
  placeSwordImage(angle, offset);
  // The motion picture advanced in the character's update already; it only
  // takes its place again (the offset mirrored with her facing).
  shown->updateScreenPosition();
  hand->facingLeft = shown->facingLeft;
  hand->update();
}

void Player::show() {
  std::shared_ptr<Image> hand = pairedHand();
  if (!hand) return;
  std::shared_ptr<Image> shown = images().current();
  shown->facingLeft = hand->facingLeft = physics().facingLeft;
  shown->restart();
  hand->restart();
  registerDrawn();
}

void Player::hide() {
  std::shared_ptr<Image> hand = pairedHand();
  if (!hand) return;
  images().current()->rewind();
  hand->rewind();
  Drawer::getInstance()->remove(self());
}

void Player::placeSwordImage(int angle, Coordinates offset) {
  std::shared_ptr<Image> shown = images().current();
  if (!shown) return;
  auto& table = SolidDataFacade::getInstance()->tables().playerImage;
  auto record = table.find(shown->getName());
  // A motion or a frame without a sword pose shows no sword.
  if (record == table.end() || shown->getFrameIndex() < 0 ||
      shown->getFrameIndex() >= static_cast<int>(record->second.frames.size()))
    return;
  const OnePlayerFrame& frame = record->second.frames[static_cast<std::size_t>(shown->getFrameIndex())];
  const double sign = physics().facingLeft ? -1.0 : 1.0;
  const double baseX = (shown->getImageBias().x + offset.x) * sign,
               baseY = shown->getImageBias().y + offset.y;
  const double t = -angle * 2 * M_PI / 360;
  double wx = std::cos(t) * frame.weaponx - std::sin(t) * frame.weapony;
  const double wy = std::sin(t) * frame.weaponx + std::cos(t) * frame.weapony;
  if (isDrawnLeft()) wx = -wx;
  setSwordImagePose(frame.weaponNum, isDrawnLeft(), physics().pos.x + baseX + wx,
                    physics().pos.y + baseY + wy, angle + frame.weaponRot);
}

void Player::setSwordImagePose(int frame, bool facingLeft, double x, double y, double angle) {
  std::shared_ptr<EquipItem> blade = sword();
  if (!blade) return;
  blade->poseFrame = frame;
  blade->poseFacing = facingLeft ? 1 : 0;
  blade->poseX = x;
  blade->poseY = y;
  blade->poseAngle = angle;
  if (Image* image = blade->weaponImage.get()) {
    image->x = x;
    image->y = y;
    image->rot = angle;
    image->facingLeft = facingLeft;
    image->jumpToFrame(frame);
    image->update();
  }
}

int Player::drawSwordImage() {
  std::shared_ptr<EquipItem> blade = sword();
  if (!blade || !blade->weaponImage) return 0;
  return blade->weaponImage->drawImage() ? 1 : 0;
}
