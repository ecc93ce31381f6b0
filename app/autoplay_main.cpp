// Automated headless runs: lakesong-autoplay --root DIR [--frames N]
// [--input FILE | --random SEED] [--rss-every N] [--shot FRAME:FILE.png]...
// [--answer-quit yes|no]
#include "platform/Services.h"
#include "app/InputScript.h"
#include "app/RandomPlay.h"

#include <malloc.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/FatalDataError.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/MapRecords.h"
#include "data/records/SaveRecords.h"
#include "data/TabState.h"
#include "tabs/ItemTab.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/System.h"
#include "platform/sdl/SdlMemory.h"
#include "platform/sdl/SdlServices.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "actors/MoverVisitor.h"
#include "actors/Player.h"
#include "audio/SoundControler.h"
#include "graphics/Camera.h"
#include "hud/PGauge.h"
#include "map/MapMediator.h"
#include "game/GameState.h"
#include "menu/GameMenu.h"
#include "menu/MapTab.h"
#include "tabs/Tab.h"
#include "tabs/StatusTab.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "lakesong-autoplay: " << why << "\n"
            << "usage: lakesong-autoplay --root DIR [--frames N] [--input FILE | --random SEED] [--rss-every N] "
               "[--shot FRAME:FILE.png]... [--answer-quit yes|no]\n";
  return 2;
}

