// bench-libs: game platform_recording
// One field step of the map hub with the heroine, two companions and 10,
// 100 and 1,000 enemies standing in pairs that push each other, each pair in
// a hollow of its own along the shore (at least 100 pixels of shore per
// enemy, so that the crowd is as dense whatever its number): every
// character runs its full step (input, body attacks, the enemy grid,
// collisions, motions). The hollows keep the crowd as it is: on an open
// shore the frogs drift together as they patrol, and the step grows with
// the number of steps measured. The heroine and her companions stand on a
// floor of their own past the last hollow. The enemies run the demo frog's
// AI script, read from the demo game root (the demo-root target), so that
// the step measures a working AI rather than the report of a missing one;
// the companions run the game's companion AI. It also reports what the
// game's script interpreters hold together, and per enemy.
//
// BM_FieldStepWithoutAI is the same field with the enemies' AI switched off
// (no interpreter runs; the enemies stand in their pairs and push each
// other): the C++ side of the step alone. At the end the program prints the
// figures compared across crowd sizes: the mean step at each size and the
// step at 1,000 enemies over the step at 100, with and without the AI.
//
// BM_CrowdReadAhead guards the reads ahead of the enemies' turns
// (game/world/map/EnemySchedule.h): the same field stepped with each read left out in
// turn, each case's median step printed at the end against every read's.
//
// For an instruction and cache profile of the steps alone (not the set-up),
// collect only inside measuredStep:
//   valgrind --tool=callgrind --cache-sim=yes --toggle-collect='*measuredStep*'
//     bench_field --benchmark_filter='WithoutAI/100$'
//
// LAKESONG_FIELD_TRACE=file runs no benchmark: it steps each field 300 times
// and writes, for every step, a hash of where each character is, its hit
// points, movement state and picture, so that two builds can be shown to
// play the field alike step for step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/world/actors/Enemy.h"
#include "game/world/actors/EnemyFactory.h"
#include "game/world/actors/MoverVisitor.h"
#include "game/world/actors/Player.h"
#include "core/ScriptHost.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/records/CharaRecords.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "game/GameMain.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/EnemySchedule.h"
#include "game/world/map/MapMediator.h"
#include "platform/Encoding.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "tests/support/BuildPaths.h"

namespace {

CharaData record(const char* name, int maxHP) {
  CharaData r;
  r.name = name;
  r.level = 1;
  r.maxHP = maxHP;
  r.maxTension = 100;
  r.power = 10;
  r.runSpeed = 6;
  r.jumpPower = 14;
  r.mass = 10;
  r.DEF = 5;
  r.body_w = 40;
  r.body_h = 60;
  r.kbDamage = r.stunDamage = 1000;
  r.imageDirName = "image/bench/";
  return r;
}

// The motions the states ask for, four frames each, so that no step is
// spent reporting a missing picture.
void addMotions(SolidDataFacade::Tables& tables) {
  for (std::string file : {"stand", "run", "jump", "fall", "samaso", "crouch", "stars"}) {
    for (auto [dir, name] : {std::pair<std::string, std::string>{"image/bench/", file + ".png"},
                             {"image/bench/", file + "H.png"}, {"image/Ef/", file + ".png"}}) {
      ImageData& d = tables.imageData[dir][name];
      d.directory = dir;
      d.fileName = name;
      d.totalNum = d.xSplit = 4;
      d.ySplit = 1;
      d.xSize = d.ySize = 64;
      d.frames.assign(4, HandleAndDrawFrame{});
      for (HandleAndDrawFrame& f : d.frames) f.drawFrame = 6;
    }
    // The heroine's motions, with a weapon pose in each frame.
    PlayerImageData& motion = tables.playerImage[file + ".png"];
    motion.imageDirName = "image/bench/";
    motion.frames.assign(4, OnePlayerFrame{6, 0, 20, -30, 10.0, ""});
  }
}

// Where the enemies stand: in pairs, each pair in a hollow of its own, or
// all of them at one spot of one hollow (a spawn point's crowd).
enum class Layout { kSpread, kStacked };

struct Field {
  std::shared_ptr<platform::recording::RecordingPlatform> rp = platform::recording::installRecording();
  std::shared_ptr<MapMediator> hub;
  std::shared_ptr<Player> heroine;
  int width;

