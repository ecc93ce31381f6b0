#include "game/world/map/MapInfoWindow.h"

#include <climits>

#include "data/records/MapRecords.h"
#include "gui/WindowImage.h"

namespace {

void addTextRow(WindowImage& window, const std::string& font, const std::wstring& text) {
  auto element = std::make_shared<TextElement>(-1, INT_MAX, "", font);
  element->setText(text);
  element->showAll();
  auto row = std::make_shared<OneElementRow>();
  row->add(element);
  window.addRow(row);
}

}  // namespace

void makeMapInfoWindow(const MapData& map, std::shared_ptr<WindowImage>& window) {
  window = std::make_shared<WindowImage>(true);
  window->anchorKind = WindowImage::kTopLeft;
  addTextRow(*window, "GUIBIG", map.getDisplayName());
  if (!map.getMapExplanation().empty()) addTextRow(*window, "GUI", L"\u3000");
  addTextRow(*window, "GUI", map.getMapExplanation());
}
