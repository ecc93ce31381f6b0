#include "game/screens/menu/GameMenu.h"

#include <optional>
#include <string>

#include "core/Lifecycle.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SaveRecords.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/screens/menu/CategoryScreens.h"
#include "game/screens/menu/ItemPage.h"
#include "game/screens/menu/ConfigScreen.h"
#include "game/screens/menu/MapScreen.h"
#include "game/screens/menu/MapTab.h"
#include "game/screens/menu/MenuFrame.h"
#include "game/screens/menu/PageItems.h"
#include "game/screens/menu/StatusPage.h"
#include "platform/Keys.h"
#include "platform/Types.h"
#include "game/screens/menu/Tab.h"

using page::numbered;

namespace {

bool quitting() { return Lifecycle::current().isQuitting(); }

// The category buttons' actions.
class BA_Categ : public Button::Action {
 public:
  BA_Categ(GameMenu* menu_, int index_, GUII_CategBtn* picture_) : menu(menu_), index(index_), picture(picture_) {}

 protected:
  GameMenu* menu;
  int index;
  GUII_CategBtn* picture;  // not owned
};

class BA_Categ_MouseOver : public BA_Categ {
 public:
  using BA_Categ::BA_Categ;
  void act() override {
    if (index == GameMenu::indexOf(menu->currentCategory) || !picture) return;
    picture->showFrame(1);
    picture->scaleX = picture->scaleY = 1.0;
    if (picture->counter < 60) picture->counter = 60;
  }
};

class BA_Categ_MouseOut : public BA_Categ {
 public:
  using BA_Categ::BA_Categ;
  void act() override {
    if (picture) picture->showFrame(index == GameMenu::indexOf(menu->currentCategory) ? 2 : 0);
  }
};

class BA_Categ_MouseDown : public BA_Categ {
 public:
  using BA_Categ::BA_Categ;
  void act() override { menu->changeCategory(GameMenu::categoryAt(index)); }
};

}  // namespace

// ---------------------------------------------------------------------------
// The category-screen protocol

GameMenu::GameMenuCategoryExecuter::GameMenuCategoryExecuter(GameMenu* menu_)
    : GUI(false, true), scale(uiScale), menu(menu_) {}

void GameMenu::GameMenuCategoryExecuter::open() {
  frame = 0;
  relayout();
  isVisible = true;
  isClosing = false;
  if (Tab* t = tab()) t->show();
}

void GameMenu::GameMenuCategoryExecuter::startClosing() {
  frame = 0;
  isClosing = true;
  next = true;
  if (Tab* t = tab()) t->hide();
}

void GameMenu::GameMenuCategoryExecuter::closeStep() {
  if (frame >= 0) {
    frame = 0;
    closeReset();
  }
  const int n = -frame;
  updateItemsClosing();
  if (n >= 40) {
    isVisible = false;
    relayout();
  }
  frame -= 1;
}

void GameMenu::GameMenuCategoryExecuter::update() {
  if (frame <= 0) {
    frame = 0;
    firstStep();
  }
  if (Tab* t = tab()) {
    if (usesRing()) {
      t->runRing(frame);
    } else {
      t->update(frame);
    }
  }
  pageWork();
  updateButtons();
  updateItems();
  frame += 1;
}

void GameMenu::GameMenuCategoryExecuter::relayout() {
  if (!quitting()) hideAllItems();
}

void PlainPageTab::update(int frame_) {
  frame = frame_;
  if (!leavesToRing) return;
  Keyboard& keys = *Keyboard::getInstance();
  Mouse& mouse = *Mouse::getInstance();
  const int cancelKey = SaveDataManager::getKeyConfigData().cancelKey;
  auto pressed = [&keys](int code) { return Keyboard::isKey(code) && keys.getHeldFrames(code) == 1; };
  const bool cancel = pressed(cancelKey) || pressed(platform::keys::kBackspace) ||
                      pressed(platform::keys::kEscape) || mouse.rightPressed();
  if (!cancel && !pressed(platform::keys::kLeft)) return;
  // Used here: the menu's own cancel runs later in this step.
  for (int code : {cancelKey, platform::keys::kBackspace, platform::keys::kEscape, platform::keys::kLeft})
    keys.consumePress(code);
  mouse.consumeRightPress();
  selectTab(kind());
}

