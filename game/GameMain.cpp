#include "game/GameMain.h"

#include <clocale>

#include "BuildSettings.h"
#include "game/world/actors/Player.h"
#include "data/GameRoot.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataLoader.h"
#include "data/qz/QzReader.h"
#include "game/world/balloons/SelectBalloon.h"
#include "game/world/balloons/SystemBalloon.h"
#include "game/world/map/EventBase.h"
#include "game/world/map/EventOwner.h"
#include "game/events/TextContent.h"
#include "game/screens/hud/PGauge.h"
#include "game/screens/title/HomeMenu.h"
#include "services/graphics/Camera.h"
#include "game/world/map/MapFactory.h"
#include "game/world/map/MapMediator.h"
#include "game/screens/menu/ConfigTab.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/ItemTab.h"
#include "game/screens/menu/MapTab.h"
#include "game/screens/menu/StatusTab.h"
#include "game/models/Play.h"
#include "platform/Log.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "platform/Keys.h"
#include "platform/System.h"
#include "services/graphics/Drawer.h"
#include "core/FrameClock.h"
#include "core/ScriptHost.h"
#include "game/GameState.h"
#include "services/graphics/Image.h"
#include "services/input/Keyboard.h"
#include "services/graphics/Logger.h"
#include "services/input/Mouse.h"
#include "services/graphics/NumberDrawer.h"
#include "core/Numbers.h"
#include "services/audio/SoundControler.h"
#include "services/graphics/Text.h"
#include "game/world/skills/GameSpeedChanger.h"

namespace {
// The game's storage is never destroyed. main() takes it apart in order
// (tearDownGame) while the platform still stands; a process ended from
// inside a frame (the X library calls exit() when the display goes away or
// our window is destroyed under us) must not run the game's destructor
// under that frame, through maps and scripts that are still live.
union GameStorage {
  GameMain game;
  GameStorage() : game() {}
  ~GameStorage() {}
};
GameStorage gameStorage;
}  // namespace

GameMain& gameMain = gameStorage.game;
// Right after the definition above, so nothing in the program asks before.
static const bool gameMainAnswersLifecycle = (Lifecycle::install(&gameMain), true);

void GameMain::BlackScr::draw() {
  platform::Graphics& g = platform::graphics();
  g.setBlend(platform::kBlendAlpha, alpha);
  g.drawBox(0, 0, platform::kScreenWidth, platform::kScreenHeight, platform::color(1, 1, 1), true);
  g.setBlend(platform::kBlendNone, 255);
}

void GameMain::GameMainImage::update() {
  if (!skipIconFetched) {
    skipIconFetched = true;
    tables = SolidDataFacade::getInstance();
    if (ImageData* record = tables->getImageData(true, "image/UI/", "skip.png"))
      skipIcon = std::make_shared<Image>(*record, true, true, nullptr, 1.0);
  }
  if (!skipIcon) return;
  skipIcon->screenX = static_cast<float>(platform::kScreenWidth - skipIcon->getWidth() / 2);
  skipIcon->screenY = static_cast<float>(platform::kScreenHeight - skipIcon->getHeight() / 2);
  skipIcon->update();
}

void GameMain::GameMainImage::draw() {
  if (skipIcon && gameMain.skipKeyHeld()) skipIcon->draw();
  if (!darkenFrames)
    darkenFrames = truncToInt(SolidDataFacade::getInstance()->getConstant("MAP_DARKEN_FRAME"));
  if (gameMain.framesSinceMapLoad < *darkenFrames) {
    float rate = static_cast<float>(gameMain.framesSinceMapLoad) / static_cast<float>(*darkenFrames);
    int alpha = static_cast<int>((1.0f - rate) * 255);
    platform::Graphics& g = platform::graphics();
    g.setBlend(platform::kBlendAlpha, alpha);
    // The whole frame, whatever the screen size values say.
    g.drawBox(0, 0, 1280, 720, platform::color(0, 0, 0), true);
    g.setBlend(platform::kBlendNone, 255);
  }
}

void GameMain::init() {
  state = getStartupState();
  blackScr = std::make_shared<BlackScr>();
  image = std::make_shared<GameMainImage>();
  installHooks();
}

