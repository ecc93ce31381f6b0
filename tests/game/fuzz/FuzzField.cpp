#include "FuzzField.h"

#include <time.h>

#include <lua.hpp>
#include <memory>

#include "game/world/actors/CharaObject.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/EnemyFactory.h"
#include "game/world/actors/Player.h"
#include "core/ScriptHost.h"
#include "data/records/CharaRecords.h"
#include "data/records/ItemRecords.h"
#include "data/records/Items.h"
#include "data/records/SkillRecords.h"
#include "game/GameMain.h"
#include "services/graphics/Image.h"
#include "game/world/items/WeaponScript.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/Portal.h"
#include "game/world/skills/Skill.h"
#include "support/ImageInside.h"

namespace {

// The game thread's processor time: a busy machine does not make a step
// look long.
double fuzzFieldMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The skill's step function as its run calls it, with its id and frame.
void runFuzzSkillStep(const Skill& skill, int frame) {
  lua_State* L = skill.getLuaState();
  if (!L) return;
  lua_settop(L, 0);
  lua_pushnumber(L, skill.getId());
  lua_pushnumber(L, frame);
  if (callGlobal(L, "fuzz", 2, 1, {"fuzz"}) == ScriptCall::Returned) lua_settop(L, 0);
  lua_settop(L, 0);
}

}  // namespace

void FuzzField::play(const FuzzScriptSet& s, const StepTimer& timed, const std::function<void()>& written) {
  auto part = [&timed](const char* name, auto&& act) {
    const double start = fuzzFieldMs();
    act();
    if (timed) timed(name, fuzzFieldMs() - start);
  };
  // What is built is built inside a frame, as the game builds it (the game
  // loop holds one around each frame): an enemy's first steps, taken as it
  // appears, share the frame's budget and wait for the next frame once it
  // is spent, rather than each taking a whole call's budget.
  auto built = [&part](const char* name, auto&& act) {
    ScriptFrame frame;
    part(name, act);
  };
  writeScript("event/fuzz.lua", s.event);
  writeScript("event/portal/fuzz.lua", s.portal);
  writeScript("event/image/fuzz.lua", s.image);
  writeScript("skill/fuzz.lua", s.skill);
  writeScript("ai/fuzz.lua", s.ai);
  writeScript("data/SwordScript/fuzz", s.weapon);
  addScriptedEnemy("fuzzer", "ai/fuzz.lua", "fuzzai", "fuzzskill", "fuzz");
  addFullMap("here");
  if (written) written();

  std::shared_ptr<Player> heroine = startHub("here", 500, 300);
  heroine->setName("heroine");
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();

  auto mura = std::make_shared<CharaObject>(CharaData{});
  mura->setName("mura");
  mura->motion().placeAt(Coordinates(450, 300));
  hub->addChara(mura);
  built("event", [&] { mura->startEvent(1, "fuzz", mura, hub.get()); });

  PortalData door = portalTo("here", 0, 400, 250);
  door.scriptName = "fuzz";
  auto portal = std::make_shared<Portal>(door);
  built("portal", [&] { hub->addPortal(portal); });  // which starts its event

  BgImageData placement;
  placement.scriptName = "fuzz";
  std::shared_ptr<Image> picture;
  built("picture", [&] {
    picture = std::make_shared<Image>(placement, nullptr, nullptr);
    ImageTestAccess::frames(*picture).resize(3);
  });

  std::shared_ptr<Enemy> enemy;
  built("enemy", [&] { enemy = createEnemyAt(hub, "fuzzer", 600, 300, false, true, 0, 1); });

  SwordData blade;
  blade.name = "fuzzblade";
  blade.scriptName = "fuzz";
  auto sword = std::make_shared<EquipItem>(blade);
  built("sword", [&] { loadWeaponScript(*sword); });

  for (int step = 0; step < 3; ++step) {
    // As the game loop holds one around each frame: the frame's scripts
    // share its budget.
    ScriptFrame frame;
    part("field step", [&] { hub->update(); });
    part("picture", [&] { picture->isOn(); });
    part("portal", [&] { portal->update(); });
    if (step == 1) part("portal entered", [&] { portal->whenEnter(); });
    if (enemy) {
      part("skill", [&] {
        for (const auto& [button, skill] : enemy->getSkills()) runFuzzSkillStep(*skill, step);
      });
      part("sword", [&] {
        if (sword->swordScript) runWeaponScripts({sword->swordScript->state()}, enemy->enemyId, 10);
      });
    }
  }
}
