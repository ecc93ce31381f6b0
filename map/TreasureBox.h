// A chest the map places: opened with the event key while the player stands
// on it, it gives its items through a small built-in event and remembers in
// a play flag that it is open.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "events/Event.h"
#include "map/MapObject.h"
#include "graphics/Drawed.h"

class Image;
class MapData;
class TreasureBox;
class TreasureBoxData;

// Gives the items, shows what was inside, stores the flag, waits for the
// player and returns to the field.
class TreasureBoxEvent : public Event {
 public:
  explicit TreasureBoxEvent(std::weak_ptr<TreasureBox> box) : box(std::move(box)) {}
  void update() override;

  std::weak_ptr<TreasureBox> box;
  int step = 0;
};

class TreasureBox : public MapObject, public Drawed<TreasureBox> {
 public:
  enum State : int { kClosed = 0, kOpening = 1, kOpen = 2 };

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
  std::shared_ptr<TreasureBoxEvent> openEvent;
};
