#include "game/screens/itemmenu/ShopMenu.h"

#include <map>

#include "services/audio/SoundControler.h"
#include "game/world/balloons/Balloon.h"
#include "game/world/balloons/NoteBalloon.h"
#include "game/world/balloons/NumInputBalloon.h"
#include "game/world/balloons/SelectBalloon.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/Items.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/HandleImage.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"
#include "gui/KeyRepeat.h"
#include "services/input/Mouse.h"
#include "game/screens/itemmenu/CategoryQuestions.h"
#include "game/screens/menu/ItemTab.h"
#include "game/models/Play.h"
#include "game/models/PlayInProgress.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "platform/Keys.h"
#include "platform/Log.h"

namespace {

using platform::frame::W;
using platform::frame::H;
constexpr const wchar_t* kShortOfMoney = L"おかねが足りません！";

ItemTab::ItemTabCategory& sellingCategory() { return *ItemTab::getInstance()->currentCategory; }

}  // namespace

std::shared_ptr<Image> shopCaption(const std::string& file, int x, int y) {
  ImageData* record = SolidDataFacade::getInstance()->getImageData(true, "image/UI/shop/", file);
  if (!record) return nullptr;
  auto image = std::make_shared<Image>(*record, true, false, nullptr, 1.0);
  image->screenX = static_cast<float>(x);
  image->screenY = static_cast<float>(y);
  return image;
}

// ------------------------------------------------------------------ goods

std::shared_ptr<Item> ItemInShop::makeItem(int kind, const std::string& name) {
  const SolidDataFacade& facade = *SolidDataFacade::getInstance();
  switch (kind) {
    case ITEM_SWORD:
      if (const SwordData* r = facade.getSwordData(name)) return std::make_shared<EquipItem>(*r);
      break;
    case ITEM_ACCE:
      if (const AcceData* r = facade.getAcceData(name)) return std::make_shared<EquipItem>(*r);
      break;
    case ITEM_STAR:
      if (const StarData* r = facade.getStarData(name)) return std::make_shared<EquipItem>(*r);
      break;
    case ITEM_ETC:
      if (const EtcData* r = facade.getEtcData(name)) return std::make_shared<EtcItem>(*r);
      break;
    case ITEM_IMP:
      if (const ImportantData* r = facade.getImportantData(name)) return std::make_shared<ImportantItem>(*r);
      break;
    default:
      // Clothes have no table, and the inventory keeps no consumables: a
      // purchase would take the money and give nothing.
      break;
  }
  return nullptr;
}

void ItemInShop::drawCell(int x, int y, const IconArea& area, int alpha) {
  if (!item) return;
  item->drawIcon(IconPlace{x - 125, y, area.x1, area.y1, area.x2, area.y2, alpha}, 0, false);
  platform::Graphics& g = platform::graphics();
  platform::Fonts& f = platform::fonts();
  g.setDrawArea(area.x1, area.y1, area.x2, area.y2);
  f.drawString(static_cast<float>(x - 95), static_cast<float>(y - 10), item->Item::getName(),
               platform::color(255, 255, 255), f.defaultFont(), 0);
  const std::wstring digits = intToFullWidthWString(price);
  f.drawString(static_cast<float>(x + 130 - 20 * static_cast<int>(digits.size())), static_cast<float>(y - 10),
               toNarrowString(digits), platform::color(255, 255, 50), f.defaultFont(), 0);
  g.resetDrawArea();
}

ShopMenu::ShopContainer::ShopContainer() : IconContainerDrawer<ItemInShop>(1, 6, W / 2 + 175, H / 2 + 3, 300, 50, true, false) {}

// ------------------------------------------------------------------ the menu

ShopMenu::ShopMenu(PlayInProgress& plays, std::wstring shopName, std::vector<Good> goods) {
  buy = std::make_shared<ShopStateBuy>(plays, goods);
  sell = std::make_shared<ShopStateSell>();
  current = buy;
  background = std::make_shared<HandleImage>(Drawer::getInstance()->takeScreenshot(true, true), 1);
  background->x = W / 2;
  background->y = H / 2;
  title = std::make_shared<FontText>(-1, 0, false, "", "GUIBIG");
  title->setLimits(100, 100);
  title->setAlignment(1);
  title->setRevealInterval(0);
  title->setText(shopName);
  title->showAll();
  title->setPosition(W / 2, H / 9);
  window = BalloonImage::create(200, 50, 200, H - 70, W - 200, 50, W - 200, H - 70);
  notesSince = Balloon::serial();
}