// ---------------------------------------------------------------------------
// The menu

GameMenu::GameMenu() : GUI(false, true) {
  uiScale = platform::kScreenHeight / 720.0;
  dxImages["striped_circle"] = std::make_shared<GUII_stripedCircle>(this);
  for (int i = 0; i < 3; ++i) dxImages[numbered("maincircle%d", i)] = std::make_shared<GUII_mainCircle>(this, i);
  baseCircle = std::make_shared<GUII_OutCircle>(this, "base1.jpg", -1, 0);
  images["base1"] = baseCircle;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 2; ++j) {
      baseRims[j][i] = std::make_shared<GUII_OutCircle>(this, "base_circle.jpg", j, i);
      images[numbered("base1_%d%d", j, i)] = baseRims[j][i];
    }
    categoryButtons[i] = std::make_shared<GUII_CategBtn>(this, i);
    images[numbered("categbtn%d", i)] = categoryButtons[i];
  }
  images["trianglecursor"] = std::make_shared<GUII_Triangle>(this);
  auto field = std::make_shared<GUII_mainField>(this);
  dxImages["mainfield"] = field;
  for (int j = 0; j < 2; ++j)
    dxImages[numbered("mainfieldwing%d.png", j)] = std::make_shared<GUII_mainFieldWing>(this, j, field.get());
  buildCategoryButtons();
}

GameMenu::~GameMenu() {
  if (quitting()) return;
  resetBaseImages();
  for (auto& screen : executers) screen.reset();
}

namespace {
std::optional<double> tabRadiusConstant;
}

int GameMenu::tabHitRadius(int index) {
  if (!tabRadiusConstant) tabRadiusConstant = SolidDataFacade::getInstance()->getConstant("MENU_TAB_RADIUS");
  return static_cast<int>((index == indexOf(Category::kConfig) ? 36 : *tabRadiusConstant) * uiScale);
}

void GameMenu::forgetConstants() {
  tabRadiusConstant.reset();
  Tab::forgetTabAngle();
}

void GameMenu::buildCategoryButtons() {
  for (int i = 0; i < 5; ++i) {
    const std::string key = numbered("categbtn%d", i);
    GUII_CategBtn* picture = categoryButtons[i].get();
    const auto [x, y] = Tab::ringPosition(i);
    const Button::Point at{static_cast<int>(x), static_cast<int>(y)};
    auto button = std::make_shared<Button>(at, std::make_shared<CircleShape>(tabHitRadius(i)),
                                           std::make_shared<BA_Categ_MouseOver>(this, i, picture),
                                           std::make_shared<BA_Categ_MouseOut>(this, i, picture),
                                           std::make_shared<BA_Categ_MouseDown>(this, i, picture), nullptr,
                                           nullptr);
    namedButtons[key] = button.get();
    setButton(at.first, at.second, std::move(button));
  }
}

void GameMenu::open() {
  isVisible = true;
  isClosing = false;
  // The world map was passed over, never opened.
  if (mapWaits) {
    mapWaits = false;
    currentCategory = previousCategory;
  }
  // The menu never reopens on the configuration page.
  if (currentCategory == Category::kConfig) currentCategory = Category::kItems;
  if (!Mouse::getInstance()->acted()) Tab::selectTab(indexOf(currentCategory));
}

