#include "game/screens/itemmenu/ItemPresentation.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "services/audio/SoundControler.h"
#include "core/Strings.h"
#include "data/SolidDataFacade.h"
#include "game/events/Event.h"
#include "services/graphics/HandleImage.h"
#include "services/graphics/Image.h"
#include "gui/WindowImage.h"
#include "game/world/items/WeaponScript.h"
#include "game/models/Play.h"
#include "game/models/PlayInProgress.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "platform/Log.h"

namespace {

const char* const kIconDir = "image/I/icon/";
constexpr int kTopLayer = INT_MAX;
const platform::Color kPriceColour = platform::color(255, 255, 50);
const platform::Color kPlusColour = platform::color(100, 255, 100);
const platform::Color kComposedColour = platform::color(255, 100, 100);

std::shared_ptr<TextElement> textElement(const std::string& font, int colour, const std::wstring& text) {
  auto element = std::make_shared<TextElement>(colour, kTopLayer, "", font);
  element->setText(text);
  element->showAll();
  return element;
}

std::shared_ptr<OneElementRow> rowOf(const std::shared_ptr<WindowElement>& element) {
  auto row = std::make_shared<OneElementRow>();
  if (element) row->add(element);
  return row;
}

void addToBoth(Item& item, const std::shared_ptr<OneElementRow>& row) {
  item.windows->info->addRow(row);
  item.windows->plain->addRow(row);
}

void addTextRow(WindowImage& window, const std::wstring& text, int colour = -1) {
  window.addRow(rowOf(textElement("ITEM", colour, text)));
}

void addTextRowToBoth(Item& item, const std::wstring& text) {
  addToBoth(item, rowOf(textElement("ITEM", -1, text)));
}

void addPriceRow(Item& item) {
  addTextRow(*item.windows->info, L"売値：" + intToFullWidthWString(item.sellPrice),
             static_cast<int>(kPriceColour));
}

void newWindows(Item& item) {
  item.windows->info = std::make_shared<WindowImage>(true);
  item.windows->plain = std::make_shared<WindowImage>(true);
}

// The item's name, as the description windows open with it.
void addNameRow(Item& item) { addToBoth(item, rowOf(textElement("ITEM_NAME", -1, toWideString(item.name)))); }

// The icon at twice its size; no row without an icon record.
void addIconRow(Item& item) {
  ImageData* record = SolidDataFacade::getInstance()->getImageData(false, kIconDir, item.iconName);
  if (!record) return;
  auto element = std::make_shared<ImageElement>(*record);
  element->scaleX = 2.0;
  element->scaleY = 2.0;
  addToBoth(item, rowOf(element));
}

// Ordinary items and consumables differ only in their category.
void buildPlainKindWindows(Item& item, const wchar_t* category) {
  newWindows(item);
  addNameRow(item);
  addIconRow(item);
  addTextRowToBoth(item, category);
  addTextRowToBoth(item, L"　");
  addTextRowToBoth(item, toWideString(item.explanation));
  addTextRowToBoth(item, L"　");
  addPriceRow(item);
}

// Short text at an icon's corner, kept inside the icon's clip rectangle.
void drawIconText(const std::string& text, int x, int y, platform::Color colour, const IconPlace& place) {
  platform::Graphics& g = platform::graphics();
  platform::Fonts& f = platform::fonts();
  g.setDrawArea(place.x1, place.y1, place.x2, place.y2);
  f.drawString(static_cast<float>(x), static_cast<float>(y), text, colour, f.defaultFont(),
               platform::color(0, 0, 0));
  g.setDrawArea(0, 0, platform::kScreenWidth, platform::kScreenHeight);
}

// Text ending at the icon's right edge: 12 pixels a byte.
int rightAligned(const IconPlace& place, const std::string& text) {
  return place.x + 24 - 12 * static_cast<int>(text.size());
}

void drawIconSteps(Item& item, const IconPlace& place) {
  setIconPosition(item, place.x, place.y);
  setIconDrawArea(item, place.x1, place.y1, place.x2, place.y2);
  setIconAlpha(item, place.alpha);
  drawIconImage(item);
}


}  // namespace