int GameMain::run(const LoopHooks& hooks) {
  init();
  markFrameStart();
  platform::System& sys = platform::system();
  long shown = 0;
  if (hooks.beforeMessages) hooks.beforeMessages(shown);
  int messages = sys.processMessages();
  if (messages != 0) {
    quitting = true;
    return messages;
  }
  while (!quitting && hooks.maxFrames != 0) {
    image->show();
    measureFrameTime();
    markFrameStart();
    Keyboard::getInstance()->update();
    Mouse::getInstance()->update();
    ++frameCount;
    // Stops at its largest value: wrapping to negative would bring the map
    // fade back after a very long session.
    if (framesSinceMapLoad < INT32_MAX) ++framesSinceMapLoad;

    bool drawn = true;
    {
      // The frame's scripts share one budget, whichever their interpreters
      // (core/ScriptHost.h).
      ScriptFrame scriptFrame;
      stepFrame();
      if (SaveDataManager::getInstance()->getConfig().is30FPS && frameCount % 2 == 1) {
        Drawer::getInstance()->draw(true);
        drawn = false;
      } else {
        drawFrame();
      }
    }

    if (hooks.afterDraw) hooks.afterDraw(shown);

    // Asked in full screen too: the question is drawn in the game's own
    // frame, and a stray Alt+F4 must not end a play unsaved.
    if (sys.closeRequested()) {
      platform::Answer a = sys.askYesNo("本当に終了しますか？", "ゲーム終了確認");
      // The player asked to close: when no box can ask back, the game
      // closes (asking again every frame would leave it unclosable).
      if (a == platform::Answer::Yes || a == platform::Answer::NotShown)
        quitting = true;
      else if (a == platform::Answer::No)
        sys.resetCloseRequest();
    }

    if (drawn) sys.present();
    sys.waitFrame();
    ++shown;
    if (hooks.maxFrames >= 0 && shown >= hooks.maxFrames) break;
    if (hooks.beforeMessages && !quitting) hooks.beforeMessages(shown);
    messages = sys.processMessages();
    if (messages != 0) break;
  }
  quitting = true;
  return messages;
}

void GameMain::stepFrame() {
  if (!skipKeyHeld()) {
    update();
    return;
  }
  // Fast-forward: several steps a frame, slow motion ignored; the skipped
  // steps only advance animations so that they keep pace.
  if (!skipSpeed) skipSpeed = truncToInt(SolidDataFacade::getInstance()->getConstant("SKIP_SPEED"));
  for (int i = 0; i < *skipSpeed; ++i) {
    updateOnce();
    if (i + 1 < *skipSpeed) Drawer::getInstance()->draw(true);
  }
}

void GameMain::updateOnce() {
  advanceUpdateStep();
  // The state may be replaced during its own step; keep it alive meanwhile.
  if (std::shared_ptr<GameState> current = state) current->update();
  // Balloons may be opened or closed from a balloon's step: step a snapshot.
  auto systems = systemBalloons;
  for (auto& [id, balloon] : systems) balloon->updateState();
  auto selects = selectBalloons;
  for (auto& [id, balloon] : selects) balloon->updateState();
  SoundControler::getInstance()->update();
}

void GameMain::update() {
  if (speedChangers.empty()) {
    updateOnce();
    return;
  }
  while (!speedChangers.empty()) {
    std::shared_ptr<GameSpeedChanger> changer = speedChangers.back().lock();
    if (!changer) {
      speedChangers.pop_back();
      continue;
    }
    // A divisor below 1 would stop the game for good (and divide by zero).
    int n = changer->getSpeedDivisor();
    if (n < 1) n = 1;
    if (frameCount % static_cast<std::uint32_t>(n) == 0) updateOnce();
    return;
  }
  // Every request had expired: this frame makes no step.
}

void GameMain::drawFrame() {
  platform::system().clearScreen();
  Drawer::getInstance()->draw(false);
}

void GameMain::newMapMediator(std::shared_ptr<MapMediator> hub) {
  std::shared_ptr<MapMediator> old = mapMediator;
  mapMediator = std::move(hub);
  if (!old || !mapMediator) return;
  if (!old->getFriends().empty()) mapMediator->setFriends(old->getFriends());
  if (std::shared_ptr<Player> player = old->getPlayer()) mapMediator->takeOverPlayer(player);
}