ShopMenu::~ShopMenu() = default;

int ShopMenu::step() {
  const std::uint32_t k = frameCount++;
  if (k == 0) {
    show();
    return 0;
  }
  const std::shared_ptr<ShopState> now = current.lock();
  if (!now) return 0;
  const std::shared_ptr<ShopState> other =
      now == std::static_pointer_cast<ShopState>(buy) ? std::static_pointer_cast<ShopState>(sell)
                                                      : std::static_pointer_cast<ShopState>(buy);
  Point<int> p = other->cursorPosition();
  switch (now->update(p, *Mouse::getInstance())) {
    case ShopState::Step::kSwitchSides:
      swapState();
      return 0;
    case ShopState::Step::kClose:
      NoteBalloon::closeShownSince(notesSince);
      return 1;
    case ShopState::Step::kStay:
      break;
  }
  return 0;
}

void ShopMenu::swapState() {
  if (current.lock() == std::static_pointer_cast<ShopState>(buy))
    current = sell;
  else
    current = buy;
}

void ShopMenu::update() {
  if (frameCount < 10) {
    if (window) window->alpha = static_cast<int>(frameCount / 10.0 * 200);
    return;
  }
  buy->refresh();
  sell->refresh();
}

void ShopMenu::draw() {
  if (background) background->draw();
  if (window) window->draw();
  if (frameCount < 10) return;
  buy->goods.drawBackground();
  buy->goods.drawElements();
  buy->goods.drawGrid();
  buy->goods.drawScrollbar();
  buy->goods.drawCursor();
  sell->draw();
  buy->draw();
  const Point<int> at = buy->getInfoWindowPosition();
  sellingCategory().drawSelectedDescription(at.x, at.y);
  title->draw();
}

// ------------------------------------------------------------------ buying

ShopMenu::ShopStateBuy::ShopStateBuy(PlayInProgress& plays_, const std::vector<Good>& list) : plays(plays_) {
  for (const Good& g : list) {
    // Goods that could only be given away or bought at a loss are not
    // offered at all.
    if (g.price < 0) {
      logLine(g.name + ": price " + std::to_string(g.price) + " below 0, left out of the shop");
      continue;
    }
    std::shared_ptr<Item> item = ItemInShop::makeItem(g.kind, g.name);
    if (!item) {
      logLine(g.name + ": kind " + std::to_string(g.kind) + " cannot be bought into the inventory, left out of the shop");
      continue;
    }
    auto good = std::make_shared<ItemInShop>();
    good->price = g.price;
    good->item = std::move(item);
    goods.push_back(std::move(good));
  }
  caption = shopCaption("buy.png", W / 2 + 175, 170);
}

void ShopMenu::ShopStateBuy::buySelected(long long n) {
  const std::shared_ptr<ItemInShop> good = goods.getSelected().lock();
  if (!good) return;
  switch (::buy(plays.play().inventory(), good->item->kind, good->item->Item::getName(), good->price, n)) {
    case Purchase::kShortOfMoney:
      NoteBalloon::show(kShortOfMoney);
      break;
    case Purchase::kBought:
      playScreenSE("shop_buy");
      break;
    case Purchase::kNothing:
      break;
  }
}

