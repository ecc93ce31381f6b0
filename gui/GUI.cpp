#include "gui/GUI.h"

#include <algorithm>

#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "platform/Log.h"

namespace {

// A picture record missing from the table leaves its item without frames:
// it draws nothing instead of taking the screen down.
ImageData& recordOrBlank(const std::string& directory, const std::string& fileName) {
  if (ImageData* r = SolidDataFacade::getInstance()->getImageData(true, directory, fileName)) return *r;
  static ImageData blank;
  return blank;
}

}  // namespace

std::int32_t GUIItem::refinePhase(std::int32_t phase) {
  if (phase == 0 && counter < 1) {
    counter = 0;
    return 1;
  }
  if (phase == 2 && counter >= 0) {
    counter = 0;
    return 3;
  }
  return phase;
}

GUIImage::GUIImage(GUI* owner_, const std::string& directory, const std::string& fileName)
    : Image(recordOrBlank(directory, fileName), true, false, nullptr, 1.0), GUIItem(owner_) {}

GUIImage::GUIImage(GUI* owner_, const std::string& fileName) : GUIImage(owner_, "image/UI/menu/", fileName) {}

GUIText::GUIText(int layer_, GUI* owner_, int spacingX, int spacingY, int colour_, int alignment_,
                 const std::string& fontKey)
    : FontText(colour_, layer_, false, "", fontKey, spacingX, spacingY, alignment_), GUIItem(owner_) {}

GUIText::GUIText(int layer_, GUI* owner_, int spacingX, int spacingY, int colour_, int alignment_,
                 int maxColumns_, int maxRows_, const std::string& fontKey)
    : FontText(colour_, layer_, false, "", fontKey, spacingX, spacingY, alignment_, maxColumns_, maxRows_),
      GUIItem(owner_) {}

GUI::GUI(bool usesKeyNavigation_, bool playsSounds_) : UI(usesKeyNavigation_, playsSounds_) {}

GUI::~GUI() {
  namedButtons.clear();
  texts.clear();
  dxImages.clear();
  images.clear();
  buttonTable.clear();
}

void GUI::buttonReplaced(Button* old, Button* replacement) {
  for (auto& [name, button] : namedButtons)
    if (button == old) button = replacement;
}

template <class F>
void GUI::forEachItem(F&& f) {
  // Snapshots: an item's step may store or drop items of its screen.
  auto pass = [&f](auto& map) {
    auto snapshot = map;
    for (auto& [name, item] : snapshot)
      if (item) f(*item, static_cast<DrawInterface&>(*item));
  };
  pass(images);
  pass(dxImages);
  pass(texts);
}

void GUI::updateItems() {
  forEachItem([](GUIItem& item, DrawInterface&) { item.update(0); });
}

void GUI::updateItemsClosing() {
  forEachItem([](GUIItem& item, DrawInterface&) { item.update(2); });
}

void GUI::hideAllItems() {
  forEachItem([](GUIItem& item, DrawInterface& drawable) {
    drawable.hide();
    item.counter = 0;
  });
}

void GUI::skipOpening() {
  forEachItem([](GUIItem& item, DrawInterface&) { item.counter = std::max(item.counter, 200); });
}

std::shared_ptr<GUIImage> GUI::getaImg(const std::string& name) {
  auto it = images.find(name);
  if (it != images.end()) return it->second;
  logLine("「" + name + "」というGUI画像はありません");
  return nullptr;
}
