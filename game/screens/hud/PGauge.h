// The field HUD, held by the field state: the heroine's hit-point bar with
// her face, the round tension gauge with its percentage, the thin experience
// bar, the level, and the map name in a box at the top right. The heroine,
// the map build, the start of play and the event scripts push values in
// through HudFeed (they sit below it); the main event state's letterbox
// slides everything but the map name up out of the screen.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/world/actors/HudFeed.h"
#include "services/graphics/Drawed.h"

class DxImage;
class FontText;
class Image;
class ImageText;
class Player;
class RectDrawObj;
class ArcDrawObj;

class PGauge : public Drawed<PGauge>, public HudFeed {
 public:
  // The letterbox moves slidePosition from 0 up to at most kMaxSlide; a
  // part reaches its hidden place only at slideLength.
  static constexpr int kMaxSlide = 19;

  // One picture of the HUD with where it is shown and where it hides.
  class PGaugeImage {
   public:
    PGaugeImage(float x, float y) : shownX(x), shownY(y), hiddenX(x), hiddenY(y - 300.0f) {}
    virtual ~PGaugeImage() = default;
    // Moves the picture to its place for the slide, then draws it.
    virtual void draw(int slidePosition, int slideLength) = 0;
    virtual int getLayer() const = 0;
    // The place for slide step k of n.
    float slidX(int k, int n) const;
    float slidY(int k, int n) const;

    float shownX;
    float shownY;
    float hiddenX;
    float hiddenY;
  };
  class GImage : public PGaugeImage {
   public:
    GImage(std::shared_ptr<Image> image_, float x, float y);
    void draw(int slidePosition, int slideLength) override;
    int getLayer() const override;
    std::shared_ptr<Image> image;
  };
  class GDxImage : public PGaugeImage {
   public:
    GDxImage(std::shared_ptr<DxImage> image_, float x, float y);
    void draw(int slidePosition, int slideLength) override;
    int getLayer() const override;
    std::shared_ptr<DxImage> image;
  };

  // The picture parts come from "image/UI/gauge/"; missing records are
  // reported by the lookups and their parts left out.
  PGauge();
  ~PGauge() override;

  void draw() override;
  // Moves the texts and the face to their places for the slide and steps the texts.
  void update() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 900; }
  bool isScreenSpace() const override { return true; }

  // Bar, colour, text and face; "life_quarter" when the hit points fall to
  // a quarter of the maximum or below.
  void setHP(int hp) override;
  // Arc, colour and percentage.
  void setTension(int t) override;
  // The experience bar against expMax.
  void setExp(int e) override;
  void setLevel(int n);
  // Placed at the top right, 6 pixels inside its box.
  void setMapName(const std::wstring& name) override;
  // Every value of the heroine at once, each maximum before its gauge.
  void setPlayerStatus(const std::shared_ptr<Player>& player) override;

  // One value each, nothing redrawn.
  void setMaxHP(int n) { maxHP = n; }
  void setMaxTension(int n) { maxTension = n; }
  void setExpMax(int n) override { expMax = n; }
  void setComboCount(int n) override { comboCount = n; }
  void setComboDamage(int n) override { comboDamage = n; }
  int getComboCount() const override { return comboCount; }
  int getComboDamage() const override { return comboDamage; }

  // The arc's colour for tension t. A full gauge blinks: every third call
  // (not frame) flips the blink, so it moves only as the tension is set.
  int getTensionColor(int t);
  // The blink's call counter and state are process-wide; tests start them anew.
  static void resetTensionBlink();

  const std::wstring& getMapName() const { return mapName; }
  // The part of that name ("HP", "HP_BACK", "TEN", "EXP", "EXP_BACK").
  std::shared_ptr<GDxImage> namedPart(const std::string& name) const;
  RectDrawObj* rectOf(const std::string& name) const;
  ArcDrawObj* tensionArc() const;

  int hp = 0;
  int maxHP = 0;
  int comboCount = 0;
  int tension = 0;
  int maxTension = 0;
  int exp = 0;
  int expMax = 0;
  int level = 0;
  int comboDamage = 0;
  int slideLength = 20;
  // Written by the main event state's letterbox.
  int slidePosition = 0;
  std::multimap<int, std::shared_ptr<PGaugeImage>> parts;
  std::map<std::string, std::shared_ptr<GDxImage>> namedParts;
  std::shared_ptr<ImageText> hpText;
  std::shared_ptr<ImageText> tensionText;
  std::shared_ptr<ImageText> levelText;
  std::shared_ptr<Image> faceImage;
  std::shared_ptr<FontText> mapNameText;

 private:
  void refreshHPText();
  void refreshTensionText();
  void refreshLevelText();
  // Text at its shown place moved by the slide, in whole pixels.
  void placeText(ImageText& text, float x, float y) const;
  void placeFace() const;

  std::wstring mapName;
};