bool GameMain::skipKeyHeld() const {
  if (!skipEnabled || (stateKind != EVENT_MAIN && stateKind != EVENT_SUB)) return false;
  const Keyboard& kb = *Keyboard::getInstance();
  return kb.getHeldFrames(platform::keys::kLeftCtrl) != 0 ||
         kb.getHeldFrames(platform::keys::kRightCtrl) != 0;
}

bool GameMain::isFastForward() const {
  if (skipKeyHeld()) return true;
  return state && state->wantsFastForward();
}

void GameMain::addSpeedChanger(std::weak_ptr<GameSpeedChanger> changer) {
  if (speedChangers.size() >= kMostSpeedChangers) {
    // Requests that have ended make room; else the oldest gives way: it
    // would decide only once every later one had ended. That is seen only
    // when it is another skill's (a skill asking every frame pushes out its
    // own), and only then said.
    speedChangers.remove_if([](const auto& c) { return c.expired(); });
    if (speedChangers.size() >= kMostSpeedChangers) {
      const auto& oldest = speedChangers.front();
      if (oldest.owner_before(changer) || changer.owner_before(oldest)) speedChangerBound.dropped();
      speedChangers.pop_front();
    }
  } else {
    speedChangerBound.room();
  }
  speedChangers.push_back(std::move(changer));
}

int GameMain::getSpeedDivisor() const {
  if (speedChangers.empty()) return 1;
  std::shared_ptr<GameSpeedChanger> changer = speedChangers.back().lock();
  return changer ? changer->getSpeedDivisor() : 1;
}

void GameMain::setBlackScreen(int alpha, int layer) {
  if (!blackScr) {
    blackScr = std::make_shared<BlackScr>();
    blackScr->layer = layer;
  }
  blackScr->show();
  blackScr->alpha = alpha;
}

void GameMain::removeBlackScreen() { blackScr.reset(); }

void GameMain::setMainEvent(std::weak_ptr<EventBase> event) { mainEvent = std::move(event); }

void GameMain::endScene(const EventBase& event) {
  if (mainEvent.lock().get() != &event || (stateKind != EVENT_MAIN && stateKind != EVENT_SUB)) return;
  // Leaving the main scene state takes it away too; a sub scene's stays.
  removeBlackScreen();
  changeState(FIELD);
}

void GameMain::playData(int slot, bool keepScene) {
  SaveDataManager::playData(slot, keepScene, plays_.begin());
}

void GameMain::createUtilityEventOwner() { utilityEventOwner = UtilityEventOwner::create(mapMediator.get()); }

void GameMain::updateMainEvent() {
  if (std::shared_ptr<EventBase> event = mainEvent.lock()) event->update();
}

void GameMain::updateUtilityEventOwner() {
  // Held: its events may replace it.
  if (std::shared_ptr<EventOwner> owner = utilityEventOwner) owner->update();
}

bool GameMain::isMenuOpen() const { return state && state->isMenuOpen(); }

bool GameMain::isMenuClosed() const { return state && state->isMenuClosed(); }

HudFeed* GameMain::getHud() {
  std::shared_ptr<GameStateField> field = getFieldState();
  return field ? field->hud.get() : nullptr;
}

void GameMain::showSystemBalloon(int id, int x, int y, int speed, int layer, const std::wstring& text,
                                 bool waitForKey) {
  if (!systemBalloons.count(id) && !systemBalloonBound.admits(systemBalloons.size())) return;
  std::shared_ptr<SystemBalloon>& balloon = systemBalloons[id];
  if (!balloon) balloon = std::make_shared<SystemBalloon>();
  if (layer >= 0) balloon->layer = layer;
  balloon->setText(speed, text, waitForKey);
  balloon->show();
  balloon->x = static_cast<float>(x);
  balloon->y = static_cast<float>(y);
}

namespace {
template <class Map>
int closeBalloon(Map& balloons, int id) {
  auto it = balloons.find(id);
  if (it == balloons.end()) return 1;
  // Hold the balloon: erasing the entry may release it.
  auto balloon = it->second;
  if (balloon->close() != 1) return 0;
  balloons.erase(id);
  return 1;
}
}  // namespace

std::shared_ptr<SystemBalloon> GameMain::getSystemBalloon(int id) const {
  auto it = systemBalloons.find(id);
  return it == systemBalloons.end() ? nullptr : it->second;
}

