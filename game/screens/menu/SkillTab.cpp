#include "game/screens/menu/SkillTab.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "services/audio/SoundControler.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "data/SolidDataFacade.h"
#include "services/graphics/HandleImage.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"
#include "game/world/map/FieldGame.h"
#include "game/models/Play.h"
#include "platform/Graphics.h"
#include "platform/Services.h"
#include "platform/Types.h"

namespace {

using platform::frame::W;
using platform::frame::H;

void playSkillTabSE(const char* name) { SoundControler::getInstance()->playSE(name, true, false, nullptr); }

// Slot i of the page's key list and the button code it stands for.
constexpr int kSlotCodes[SkillTab::kKeySlots] = {SKILL_ZU, SKILL_Z, SKILL_ZS, SKILL_ZD, SKILL_XU,
                                                 SKILL_X,  SKILL_XS, SKILL_XD, SKILL_ZX};

}  // namespace

// ---------------------------------------------------------------------------
// Slots and positions

int SkillTab::keyIndexToCode(int slot) { return slot >= 0 && slot < kKeySlots ? kSlotCodes[slot] : 0; }

int SkillTab::codeToKeyIndex(int code) {
  for (int i = 0; i < kKeySlots; ++i)
    if (kSlotCodes[i] == code) return i;
  return 0;
}

bool SkillTab::hasKeySlot(int code) {
  return std::find(std::begin(kSlotCodes), std::end(kSlotCodes), code) != std::end(kSlotCodes);
}

std::pair<int, int> SkillTab::keySlotPosition(int slot) {
  const double s = uiScale;
  const int col = slot / 4, row = slot % 4;
  const int x = truncToInt(W / 2 + 45 * s + 212 * s * col + (41 * s - 184 * s) + 42 * s * row +
                           truncToInt(144 * s * 0.5));
  const int y = truncToInt(H / 2 - 257 * s + (69 * s - 111 * s) + 25 * s * row + truncToInt(38 * s * 0.5));
  return {x, y};
}

std::pair<int, int> SkillTab::levelUpButtonPosition() {
  return {truncToInt(W / 2 + 476 * uiScale), truncToInt(H / 2 - 110 * uiScale)};
}

std::shared_ptr<Button::Shape> SkillTab::keySlotShape() {
  const double s = uiScale;
  return std::make_shared<DoubleRectShape>(
      38 * s + 6, 38 * s, Button::Point{truncToInt((38 * s + 6) * 0.5 - 144 * s * 0.5), 0}, 102 * s, 18 * s + 3,
      Button::Point{truncToInt(144 * s * 0.5 - 102 * s * 0.5), truncToInt((18 * s + 3) * 0.5 - 38 * s * 0.5)});
}

