#include "game/screens/menu/ItemPage.h"

#include <algorithm>
#include <cmath>

#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "gui/GUIShapes.h"
#include "gui/MenuShapes.h"

using namespace page;

namespace {

using platform::frame::W;
using platform::frame::H;

GameMenu::GMCE_Item& screenOf(GUI* owner) { return *static_cast<GameMenu::GMCE_Item*>(owner); }

// The kind buttons stand where the item tab's category tabs stand.
Button::Point kindButtonAt(int i) {
  const double s = uiScale;
  return {static_cast<int>(W / 2 - 182 * s), static_cast<int>((H / 2 - 69) + 70 * i * s)};
}

// The first picture of an item icon, loaded when it was not; -1 when the
// image table has no such icon.
int iconGraph(const std::string& iconName) {
  ImageData* record = SolidDataFacade::getInstance()->getImageData(false, "image/I/icon/", iconName);
  if (!record) return -1;
  if (!record->loaded) record->load();
  return record->frames.empty() ? -1 : record->frames.front().handle;
}

class BA_Item_KindButton : public Button::Action {
 public:
  BA_Item_KindButton(GameMenu::GMCE_Item* screen_, int index_, GUIItem* item_)
      : screen(screen_), index(index_), item(item_) {}

 protected:
  GameMenu::GMCE_Item* screen;  // not owned
  int index;
  GUIItem* item;  // not owned
};

class BA_Item_KindButton_MouseOver : public BA_Item_KindButton {
 public:
  using BA_Item_KindButton::BA_Item_KindButton;
  void act() override {
    if (item) item->buttonState |= 0x100;
  }
};

class BA_Item_KindButton_MouseOut : public BA_Item_KindButton {
 public:
  using BA_Item_KindButton::BA_Item_KindButton;
  void act() override {
    if (item) item->buttonState |= 0x1000;
  }
};

// Switching the category is the tab's, which takes presses on its own
// category tabs earlier in the step; this one only marks the button.
class BA_Item_KindButton_MouseDown : public BA_Item_KindButton {
 public:
  using BA_Item_KindButton::BA_Item_KindButton;
  void act() override { screen->selectedKind = index; }
};

}  // namespace

int itemPanelX() { return W / 2 + static_cast<int>(401 * uiScale); }

// ---------------------------------------------------------------------------
// The screen

GameMenu::GMCE_Item::GMCE_Item(GameMenu* menu_)
    : GameMenuCategoryExecuter(menu_),
      selectedInfo([] { return ItemTab::getInstance()->getSelectedItemInfo(); }),
      selectionChanged([] { return ItemTab::getInstance()->isSelectionChanged(); }) {
  for (int i = 0; i < 3; ++i) {
    kindButtons[i] = std::make_shared<GUII_Item_KindButton>(this, i);
    images[numbered("item_tab%d.png", i)] = kindButtons[i];
  }
  for (int i = 0; i < 2; ++i) dxImages[numbered("side_circle0%d", i)] = std::make_shared<GUII_Item_SideCircle0>(this, i);
  for (int j = 1; j <= 2; ++j)
    for (int side = 0; side < 2; ++side)
      images[numbered("side_circle%d", j * 10 + side)] = std::make_shared<GUII_Item_SideCircle1>(this, j - 1, side);
  dxImages["side_circle0_ss"] = std::make_shared<GUII_Item_SideCircle0_SS>(this);
  iconField = std::make_shared<GUII_Item_screenShotField>(this);
  dxImages["side_ssfield"] = iconField;
  for (int i = 0; i < 2; ++i) {
    titles[i] = std::make_shared<GUII_Item_Side_Title>(this, i);
    texts[numbered("side_itemtitle_%d", i)] = titles[i];
  }
  for (int i = 0; i < 3; ++i) {
    descriptions[i] = std::make_shared<GUII_Item_Side_Desc>(this, i);
    texts[numbered("side_itemdesc_%d", i)] = descriptions[i];
  }
  buildItems();
}

void GameMenu::GMCE_Item::buildItems() {
  for (int i = 0; i < 3; ++i) {
    const std::string name = numbered("item_tab%d.png", i);
    GUIItem* item = kindButtons[i].get();
    const Button::Point at = kindButtonAt(i);
    // The circle without what lies 20 pixels or more right of its centre.
    auto b = std::make_shared<Button>(at, std::make_shared<SlicedCircleShape>(36, 20, 36),
                                      std::make_shared<BA_Item_KindButton_MouseOver>(this, i, item),
                                      std::make_shared<BA_Item_KindButton_MouseOut>(this, i, item),
                                      std::make_shared<BA_Item_KindButton_MouseDown>(this, i, item), nullptr,
                                      nullptr);
    namedButtons[name] = b.get();
    setButton(at.first, at.second, std::move(b));
  }
}