// A line that holds a path from the command line: those are in the
// locale's encoding (UTF-8), not CP932, so they skip the log's conversion.
void sayUtf8(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The resident memory of this process in KiB; -1 when it cannot be read.
long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = -1;
  if (!(statm >> size >> resident)) return -1;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Where the resident memory is: SDL's big blocks in use and kept for reuse,
// and the C library's heap in use and held.
std::string memoryDetail() {
  const platform::sdl::BigBlockBytes blocks = platform::sdl::bigBlockBytes();
  const struct mallinfo2 heap = mallinfo2();
  return " (SDL blocks used " + std::to_string(blocks.used / 1024) + " kept " + std::to_string(blocks.kept / 1024) +
         " KiB; heap used " + std::to_string(heap.uordblks / 1024) + " free " + std::to_string(heap.fordblks / 1024) +
         " mapped " + std::to_string(heap.hblkhd / 1024) + " KiB)";
}

// Whether a count option's value is a whole number of at least `least`.
bool parseCount(const char* v, long least, long& out) {
  char* end = nullptr;
  out = std::strtol(v, &end, 10);
  return end && end != v && !*end && out >= least;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  std::string root, inputFile;
  long frames = 600;
  long rssEvery = 0;
  std::optional<app::RandomPlay> randomPlay;
  std::map<long, std::vector<std::string>> shots;
  platform::sdl::SdlOptions options;
  options.headless = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = value();
    if (!v) return usage("missing value after " + a);
    if (a == "--root") {
      root = v;
    } else if (a == "--frames") {
      char* end = nullptr;
      frames = std::strtol(v, &end, 10);
      if (!end || *end || frames < 0) return usage("bad frame count");
    } else if (a == "--random") {
      char* end = nullptr;
      const unsigned long long seed = std::strtoull(v, &end, 10);
      if (!end || end == v || *end || *v == '-') return usage("bad --random seed");
      randomPlay.emplace(seed);
    } else if (a == "--rss-every") {
      if (!parseCount(v, 1, rssEvery)) return usage("bad --rss-every");
    } else if (a == "--input") {
      inputFile = std::filesystem::absolute(v).string();
    } else if (a == "--shot") {
      std::string s = v;
      auto colon = s.find(':');
      const std::string number = colon == std::string::npos ? std::string() : s.substr(0, colon);
      char* end = nullptr;
      long f = number.empty() ? -1 : std::strtol(number.c_str(), &end, 10);
      if (f < 0 || !end || *end || colon + 1 >= s.size()) return usage("bad --shot " + s);
      // Paths are taken from where we were started, not from the root.
      shots[f].push_back(std::filesystem::absolute(s.substr(colon + 1)).string());
    } else if (a == "--answer-quit") {
      std::string s = v;
      if (s != "yes" && s != "no") return usage("--answer-quit takes yes or no");
      options.headlessAnswer = s == "yes" ? platform::Answer::Yes : platform::Answer::No;
    } else {
      return usage("unknown option " + a);
    }
  }
  if (root.empty()) return usage("--root is required");
  if (randomPlay && !inputFile.empty()) return usage("--input and --random exclude each other");
  if (!shots.empty() && shots.rbegin()->first >= frames)
    return usage("--shot " + std::to_string(shots.rbegin()->first) + " is past the last frame shown (" +
                 std::to_string(frames - 1) + ")");

  app::Script script;
  if (!inputFile.empty()) {
    std::ifstream in(inputFile);
    std::string error;
    if (!in) return usage("cannot read " + inputFile);
    if (!app::parseScript(in, script, error)) return usage(inputFile + " " + error);
  }
  if (chdir(root.c_str()) != 0) return usage("cannot enter " + root);

  platform::install(platform::sdl::makeSdlServices(options));
  bool shotsOk = true;
  // The equipped sword with its plus value and how many entries of that name
  // the inventory holds, for runs that check the items.
  auto swordReport = [] {
    std::shared_ptr<EquipItem> sword = StatusTab::getInstance()->getEquippedSword().lock();
    if (!sword) return std::string(" sword none");
    int held = 0;
    for (const auto& entry : ItemTab::EquipCategory::getInstance()->container) held += entry->name == sword->name ? 1 : 0;
    return " sword " + sword->name + " plus " + std::to_string(sword->PLS) + " held " + std::to_string(held);
  };
  // Whether the game menu is shown, its category and where the ring's
  // selection stands (-1: in the page), for runs that walk the menu.
  auto menuReport = [] {
    std::shared_ptr<GameStateField> field = gameMain.getFieldState();
    std::shared_ptr<GameMenu> menu = field ? field->menu : nullptr;
    if (!menu || !menu->isVisible) return std::string(" menu closed");
    return std::string(menu->isClosing ? " menu closing" : " menu open") + " category " +
           std::to_string(menu->currentCategory) + " ring " + std::to_string(Tab::selectedTab);
  };
  // On the status page: the equip button the focus is on and how many lines
  // of statistics it shows; on the item page: the icon of the selected
  // entry the side panel shows ("empty.png": none). For runs that check them.
  auto statusReport = [] {
    std::shared_ptr<GameStateField> field = gameMain.getFieldState();
    std::shared_ptr<GameMenu> menu = field ? field->menu : nullptr;
    if (!menu || !menu->isVisible) return std::string();
    if (menu->currentCategory == 0) return " item icon " + ItemTab::getInstance()->getSelectedItemInfo().iconName;
    if (menu->currentCategory != 2 || !menu->executers[2]) return std::string();
    const std::shared_ptr<GUIText>& values = menu->executers[2]->texts["text_1"];
    return " status focus " + std::to_string(StatusTab::getInstance()->focus) + " values " +
           std::to_string(values ? values->getLines().size() : 0);
  };
  // What the configuration and world-map pages act on: the music's volume
  // on the audio device, the frame interval, the window mode, and the map
  // page's state with the number of places it marks.
  auto pagesReport = [] {
    std::shared_ptr<BGMSound> bgm = SoundControler::getInstance()->bgm;
    return " bgm volume " + std::to_string(bgm ? platform::audio().getVolume(bgm->handle) : -1) + " fps30 " +
           std::to_string(SaveDataManager::getConfigData().is30FPS) + " windowed " +
           std::to_string(platform::system().isWindowed()) + " worldmap " +
           std::to_string(MapTab::getInstance()->state) + " places " +
           std::to_string(SolidDataFacade::getInstance()->getAllMapData().worldMapNodes.size());
  };
  // The tension the HUD shows against its maximum, the game state, and each
  // skill on a button with how often it started, for runs that check
  // fighting.
  auto tensionReport = [](const Player& player) {
    std::string text;
    if (std::shared_ptr<GameStateField> field = gameMain.getFieldState(); field && field->hud)
      text += " tension " + std::to_string(field->hud->tension) + "/" + std::to_string(field->hud->maxTension);
    text += std::string(" state ") + GameMain::stateName(gameMain.getStateKind()) + " skills";
    for (const auto& [button, skill] : player.skills)
      if (skill) text += " " + std::to_string(button) + ":" + skill->name + ":" + std::to_string(skill->totalUseCount);
    return text;
  };
  // Where the heroine is, in what movement state, where the camera looks,
  // how many enemies the map holds, on which map, the play's record and
  // money, how many companions walk with her and her sword, where each
  // companion is, and the fighting, for runs that check the field, the saves
  // and the items, and the game menu.
  auto reportField = [&swordReport, &tensionReport, &menuReport, &statusReport, &pagesReport](long n) {
    std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
    std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
    if (!player) return;
    std::shared_ptr<Camera> camera = Camera::getInstance();
    const auto i = [](double v) { return std::to_string(static_cast<long>(std::lround(v))); };
    const auto companionsAt = [&] {
      std::string at;
      for (const auto& [name, companion] : hub->getFriends())
        if (companion) at += " companion " + i(companion->pos.x) + " " + i(companion->pos.y);
      return at;
    };
    logLine("autoplay: frame " + std::to_string(n) + " heroine " + i(player->pos.x) + " " + i(player->pos.y) + " " +
            (player->getVisitor() ? player->getVisitor()->getName() : std::string("none")) + " hp " +
            std::to_string(player->hp) + " camera " + i(camera->x) + " " + i(camera->y) + " enemies " +
            std::to_string(hub->getEnemies().size()) + " map " + hub->getMapName() + " slot " +
            std::to_string(SaveDataManager::getCurrentSlot()) + " money " + std::to_string(SaveDataManager::getMoney()) +
            " companions " + std::to_string(hub->getFriends().size()) + swordReport() + companionsAt() +
            tensionReport(*player) + menuReport() + statusReport() +
            pagesReport());
  };
  GameMain::LoopHooks hooks;
  hooks.maxFrames = frames;
  // Random play reads what the last frame showed.
  const auto sceneNow = [] {
    using Scene = app::RandomPlay::Scene;
    switch (gameMain.getStateKind()) {
      case GameMain::FIELD:
        return gameMain.isMenuOpen() ? Scene::Menu : Scene::Field;
      case GameMain::EVENT_MAIN:
      case GameMain::EVENT_SUB:
        return Scene::Event;
      default:
        return Scene::Title;
    }
  };
  hooks.beforeMessages = [&](long n) {
    if (randomPlay) app::pushEvents(randomPlay->next(sceneNow()));
    auto it = script.find(n);
    if (it == script.end()) return;
    app::pushEvents(it->second);
    for (const app::ScriptEvent& e : it->second) {
      // Dropped onto the ground and back to the field, as moveMap(name, x, y, 1, 1) does.
      if (e.kind == app::ScriptEvent::MoveMap)
        gameMain.requestMapChange({.mapName = e.text, .x = e.a, .y = e.b, .downFlag = true, .toField = true});
    }
  };
  // The music is reported when it changes, so that a run shows what the
  // game started without a recording platform.
  std::string music;
  std::string mapName;
  long mapChanges = 0;
  hooks.afterDraw = [&](long n) {
    if (rssEvery > 0 && (n % rssEvery == 0 || n == frames - 1))
      logLine("autoplay: frame " + std::to_string(n) + " rss " + std::to_string(residentKiB()) + " KiB" +
              memoryDetail());
    if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator(); hub && hub->getMapName() != mapName) {
      mapName = hub->getMapName();
      ++mapChanges;
    }
    std::shared_ptr<BGMSound> bgm = SoundControler::getInstance()->bgm;
    std::string now;
    if (bgm && platform::audio().isPlaying(bgm->handle)) now = bgm->directory + bgm->fileName;
    if (now != music) {
      music = now;
      logLine("autoplay: frame " + std::to_string(n) + " music " + (now.empty() ? std::string("none") : now));
    }
    auto it = shots.find(n);
    if (it == shots.end()) return;
    reportField(n);
    for (const std::string& path : it->second) {
      bool ok = platform::graphics().saveScreenPng(path);
      shotsOk = shotsOk && ok;
      sayUtf8("autoplay: frame " + std::to_string(n) + (ok ? " saved " : " could not save ") + path);
    }
    shots.erase(it);
  };
  int started = 0;
  try {
    started = startGame(hooks);
  } catch (const FatalDataError& e) {
    logLine(e.what());
    tearDownGame();
    platform::uninstall();
    return 1;
  }
  if (started < 0) {
    logLine("autoplay: the platform did not start");
    tearDownGame();
    platform::uninstall();
    return 1;
  }
  // The game may quit before a frame that was to be saved.
  for (const auto& [n, paths] : shots) {
    for (const std::string& path : paths) sayUtf8("autoplay: frame " + std::to_string(n) + " was not shown, could not save " + path);
    shotsOk = false;
  }
  if (randomPlay) {
    using Scene = app::RandomPlay::Scene;
    std::string line = "autoplay: random play";
    for (auto [scene, name] : {std::pair{Scene::Title, "title"}, std::pair{Scene::Field, "field"},
                               std::pair{Scene::Menu, "menu"}, std::pair{Scene::Event, "event"}})
      line += std::string(" ") + name + " " + std::to_string(randomPlay->framesIn(scene)) + " frames " +
              std::to_string(randomPlay->entriesOf(scene)) + " times";
    logLine(line + ", maps entered " + std::to_string(mapChanges));
  }
  logLine("autoplay: " + std::to_string(gameMain.getFrameCount()) + " frames, state " +
          GameMain::stateName(gameMain.getStateKind()));
  // The story flags of the play at the end, for runs that check a load.
  if (std::shared_ptr<SaveData> playing = SaveDataManager::getPlayingData())
    for (const auto& [name, value] : playing->flagData.flags) logLine("autoplay: flag " + name + " " + std::to_string(value));
  // The sound control is read above: torn down only now.
  tearDownGame();
  platform::uninstall();
  return shotsOk ? 0 : 1;
}