  Field(int enemies, bool withAI, Layout layout = Layout::kSpread)
      : width(layout == Layout::kStacked ? 4000 : std::max(4000, enemies * 100)) {
    const int pairs = layout == Layout::kStacked ? 1 : (enemies + 1) / 2;
    const double spacing = double(width) / pairs;
    auto facade = SolidDataFacade::getInstance();
    for (auto [n, v] :
         {std::pair{"GRAVITY", 0.5}, {"ATK_ZERO", 5.0}, {"POW_ZERO", 5.0}, {"DMG_P1", 0.3}, {"DMG_P2", 0.5},
          {"DMG_K", 0.05}, {"DMG_MIN", 0.8}, {"SUDE_ATK", 3.0}, {"AIR_COF", 0.98}, {"SLIP_DEFAULT", 0.9}, {"BOUND_DEFAULT", 0.0},
          {"SLIPANGLE_DEFAULT", 50.0}, {"JUMP_COF", 1.8}, {"RUN_COF", 1.0}, {"JUMP_RUN_COF", 1.0},
          {"JUMP_INTERVAL", 5.0}, {"WATER_RUN", 0.5}, {"ADD_TEN_RATE", 1.0}, {"TEN_KEEP_FRAME", 60.0},
          {"TEN_DOWN_PER_FRAME", 1.0}, {"EX_COOL_FRAME", 300.0}, {"ENEMY_NDMG_FRAME", 20.0},
          {"ENEMY_SDMG_FRAME", 40.0}, {"HIRUMI_COUNT", 3.0}, {"UKEMI_FRAME", 60.0}, {"DEAD_FRAME", 60.0},
          {"CHAIN_FRAME", 90.0}, {"BODY_ATTACK_MOV_FRONT", 4.0}, {"BODY_ATTACK_MOV_BACK", 4.0},
          {"CUNYA_MASS", 10.0}, {"CUNYA_NDMG_FRAME", 20.0}, {"CUNYA_SDMG_FRAME", 40.0}, {"HP_FIRST", 120.0},
          {"HP_UP", 12.0}, {"TEN_FIRST", 100.0}, {"TEN_UP", 2.0}, {"POW_FIRST", 10.0}, {"POW_UP", 2.0},
          {"PLAYER_KB_RATE", 1.0}, {"PLAYER_STUN_RATE", 0.5}, {"ENEMY_HP_FRAME", 120.0}, {"ENEMY_MAX", 12.0},
          {"POISON_HEAL_RATE", 1.0}, {"HIRUMI_REDUCE_RATE", 0.2}, {"HIRUMI_REDUCE_CONST", 1.0},
          {"HIRUMI_LOWER_RATE", 0.3}, {"CROUCH_BODY_Y", 60.0}, {"CROUCH_BODY_YSHIFT", -18.0}})
      facade->setConstant(n, v);
    auto& tables = facade->tables();
    tables.expData[2] = 100;
    addMotions(tables);
    tables.charaData["duzi"] = record("duzi", 120);
    // The companions follow the game's own companion AI, as the demo's do.
    for (const char* name : {"ナツメ", "トト"}) {
      CharaData& companion = tables.charaData[name] = record(name, 90);
      companion.aiName = "cpp";
    }
    CharaData& frog = tables.charaData["カエル"] = record("カエル", 30);
    frog.aiName = "ai/kaeru.lua";
    frog.aiFuncName = "kaeruAI";

    // The heroine's floor runs from width + 200 to width + 1000.
    hub = std::make_shared<MapMediator>(width + 1200, 2000, "bench");
    auto line = [](double x1, double y1, double x2, double y2) {
      GroundLineData d;
      d.begin = Coordinates(x1, y1);
      d.end = Coordinates(x2, y2);
      d.bound = d.slip = d.slipAngle = -1111;
      return d;
    };
    // A closed outline through the points (solid on the right of each line).
    auto outline = [&](std::initializer_list<std::pair<double, double>> points) {
      GroundData ground;
      ground.isClosed = true;
      const std::vector<std::pair<double, double>> p(points);
      for (std::size_t k = 0; k < p.size(); ++k) {
        const auto& [x1, y1] = p[k];
        const auto& [x2, y2] = p[(k + 1) % p.size()];
        ground.lines.push_back(line(x1, y1, x2, y2));
      }
      hub->addGround(std::make_shared<Ground>(ground));
    };
    // Each pair's hollow: a room 160 pixels wide, its walls higher than a
    // frog hops (its lines face inward: the solid is all around).
    constexpr double kHalf = 80, kTop = 400;
    for (int k = 0; k < pairs; ++k) {
      const double c = (k + 0.5) * spacing + 15, x0 = c - kHalf, x1 = c + kHalf;
      outline({{x0, kTop}, {x0, 100}, {x1, 100}, {x1, kTop}});
    }
    outline({{width + 200.0, 100}, {width + 1000.0, 100}, {width + 1000.0, 0}, {width + 200.0, 0}});
    gameMain.newMapMediator(hub);
    // The field reads the game's state through its seam.
    GameMain::installSeams();
    gameMain.changeState(GameMain::FIELD);

    gameMain.playData(-1, true);
    SaveData::PlayerData saved;
    saved.HP = 120;
    heroine = std::make_shared<Player>(saved, tables.charaData["duzi"]);
    hub->setPlayer(heroine);
    hub->placePlayerAndFriends(true, width + 600.0, 400);
    hub->addFriend("ナツメ");
    hub->addFriend("トト");
    // The enemies in pairs, close enough to push each other; stacked, all
    // where the first of a pair would stand.
    for (int i = 0; i < enemies; ++i) {
      const double x = layout == Layout::kStacked ? 0.5 * spacing : (i / 2 + 0.5) * spacing + i % 2 * 30;
      std::shared_ptr<Enemy> enemy = createEnemyAt("カエル", x, 400, true, false, 1000, *heroine);
      if (enemy && !withAI) enemy->setController(nullptr);
    }
    for (int i = 0; i < 60; ++i) hub->update();
  }
  ~Field() {
    // A fresh game: the field's state (its menu and HUD) holds pictures of
    // the tables reset below.
    gameMain = GameMain();
    hub.reset();
    heroine.reset();
    SaveDataManager::resetInstance();
    SolidDataFacade::resetInstance();
    GroundLine::resetDefaults();
    resetMoverConstants();
    platform::uninstall();
  }
};

// The mean thread CPU time of a measured step, by layout, AI switched on or
// off and number of enemies (the last run of each benchmark wins).
using StepKey = std::tuple<Layout, bool, int>;
std::map<StepKey, double>& stepMeans() {
  static std::map<StepKey, double> means;
  return means;
}

// One measured step, kept out of line so that a profiler can collect it alone.
[[gnu::noinline]] void measuredStep(MapMediator& hub) { hub.update(); }

double threadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The field of the benchmark's number of enemies, read from the demo root;
// null (the benchmark skipped) without one.
std::unique_ptr<Field> openField(benchmark::State& state, bool withAI, Layout layout = Layout::kSpread) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(LAKESONG_BINARY_DIR) / "demo-root";
  if (!fs::exists(root / "GameData")) {
    state.SkipWithError("no demo root: build the demo-root target");
    return nullptr;
  }
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  auto field = std::make_unique<Field>(static_cast<int>(state.range(0)), withAI, layout);
  fs::current_path(previous);
  return field;
}