void GameMenu::GMCE_Item::update() {
  if (frame <= 0) {
    frame = 0;
    refresh();
  }
  tab()->runRing(frame);
  if (selectionChanged && selectionChanged()) refresh();
  updateButtons();
  updateItems();
  frame += 1;
}

void GameMenu::GMCE_Item::refresh() {
  const ItemPanelInfo info = selectedInfo ? selectedInfo() : ItemPanelInfo{};
  GUII_Item_Side_Title& name = *titles[0];
  GUII_Item_Side_Title& label = *titles[1];
  name.showText(info.name);
  name.setColour(info.hasComposedItem ? rgb(255, 100, 100) : rgb(255, 255, 255));
  label.showText(info.kindLabel);
  const int nameWidth = 28 * name.getMaxLineLength() + 3;
  const int labelWidth = 20 * label.getMaxLineLength();
  for (GUII_Item_Side_Title* t : {&name, &label}) {
    t->nameWidth = nameWidth;
    t->labelWidth = labelWidth;
  }
  const std::wstring* desc[] = {&info.explanation, &info.statNames, &info.statValues};
  for (int i = 0; i < 3; ++i) descriptions[i]->showText(*desc[i]);
  iconField->showIcon(iconGraph(info.iconName));
}

// ---------------------------------------------------------------------------
// The kind buttons

GUII_Item_KindButton::GUII_Item_KindButton(GUI* owner_, int index_)
    : GUIImage(owner_, numbered("item_tab%d.png", index_)), index(index_) {}

std::int32_t GUII_Item_KindButton::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const int selected = screenOf(GUIItem::owner).selectedKind;
  double u = 1.0;
  if (p == 1) {
    cooldown = 0;
    alpha = 10;
    showFrame(0);
  }
  if (opening(p)) {
    u = clamp01(counter / 23.0);
    if (selected != index) {
      if (buttonState & 0x100) setFrame(1);
      if (buttonState & 0x1000) setFrame(0);
      if (cooldown > 0) {
        setFrame(0);
        --cooldown;
      }
    } else {
      setFrame(2);
      if (cooldown < 10) cooldown += 2;
    }
    if (buttonState & 0x1000) buttonState = 0;
  } else if (p == 3) {
    setFrame(0);
  } else if (isRegistered()) {
    u = 1 - clamp01(progress(p) / 17.0);
    if (u <= 0) {
      hide();
    } else if (cooldown > 0) {
      --cooldown;
    }
  }
  if (isRegistered()) {
    alpha = static_cast<int>(clamp01(u) * 244 + 10);
    screenX = static_cast<float>(W / 2 - 182 * uiScale);
    screenY = static_cast<float>((H / 2 - 69) + 70 * index * uiScale);
  }
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------
// The circles behind the panel

GUII_Item_SideCircle0::GUII_Item_SideCircle0(GUI* owner_, int index_) : GUIDxImage(owner_, 1260), index(index_) {
  circle = std::make_shared<DrawObj_GUICircle>(this);
  setDrawObj(circle);
}

std::int32_t GUII_Item_SideCircle0::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const int R = index == 0 ? 116 : 130;
  const int L = index == 0 ? 0 : 10;
  if (p == 1 || p == 3) {
    screenX = static_cast<float>(itemPanelX());
    screenY = static_cast<float>(H / 2);
    circle->fillColour = rgb(0, 0, 0);
    circle->lineColour = rgb(0, 0, 0);
    circle->filled = index == 0;
    alpha = 96;
    show();
  }
  if (isRegistered()) {
    if (p == 1) {
      circle->radius = 0;
      circle->lineWidth = 0;
    }
    if (opening(p)) {
      const int t = counter;
      if (index == 0) {
        circle->radius = static_cast<int>((0.3 * easeOut(t / 21.0) + 0.7 * easeOut(t / 13.0)) * R);
        circle->lineWidth = 0;
      } else {
        const double v = easeOut((t - 5) / 18.0);
        circle->lineWidth = static_cast<int>(v * L);
        circle->radius = static_cast<int>((0.3 * v + 0.7) * R - (L - v * L));
      }
    } else if (p == 3) {
      circle->radius = R;
      circle->lineWidth = 0;
    } else {
      const int n = progress(p);
      if (index == 0) {
        circle->radius = static_cast<int>((1 - easeOut(n / 11.0)) * R);
      } else {
        const double w = (1 - 0.8 * easeOut(n / 12.0) - 0.2 * easeOut(n / 23.0)) * L;
        circle->lineWidth = static_cast<int>(w);
        circle->radius = static_cast<int>((1 + 0.2 * easeOut(n / 17.0)) * R + w);
      }
    }
  }
  advanceCounter(p);
  return p;
}

