// bench-libs: game platform_recording
// Skill scripts in the field: one step of the heroine running a scripted
// stroke (restarted whenever it ends) and 100 characters each running a
// scripted state that asks for its position, ground and input and steers
// its velocity every step. BM_SkillFieldStep is the characters' whole step
// (input, skill, movement, motion); BM_SkillScriptCalls the skills' steps
// alone, i.e. the cost of the script calls and what they do. The characters
// have no pictures: their step includes one logged line for the missing one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "game/world/actors/Chara.h"
#include "game/world/actors/MoverVisitor.h"
#include "data/Scrambler.h"
#include "data/SolidDataFacade.h"
#include "data/records/MapRecords.h"
#include "data/records/SkillRecords.h"
#include "game/GameMain.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "game/world/skills/Skill.h"
#include "tests/support/MoverInside.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kStroke = R"(
function stroke(id, frame)
  if frame == 1 then
    disableRun(id)
    playSound(id, "slash")
    addAttack(id, 1, 50, 10, "", 12, 70, 80, 3, 30, 6, 0, 1, 0.5, "null", 0)
  end
  if frame == 2 then enableCancel(id) end
  if frame >= 6 then return 1 end
end
)";

constexpr const char* kPatrol = R"(
function patrol(id, frame)
  local x, y = getPos(id)
  local bx, by = getInfo(id, GND_BEGIN)
  local ex, ey = getInfo(id, GND_END)
  local h, v = getCursorKeyInput(id)
  local px, py = getPlayerPos(id)
  if isInAir(id) == 0 then
    setVelocity(id, (frame % 120 < 60) and 2 or -2, _NOCHANGE_)
  end
end
)";

// A character of run speed 6, jump power 12 and 100 hit points, named
// after its skill's script.
struct BenchChara : Chara {
  explicit BenchChara(const char* script) {
    name = script;
    figures_.runSpeed = 6;
    figures_.jumpPower = 12;
    figures_.maxHP = figures_.hp = 100;
  }
};

struct World {
  fs::path previous = fs::current_path();
  fs::path root = fs::temp_directory_path() / "lakesong_bench_skills";
  std::shared_ptr<platform::recording::RecordingPlatform> rp = platform::recording::installRecording();
  std::shared_ptr<MapMediator> hub;
  std::vector<std::shared_ptr<Chara>> charas;
  std::vector<std::shared_ptr<Skill>> skills;
  platform::LogCapture quiet;

  World() {
    fs::create_directories(root);
    fs::current_path(root);
    writeScript("stroke", kStroke);
    writeScript("patrol", kPatrol);
    auto facade = SolidDataFacade::getInstance();
    for (auto [n, v] : {std::pair{"GRAVITY", 0.5},
                        {"AIR_COF", 0.98},
                        {"SLIP_DEFAULT", 0.9},
                        {"BOUND_DEFAULT", 0.0},
                        {"SLIPANGLE_DEFAULT", 50.0},
                        {"RUN_COF", 1.0},
                        {"JUMP_COF", 1.0},
                        {"CUNYA_MASS", 20.0},
                        {"JUMP_INTERVAL", 5.0},
                        {"ADD_TEN_RATE", 1.0},
                        {"POISON_HEAL_RATE", 1.0},
                        {"TEN_KEEP_FRAME", 60.0},
                        {"TEN_DOWN_PER_FRAME", 1.0}})
      facade->setConstant(n, v);
    hub = std::make_shared<MapMediator>(20000, 2000, "bench");
    GroundData floor;
    GroundLineData line;
    line.begin = Coordinates(0, 100);
    line.end = Coordinates(20000, 100);
    line.bound = line.slip = line.slipAngle = -1111;
    floor.lines.push_back(line);
    auto ground = std::make_shared<Ground>(floor);
    hub->addGround(ground);
    gameMain.newMapMediator(hub);
    // The field reads the game's state through its seam.
    GameMain::installSeams();
    gameMain.changeState(GameMain::FIELD);
    for (int i = 0; i <= 100; ++i) add(i == 0 ? "stroke" : "patrol", 100.0 + i * 190, ground->lines.front());
  }
  ~World() {
    skills.clear();
    charas.clear();
    // A fresh game: the field's state (its menu and HUD) holds pictures of
    // the tables reset below.
    gameMain = GameMain();
    hub.reset();
    SolidDataFacade::resetInstance();
    GroundLine::resetDefaults();
    resetMoverConstants();
    platform::uninstall();
    fs::current_path(previous);
    fs::remove_all(root);
  }
  void writeScript(const char* name, const char* text) {
    const fs::path file = root / "GameData" / scrambleResourceName(std::string("skill/") + name + ".lua");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  void add(const char* script, double x, const std::shared_ptr<GroundLine>& line) {
    auto c = std::make_shared<BenchChara>(script);
    giveFeet(c, 50);
    c->motion().placeAt(Coordinates(x, 126));
    c->motion().setGroundLine(line);
    c->changeVisitor(MoverVisitor::STAND);
    SkillData record;
    record.name = script;
    record.scriptDir = "skill/";
    record.scriptName = script;
    record.kindName = "ATK";
    record.usageCountMax = 1000000;
    auto s = std::make_shared<Skill>(record, 1, 1, c);
    Skill::registerSkill(s);
    c->addSkill(1, s);
    c->tryStartSkill(1);
    charas.push_back(c);
    skills.push_back(s);
  }
  // A finished run starts again.
  void restart() {
    for (const auto& c : charas)
      if (!c->getUsingSkill()) c->tryStartSkill(1);
  }
};

void BM_SkillFieldStep(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    for (const auto& c : world.charas) c->updateStep();
    world.restart();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(world.charas.size()));
}
BENCHMARK(BM_SkillFieldStep)->Unit(benchmark::kMicrosecond);

void BM_SkillScriptCalls(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    for (const auto& s : world.skills) s->update();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(world.skills.size()));
}
BENCHMARK(BM_SkillScriptCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