void fieldStep(benchmark::State& state, bool withAI, Layout layout = Layout::kSpread) {
  const std::unique_ptr<Field> opened = openField(state, withAI, layout);
  if (!opened) return;
  Field& field = *opened;
  // The AI steps should run clean: a failing step's report in the loop
  // means the figure measures reports. (The companions' path search writes
  // its trace only in a verbose run, as in play.)
  platform::LogCapture lines(false);
  // The thread's CPU time of each step, to show that the first steps
  // measured cost what the last do.
  std::vector<double> steps;
  for (auto _ : state) {
    const double start = threadCpuUs();
    measuredStep(*field.hub);
    steps.push_back(threadCpuUs() - start);
  }
  const std::size_t quarter = std::max<std::size_t>(1, steps.size() / 4);
  auto meanOf = [&](std::size_t first) {
    double sum = 0;
    for (std::size_t k = first; k < first + quarter && k < steps.size(); ++k) sum += steps[k];
    return sum / static_cast<double>(quarter);
  };
  state.counters["first_quarter_cpu_us"] = meanOf(0);
  state.counters["last_quarter_cpu_us"] = meanOf(steps.size() - quarter);
  state.counters["enemies"] = static_cast<double>(field.hub->getEnemies().size());
  // What the game's interpreters hold together (every enemy's AI and skill
  // scripts), against the one limit they share.
  state.counters["script_pool_kib"] = static_cast<double>(scriptPoolBytes()) / 1024;
  state.counters["script_bytes_per_enemy"] =
      static_cast<double>(scriptPoolBytes()) / std::max<double>(1, static_cast<double>(state.range(0)));
  state.counters["log_lines_per_step"] =
      benchmark::Counter(static_cast<double>(lines.lines().size()), benchmark::Counter::kAvgIterations);
  for (const std::string& line : lines.lines())
    if (line.find("の中身が不正です") != std::string::npos || line.find("attempt to") != std::string::npos) {
      state.SkipWithError(("a failing AI step: " + platform::cp932ToUtf8(line)).c_str());
      break;
    }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  double sum = 0;
  for (double us : steps) sum += us;
  if (!steps.empty())
    stepMeans()[{layout, withAI, static_cast<int>(state.range(0))}] = sum / static_cast<double>(steps.size());
}