int GameMain::closeSystemBalloon(int id) { return closeBalloon(systemBalloons, id); }

void GameMain::clearSystemBalloons() { systemBalloons.clear(); }

void GameMain::openSelectBalloon(int id, const std::map<int, std::wstring>& choices) {
  if (!selectBalloons.count(id) && !selectBalloonBound.admits(selectBalloons.size())) return;
  auto balloon =
      std::make_shared<SelectBalloon>(platform::kScreenWidth / 2, platform::kScreenHeight / 2, choices);
  balloon->show();
  selectBalloons[id] = balloon;
}

int GameMain::closeSelectBalloon(int id) { return closeBalloon(selectBalloons, id); }

void GameMain::dropBalloon(const Balloon& balloon) {
  // Erasing the entry releases the balloon, which leaves the drawer.
  std::erase_if(systemBalloons, [&](const auto& entry) { return entry.second.get() == &balloon; });
  std::erase_if(selectBalloons, [&](const auto& entry) { return entry.second.get() == &balloon; });
}

std::shared_ptr<SelectBalloon> GameMain::getSelectBalloon(int id) const {
  auto it = selectBalloons.find(id);
  return it == selectBalloons.end() ? nullptr : it->second;
}

void tearDownGame() {
  // Handle releases skip their work from here on.
  gameMain.quitting = true;
  gameMain.state.reset();
  gameMain.mapMediator.reset();
  gameMain.mainEvent.reset();
  gameMain.utilityEventOwner.reset();
  DreamContent::dreamText().reset();
  gameMain.systemBalloons.clear();
  gameMain.selectBalloons.clear();
  gameMain.mapEntry.reset();
  gameMain.speedChangers.clear();
  gameMain.blackScr.reset();
  gameMain.image.reset();
  // The states hold the title, the game menu and the HUD.
  gameMain.releaseStates();
  // The play's items hold pictures.
  gameMain.plays_.end();
  resetItemTab();
  // The map page keeps its picture and fixed pictures for the run.
  MapTab::resetInstance();
  ConfigTab::resetInstance();
  StatusTab::resetInstance();
  Logger::resetInstance();
  NumberDrawer::resetInstance();
  SaveDataManager::resetInstance();
  SoundControler::resetInstance();
  Camera::resetInstance();
  Drawer::resetInstance();
  Keyboard::resetInstance();
  Mouse::resetInstance();
  SolidDataFacade::resetInstance();
}

int startGame(const GameMain::LoopHooks& hooks, bool windowed) {
  std::setlocale(LC_CTYPE, "");
  platform::System& sys = platform::system();
  platform::WindowConfig cfg;
  // The game's own name (its GameInfo table), the program's when it gives none.
  std::string titleError;
  cfg.captionCp932 = gameroot::gameTitle("", titleError);
  if (!titleError.empty()) logLine("ゲームの名前を読めません: " + titleError);
  if (cfg.captionCp932.empty()) cfg.captionCp932 = gameroot::kUntitled;
  cfg.width = platform::kScreenWidth;
  cfg.height = platform::kScreenHeight;
  cfg.windowed = windowed;
  gameMain.windowed = windowed;
  cfg.iconId = 103;
  if (!sys.init(cfg)) return -1;

  // Told to end while the window was made: nothing more to start.
  if (!platform::endRequest()) {
    platform::Fonts& fonts = platform::fonts();
    if (!fonts.addFontFile("font/uzura.ttf"))
      logLine("フォントの読み込みに失敗しました。デフォルトのフォントで起動します。");
    fonts.setDefaultFont(GameMain::kDefaultFontFace, 20, 3);

    // From here on every file is looked up in the packed archives first.
    qz::setUseArchive(true);
    qz::setArchiveExtension("qz");
    qz::setArchiveKeyString(settings::QZ_KEY_STRING);

    sys.setBackgroundColor(1, 1, 1);
    gameMain.run(hooks);
  }
  // What the game's scripts and data kept failing at, counted since it was
  // last said.
  writeScriptReportCounts();
  // The live map's and the overlay's pictures and scripts go while the program still stands
  // (at exit the tables they leave behind are gone); quitting, they give
  // nothing back.
  gameMain.quitting = true;
  gameMain.mapMediator.reset();
  gameMain.image.reset();
  sys.shutdown();
  // A quit the player asked for is a success.
  return 0;
}