GUII_Item_SideCircle1::GUII_Item_SideCircle1(GUI* owner_, int index_, int side_)
    : GUIImage(owner_, numbered("item_side%d.png", index_ + 1)), index(index_), side(side_) {}

std::int32_t GUII_Item_SideCircle1::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const double A = index == 0 ? 187 : 162;
  const double D = side == 0 ? -A : A;
  if (p == 1 || p == 3) rot = side == 1 ? 180.0 : 0.0;
  if (p == 1) hide();
  double k = 1.0, offset = D;
  bool place = false;
  if (opening(p)) {
    const int g = counter - (index == 0 ? 7 : 18);
    if (g >= 0) {
      if (g == 0) showFrame(0);
      if (index == 0) {
        k = easeOut(g / 14.0);
        const double e = 1 - easeOut(g / 13.0);
        offset = (0.1 + 0.9 * (1 - e * e)) * D;
      } else {
        k = 1.27 * easeOut(g / 8.0) - 0.135 * (1 - std::cos(clamp01((g - 6) / 12.0) * kPi));
        offset = (0.85 + 0.15 * easeOut(g / 18.0)) * D;
      }
      place = true;
    }
  } else if (p == 3) {
    place = true;
  } else if (isRegistered()) {
    const int n = progress(p);
    if (index == 0) {
      k = std::sin((1 - clamp01(n / 19.0)) * kPi / 2);
    } else {
      k = 1 + 0.2 * easeOut(n / 5.0) - 1.2 * (1 - std::sin((1 - clamp01((n - 3) / 11.0)) * kPi / 2));
    }
    place = true;
  }
  if (place && isRegistered()) {
    scaleX = scaleY = k;
    screenX = static_cast<float>(itemPanelX());
    screenY = static_cast<float>(H / 2 + offset);
  }
  advanceCounter(p);
  return p;
}

GUII_Item_SideCircle0_SS::GUII_Item_SideCircle0_SS(GUI* owner_) : GUIDxImage(owner_, 1263) {
  disc = std::make_shared<DrawObj_stripedCircle>(this);
  setDrawObj(disc);
}

std::int32_t GUII_Item_SideCircle0_SS::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const double s = uiScale;
  if (p == 1 || p == 3) {
    screenX = static_cast<float>(itemPanelX());
    screenY = static_cast<float>(H / 2);
    disc->radius = 110 * s;
    show();
    brightness = 1.0;
    disc->colour = rgb(255, 255, 255);
    // Cut off 65 pixels (times the scale) below the panel centre.
    disc->clipX2 = W;
    disc->clipY2 = static_cast<int>(H / 2 + 110 * s - 45 * s);
  }
  if (p == 1) {
    disc->radius = 0;
    disc->fillRatio = 0.5;
  }
  if (opening(p)) {
    const int t = counter;
    disc->radius = easeOut(t / 11.0) * 110 * s;
    disc->offset = (t % 25) / 25.0;
    targetRatio = t < 8 ? 0.5 : 1.0;
    targetBrightness = 0.0;
  } else if (p == 3) {
    disc->fillRatio = 1.3;
    disc->radius = 110 * s;
    targetRatio = 0.5;
    targetBrightness = 1.0;
  } else {
    disc->offset = (progress(p) % 25) / 25.0;
    targetRatio = 0.0;
    targetBrightness = 1.0;
  }
  auto toward = [](double v, double target) { return v + std::clamp(target - v, -0.1, 0.1); };
  disc->fillRatio = toward(disc->fillRatio, targetRatio);
  brightness = toward(brightness, targetBrightness);
  const int grey = static_cast<int>(brightness * 255);
  disc->colour = rgb(grey, grey, grey);
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------
// The picture box with the icon

GUII_Item_screenShotField::GUII_Item_screenShotField(GUI* owner_) : GUIDxImage(owner_, 1264) {
  box = std::make_shared<DrawObj_screenShot>(this);
  setDrawObj(box);
}

void GUII_Item_screenShotField::showIcon(int graph) {
  refresh = 1;
  box->backColour = rgb(64, 84, 103);
  box->overlayGraph = graph;
}

