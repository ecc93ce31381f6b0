// libFuzzer target over the script boundary: every function of every script
// host (the names come from the hosts' own module lists) called with random
// argument counts and values from that host's own scripts, in a live field
// with the heroine, an enemy with its AI and skill, a map character's event,
// a scripted portal and its event, a scripted picture and a scripted sword.
//
// Each input is read as a list of calls. Each call becomes one line,
// `pcall(name, arguments...)`, in the script of the host that owns the
// name; the scripts are written, the field is built on them and run for a
// few steps, and the heroine's sword hits the enemy once. Any crash,
// sanitizer report or hang (past the instruction budget, a script call is
// stopped) is a finding; a script error is not.
#ifdef FUZZED_DATA_PROVIDER_HEADER
#include FUZZED_DATA_PROVIDER_HEADER  // the replay in the ordinary builds
#else
#include <fuzzer/FuzzedDataProvider.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "actors/CharaObject.h"
#include "actors/Enemy.h"
#include "actors/EnemyFactory.h"
#include "actors/Player.h"
#include "ai/AIFunctions.h"
#include "core/ScriptModule.h"
#include "data/FlagFunctions.h"
#include "data/Scrambler.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/records/CharaRecords.h"
#include "data/records/ItemRecords.h"
#include "data/records/Items.h"
#include "data/records/SkillButton.h"
#include "data/records/SkillRecords.h"
#include "events/EventScript.h"
#include "graphics/Image.h"
#include "graphics/ImageScript.h"
#include "items/WeaponScript.h"
#include "map/MapMediator.h"
#include "map/Portal.h"
#include "map/PortalScript.h"
#include "skills/Skill.h"
#include "skills/SkillScript.h"
#include "support/GameMainProbe.h"
#include "support/MapObjectsFixture.h"
#include "support/MoverInside.h"

namespace {

// Where a host's calls are written: one function body of its script.
enum Site { EVENT_BODY, EVENT_LOAD, PORTAL, IMAGE, SKILL, AI, AI_LOAD, WEAPON, kSiteCount };

struct HostList {
  Site site;
  ScriptModuleList modules;
};

// The functions of each host's list, flattened in registration order.
const std::vector<std::vector<std::string>>& hostFunctions() {
  static const std::vector<std::vector<std::string>> names = [] {
    static const ScriptModule* const weapon[] = {&weaponFunctions};
    const HostList lists[] = {
        {EVENT_BODY, eventScriptModules}, {EVENT_LOAD, eventLoadModules}, {PORTAL, portalScriptModules},
        {IMAGE, imageScriptModules},      {SKILL, skillScriptModules},    {AI, aiScriptModules()},
        {AI_LOAD, aiPreloadModules()},    {WEAPON, weapon},
    };
    std::vector<std::vector<std::string>> out(kSiteCount);
    for (const HostList& list : lists)
      for (const ScriptModule* module : list.modules)
        for (const LuaFunction& f : module->functions) out[list.site].push_back(f.name);
    return out;
  }();
  return names;
}

// Argument values as Lua source: the kinds a script can pass by mistake and
// the names and ids that reach live objects. `id` is the calling function's
// own first parameter (nil where it has none).
const char* const kValues[] = {
    "nil", "true", "false", "0", "1", "-1", "2", "7", "0.5", "-0.5", "100", "1000",
    "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967296", "1e10", "-1e10",
    "4e10", "1e18", "1e308", "-1e308", "1/0", "-1/0", "0/0", "1e-300",
    "''", "'x'", "'12'", "'-5'", "'1e999'", "'nan'", "'0x7fffffff'", "string.rep('\\129', 4001)",
    "'fuzzer'", "'mura'", "'here'", "'nowhere'", "'image/UI/field/'", "'up_key.png'", "'fuzz'",
    "{}", "{1, 2, 3}", "{x = 1e308, y = 0/0}", "{'a', {}}", "print", "coroutine.create(print)",
    "id", "id + 1", "-id", "id and id * 1e10", "989898", "-2222", "1",
};

std::string randomCall(FuzzedDataProvider& in, const std::vector<std::string>& functions) {
  std::string call = "  pcall(" + functions[in.ConsumeIntegralInRange<std::size_t>(0, functions.size() - 1)];
  const int count = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < count; ++i) {
    call += ", ";
    if (in.ConsumeBool()) {
      call += kValues[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kValues) - 1)];
    } else {
      // Any double, written exactly.
      char text[64];
      std::snprintf(text, sizeof text, "%.17g", in.ConsumeFloatingPoint<double>());
      const std::string t = text;
      call += t == "nan" || t == "-nan" ? "0/0" : t == "inf" ? "1/0" : t == "-inf" ? "-1/0" : t;
    }
  }
  return call + ")\n";
}

