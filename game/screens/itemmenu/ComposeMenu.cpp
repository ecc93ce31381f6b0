#include "game/screens/itemmenu/ComposeMenu.h"

#include "game/world/balloons/Balloon.h"
#include "game/world/balloons/NoteBalloon.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/HandleImage.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"
#include "game/screens/itemmenu/ShopMenu.h"
#include "game/screens/menu/ItemTab.h"
#include "platform/Types.h"

namespace {

using platform::frame::W;
using platform::frame::H;

}  // namespace

ComposeMenu::ComposeState::ComposeState() {
  actWhenBuilt();
  caption = shopCaption("dore.png", W / 2 - 175, 170);
}

int ComposeMenu::ComposeState::update(const std::weak_ptr<Event>& event) { return composeStep(question, event) ? 1 : 0; }

void ComposeMenu::ComposeState::refresh() {
  ItemTab::ItemTabCategory& category = *ItemTab::getInstance()->currentCategory;
  category.setOffset(-175, 18);
  question.refreshWith(category);
  if (caption) caption->update();
}

void ComposeMenu::ComposeState::draw() {
  question.drawWith(*ItemTab::getInstance()->currentCategory);
  if (caption) caption->draw();
}

ComposeMenu::ComposeMenu(std::wstring text) {
  state = std::make_shared<ComposeState>();
  // Only the world goes into the picture behind the screen.
  background = std::make_shared<HandleImage>(Drawer::getInstance()->takeScreenshot(false, false), 1);
  background->x = W / 2;
  background->y = H / 2;
  title = std::make_shared<FontText>(-1, 0, false, "", "GUIBIG");
  title->setLimits(100, 100);
  title->setAlignment(1);
  title->setRevealInterval(0);
  title->setText(text);
  title->showAll();
  title->setPosition(W / 2, H / 9);
  window = BalloonImage::create(200, 50, 200, H - 70, W - 200, 50, W - 200, H - 70);
  notesSince = Balloon::serial();
}

ComposeMenu::~ComposeMenu() = default;

int ComposeMenu::step(const std::weak_ptr<Event>& caller) {
  const std::uint32_t k = frameCount++;
  if (k == 0) {
    // The swords are listed whichever category the item page showed last,
    // the cursor on the first one the screen will take.
    ItemTab::getInstance()->selectCategory(0);
    selectFirstMaterial();
    show();
    return 0;
  }
  const int closed = state->update(caller);
  // The notes of swords it would not take go with the screen.
  if (closed) NoteBalloon::closeShownSince(notesSince);
  return closed;
}

void ComposeMenu::update() {
  if (frameCount < 10) {
    if (window) window->alpha = static_cast<int>(frameCount / 10.0 * 200);
    return;
  }
  state->refresh();
}

void ComposeMenu::draw() {
  if (background) background->draw();
  if (window) window->draw();
  if (frameCount < 10) return;
  // The sword's information first: the question about it opens at the
  // screen's centre, across the information's left edge, and must not be
  // hidden under it.
  ItemTab::getInstance()->currentCategory->drawSelectedDescription(675, 215);
  state->draw();
  title->draw();
}