ShopMenu::ShopState::Step ShopMenu::ShopStateBuy::update(Point<int>& p, Mouse& mouse) {
  using namespace iteminput;
  if (choiceBalloon) {
    choiceBalloon->update();
    choiceBalloon->updateState();
    if (choiceBalloon->getState() != Balloon::kClosing) return Step::kStay;
    if (!choiceBalloon->cancelled && choiceBalloon->getResult() == 0) buySelected(1);
    if (!mouse.acted()) goods.focusCursor();
    choiceBalloon.reset();
    return Step::kStay;
  }
  if (countBalloon) {
    countBalloon->updateState();
    if (countBalloon->getState() != Balloon::kClosing) return Step::kStay;
    if (countBalloon->decided && !countBalloon->cancelled) buySelected(countBalloon->getValue());
    countBalloon.reset();
    return Step::kStay;
  }
  goods.update();
  if (wantsSwitch(mouse)) return Step::kSwitchSides;
  if (cancelPressed()) {
    mouse.setPosition(p.x, p.y);
    return Step::kStay;
  }
  if (mouse.rightPressed()) return Step::kClose;
  const std::shared_ptr<ItemInShop> good = goods.getSelected().lock();
  if (keyFiresByRepeat(platform::keys::kLeft) && (!good || goods.selectedColumn == 0)) {
    mouse.setPosition(p.x, p.y);
    return Step::kStay;
  }
  if (good && good->item && (confirmPressed() || mouse.leftPressed())) {
    if (good->item->kind == ITEM_ETC || good->item->kind == ITEM_CONSUME) {
      countBalloon = std::make_shared<NumInputBalloon>(kCountQuestionX, kCountQuestionY, L"いくつ買いますか？", 99);
    } else {
      choiceBalloon =
          std::make_shared<SelectBalloon>(W / 2, H / 2, std::map<int, std::wstring>{{0, L"買う"}, {1, L"やめる"}});
      if (!mouse.acted()) choiceBalloon->choiceList->selectIndex(1);
    }
  }
  return Step::kStay;
}

bool ShopMenu::ShopStateBuy::wantsSwitch(const Mouse& mouse) const {
  return !choiceBalloon && mouse.x() < W / 2;
}

void ShopMenu::ShopStateBuy::refresh() {
  if (caption) caption->update();
}

Point<int> ShopMenu::ShopStateBuy::cursorPosition() const {
  const int left = goods.getLeft(), top = goods.getTop();
  return {left + 300 / 2, static_cast<int>(top + 50 / 2 - goods.scrollRow * 50)};
}

Point<int> ShopMenu::ShopStateBuy::getInfoWindowPosition() const {
  return {goods.getLeft() + static_cast<int>(goods.columns * 300) + 36, goods.getTop()};
}

void ShopMenu::ShopStateBuy::draw() {
  if (caption) caption->draw();
  if (choiceBalloon)
    choiceBalloon->draw();
  else if (countBalloon)
    countBalloon->draw();
  const std::shared_ptr<ItemInShop> good = goods.getSelected().lock();
  if (good && good->item) {
    const Point<int> at = getInfoWindowPosition();
    good->item->drawInfoWindow(at.x, at.y, false);
  }
}

// ------------------------------------------------------------------ selling

ShopMenu::ShopStateSell::ShopStateSell() {
  actWhenBuilt();
  caption = shopCaption("sell.png", W / 2 - 175, 170);
}

ShopMenu::ShopState::Step ShopMenu::ShopStateSell::update(Point<int>& p, Mouse& mouse) {
  // With a question open the category tabs take no click.
  if (!question.isOpen()) ItemTab::getInstance()->updateTabs();
  ItemTab::ItemTabCategory& category = sellingCategory();
  category.setOffset(-175, 18);
  actInShop(category, question, p, mouse);
  if (wantsSwitch(mouse)) return Step::kSwitchSides;
  if (iteminput::cancelPressed() || mouse.rightPressed()) {
    playScreenSE("ui_cancel");
    return Step::kClose;
  }
  return Step::kStay;
}

bool ShopMenu::ShopStateSell::wantsSwitch(const Mouse& mouse) const {
  return !question.isOpen() && mouse.x() > W / 2;
}

void ShopMenu::ShopStateSell::refresh() {
  ItemTab::ItemTabCategory& category = sellingCategory();
  category.setOffset(-175, 18);
  question.refreshWith(category);
  if (caption) caption->update();
}

Point<int> ShopMenu::ShopStateSell::cursorPosition() const {
  const ItemTab::ItemTabCategory& category = sellingCategory();
  const auto [x, y] = category.entryCount() > 0 ? category.getFirstRowEndPos() : category.getTabPosition();
  return {x, y};
}

void ShopMenu::ShopStateSell::draw() {
  question.drawWith(sellingCategory());
  if (caption) caption->draw();
}