std::int32_t GUII_Item_screenShotField::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const double s = uiScale;
  if (p == 1 || p == 3) {
    screenX = static_cast<float>(itemPanelX());
    screenY = static_cast<float>(H / 2 - 18 * s);
    box->edgeShadeX = box->edgeShadeY = 40;
    box->overlayScale = 2.0;
    box->gridStep = static_cast<int>(58 * s);
    // The grid lines cross at the box centre.
    box->gridOffsetX = static_cast<int>(screenX);
    box->gridOffsetY = static_cast<int>(screenY);
  }
  if (p == 1) {
    box->darkenAlpha = 255;
    box->overlayAlpha = 0;
    blendMode = 1;
    hide();
    iconSteps = -8;
  }
  if (opening(p)) {
    if (refresh) {
      iconSteps = std::min(iconSteps, 0);
      refresh = 0;
    }
    const int g = counter - 19;
    if (g >= 0) {
      if (g == 0) show();
      const double a = clamp01(g / 9.0), k = 0.6 + 0.4 * a;
      box->width = 152 * s * k;
      box->height = 130 * s * k;
      alpha = static_cast<int>(a * 255);
      if (iconSteps >= 0) {
        box->darkenAlpha = static_cast<int>(clamp01(iconSteps / 13.0) * 255);
        box->overlayAlpha = std::min(static_cast<int>(iconSteps / 12.0 * 255), 255);
      }
      iconSteps += 1;
    }
  } else {
    if (p == 3) {
      box->width = 152 * s;
      box->height = 130 * s;
      blendMode = 2;
    }
    const double e = progress(p) / 3.0;
    alpha = std::max(static_cast<int>((1 - e) * 255), 0);
    box->darkenAlpha = std::max(static_cast<int>((1 - 2 * e) * 255), 0);
    if (e >= 1) hide();
  }
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------
// The panel's texts

GUII_Item_Side_Title::GUII_Item_Side_Title(GUI* owner_, int index_)
    : PageText(1391, owner_, index_ == 0 ? 28 : 20, index_ == 0 ? 29 : 19, rgb(255, 255, 255), 0,
               index_ == 0 ? "GUIBIG" : "GUI"),
      index(index_) {}

void GUII_Item_Side_Title::place() {
  const double s = uiScale;
  const int x = itemPanelX() - (nameWidth + labelWidth) / 2 + (index == 1 ? nameWidth : 0);
  const int y = static_cast<int>(H / 2 + 79 * s) + (index == 1 ? 10 : 0);
  setPosition(x, y);
}

std::int32_t GUII_Item_Side_Title::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (p == 1 || p == 3 || refresh) place();
  if (p == 1) {
    hide();
    setAlpha(255);
  }
  if (opening(p)) {
    const int t = counter;
    const int g = t - 8;
    if (g >= 0) {
      if (g == 0 || refresh) {
        refresh = 0;
        restartReveal();
        show();
      }
      if (index == 1) setColour(page::driftingTint(t, clamp01(g / 12.0)));
    }
  } else if (p == 3) {
    hide();
  }
  advanceCounter(p);
  return p;
}

GUII_Item_Side_Desc::GUII_Item_Side_Desc(GUI* owner_, int index_)
    : PageText(1390, owner_, 20, index_ == 0 ? 19 : 29, rgb(255, 255, 255), index_ == 0 ? 0 : 1,
               index_ == 0 ? 17 : 25, 10, "GUI"),
      index(index_) {}

void GUII_Item_Side_Desc::place() {
  const double s = uiScale;
  if (index == 0) {
    setPosition(W / 2 + static_cast<int>(232 * s), H / 2 + static_cast<int>(164 * s));
  } else {
    // The two stat columns end at the same line above the panel centre.
    const int x = W / 2 + static_cast<int>((index == 1 ? 354 : 447) * s);
    setPosition(x, H / 2 + static_cast<int>(-164 * s - 29 * getLineCount()));
  }
}

std::int32_t GUII_Item_Side_Desc::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const int delay = index == 0 ? 5 : index == 1 ? 8 : 12;
  if (p == 1 || p == 3 || refresh) place();
  if (p == 1) {
    hide();
    setAlpha(255);
  }
  if (opening(p)) {
    const int t = counter;
    const int g = t - delay;
    if (g >= 0) {
      if (g == 0 || refresh) {
        refresh = 0;
        restartReveal();
        show();
      }
      const double f = clamp01(g / 15.0);
      if (index == 2) {
        setColour(page::driftingTint(t, f));
      } else {
        const int grey = static_cast<int>(255 * f);
        setColour(rgb(grey, grey, grey));
      }
    }
  } else if (p == 3) {
    hide();
  }
  advanceCounter(p);
  return p;
}
