#include "game/GameState.h"

#include <algorithm>

#include "game/world/actors/Player.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataLoader.h"
#include "data/records/SkillButton.h"
#include "game/screens/title/HomeMenu.h"
#include "game/screens/hud/PGauge.h"
#include "game/world/map/MapFactory.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/MapObject.h"
#include "game/screens/menu/GameMenu.h"
#include "platform/Log.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/Keys.h"
#include "platform/System.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "game/GameMain.h"
#include "services/graphics/HandleImage.h"
#include "services/input/Keyboard.h"
#include "services/graphics/Logger.h"
#include "services/input/Mouse.h"
#include "services/audio/SoundControler.h"

namespace {
// Held for exactly one frame; codes that are no key never count.
bool justPressed(int code) {
  return Keyboard::isKey(code) && Keyboard::getInstance()->getHeldFrames(code) == 1;
}

// A UI sound with no owner: it must outlive its (absent) owner, or the
// clean-up would drop it at once.
void playUiSE(const std::string& name) { SoundControler::getInstance()->playSE(name, true, false, nullptr); }

void endCombo(const std::shared_ptr<MapMediator>& hub) {
  if (!hub) return;
  if (std::shared_ptr<Player> player = hub->getPlayer()) {
    player->clearCombo();
  }
}

void dropBackground(std::shared_ptr<HandleImage>& background) {
  if (!background) return;
  background->hide();
  background.reset();
}
}  // namespace

// ---------------------------------------------------------------------------
// Field

GameStateField::GameStateField() : menu(std::make_shared<GameMenu>()), hud(std::make_shared<PGauge>()) {}

void GameStateField::enter() {
  Camera::getInstance()->follow = true;
  Drawer::getInstance()->smoothDraw = false;
}

void GameStateField::leave() {
  enterPending = true;
  if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator()) hub->clearFieldEffects();
}

bool GameStateField::isMenuClosed() { return !(menu && menu->isVisible); }

bool GameStateField::isMenuOpen() { return menu && menu->isVisible; }

void GameStateField::update() {
  if (enterPending) {
    enterPending = false;
    enter();
  }
  if (!menu->isVisible) {
    fieldStep();
  } else if (!menu->isClosing) {
    menuShown = true;
    // The opening animation runs at double speed.
    const int steps = menu->getFrameCount() < 40 ? 2 : 1;
    for (int i = 0; i < steps; ++i) menu->update();
  } else {
    if (menuShown) {
      SoundControler::getInstance()->resumeAllSE();
      playUiSE("ui_cancel");
      menuShown = false;
      dropBackground(background);
      Drawer::getInstance()->worldVisible = true;
    }
    menu->closeStep();
    menu->closeStep();
    if (menu->next) fieldStep();
  }
  Logger::getInstance()->show();
  hud->show();
}

void GameStateField::fieldStep() {
  if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator()) hub->update();
  gameMain.applyMapChange();
  Camera::getInstance()->update();
  checkMenu();
}

bool GameStateField::checkMenu() {
  // Not over a menu still closing: its screenshot would catch it half gone.
  if (menu->isVisible) return false;
  if (gameMain.getSpeedDivisor() != 1) return false;
  int menuKey = SaveDataManager::getInstance()->getConfig().menuKey;
  bool asked =
      Mouse::getInstance()->rightPressed() || (menuKey < Keyboard::kKeyCount && justPressed(menuKey));
  if (!asked) return false;
  if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator()) {
    if (std::shared_ptr<Player> player = hub->getPlayer()) {
      if (player->isDown()) return false;
      if (std::shared_ptr<Skill> skill = player->getUsingSkill()) {
        int button = skill->getButton();
        if (button != SKILL_FLIGHT && button != SKILL_PIGGYBACK) return false;
      }
    }
  }

  SoundControler::getInstance()->pauseAllSE();
  Drawer& drawer = *Drawer::getInstance();
  background = std::make_shared<HandleImage>(drawer.takeScreenshot(true, true), 1);
  background->x = platform::kScreenWidth / 2;
  background->y = platform::kScreenHeight / 2;
  background->show();
  // The still picture stands in for the world while the menu is open.
  drawer.worldVisible = false;
  playUiSE("menu_on");
  menu->open();
  return true;
}

// ---------------------------------------------------------------------------
// Event states

void GameStateEvent::update() {
  if (enterPending) {
    enterPending = false;
    enter();
  }
  forceMenuShut();
  Camera::getInstance()->update();
  gameMain.updateMainEvent();
  if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator()) hub->updateEventMode();
  gameMain.applyMapChange();
}

