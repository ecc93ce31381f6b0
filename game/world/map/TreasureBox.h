// A chest the map places: opened with the event key while the player stands
// on it, it gives its items through a small built-in event
// (game/events/TreasureBoxEvent, which the game's state runs as its main event) and
// remembers in a play flag that it is open.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "game/world/map/MapObject.h"
#include "services/graphics/Drawed.h"

class EventBase;
class Image;
class MapData;
class TreasureBoxData;

class TreasureBox : public MapObject, public Drawed<TreasureBox> {
 public:
  enum State : int { kClosed = 0, kOpening = 1, kOpen = 2 };

  // Makes the box's opening event (the game installs it: the event lives
  // above the world); empty, the box has none.
  using OpenEventMaker = std::function<std::shared_ptr<EventBase>(const std::weak_ptr<TreasureBox>& box)>;
  static OpenEventMaker& openEventMaker();

  TreasureBox(const TreasureBoxData& record, const MapData& map);

  void prepareOpenEvent();
  // 0, 1 and 2 also select the picture; other values select none anew.
  void setState(int value);
  int getState() const { return state; }
  // "_box:" + map name + ":" + box name.
  std::string flagName() const { return "_box:" + mapName + ":" + boxName; }

  void onOpenRequest() override;
  void showEventKeyMark() override;

  void draw() override;
  void update() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 1050; }
  bool isScreenSpace() const override { return false; }

  std::string boxName;
  std::string imageName;
  std::string mapName;
  int state = kClosed;
  std::list<std::string> itemNames;
  bool isLeft;
  std::string extra;
  std::shared_ptr<Image> closedImage;
  std::shared_ptr<Image> openImage;
  std::shared_ptr<Image> openingImage;
  std::weak_ptr<Image> currentImage;
  std::shared_ptr<EventBase> openEvent;
  // What keeps a closed box shut, said once when it is built: it holds no
  // item, or an item no table knows. Opened, it would tell the player she
  // found what she did not get, and its flag would keep it open for good
  // even once the game's data is mended; shut, it shows no key mark.
  std::string whyShut;
};
