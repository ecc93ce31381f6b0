#include "support/GameReset.h"

#include <cstdio>

#include "game/world/actors/Enemy.h"
#include "game/world/actors/MoverVisitor.h"
#include "services/audio/SoundControler.h"
#include "core/FrameClock.h"
#include "core/Lifecycle.h"
#include "core/Random.h"
#include "core/ScriptReport.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/qz/QzReader.h"
#include "data/records/RecordBasics.h"
#include "game/events/TextContent.h"
#include "game/GameMain.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Image.h"
#include "services/graphics/ImageSegments.h"
#include "services/graphics/Logger.h"
#include "services/graphics/NumberDrawer.h"
#include "services/graphics/Text.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/world/map/EnemyPoint.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapFactory.h"
#include "game/screens/menu/ConfigTab.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/MapTab.h"
#include "game/screens/menu/ItemTab.h"
#include "game/screens/menu/SkillTab.h"
#include "game/screens/menu/StatusTab.h"
#include "game/models/Equipment.h"
#include "game/screens/menu/Tab.h"
#include "game/screens/title/TitleItems.h"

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