// ---------------------------------------------------------------------------
// GameMain's state machine and map entry

const char* GameMain::stateName(int kind) {
  static const char* const names[] = {"FIELD", "EVENT_MAIN", "EVENT_SUB", "TITLEMENU", "STARTUP"};
  return kind >= 0 && kind < 5 ? names[kind] : "?";
}

namespace {
bool allowed(int from, int to) {
  switch (from) {
    case GameMain::FIELD:
      return to == GameMain::EVENT_MAIN || to == GameMain::EVENT_SUB || to == GameMain::STARTUP;
    case GameMain::EVENT_MAIN:
    case GameMain::EVENT_SUB:
      return to == GameMain::FIELD || to == GameMain::STARTUP;
    case GameMain::STARTUP:
      return to == GameMain::FIELD;
    default:
      return false;
  }
}

template <class State>
std::shared_ptr<State> made(std::shared_ptr<State>& state) {
  if (!state) state = std::make_shared<State>();
  return state;
}
}  // namespace

std::shared_ptr<GameStateField> GameMain::getFieldState() { return made(fieldState); }
std::shared_ptr<GameStateEventMain> GameMain::getEventMainState() { return made(eventMainState); }
std::shared_ptr<GameStateEventSub> GameMain::getEventSubState() { return made(eventSubState); }
std::shared_ptr<GameStateStartup> GameMain::getStartupState() { return made(startupState); }

void GameMain::releaseStates() {
  fieldState.reset();
  eventMainState.reset();
  eventSubState.reset();
  startupState.reset();
}

std::shared_ptr<GameState> GameMain::stateOf(int kind) {
  switch (kind) {
    case FIELD:
      return getFieldState();
    case EVENT_MAIN:
      return getEventMainState();
    case EVENT_SUB:
      return getEventSubState();
    case STARTUP:
      return getStartupState();
    default:
      return nullptr;
  }
}

void GameMain::changeState(int kind) {
  if (kind == stateKind) return;
  // Held so that the state outlives its own leave and enter.
  std::shared_ptr<GameState> current = state;
  if (current) current->leave();
  if (allowed(stateKind, kind)) {
    state = stateOf(kind);
    stateKind = kind;
  } else {
    logLine(std::string("ゲームステートの状態遷移が不正です。") + stateName(stateKind) + "->" +
            stateName(kind));
  }
  if (std::shared_ptr<GameState> now = state) now->enter();
}

void GameMain::requestMapChange(const MapEntryInfo& entry) { mapEntry = entry; }

void GameMain::applyMapChange() {
  if (!mapEntry) return;
  // Read from a copy: the pending entry is cleared once it is applied.
  const MapEntryInfo entry = *mapEntry;
  std::shared_ptr<MapMediator> hub = getMapMediator();
  bool changed = false;
  if (!hub || entry.mapName != hub->getMapName()) {
    if (hub) {
      if (std::shared_ptr<Player> player = hub->getPlayer()) {
        player->hits().clear();
        if (player->getCapturer().lock()) {
          player->detachFromOwner();
          logTrace("maru end");
        }
      }
    }
    // The factory answers the new hub, already live; a map the index lacks
    // leaves the old map in place and the entry is dropped.
    std::shared_ptr<MapMediator> built = MapFactory::getInstance()->changeMap(entry.mapName, entry.noDarken);
    if (!built) {
      mapEntry.reset();
      return;
    }
    hub = std::move(built);
    framesSinceMapLoad = 0;
    changed = true;
  }
  if (hub)
    hub->placePlayerAndFriends(static_cast<double>(entry.x), static_cast<double>(entry.y), entry.downFlag);
  if (changed) {
    Camera& camera = *Camera::getInstance();
    Coordinates target = camera.getFollowTarget();
    camera.x = target.x;
    camera.y = target.y;
  }
  if (entry.toField) changeState(FIELD);
  mapEntry.reset();
  // Let the new surroundings react before the next frame.
  if (hub) {
    for (int round = 0; round < 2; ++round) {
      hub->updateEventOwners();
      hub->updateCharas();
    }
  }
}

void GameMain::setWindowMode(bool windowed_) {
  if (windowed_ == windowed) return;
  windowed = windowed_;
  platform::system().setWindowMode(windowed_);
  platform::system().showCursor(true);
}