void GameStateEvent::forceMenuShut() {
  std::shared_ptr<GameStateField> field = gameMain.getFieldState();
  std::shared_ptr<GameMenu> menu = field->menu;
  if (!menu || !menu->isVisible) return;
  if (!menu->isClosing) {
    menu->isClosing = true;
    menu->next = true;
    field->menuShown = true;
  } else if (field->menuShown) {
    dropBackground(field->background);
    field->menuShown = false;
    Drawer::getInstance()->worldVisible = true;
    menu->closeStep();
  } else {
    menu->closeStep();
  }
}

bool GameStateEvent::wantsFastForward() {
  const SaveDataManager::Config& cfg = SaveDataManager::getInstance()->getConfig();
  const Mouse& mouse = *Mouse::getInstance();
  return justPressed(cfg.eventKey) || justPressed(cfg.cancelKey) || mouse.leftPressed() ||
         mouse.wheel() == -1;
}

GameStateEventMain::GameStateEventMain() : obi(std::make_shared<Obi>()) {}

void GameStateEventMain::enter() {
  obi->growStep = 1;
  obi->shrinkStep = 0;
  obi->show();
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  if (!hub) return;
  hub->closeTalkBalloons();
  hub->resetEventMoveParams();
  for (const std::shared_ptr<MapObject>& object : hub->mapObjects)
    if (auto drawn = std::dynamic_pointer_cast<DrawInterface>(object)) drawn->show();
  endCombo(hub);
}

void GameStateEventMain::leave() {
  enterPending = true;
  gameMain.setSwordShown(true);
  obi->growStep = 0;
  obi->shrinkStep = 1;
  gameMain.setMainEvent(std::weak_ptr<EventBase>());
  gameMain.removeBlackScreen();
}

void GameStateEventMain::Obi::draw() {
  platform::Graphics& g = platform::graphics();
  const platform::Color c = platform::color(1, 1, 1);
  const int w = platform::kScreenWidth;
  const int h = platform::kScreenHeight;
  if (growStep != 0) {
    g.drawBox(0, 0, w, growStep, c, true);
    g.drawBox(0, h - growStep, w, h, c, true);
    if (growStep < kHeight) {
      ++growStep;
      std::shared_ptr<PGauge> hud = gameMain.getFieldState()->hud;
      hud->slidePosition = std::min(hud->slidePosition + 1, PGauge::kMaxSlide);
    }
  } else if (shrinkStep != 0) {
    g.drawBox(0, 0, w, kHeight - shrinkStep, c, true);
    g.drawBox(0, h - kHeight + shrinkStep, w, h, c, true);
    if (shrinkStep < kHeight) {
      ++shrinkStep;
      std::shared_ptr<PGauge> hud = gameMain.getFieldState()->hud;
      hud->slidePosition = std::max(hud->slidePosition - 1, 0);
    }
  }
}

void GameStateEventSub::enter() { endCombo(gameMain.getMapMediator()); }

void GameStateEventSub::leave() { enterPending = true; }

// ---------------------------------------------------------------------------
// Start-up

GameStateStartup::GameStateStartup() { gameMain.newMapMediator(nullptr); }

void GameStateStartup::leave() { enterPending = true; }

void GameStateStartup::update() {
  if (enterPending) {
    enterPending = false;
    enter();
  }
  SoundControler& sound = *SoundControler::getInstance();
  if (!loaded) {
    SolidDataLoader::load();
    SaveDataManager::getInstance()->loadAllSaveData();
    title = std::make_shared<HomeMenu>();
    loaded = true;
    sound.playBGM("oboe.ogg", false);
  }

  if (startCountdown > 5) {
    // Back from play (the game over's new start, an ending): the title again
    // from its beginning, over no map, as at start-up.
    startCountdown = 0;
    gameMain.newMapMediator(nullptr);
    title = std::make_shared<HomeMenu>();
    sound.playBGM("oboe.ogg", false);
  }

  if (startCountdown == 0) {
    bool pressed = Mouse::getInstance()->leftPressed() || justPressed(platform::keys::kZ) ||
                   justPressed(platform::keys::kEnter);
    if (title->getPhase() == HomeMenu::kPressStartPhase && pressed) {
      sound.playSEOnce("game_start");
      sound.fadeOutBGM();
      startCountdown = 1;
    } else {
      title->update();
    }
  } else if (startCountdown < 5) {
    ++startCountdown;
  } else if (startCountdown == 5) {
    sound.stopBGM();
    gameMain.playData(-1, false);
    gameMain.changeState(GameMain::FIELD);
    if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator()) {
      hub->updateEventOwners();
      hub->updateCharas();
    }
    // A game has begun; coming back here shows the title anew.
    startCountdown = 6;
  }
}
