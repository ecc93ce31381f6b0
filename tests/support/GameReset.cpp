#include "support/GameReset.h"

#include <cstdio>

#include "actors/Enemy.h"
#include "actors/MoverVisitor.h"
#include "audio/SoundControler.h"
#include "core/FrameClock.h"
#include "core/Lifecycle.h"
#include "core/Random.h"
#include "core/ScriptReport.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/qz/QzReader.h"
#include "data/records/RecordBasics.h"
#include "events/TextContent.h"
#include "game/GameMain.h"
#include "graphics/Camera.h"
#include "graphics/Drawer.h"
#include "graphics/Image.h"
#include "graphics/ImageSegments.h"
#include "graphics/Logger.h"
#include "graphics/NumberDrawer.h"
#include "graphics/Text.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "map/EnemyPoint.h"
#include "map/GroundLine.h"
#include "map/MapFactory.h"
#include "menu/ConfigTab.h"
#include "menu/GameMenu.h"
#include "menu/MapTab.h"
#include "menu/ItemTab.h"
#include "menu/SkillTab.h"
#include "menu/StatusTab.h"
#include "models/Equipment.h"
#include "menu/Tab.h"
#include "title/TitleItems.h"

void resetGameState() {
  // The game first: its states hold the title, the menu and the HUD, whose
  // pictures and sounds go back to the services reset below.
  gameMain = GameMain();
  Lifecycle::install(&gameMain);
  // The sub-layers reach the global game (and the events, screens and
  // heroine above them) through its seams, as they did by name before.
  GameMain::installSeams();
  DreamContent::dreamText().reset();

  SoundControler::resetInstance();
  Logger::resetInstance();
  NumberDrawer::resetInstance();
  Drawer::resetInstance();
  Camera::resetInstance();
  Keyboard::resetInstance();
  Mouse::resetInstance();
  SaveDataManager::resetInstance();
  resetItemTab();
  StatusTab::resetInstance();
  SkillTab::resetInstance();
  MapTab::resetInstance();
  ConfigTab::resetInstance();
  SolidDataFacade::resetInstance();
  imageSegmentHandles().clear();

  MapFactory::resetInstance();
  Tab::selectedTab = -1;
  uiScale = 1.0;
  GameMenu::forgetConstants();
  EnemyPoint::enemyMaker() = nullptr;
  enemyRegistry().clear();
  GroundLine::resetDefaults();
  resetMoverConstants();

  forgetScriptReports();
  recordHooks() = defaultRecordHooks();
  imageHooks() = ImageHooks{};
  Text::hooks() = {};
  SaveDataManager::sceneHooks() = {};
  Equipment::hooks() = {};
  SaveDataManager::fileWriter() = [](const void* data, std::size_t size, std::FILE* f) {
    return std::fwrite(data, 1, size, f);
  };
  SaveDataManager::setSaveFolder("");
  SoundControler::setListener(nullptr);
  Camera::setFollowSource(nullptr);
  qz::setUseArchive(false);

  updateStepCount = 0;
  currentTime = 0.0;
  frameTime = 0.0;
  resetRandomSource();
  resetTitleRandoms();
}

Play& beginEmptyPlay() { return gameMain.plays().begin(); }