class Field : public MapTest {
 public:
  void TestBody() override {}
  void open() { SetUp(); }
  void close() { TearDown(); }

  void run(FuzzedDataProvider& in) {
    std::string calls[kSiteCount];
    const int count = in.ConsumeIntegralInRange(1, 24);
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
      const auto site = static_cast<Site>(in.ConsumeIntegralInRange(0, kSiteCount - 1));
      calls[site] += randomCall(in, hostFunctions()[site]);
    }
    writeScripts(calls);

    std::shared_ptr<Player> heroine = startHub("here", 500, 300);
    heroine->setName("heroine");
    std::shared_ptr<MapMediator> hub = GameMainProbe::mapMediator();

    auto mura = std::make_shared<CharaObject>(CharaData{});
    mura->setName("mura");
    mura->placeAt(Coordinates(450, 300));
    hub->addChara(mura);
    mura->startEvent(1, "fuzz", mura, hub.get());

    PortalData door = portalTo("here", 0, 400, 250);
    door.scriptName = "fuzz";
    auto portal = std::make_shared<Portal>(door);
    hub->addPortal(portal);  // which starts its event

    BgImageData placement;
    placement.scriptName = "fuzz";
    auto picture = std::make_shared<Image>(placement, nullptr, nullptr);
    picture->frames.resize(3);

    std::shared_ptr<Enemy> enemy = createEnemyAt(hub, "fuzzer", 600, 300, false, true, 0, 1);

    SwordData blade;
    blade.name = "fuzzblade";
    blade.scriptName = "fuzz";
    auto sword = std::make_shared<EquipItem>(blade);
    loadWeaponScript(*sword);

    for (int step = 0; step < 3; ++step) {
      hub->update();
      picture->isOn();
      portal->update();
      if (step == 1) portal->whenEnter();
      if (enemy) {
        for (const auto& [button, skill] : enemy->getSkills()) runSkillStep(*skill, step);
        if (sword->swordScript) runWeaponScripts({sword->swordScript->state()}, enemy->enemyId, 10);
      }
    }
  }

 private:
  // The skill's step function as its run calls it, with its id and frame.
  static void runSkillStep(const Skill& skill, int frame) {
    lua_State* L = skill.getLuaState();
    if (!L) return;
    lua_settop(L, 0);
    lua_getglobal(L, "fuzz");
    lua_pushnumber(L, skill.getId());
    lua_pushnumber(L, frame);
    callScript(L, 2, 1, {"fuzz"});
    lua_settop(L, 0);
  }

  void script(const std::string& stored, const std::string& text) {
    writeFile("GameData/" + scrambleResourceName(stored), text);
  }

  void writeScripts(const std::string (&calls)[kSiteCount]) {
    const std::string event = "function cause() return 1 end\n"
                              "function load()\n" + calls[EVENT_LOAD] + "end\n"
                              "function result()\n" + calls[EVENT_BODY] + "end\n";
    script("event/fuzz.lua", event);
    // The portal's script is also its event's.
    script("event/portal/fuzz.lua", event + "function canEnter()\n" + calls[PORTAL] + "  return OPEN end\n"
                                    "function whenEnter()\n" + calls[PORTAL] + "end\n");
    script("event/image/fuzz.lua", "function isOn()\n" + calls[IMAGE] + "  return 1 end\n");
    script("skill/fuzz.lua", "function fuzz(id, frame)\n" + calls[SKILL] + "  return 0 end\n");
    script("ai/fuzz.lua", "function load()\n" + calls[AI_LOAD] + "end\n"
                          "function fuzzai(id)\n" + calls[AI] + "  return 0, 0, 0, 0 end\n");
    script("data/SwordScript/fuzz", "function main(id, damage)\n" + calls[WEAPON] + "  return damage end\n");

    addScriptedEnemy("fuzzer", "ai/fuzz.lua", "fuzzai", "fuzzskill", "fuzz");
    addFullMap("here");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Field field;
  field.open();
  field.run(in);
  field.close();
  return 0;
}