void setIconPosition(Item& item, int x, int y) {
  if (!item.icon) {
    logLine("pIconImgがありません");
    return;
  }
  item.icon->x = x;
  item.icon->y = y;
}

void setIconDrawArea(Item& item, int x1, int y1, int x2, int y2) {
  if (!item.icon) {
    logLine("pIconImgがありません");
    return;
  }
  item.icon->setDrawArea(x1, y1, x2, y2);
}

void setIconAlpha(Item& item, int alpha) {
  if (!item.icon) {
    logLine("pIconImgがありません");
    return;
  }
  item.icon->alpha = std::clamp(alpha, 0, 255);
}

int drawIconImage(Item& item) {
  if (!item.icon) return -1;
  item.icon->draw();
  return 0;
}

void installItemPresenter(PlayInProgress& plays) {
  recordHooks().itemPresenter = std::make_shared<GameItemPresenter>(plays);
}

void GameItemPresenter::loadIcon(Item& item) {
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  ImageData* record = facade->getImageData(false, kIconDir, item.iconName);
  if (!record) record = facade->getImageData(false, kIconDir, "empty.png");
  // Without even the empty icon the icon is there but shows no picture.
  item.icon = record ? std::make_shared<HandleImage>(*record, 10000)
                     : std::make_shared<HandleImage>(platform::kNone, 10000);
}

void GameItemPresenter::buildInfoWindow(EtcItem& item) { buildPlainKindWindows(item, L"分類：その他"); }

void GameItemPresenter::buildInfoWindow(ConsumeItem& item) { buildPlainKindWindows(item, L"分類：使う"); }

void GameItemPresenter::buildInfoWindow(ImportantItem& item) {
  newWindows(item);
  addNameRow(item);
  addIconRow(item);
  // Never sold: the plain window holds only the name and the icon.
  addTextRow(*item.windows->info, toWideString(item.explanation));
  addTextRow(*item.windows->info, L"  ");
  addTextRow(*item.windows->info, L"売値：-", static_cast<int>(kPriceColour));
}

void GameItemPresenter::buildInfoWindow(EquipItem& item) {
  newWindows(item);

  // The name (red with a composed sword's prefix) and the plus value.
  const bool composed = item.composedItem != nullptr;
  const int nameColour = static_cast<int>(composed ? kComposedColour : platform::color(255, 255, 255));
  addToBoth(item, rowOf(textElement("ITEM_NAME", nameColour, toFullWidthWString(item.getName()))));
  std::shared_ptr<TextElement> plus;
  if (item.PLS != 0)
    plus = textElement("GUI", static_cast<int>(kPlusColour),
                       (item.PLS > 0 ? L"＋" : L"") + intToFullWidthWString(item.PLS));
  addToBoth(item, rowOf(plus));
  addIconRow(item);

  switch (item.kind) {
    case ITEM_SWORD:
      addTextRowToBoth(item, L"分類：剣");
      break;
    case ITEM_STAR:
      addTextRowToBoth(item, L"分類：投げモノ");
      break;
    case ITEM_ACCE:
      addTextRowToBoth(item, L"分類：アクセサリ");
      break;
    default:
      break;
  }
  const std::vector<EquipItem::StatLine> base = item.baseStatLines();
  if (!base.empty()) addTextRowToBoth(item, L"　");
  for (const EquipItem::StatLine& line : base) addTextRowToBoth(item, line.label + L"　" + line.value);
  const std::vector<EquipItem::StatLine> bonus = item.bonusStatLines();
  if (!bonus.empty()) addTextRowToBoth(item, L"　");
  for (const EquipItem::StatLine& line : bonus) {
    // The longest label goes without its gap.
    const wchar_t* gap = line.label == L"クリティカル" ? L"" : L"　";
    addTextRowToBoth(item, line.label + gap + line.value);
  }
  addTextRowToBoth(item, L"　");
  addTextRowToBoth(item, toWideString(item.getExplanation()));
  addTextRowToBoth(item, L"　");
  addPriceRow(item);
}

int GameItemPresenter::drawIcon(Item& item, const IconPlace& place, int count, bool showCount) {
  drawIconSteps(item, place);
  if (showCount) {
    const std::string text = intToString(count);
    drawIconText(text, rightAligned(place, text), place.y + 4, platform::color(255, 255, 255), place);
  }
  return 1;
}