void GameMenu::update() {
  if (frame <= 0) buildExecuters();
  const bool screensRun = frame >= 40;
  if (screensRun) {
    if (changeFrames <= 0) {
      changeFrames = 0;
      skipOpening();
    }
    const int ringBefore = Tab::selectedTab;
    for (auto& screen : executers) {
      if (!screen) continue;
      if (screen->state() == GameMenuCategoryExecuter::State::kOpen) {
        screen->update();
      } else if (screen->state() == GameMenuCategoryExecuter::State::kClosing) {
        screen->closeStep();
      }
    }
    if (mapWaits) ringOnWaitingMap();
    // The arrow keys moved the ring's selection: the page under it shows.
    const int ring = Tab::selectedTab;
    if (ring >= 0 && ring != ringBefore && ring != indexOf(currentCategory))
      showRingSelection(categoryAt(ring));
  }
  updateButtons();
  updateItems();
  frame += 1;
  if (screensRun) changeFrames += 1;
}

GameMenu::GMCE_Status* GameMenu::statusPage() const {
  return static_cast<GMCE_Status*>(screenOf(Category::kStatus));
}

void GameMenu::buildExecuters() {
  frame = 0;
  changeFrames = 1;
  resetBaseImages();
  for (int i = 0; i < kCategories; ++i) {
    if (executers[i]) {
      executers[i]->relayout();
      continue;
    }
    switch (categoryAt(i)) {
      case Category::kItems: executers[i] = std::make_unique<GMCE_Item>(this); break;
      case Category::kSkills: executers[i] = std::make_unique<GMCE_Skill>(this); break;
      case Category::kStatus: executers[i] = std::make_unique<GMCE_Status>(this); break;
      case Category::kWorldMap: executers[i] = std::make_unique<GMCE_Map>(this); break;
      case Category::kConfig: executers[i] = std::make_unique<GMCE_Config>(this); break;
    }
  }
  screenOf(currentCategory)->open();
  MapTab::decodeAhead();
}

void GameMenu::startClosing() {
  frame = 0;
  for (auto& screen : executers)
    if (screen && screen->state() == GameMenuCategoryExecuter::State::kOpen) screen->startClosing();
  isClosing = true;
  next = true;
}

void GameMenu::closeStep() {
  const int before = frame;
  frame -= 1;
  updateItemsClosing();
  for (auto& screen : executers)
    if (screen && screen->state() == GameMenuCategoryExecuter::State::kClosing) screen->closeStep();
  if (before <= -25) {
    isVisible = false;
    MapTab::dropAhead();
    resetBaseImages();
    for (auto& screen : executers)
      if (screen && screen->isVisible) screen->relayout();
  }
}

void GameMenu::changeCategory(Category category) {
  if (category == currentCategory) {
    // A press on the world map's button that the ring passed over opens it.
    if (mapWaits && screenOf(category)) {
      mapWaits = false;
      screenOf(category)->open();
    }
    return;
  }
  previousCategory = currentCategory;
  // A waiting world map was never opened: nothing of it to close.
  if (screenOf(currentCategory) && !mapWaits) screenOf(currentCategory)->startClosing();
  mapWaits = false;
  currentCategory = category;
  changeFrames = 0;
  if (screenOf(currentCategory)) screenOf(currentCategory)->open();
}

void GameMenu::showRingSelection(Category category) {
  if (category != Category::kWorldMap) {
    changeCategory(category);
    return;
  }
  previousCategory = currentCategory;
  GameMenuCategoryExecuter* shown = screenOf(currentCategory);
  if (shown && shown->state() == GameMenuCategoryExecuter::State::kOpen) shown->startClosing();
  currentCategory = Category::kWorldMap;
  changeFrames = 0;
  mapWaits = true;
}

void GameMenu::ringOnWaitingMap() {
  if (Tab::selectedTab == indexOf(Category::kWorldMap)) MapTab::getInstance()->ringNavigate();
  // Confirmed, or the mouse took over: the map's page opens.
  if (Tab::selectedTab == -1 && mapWaits && screenOf(Category::kWorldMap)) {
    mapWaits = false;
    screenOf(Category::kWorldMap)->open();
  }
}

void GameMenu::resetBaseImages() {
  if (quitting()) return;
  hideAllItems();
  baseCircle->rot = 0.0;
  for (const auto& rims : baseRims)
    for (const std::shared_ptr<GUII_OutCircle>& rim : rims) rim->rot = 0.0;
}
