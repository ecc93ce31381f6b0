// The world-map page's information window of one map. It lives with the
// maps rather than on the map record: the record sits below the GUI toolkit.
#pragma once

#include <memory>

class MapData;
class WindowImage;

// A framed window of the map's shown name and its explanation (with a blank
// line between them when there is one), handed out through `window`.
void makeMapInfoWindow(const MapData& map, std::shared_ptr<WindowImage>& window);