int GameItemPresenter::drawIcon(EquipItem& item, const IconPlace& place) {
  drawIconSteps(item, place);
  if (item.PLS > 0) {
    const std::string text = "+" + intToString(item.PLS);
    drawIconText(text, rightAligned(place, text), place.y + 4, kPlusColour, place);
  }
  if (item.composedItem) {
    // The prefix's first character; an empty prefix marks nothing.
    const std::wstring prefix = toWideString(item.composedItem->composePrefix);
    if (!prefix.empty()) {
      const std::string mark = toNarrowString(prefix.substr(0, 1));
      drawIconText(mark, rightAligned(place, mark), place.y - 21, kComposedColour, place);
    }
  }
  if (item.equipIcon && plays.play().equipment().isEquipped(item)) {
    item.equipIcon->x = place.x;
    item.equipIcon->y = place.y;
    item.equipIcon->setDrawArea(place.x1, place.y1, place.x2, place.y2);
    item.equipIcon->draw();
  }
  return 1;
}

int GameItemPresenter::drawInfoWindow(Item& item, int x, int y, bool withPrice) {
  const std::shared_ptr<WindowImage>& window = withPrice ? item.infoWindow() : item.plainInfoWindow();
  if (!window) return -1;
  window->anchorKind = WindowImage::kTopLeft;
  // Keep the whole frame on the screen; a window wider than it starts at 0.
  x = std::max(std::min(x, platform::kScreenWidth - 2 * window->margin - window->contentWidth), 0);
  y = std::max(std::min(y, platform::kScreenHeight - 2 * window->margin - window->contentHeight), 0);
  window->anchorX = x;
  window->anchorY = y;
  return window->draw();
}

void GameItemPresenter::loadWeaponImage(EquipItem& item) {
  if (item.kind != ITEM_SWORD) return;
  ImageData* record = SolidDataFacade::getInstance()->getImageData(true, "image/I/w/", item.name + ".png");
  if (!record) {
    item.weaponImage.reset();
    return;
  }
  item.weaponImage = makeImage(*record, false, false, nullptr, 1.0);
  // Its frame follows the heroine's pose, not its own clock.
  item.weaponImage->paused = true;
}

void GameItemPresenter::loadSwordScript(EquipItem& item) { loadWeaponScript(item); }

void GameItemPresenter::makeEquipIcon(EquipItem& item) {
  ImageData* record = SolidDataFacade::getInstance()->getImageData(true, "image/UI/menu/", "equip_icon.png");
  item.equipIcon = record ? std::make_shared<HandleImage>(*record, 10001)
                          : std::make_shared<HandleImage>(platform::kNone, 10001);
  item.equipIcon->blendMode = 2;
  // Parked off the screen until an icon grid draws it.
  item.equipIcon->x = INT_MAX;
  item.equipIcon->y = INT_MAX;
}

bool GameItemPresenter::use(EquipItem& item) {
  // Only an item the inventory holds in a shared pointer can sit in a slot.
  std::shared_ptr<EquipItem> self = item.weak_from_this().lock();
  if (!self) return false;
  Equipment& equipment = plays.play().equipment();
  switch (item.kind) {
    case ITEM_ACCE:
    case ITEM_STAR:
      if (equipment.isEquipped(item)) {
        playScreenSE("disarm");
        equipment.unequip(item.kind);
      } else {
        playScreenSE("equip");
        equipment.equip(item.kind, true, self);
      }
      break;
    case ITEM_SWORD:
      // A sword is never taken off by using it.
      if (!equipment.isEquipped(item)) {
        playScreenSE("equip");
        equipment.equip(ITEM_SWORD, true, self);
      }
      break;
    default:
      break;
  }
  return false;
}

void GameItemPresenter::prepareUseEvent(ConsumeItem& item) {
  item.useEvent =
      std::make_shared<Event>(plays, std::weak_ptr<EventOwner>(), "consume/" + item.luaFileName, -1);
  item.useEvent->registerLuaStates(item.useEvent);
}

bool GameItemPresenter::use(ConsumeItem& item) {
  if (!item.useEvent) return false;
  return item.useEvent->resume() == 1;
}
