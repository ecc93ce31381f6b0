#include "game/world/actors/Enemy.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <lua.hpp>
#include <sstream>

#include "game/world/actors/Attack.h"
#include "game/world/actors/CharaObject.h"
#include "game/world/actors/MoverVisitor.h"
#include "game/world/actors/Player.h"
#include "services/audio/SoundControler.h"
#include "core/Numbers.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "services/graphics/Camera.h"
#include "services/graphics/NumberDrawer.h"
#include "services/graphics/Text.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/FieldGame.h"
#include "game/models/Play.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "platform/Log.h"
#include "game/world/ai/ScriptAI.h"
#include "game/world/items/WeaponScript.h"

namespace {

int nextEnemyId = 0;

// A script's or a formula's number as an int, clamped into range first.
int clampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}


}  // namespace

std::map<int, std::weak_ptr<Enemy>>& enemyRegistry() {
  static std::map<int, std::weak_ptr<Enemy>> registry;
  return registry;
}

void registerEnemy(const std::shared_ptr<Enemy>& enemy) {
  if (!enemy) return;
  std::erase_if(enemyRegistry(), [](const auto& entry) { return entry.second.expired(); });
  enemyRegistry()[enemy->enemyId] = enemy;
}

Enemy::Enemy(const CharaData& record, int clusterIndex)
    : Chara(record), clusterIndex(clusterIndex), enemyId(nextEnemyId++) {
  // Its attacks hit the heroine's side.
  attackSide = 1;
  for (const auto& [key, drop] : record.dropItems) drops.push_back(drop);
}

int Enemy::takeDamage(const HittedAttackInfo& hit) {
  if (hit.power == 0) return 0;
  std::shared_ptr<Mover> self = shared_from_this();
  SoundControler& sound = *SoundControler::getInstance();
  if (figures_.maxHP < 0) {
    sound.playSE("damage", false, false, self);
    return 0;
  }
  if (figures_.hp == 0) return 0;
  if (hpGaugeFrames == 0 && hpGauge) hpGauge->show();
  hpGaugeFrames = truncToInt(movementConstant<"ENEMY_HP_FRAME">());
  // A defence of 0 or below would divide by zero or turn damage round.
  int damage = hit.damage / std::max(getDEF(), 1);
  if (damage < 0) damage = 1;
  damage = runWeaponScripts(hit.weaponScripts, enemyId, damage);
  const bool critical = hit.criticalRate >= gameRand() / 32767.0;
  sound.playSE(critical ? "critical" : "damage", false, false, self);
  if (critical) damage = clampToInt(damage * 2.0);
  changeHP(-damage, true, critical);
  if (std::shared_ptr<Chara> attacker = hit.owner.lock()) attacker->addComboDamage(damage);
  if (figures_.hp == 0) {
    std::shared_ptr<MapMediator> hub = getHub();
    if (std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr) {
      player->addExp(figures_.EXP);
      player->onEnemyDefeated(*this);
    }
    dropItems();
  }
  if (platform::isVerbose()) {
    std::ostringstream address;
    address << static_cast<const void*>(this);
    logTrace(name + "(addres:" + address.str() + ")のHP == " + std::to_string(figures_.hp) + "/" +
             std::to_string(figures_.maxHP));
  }
  return damage;
}

void Enemy::changeHP(int delta, bool showNumber, bool critical) {
  const long long next = static_cast<long long>(figures_.hp) + delta;
  if (showNumber) {
    const bool strong = std::abs(static_cast<long long>(delta)) >= body().kbDamage;
    // The numbers of one use of the heroine's skill gather together.
    std::shared_ptr<MapMediator> hub = getHub();
    std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
    const std::shared_ptr<Skill> skill = player ? player->getUsingSkill() : nullptr;
    NumberDrawer::getInstance()->addNumber(
        delta > 0 ? 1 : 0, clampToInt(std::fabs(static_cast<double>(delta))), getSerial(),
        skill ? skill->getId() : -1, skill ? skill->getStartCount() : 0, critical, strong, physics().pos.x,
        physics().pos.y + body().bodyHeight / 2.0);
  }
  figures_.hp = static_cast<int>(std::clamp<long long>(next, 0, std::max(0, figures_.maxHP)));
}

void Enemy::onDefeated() {
  std::shared_ptr<MapMediator> hub = getHub();
  if (hub) {
    struct Burst {
      const char* image;
      int layer;
      double scale, rot, scaleSpeed, alphaSpeed;
    };
    static constexpr Burst kBursts[] = {
        {"gekiha.png", 2000, 0.2, 60, 0.1, -14},   {"gekiha.png", 2001, 0.3, 110, 0.15, -15},
        {"gekiha.png", 2002, 0.8, 180, 0.2, -18},  {"gekiha.png", 2003, 0.6, 230, 0.1, -20},
        {"gekiha.png", 2004, 0.7, 300, 0.15, -22}, {"gekiha2.png", 2004, 0.01, 300, 0.08, -30},
    };
    for (const Burst& b : kBursts) {
      EffectSettings e;
      e.lifetime = 60;
      e.animate = false;
      e.followOwner = true;
      e.layer = b.layer;
      e.blendMode = 2;
      e.scaleX = e.scaleY = b.scale;
      e.rot = b.rot;
      e.alpha = 255;
      e.scaleSpeedX = e.scaleSpeedY = b.scaleSpeed;
      e.alphaSpeed = b.alphaSpeed;
      hub->startEffect(shared_from_this(), b.image, e);
    }
  }
  SoundControler::getInstance()->playSE("gekiha", false, false, nullptr);
}