void BM_FieldStepWithEnemies(benchmark::State& state) { fieldStep(state, true); }
void BM_FieldStepWithoutAI(benchmark::State& state) { fieldStep(state, false); }
BENCHMARK(BM_FieldStepWithEnemies)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldStepWithoutAI)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
// The same crowds all at one spot, as a spawn point or a script summoning at
// one place leaves them: the step should grow with their number as it does
// for the spread crowd.
void BM_FieldStepStacked(benchmark::State& state) { fieldStep(state, true, Layout::kStacked); }
void BM_FieldStepStackedWithoutAI(benchmark::State& state) { fieldStep(state, false, Layout::kStacked); }
BENCHMARK(BM_FieldStepStacked)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldStepStackedWithoutAI)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// What each read ahead of the enemies' turns saves (game/world/map/EnemySchedule.h):
// one field stepped with every read and with each left out in turn,
// switching every few steps so that all the cases meet the machine's load
// alike. At the end the program prints each case's median step.
struct ReadAheadCase {
  const char* name;
  unsigned reads;
  std::size_t crowd;
};
constexpr unsigned kAllReads = EnemySchedule::kAllReads;
constexpr std::size_t kCrowd = EnemySchedule::kCrowd;
constexpr ReadAheadCase kReadAheadCases[] = {
    {"every read", kAllReads, kCrowd},
    {"no object", kAllReads & ~EnemySchedule::kObject, kCrowd},
    {"no AI object", kAllReads & ~EnemySchedule::kAI, kCrowd},
    {"reads at any size", kAllReads, 0},
    {"none", 0, kCrowd},
};
constexpr std::size_t kReadAheadCaseCount = std::size(kReadAheadCases);
// Steps a case runs before the next; the first of them meets the caches as
// the case before left them and is not counted.
constexpr std::size_t kStretch = 8;

// The median step of each case, by AI on or off and number of enemies.
std::map<std::pair<bool, int>, std::vector<double>>& readAheadMedians() {
  static std::map<std::pair<bool, int>, std::vector<double>> medians;
  return medians;
}

void crowdReadAhead(benchmark::State& state, bool withAI) {
  const std::unique_ptr<Field> field = openField(state, withAI);
  if (!field) return;
  platform::LogCapture lines(false);
  EnemySchedule& schedule = field->hub->getEnemySchedule();
  // The mean step of each stretch, by case.
  std::vector<std::vector<double>> stretches(kReadAheadCaseCount);
  // The cases run in a new order each round: the crowd's frogs hop in step,
  // and a fixed order would meet their busy steps at the same cases.
  std::array<std::size_t, kReadAheadCaseCount> order{};
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937 shuffle(1);
  std::size_t step = 0;
  double sum = 0;
  for (auto _ : state) {
    if (step % (kStretch * kReadAheadCaseCount) == 0) std::shuffle(order.begin(), order.end(), shuffle);
    const std::size_t which = order[step / kStretch % kReadAheadCaseCount], into = step % kStretch;
    if (into == 0) {
      schedule.setReads(kReadAheadCases[which].reads);
      schedule.setCrowd(kReadAheadCases[which].crowd);
    }
    const double start = threadCpuUs();
    measuredStep(*field->hub);
    if (into != 0) sum += threadCpuUs() - start;
    if (into == kStretch - 1) {
      stretches[which].push_back(sum / (kStretch - 1));
      sum = 0;
    }
    ++step;
  }
  std::vector<double>& medians = readAheadMedians()[{withAI, static_cast<int>(state.range(0))}];
  medians.assign(kReadAheadCaseCount, 0);
  for (std::size_t k = 0; k < kReadAheadCaseCount; ++k) {
    std::vector<double>& v = stretches[k];
    if (v.empty()) continue;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    medians[k] = v[v.size() / 2];
  }
}

