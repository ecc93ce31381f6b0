#include "services/graphics/Logger.h"

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SoundFontRecords.h"
#include "platform/Graphics.h"
#include "core/Lifecycle.h"
#include "core/Numbers.h"
#include "services/graphics/Text.h"

Logger::Log::Log(const std::wstring& s, int colour_)
    : text(std::make_shared<FontText>(colour_, 123456, false, "", "LOG")), colour(colour_) {
  text->setText(s);
  text->setPosition(0, 0);
  text->setRevealInterval(0);
}

void Logger::addLine(const std::wstring& text, int colour) {
  if (!pendingBound.admits(pending.size())) {
    // The line already sliding in finishes its slide; the next one gives way.
    auto oldest = pending.begin();
    if ((*oldest)->age > 0) ++oldest;
    if (oldest != pending.end()) pending.erase(oldest);
  }
  pending.push_back(std::make_shared<Log>(text, colour));
}

void Logger::clear() {
  pending.clear();
  shown.clear();
}

void Logger::draw() {
  if (!Lifecycle::current().isInPlay()) return;
  if (!SaveDataManager::getConfigData().isMessageLogOn) return;

  const FontData* font = SolidDataFacade::getInstance()->getFontData(true, "LOG");
  if (!font) return;
  if (!box) {
    Box b;
    b.logFrame = truncToInt(SolidDataFacade::getInstance()->getConstant("LOG_FRAME"));
    b.top = platform::kScreenHeight - kRows * font->spacey - kMargin;
    b.bottom = platform::kScreenHeight - kMargin;
    b.right = font->maxCols * font->spacex + kMargin;
    box = b;
  }
  const Box& b = *box;

  platform::Graphics& g = platform::graphics();
  g.setBlend(platform::kBlendAlpha, 150);
  g.drawBox(0, b.top - kMargin, b.right + kMargin, platform::kScreenHeight, platform::color(1, 1, 1), true);
  g.drawBox(0, b.top - kMargin, b.right + kMargin, platform::kScreenHeight, platform::color(255, 255, 255),
            false);
  g.setDrawArea(kMargin, b.top, b.right, b.bottom);

  auto place = [&](Log& l, double y) {
    l.text->setPosition(kMargin, truncToInt(y));
    l.text->update();
    l.text->draw();
  };

  double y = b.bottom;
  bool slidIn = false;
  if (!pending.empty()) {
    std::shared_ptr<Log> l = pending.front();
    int h = l->text->getSize().second;
    // A slide of no frames (LOG_FRAME 0 or below) puts the line in place at once.
    y = b.logFrame > 0 ? b.bottom - static_cast<double>(h) * l->age / b.logFrame : b.bottom - h;
    place(*l, y);
    ++l->age;
    slidIn = l->age >= b.logFrame;
  }

  auto it = shown.rbegin();
  while (it != shown.rend()) {
    Log& l = **it++;
    y -= l.text->getSize().second;
    ++l.age;
    if (l.age >= kFadeStart && l.age <= kFadeEnd)
      l.text->setAlpha(truncToInt(255.0 - (l.age - kFadeStart) * 255.0 / (kFadeEnd - kFadeStart)));
    place(l, y);
    if (y < b.top) break;
  }
  // Lines only ever move up: those above the last one placed are never
  // reached again.
  shown.erase(shown.begin(), it.base());

  if (slidIn) {
    shown.push_back(pending.front());
    pending.pop_front();
  }

  g.resetDrawArea();
  g.setBlend(platform::kBlendNone, 255);
}

void Logger::installSaveDataHook() {
  SaveDataManager::sceneHooks().clearMessageLog = [] { getInstance()->clear(); };
}
