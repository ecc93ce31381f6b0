// The world-map page of the game menu (category 3): a picture of the world
// chosen by the play flags, the visited maps on it joined by their routes,
// the heroine's place under a cursor, and a window on the map under the
// pointer. The player drags and zooms the picture and leaves with cancel,
// which returns the menu to the category shown before.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/Singleton.h"
#include "services/graphics/Drawed.h"
#include "services/graphics/Image.h"
#include "game/screens/menu/Tab.h"

class GameMenu;
class MapData;
class WindowImage;

// The world-map pictures: the play flag (and file name) of each, and the
// two numbers that tie world-map coordinates to the picture.
struct WorldMapPicture {
  const char* key;
  int originX;
  int originY;
};
// In the order of the play flags' story, the earliest first.
extern const WorldMapPicture kWorldMapPictures[7];

class MapTab : public Tab, public Singleton<MapTab>, public Drawed<MapTab> {
 public:
  // The picture with the nodes, routes, cursor and window drawn on it.
  class MapImage : public Image {
   public:
    MapImage(ImageData& record, int originX, int originY);
    void draw() override;

    // Where a node (x, y up) and a route end (x, y already negated) lie on
    // the screen at the picture's place and scale.
    std::pair<int, int> nodePoint(int x, int y) const;
    std::pair<int, int> routePoint(int x, int negatedY) const;

    std::int32_t originX;
    std::int32_t originY;
    const MapData* infoMap = nullptr;  // not owned
    std::shared_ptr<WindowImage> infoWindow;
    std::shared_ptr<Image> frameImage;
  };

  // A Tab and a drawable at once: show opens the page and registers it,
  // hide closes it and unregisters it.
  void show() override;
  void hide() override;
  void update(int frame_) override;
  void focusFirst() override {}
  int kind() const override { return 3; }

  void update() override;
  void draw() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 9850; }
  bool isScreenSpace() const override { return true; }
  // The veil is opaque: nothing below the page shows.
  bool coversScreen() const override { return veil() == 255; }

  // Makes the picture of a key current; a key of no picture changes nothing.
  void selectMapImage(const std::string& key);
  // The key the play flags choose.
  static std::string chosenPictureKey();
  // The pictures an opening of the page loads (the chosen map and the
  // frame) are handed to the platform to decode ahead while the menu is
  // open, and dropped again when it closes: the opening then only makes
  // them.
  static void decodeAhead();
  static void dropAhead();

  std::shared_ptr<MapImage> currentImage;
  bool isActive = false;
  // 0 idle, 1 darkening, 2 shown, 3 fading out.
  std::int32_t state = 0;
  std::pair<std::int32_t, std::int32_t> dragLast{-1, -1};
  std::int32_t counter = 0;
  float zoom = 1.0f;
  std::int32_t zoomLevel = 0;
  // The live map's texts, taken at each opening (the page shows none).
  std::wstring placeTitle;
  std::wstring placeExplanation;
  std::string placeScreenshot;
  std::wstring extraText;
  // The menu a cancel returns to its previous category; set by the screen.
  GameMenu* menu = nullptr;

  // The fixed pictures, loaded on their first use.
  struct Pictures {
    int route = -1, visited = -1, current = -1, hovered = -1, cursor = -1;
    bool loaded = false;
  };
  const Pictures& pictures();

 private:
  friend class Singleton<MapTab>;
  MapTab() = default;
  // Keeps the picture covering the view.
  void limitToView();
  // The strength of the dark box under the picture: it darkens in, stays,
  // and fades out with the picture; 0 while idle.
  int veil() const;

  Pictures fixed;
};