void BM_CrowdReadAhead(benchmark::State& state) { crowdReadAhead(state, true); }
void BM_CrowdReadAheadWithoutAI(benchmark::State& state) { crowdReadAhead(state, false); }
constexpr int kReadAheadSteps = static_cast<int>(kReadAheadCaseCount * kStretch * 25);
BENCHMARK(BM_CrowdReadAhead)->Arg(100)->Arg(1000)->Iterations(kReadAheadSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdReadAheadWithoutAI)->Arg(1000)->Iterations(kReadAheadSteps)->Unit(benchmark::kMicrosecond);

void printReadAhead() {
  for (const auto& [run, medians] : readAheadMedians()) {
    if (medians.empty() || medians[0] <= 0) continue;
    std::printf("reads ahead of the turns, %d enemies, %s, median step: %s %.0f us", run.second,
                run.first ? "with the AI" : "AI switched off", kReadAheadCases[0].name, medians[0]);
    for (std::size_t k = 1; k < kReadAheadCaseCount; ++k)
      std::printf("; %s %+.1f %%", kReadAheadCases[k].name, 100 * (medians[k] / medians[0] - 1));
    std::printf("\n");
  }
}

// The figures across crowd sizes, from the runs that were made.
void printSummary() {
  const auto& means = stepMeans();
  for (Layout layout : {Layout::kSpread, Layout::kStacked})
    for (bool withAI : {true, false}) {
      auto mean = [&](int n) {
        auto it = means.find({layout, withAI, n});
        return it == means.end() ? 0.0 : it->second;
      };
      std::string line;
      char part[96];
      for (int n : {10, 100, 300, 1000}) {
        if (mean(n) <= 0) continue;
        std::snprintf(part, sizeof part, " %d: %.1f us", n, mean(n));
        line += part;
      }
      for (int n : {300, 1000}) {
        if (mean(100) <= 0 || mean(n) <= 0) continue;
        std::snprintf(part, sizeof part, "; %d/100: %.1f x", n, mean(n) / mean(100));
        line += part;
      }
      if (!line.empty())
        std::printf("field step%s %s, thread CPU a step (mean):%s\n", layout == Layout::kStacked ? " stacked" : "",
                    withAI ? "with the AI" : "AI switched off", line.c_str());
    }
}

// What the trace hashes of a character: its place, hit points, movement
// state and the picture it shows.
void hashChara(std::uint64_t& h, const Chara& c) {
  auto mix = [&h](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < size; ++k) h = (h ^ bytes[k]) * 1099511628211ull;
  };
  const Coordinates pos = c.getPos();
  const int hp = c.getHP(), kind = c.getVisitor() ? c.getVisitor()->getKind() : -1;
  const std::string picture = c.images().getMotionImageName();
  mix(&pos.x, sizeof pos.x);
  mix(&pos.y, sizeof pos.y);
  mix(&hp, sizeof hp);
  mix(&kind, sizeof kind);
  mix(picture.data(), picture.size());
}

int writeTrace(const char* path) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(LAKESONG_BINARY_DIR) / "demo-root";
  std::FILE* out = std::fopen(path, "w");
  if (!out || !fs::exists(root / "GameData")) return 1;
  platform::LogCapture lines(false);
  for (bool withAI : {true, false})
    for (int n : {10, 100, 1000}) {
      const fs::path previous = fs::current_path();
      fs::current_path(root);
      Field field(n, withAI);
      fs::current_path(previous);
      for (int step = 0; step < 300; ++step) {
        field.hub->update();
        std::uint64_t h = 14695981039346656037ull;
        hashChara(h, *field.hub->getPlayer());
        for (const auto& [name, companion] : field.hub->getFriends()) hashChara(h, *companion);
        for (const auto& enemy : field.hub->getEnemies()) hashChara(h, *enemy);
        std::fprintf(out, "%s %d %d %016llx\n", withAI ? "ai" : "noai", n, step, static_cast<unsigned long long>(h));
      }
    }
  std::fclose(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* trace = std::getenv("LAKESONG_FIELD_TRACE")) return writeTrace(trace);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printSummary();
  printReadAhead();
  return 0;
}
