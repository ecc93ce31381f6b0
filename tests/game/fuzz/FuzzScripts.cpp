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

#include "FuzzField.h"
#include "game/world/ai/AIFunctions.h"
#include "core/ScriptModule.h"
#include "data/FlagFunctions.h"
#include "game/events/EventScript.h"
#include "services/graphics/ImageScript.h"
#include "game/world/items/WeaponScript.h"
#include "game/world/map/PortalScript.h"
#include "game/world/skills/SkillScript.h"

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

// The calls of each site written into its host's script.
FuzzScriptSet scriptsFor(const std::string (&calls)[kSiteCount]) {
  FuzzScriptSet s;
  s.event = "function cause() return 1 end\n"
            "function load()\n" + calls[EVENT_LOAD] + "end\n"
            "function result()\n" + calls[EVENT_BODY] + "end\n";
  // The portal's script is also its event's.
  s.portal = s.event + "function canEnter()\n" + calls[PORTAL] + "  return OPEN end\n"
             "function whenEnter()\n" + calls[PORTAL] + "end\n";
  s.image = "function isOn()\n" + calls[IMAGE] + "  return 1 end\n";
  s.skill = "function fuzz(id, frame)\n" + calls[SKILL] + "  return 0 end\n";
  s.ai = "function load()\n" + calls[AI_LOAD] + "end\n"
         "function fuzzai(id)\n" + calls[AI] + "  return 0, 0, 0, 0 end\n";
  s.weapon = "function main(id, damage)\n" + calls[WEAPON] + "  return damage end\n";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::string calls[kSiteCount];
  const int count = in.ConsumeIntegralInRange(1, 24);
  for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
    const auto site = static_cast<Site>(in.ConsumeIntegralInRange(0, kSiteCount - 1));
    calls[site] += randomCall(in, hostFunctions()[site]);
  }
  FuzzField field;
  field.open();
  field.play(scriptsFor(calls));
  field.close();
  return 0;
}