int SkillTab::keySlotAt(int x, int y) {
  const std::shared_ptr<Button::Shape> shape = keySlotShape();
  for (int i = 0; i < kKeySlots; ++i)
    if (shape->contains(keySlotPosition(i), {x, y})) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// The page's changes to the skills

void SkillTab::assignToSelectedKey(const std::shared_ptr<SkillInTab>& skill) {
  assignedThisFrame = true;
  if (!skill || !model().assign(skill->record().name, selectedKeyCode)) return;
  pickedSkill.reset();
  playSkillTabSE("skill_assign");
  showBanner(false);
}

void SkillTab::assignPickedSkill(int slot) {
  selectedKeyCode = keyIndexToCode(slot);
  if (selectedKeyCode == 0) return;
  const std::shared_ptr<SkillInTab> skill = picked();
  if (!skill) return;
  if (!LearnedSkills::fits(*skill->skill, selectedKeyCode)) {
    playSkillTabSE("ui_ng");
    return;
  }
  assignToSelectedKey(skill);
  pickedSkill.reset();
}

void SkillTab::swapKeys(int slot, int otherSlot) {
  model().swapButtons(keyIndexToCode(slot), keyIndexToCode(otherSlot));
}

bool SkillTab::levelUp() {
  const std::shared_ptr<SkillInTab> skill = picked();
  if (!skill || !model().levelUp(skill->record().name)) return false;
  playSkillTabSE("skill_levelup");
  current.setFrom(*skill->skill);
  return true;
}

SkillTab::SkillTab()
    : plays(FieldGame::current().plays()),
      playBegan(plays.onBegin([this](Play&) { current = AssignedSkill(); })) {}

LearnedSkills& SkillTab::model() const { return plays.play().skills(); }

void SkillTab::followLearnedSkills() {
  std::vector<std::shared_ptr<SkillInTab>> cells;
  for (const auto& skill : model().skills()) {
    auto kept =
        std::find_if(grid.begin(), grid.end(), [&skill](const auto& cell) { return cell->skill == skill; });
    cells.push_back(kept != grid.end() ? *kept : std::make_shared<SkillInTab>(skill));
  }
  grid.assign(cells.begin(), cells.end());
}

// ---------------------------------------------------------------------------
// The grid and its cells

SkillTab::SkillContainer::SkillContainer()
    : IconContainerDrawer<SkillInTab>(2, 7, W / 2, H / 2 - 12, 164, 40, true, true, &SkillInTab::lessByNumber) {}

void SkillTab::SkillContainer::drawCell(SkillInTab& element, int cellX, int cellY, const IconArea& area, int alpha) {
  element.drawCell(cellX, cellY, area.x1, area.y1, area.x2, area.y2, alpha);
}

void SkillTab::SkillInTab::buildCell() {
  if (built) return;
  built = true;
  const std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  if (ImageData* r = facade->getImageData(true, "image/I/icon/", record().text2)) icon = std::make_shared<HandleImage>(*r, 9999);
  if (ImageData* r = facade->getImageData(true, "image/UI/menu/", isEx() ? "ex_skill.png" : "normal_skill.png"))
    frame = std::make_shared<HandleImage>(*r, 9999);
  nameText = std::make_shared<FontText>(-1, 9999, false, "", isEx() ? "SKILL_NAME_EX" : "SKILL_NAME_ATK");
  nameText->setText(toWideString(record().secondName));
  nameText->showAll();
}

namespace {

// The level bar's colour by quarter of the cap; the cap itself is red.
platform::Color levelBandColour(int band) {
  switch (band) {
    case 0: return platform::color(100, 100, 255);
    case 1: return platform::color(50, 255, 50);
    case 2: return platform::color(255, 255, 30);
    case 3: return platform::color(255, 140, 0);
    default: return platform::color(255, 0, 0);
  }
}

}  // namespace

int SkillTab::SkillInTab::drawCell(int x, int y, int x1, int y1, int x2, int y2, int alpha) {
  buildCell();
  platform::Graphics& g = platform::graphics();
  const int left = x - (x2 - x1) / 4 + 21;
  if (frame) {
    frame->x = x;
    frame->y = y;
    frame->alpha = alpha;
    frame->setDrawArea(x1, y1, x2, y2);
    frame->draw();
  }
  const std::shared_ptr<SkillTab> tab = SkillTab::getInstance();
  if (tab->picked().get() == this) {
    static const platform::Color red = platform::color(255, 0, 0);
    g.setDrawArea(x1, y1, x2, y2);
    g.setBlend(platform::kBlendAdd, truncToInt(std::sin(tab->frame / 20.0) * 30 + 100));
    g.drawBox(x - 82, y - 20, x + 82, y + 20, red, true);
    g.setBlend(platform::kBlendNone, 255);
    g.setDrawArea(0, 0, W, H);
  }
  g.setDrawArea(x1, y1, x2, y2);
  if (nameText) {
    nameText->setPosition(left + 28, y - nameText->getFontSize() / 2);
    nameText->setAlpha(alpha);
    nameText->update();
    nameText->draw();
  }
  if (record().maxLevel > 1) {
    const int band = truncToInt(level() * 4.0 / record().maxLevel);
    g.setBlend(platform::kBlendAlpha, alpha);
    g.drawBox(left + 25, y + 11, truncToInt(static_cast<double>(level()) / record().maxLevel * 102 + left + 25), y + 14,
              levelBandColour(band), true);
    g.setBlend(platform::kBlendNone, 255);
  }
  if (icon) {
    icon->alpha = alpha;
    icon->setDrawArea(x1, y1, x2, y2);
    icon->drawExtended(left - 18, y - 18, left + 18, y + 18);
  }
  g.setDrawArea(0, 0, W, H);
  return 1;
}

void SkillTab::draw() {
  if (frame <= 20) return;
  grid.drawBackgroundFade(frame);
  grid.drawGridFade(frame);
  grid.drawElementsFade(frame);
  grid.drawScrollbarFade(frame);
  grid.drawCursor();
}
