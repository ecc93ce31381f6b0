#include "app/AutoplayReports.h"

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <utility>

#include "game/world/actors/Enemy.h"
#include "game/world/actors/MoverVisitor.h"
#include "game/world/actors/Player.h"
#include "app/RandomPlay.h"
#include "services/audio/SoundControler.h"
#include "game/world/balloons/NoteBalloon.h"
#include "core/ScriptHost.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/MapRecords.h"
#include "data/records/SaveRecords.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "services/graphics/Camera.h"
#include "game/screens/hud/PGauge.h"
#include "game/world/map/MapMediator.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/ItemTab.h"
#include "game/screens/menu/MapTab.h"
#include "game/screens/menu/StatusPage.h"
#include "game/screens/menu/StatusTab.h"
#include "game/models/Play.h"
#include "platform/Audio.h"
#include "platform/Services.h"
#include "platform/System.h"
#include "platform/sdl/SdlMemory.h"
#include "game/world/skills/Skill.h"
#include "game/screens/menu/Tab.h"

namespace app::report {

namespace {

// A coordinate as the reports write it: the nearest whole number.
std::string wholeNumber(double v) { return std::to_string(static_cast<long>(std::lround(v))); }

// The game menu while it is shown; null otherwise.
std::shared_ptr<GameMenu> shownMenu() {
  std::shared_ptr<GameStateField> field = gameMain.getFieldState();
  std::shared_ptr<GameMenu> shown = field ? field->menu : nullptr;
  return shown && shown->isVisible ? shown : nullptr;
}

// The resident memory of this process in KiB; -1 when it cannot be read.
long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = -1;
  if (!(statm >> size >> resident)) return -1;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

std::string fieldLine(long frame) {
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
  if (!player) return std::string();
  return "autoplay: frame " + std::to_string(frame) + heroine(*hub, *player) + sword() + companions(*hub) +
         enemies(*hub) + fighting(*player) + menu() + page() + settings() + shown(*player);
}

std::string heroine(const MapMediator& hub, const Player& player) {
  std::shared_ptr<Camera> camera = Camera::getInstance();
  return " heroine " + wholeNumber(player.getPos().x) + " " + wholeNumber(player.getPos().y) + " " +
         (player.getVisitor() ? player.getVisitor()->getName() : std::string("none")) + " hp " +
         std::to_string(player.getHP()) + " camera " + wholeNumber(camera->x) + " " + wholeNumber(camera->y) +
         " enemies " + std::to_string(hub.getEnemies().size()) + " map " + hub.getMapName() + " slot " +
         std::to_string(SaveDataManager::getCurrentSlot()) + " money " +
         std::to_string(SaveDataManager::getMoney()) + " companions " +
         std::to_string(hub.getFriends().size());
}

std::string companions(const MapMediator& hub) {
  std::string at;
  for (const auto& [name, companion] : hub.getFriends())
    if (companion)
      at += " companion " + wholeNumber(companion->getPos().x) + " " + wholeNumber(companion->getPos().y);
  return at;
}

std::string enemies(const MapMediator& hub) {
  std::string at;
  for (const std::shared_ptr<Enemy>& enemy : hub.getEnemies())
    if (enemy) at += " enemy " + wholeNumber(enemy->getPos().x) + " " + wholeNumber(enemy->getPos().y);
  return at;
}

std::string sword() {
  std::shared_ptr<EquipItem> equipped = gameMain.play().equipment().sword();
  if (!equipped) return " sword none";
  int sameName = 0;
  for (const auto& entry : gameMain.play().inventory().equipment()) sameName += entry->name == equipped->name ? 1 : 0;
  return " sword " + equipped->name + " plus " + std::to_string(equipped->PLS) + " held " + std::to_string(sameName);
}

std::string fighting(const Player& player) {
  std::string text;
  if (std::shared_ptr<GameStateField> field = gameMain.getFieldState(); field && field->hud)
    text += " tension " + std::to_string(field->hud->tension) + "/" + std::to_string(field->hud->maxTension);
  text += std::string(" state ") + GameMain::stateName(gameMain.getStateKind()) + " skills";
  for (const auto& [button, skill] : player.getSkills())
    if (skill)
      text += " " + std::to_string(button) + ":" + skill->getName() + ":" +
              std::to_string(skill->getTotalUseCount());
  return text;
}

std::string menu() {
  std::shared_ptr<GameMenu> shown = shownMenu();
  if (!shown) return " menu closed";
  return std::string(shown->isClosing ? " menu closing" : " menu open") + " category " +
         std::to_string(GameMenu::indexOf(shown->currentCategory)) + " ring " +
         std::to_string(Tab::selectedTab);
}

std::string page() {
  std::shared_ptr<GameMenu> shown = shownMenu();
  if (!shown) return std::string();
  if (shown->currentCategory == GameMenu::Category::kItems)
    return " item icon " + ItemTab::getInstance()->getSelectedItemInfo().iconName;
  const GameMenu::GMCE_Status* status =
      shown->currentCategory == GameMenu::Category::kStatus ? shown->statusPage() : nullptr;
  if (!status) return std::string();
  return " status focus " + std::to_string(StatusTab::getInstance()->focus()) + " values " +
         std::to_string(status->valueLines().size());
}

std::string settings() {
  std::shared_ptr<BGMSound> bgm = SoundControler::getInstance()->bgm;
  return " bgm volume " + std::to_string(bgm ? platform::audio().getVolume(bgm->handle) : -1) + " fps30 " +
         std::to_string(SaveDataManager::getConfigData().is30FPS) + " windowed " +
         std::to_string(platform::system().isWindowed()) + " worldmap " + std::to_string(MapTab::getInstance()->state) +
         " places " + std::to_string(SolidDataFacade::getInstance()->getAllMapData().worldMapNodes.size());
}

std::string shown(const Player& player) {
  const std::string motion = player.images().getMotionImageName();
  return " motion " + (motion.empty() ? std::string("none") : motion) + " notes " +
         std::to_string(NoteBalloon::openCount());
}

std::string memoryLine(long frame) {
  const platform::sdl::BigBlockBytes blocks = platform::sdl::bigBlockBytes();
  const struct mallinfo2 heap = mallinfo2();
  return "autoplay: frame " + std::to_string(frame) + " rss " + std::to_string(residentKiB()) + " KiB" +
         " (SDL blocks used " + std::to_string(blocks.used / 1024) + " kept " + std::to_string(blocks.kept / 1024) +
         " KiB; heap used " + std::to_string(heap.uordblks / 1024) + " free " + std::to_string(heap.fordblks / 1024) +
         " mapped " + std::to_string(heap.hblkhd / 1024) + " KiB)";
}

std::string FrameWatch::afterFrame(long frame) {
  if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator(); hub && hub->getMapName() != mapName) {
    mapName = hub->getMapName();
    ++mapChanges;
  }
  std::shared_ptr<BGMSound> bgm = SoundControler::getInstance()->bgm;
  std::string now;
  if (bgm && platform::audio().isPlaying(bgm->handle)) now = bgm->directory + bgm->fileName;
  if (now == music) return std::string();
  music = now;
  return "autoplay: frame " + std::to_string(frame) + " music " + (now.empty() ? std::string("none") : now);
}

std::string randomPlayLine(const RandomPlay& play, long mapsEntered) {
  using Scene = RandomPlay::Scene;
  std::string line = "autoplay: random play";
  for (auto [scene, name] : {std::pair{Scene::Title, "title"}, std::pair{Scene::Field, "field"},
                             std::pair{Scene::Menu, "menu"}, std::pair{Scene::Event, "event"}})
    line += std::string(" ") + name + " " + std::to_string(play.framesIn(scene)) + " frames " +
            std::to_string(play.entriesOf(scene)) + " times";
  return line + ", maps entered " + std::to_string(mapsEntered);
}

std::vector<std::string> endLines() {
  std::vector<std::string> lines{"autoplay: " + std::to_string(gameMain.getFrameCount()) + " frames, state " +
                                     GameMain::stateName(gameMain.getStateKind()),
                                 "autoplay: windowed " + std::to_string(platform::system().isWindowed())};
  // What the scripts' largest call spent by their budget's count: the
  // end-to-end runs hold a game's own scripts far inside the budget.
  const ScriptCallPeak peak = largestScriptCall();
  lines.push_back("autoplay: largest script call " + std::to_string(peak.units) + " of " +
                  std::to_string(kScriptInstructionBudget) + " (" + (peak.units > 0 ? peak.script : "none") + ")");
  // And all of the scripts' work by the same count: a changed game's runs
  // are compared with the demo's by it, on any machine.
  const ScriptWorkTotal work = scriptWorkSoFar();
  lines.push_back("autoplay: script work " + std::to_string(work.units) + " in " + std::to_string(work.calls) +
                  " calls");
  // And the largest share of the frames' time a script took, against the
  // line past which it is switched off; the end-to-end runs hold a game's
  // own scripts far under it.
  const ScriptSharePeak share = largestScriptShare();
  lines.push_back("autoplay: largest script share " + std::to_string(share.scriptUs) + " of " +
                  std::to_string(kScriptShareLineMs * 1000) + " us a frame (" +
                  (share.scriptUs > 0 ? share.script : "none") + "), all scripts " + std::to_string(share.allUs));
  if (std::shared_ptr<SaveData> playing = SaveDataManager::getPlayingData())
    for (const auto& [name, value] : playing->flagData.flags)
      lines.push_back("autoplay: flag " + name + " " + std::to_string(value));
  return lines;
}

}  // namespace app::report
