#include "game/world/balloons/SelectBalloon.h"

#include <algorithm>
#include <tuple>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SoundFontRecords.h"
#include "services/graphics/Text.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "platform/Keys.h"
#include "platform/Types.h"

namespace {
using namespace platform::keys;

std::shared_ptr<FontText> choiceText(const std::wstring& s) {
  auto t = std::make_shared<FontText>(-1, SelectBalloon::kTextLayer, true, "", "SELECT_BAL");
  t->setText(s);
  t->setRevealInterval(0);
  return t;
}

// No press or release of either button and no movement in this frame.
bool mouseIdle() { return !Mouse::getInstance()->acted(); }
}  // namespace

// ---------------------------------------------------------------------------
// SelectList

SelectList::SelectList(std::uint32_t visibleRows, std::int32_t x, std::int32_t y, std::uint32_t cellWidth,
                       std::uint32_t cellHeight)
    : IconContainerDrawer<SelectElement>(1, visibleRows, x, y, cellWidth, cellHeight, true, false,
                                         [](const SelectElement& a, const SelectElement& b) {
                                           return a.index < b.index;
                                         }) {}

void SelectList::drawCell(SelectElement& element, int cellX, int cellY, const IconArea&, int alpha) {
  if (!element.text) return;
  std::size_t longest = 0;
  for (const std::wstring& line : element.text->getLines()) longest = std::max(longest, line.size());
  const int size = element.text->getFontSize();
  element.text->setPosition(cellX - static_cast<int>(longest) * size / 2, cellY - size / 2);
  element.text->setAlpha(alpha);
  element.text->update();
  element.text->draw();
}

// ---------------------------------------------------------------------------
// SelectBalloon

SelectBalloon::SelectBalloon(int x_, int y_, const std::map<int, std::wstring>& choices)
    : frame(BalloonImage::create(0, 0, 0, 0, 0, 0, 0, 0)) {
  layer = kLayerBase + ownSerial % 10;
  frame->layer = kFrameLayer;
  frame->alpha = 200;
  x = static_cast<float>(x_);
  y = static_cast<float>(y_);
  std::size_t maxLen = 1;
  for (const auto& [key, choice] : choices) maxLen = std::max(maxLen, choice.size());
  const FontData* font = SolidDataFacade::getInstance()->getFontData(true, "SELECT_BAL");
  const int spaceX = font ? font->spacex : 0, spaceY = font ? font->spacey : 0;
  choiceList = std::make_shared<SelectList>(
      static_cast<std::uint32_t>(choices.size()), platform::kScreenWidth / 2, platform::kScreenHeight / 2,
      static_cast<std::uint32_t>(std::max<long long>(0, static_cast<long long>(spaceX) * maxLen + 6)),
      static_cast<std::uint32_t>(std::max(0, spaceY + 6)));
  std::wstring joined;
  for (const auto& [key, choice] : choices) {
    auto element = std::make_shared<SelectElement>();
    element->index = key;
    element->text = choiceText(choice);
    choiceList->push_back(element);
    joined += choice + L"\n";
  }
  if (mouseIdle()) choiceList->selectIndex(0);
  text = choiceText(joined);
  frame->alpha = 255;
  state = kOpening;
  pendingSpeed = 0;
}

int SelectBalloon::updateState() {
  if (state == kShown) choiceList->update();
  const SaveDataManager::Config cfg = SaveDataManager::getConfig();
  const Mouse& mouse = *Mouse::getInstance();
  if (choiceList->getSelected().lock() &&
      (Balloon::keyJustPressed(cfg.eventKey) || Balloon::keyJustPressed(kEnter) || mouse.leftPressed()))
    decided = true;
  if (cancelAllowed && !decided &&
      (Balloon::keyJustPressed(cfg.cancelKey) || Balloon::keyJustPressed(kBackspace) ||
       Balloon::keyJustPressed(kEscape) || mouse.rightPressed()))
    cancelled = true;
  return Balloon::updateState();
}

int SelectBalloon::waitForConfirm() { return waitForAnswer(decided || cancelled); }

int SelectBalloon::getResult() const { return decided ? getCursorIndex() : (cancelled ? kCancelled : kNoChoice); }

int SelectBalloon::getCursorIndex() const {
  const std::shared_ptr<SelectElement> e = choiceList->getSelected().lock();
  return e ? e->index : -1;
}

void SelectBalloon::layout() {
  const auto [w, h] = text->getSize();
  text->setPosition(static_cast<int>(x - w / 2), static_cast<int>(y - h / 2));
  sizeForStep(5);
}

void SelectBalloon::sizeForStep(int n) {
  int w = 0, h = 0;
  if (text) std::tie(w, h) = text->getSize();
  sizeCentredFrame(*frame, w, h, n);
}

void SelectBalloon::draw() {
  if (state == kClosed) return;
  frame->draw();
  if (state != kShown) return;
  choiceList->drawElementsFade(frameCount);
  choiceList->drawCursor();
}

void SelectBalloon::update() { frame->update(); }