void Enemy::updateStep() {
  Chara::updateStep();
  if (hpGaugeFrames > 0 && --hpGaugeFrames == 0 && hpGauge) hpGauge->hide();
}

const Controller& Enemy::controller() const {
  return ai ? static_cast<const Controller&>(*ai) : Controller::none();
}

void Enemy::stepInput() {
  if (ai) ai->update();
}

void Enemy::setAI(const std::shared_ptr<ScriptAI>& controller) {
  ai = controller;
  scriptAI = controller.get();
  if (controller) controller->runLoadHook();
}

void Enemy::setController(std::shared_ptr<AI> controller) {
  ai = std::move(controller);
  scriptAI = nullptr;
}

void Enemy::stun() {
  timers_.stunned = true;
  timers_.stunTimer = getStunFrames();
}

std::vector<int> Enemy::dropAngles(int n) {
  std::vector<int> angles;
  for (int i = 0; i < n; ++i) {
    int angle = 95 - 5 * n + 10 * i;
    if (angle < 45)
      angle = static_cast<int>(45 + 45 * (gameRand() / 32767.0));
    else if (angle > 135)
      angle = static_cast<int>(90 + 45 * (gameRand() / 32767.0));
    angles.push_back(angle);
  }
  return angles;
}

void Enemy::dropItems() {
  const double rate = FieldGame::current().play().equipment().dropRate();
  std::vector<const CharaData::DropItemInfo*> dropped;
  for (const CharaData::DropItemInfo& drop : drops)
    if (drop.prob * rate >= gameRand() / 32767.0) dropped.push_back(&drop);
  const std::vector<int> angles = dropAngles(static_cast<int>(dropped.size()));
  std::shared_ptr<MapMediator> hub = getHub();
  if (!hub) return;
  for (std::size_t i = 0; i < dropped.size(); ++i)
    hub->dropItem(dropped[i]->kind, angles[i], dropped[i]->itemName, physics().pos.x, physics().pos.y);
}

std::wstring Enemy::labelText() const {
  std::wstring label = toWideString(name);
  std::erase(label, L'_');
  return label;
}

// ---------------------------------------------------------------------------
// The HP bar

void Enemy::HPGauge::draw() {
  std::shared_ptr<Enemy> e = enemy.lock();
  if (!e || inEventScene()) return;
  std::shared_ptr<Camera> camera = Camera::getInstance();
  const double zoom = camera->zoom;
  const float sx = static_cast<float>((e->physics().pos.x - camera->x) * zoom + platform::kScreenWidth / 2.0);
  const float sy = static_cast<float>(platform::kScreenHeight / 2.0 -
                                      (e->physics().pos.y + e->figures_.HPGaugePos - camera->y) * zoom);
  static const platform::Color red = platform::color(255, 50, 50), grey = platform::color(180, 180, 180),
                               white = platform::color(255, 255, 255), black = platform::color(0, 0, 0);
  platform::Graphics& g = platform::graphics();
  if (e->figures_.level > 0) {
    static const platform::Handle font = platform::fonts().createFont(kGameFontFace, 10, 1, -1);
    const std::wstring label = e->labelText();
    g.setBlend(platform::kBlendAlpha, e->getTint().alpha * 155 / 255);
    g.drawBox(static_cast<int>(sx - 21), static_cast<int>(sy - 16),
              static_cast<int>(sx - 20 + 10 * static_cast<int>(label.size()) + 1), static_cast<int>(sy - 2), black,
              true);
    g.setBlend(platform::kBlendAlpha, e->getTint().alpha);
    platform::fonts().drawString(sx - 20, sy - 15, toNarrowString(label), white, font);
  }
  g.drawBox(static_cast<int>(sx - 21), static_cast<int>(sy - 3), static_cast<int>(sx + 21), static_cast<int>(sy + 3),
            black, true);
  g.drawBox(static_cast<int>(sx - 20), static_cast<int>(sy - 2), static_cast<int>(sx + 20), static_cast<int>(sy + 2),
            grey, true);
  const int maxHp = e->getMaxHP();
  const double filled = maxHp > 0 ? 40.0 * e->figures_.hp / maxHp : 0.0;
  g.drawBox(static_cast<int>(sx - 20), static_cast<int>(sy - 2), static_cast<int>(sx - 20 + filled),
            static_cast<int>(sy + 2), red, true);
  g.setBlend(platform::kBlendNone, 0);
}
