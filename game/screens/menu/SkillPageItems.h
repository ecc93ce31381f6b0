// The skill page's pictures: the side panel (circles, screenshot, level
// meter and gauge, skill points, level-up button and its bursts, title and
// description), the key list (column plates and labels, per slot an icon, a
// name and two darkeners) and the key-selecting field (frame, prompt,
// current-key box, dashed path to the grid). Each animates itself from its
// own counter; the screen's refresh hands them what they show through their
// verbs, which raise the item's refreshFlag, and the item lowers it when it
// has acted on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/GUI.h"

class DrawObj_GUICircle;
class DrawObj_screenShot;
class DrawObj_stripedCircle;
class DrawObj_circleRainbowGage;
class DrawObj_kadomaruRect;
class DrawObj_lightBallFlower;
class DrawObj_GUIBox;
class DrawObj_listSkillIcon;
class DrawObj_dottedLine;

// A text item that keeps what it shows, so that it can retype it.
class SkillPageText : public GUIText {
 public:
  using GUIText::GUIText;
  // Hidden, typed anew at one character every `interval` frames (0 all at
  // once), shown.
  void retype(int interval);
  const std::wstring& getContent() const { return content; }

 protected:
  std::wstring content;
};

// ---- The side panel.

class GUII_Skill_SideCircle0 : public GUIDxImage {
 public:
  explicit GUII_Skill_SideCircle0(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  std::shared_ptr<DrawObj_GUICircle> shape;
};

class GUII_Skill_SideCircle1 : public GUIImage {
 public:
  GUII_Skill_SideCircle1(GUI* owner, int side_);
  std::int32_t update(std::int32_t phase) override;
  int side;
  bool shown = false;
};

class GUII_Skill_SideCircle0_SS : public GUIDxImage {
 public:
  explicit GUII_Skill_SideCircle0_SS(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  double brightness = 0.0;
  std::shared_ptr<DrawObj_stripedCircle> shape;

 private:
  double targetRatio = 0.5;
  double targetBrightness = 1.0;
};

class GUII_Skill_screenShotField : public GUIDxImage {
 public:
  explicit GUII_Skill_screenShotField(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  // The skill's screenshot and its icon over it (-1 none), revealed anew.
  void showPictures(int picture, int overlay);
  int restartFrames = 0;
  std::shared_ptr<DrawObj_screenShot> shape;

 private:
  int refreshFlag = 0;
};

class GUII_Skill_LvMeter : public GUIImage {
 public:
  GUII_Skill_LvMeter(GUI* owner, int index_);
  std::int32_t update(std::int32_t phase) override;
  // The frame of "skilllv.png" for a level index and maximum level.
  static int levelFrame(int levelIndex, int maxLevel);
  // The level (its index, -1 none) of the skill shown and its highest.
  void showLevel(int levelIndex, int maxLevel);
  int index;

 private:
  int maxLevel = 5;
  int levelIndex = 0;
  int refreshFlag = 0;
};

class GUII_Skill_LvMeterGage : public GUIDxImage {
 public:
  explicit GUII_Skill_LvMeterGage(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  // End angle (degrees) and colour position of the arc for progress b.
  static std::pair<double, double> arc(int levelIndex, int maxLevel, int colourCount, double b);
  // The level (its index, -1 none) of the skill shown and its highest.
  void showLevel(int levelIndex, int maxLevel);
  std::shared_ptr<DrawObj_circleRainbowGage> shape;

 private:
  int maxLevel = 6;
  int levelIndex = 0;
  int refreshFlag = 0;
};

class GUII_Skill_PowUp_Back : public GUIDxImage {
 public:
  explicit GUII_Skill_PowUp_Back(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  std::shared_ptr<DrawObj_kadomaruRect> shape;
};

class GUII_Skill_PowUp_Count : public SkillPageText {
 public:
  explicit GUII_Skill_PowUp_Count(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  // The skill points the heroine has to spend.
  void showPoints(int points);

 private:
  int refreshFlag = 0;
  int skillPoints = 5;
};

class GUII_Skill_PowUp_Btn : public GUIImage {
 public:
  explicit GUII_Skill_PowUp_Btn(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  // Whether a level can be bought for the skill shown.
  void setEnabled(bool enabled);
  int buttonFrame = -1;

 private:
  bool enabled = true;
  int refreshFlag = 0;
};

class GUII_Skill_PowUp_Btn_ClickedFireFlower : public GUIDxImage {
 public:
  GUII_Skill_PowUp_Btn_ClickedFireFlower(GUI* owner, int part_);
  std::int32_t update(std::int32_t phase) override;
  int part;
  bool burstStart = false;
  std::shared_ptr<DrawObj_lightBallFlower> shape;

 private:
  std::shared_ptr<class HandleImage> ball;
  bool shown = false;
};

class GUII_Skill_Side_Title : public SkillPageText {
 public:
  explicit GUII_Skill_Side_Title(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  // The text, typed anew.
  void showContent(const std::wstring& text);

 private:
  int refreshFlag = 0;
};

class GUII_Skill_Side_Desc : public SkillPageText {
 public:
  explicit GUII_Skill_Side_Desc(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  // The text, typed anew.
  void showContent(const std::wstring& text);

 private:
  int refreshFlag = 0;
};

// ---- The key list.

class GUII_Skill_SideKeyList_KeyCore : public SkillPageText {
 public:
  GUII_Skill_SideKeyList_KeyCore(GUI* owner, int column_);
  std::int32_t update(std::int32_t phase) override;
  // The column's label, typed anew.
  void showContent(const std::wstring& text);
  int column;

 private:
  int refreshFlag = 0;
};

class GUII_Skill_SideKeyList : public GUIImage {
 public:
  GUII_Skill_SideKeyList(GUI* owner, bool variant_, int column_);
  std::int32_t update(std::int32_t phase) override;
  bool variant;
  int column;
  bool shown = false;
};

// The key slots' items follow the key slot the screen has selected (-1
// none): a new selection also takes the pointer's over mark off them, and
// with no slot selected the out mark too.
class GUII_Skill_SideKeyList_Icon : public GUIDxImage {
 public:
  GUII_Skill_SideKeyList_Icon(GUI* owner, int slot_);
  std::int32_t update(std::int32_t phase) override;
  // The icon of the skill on the slot; null none.
  void showPicture(std::shared_ptr<class HandleImage> icon);
  void followSelection(int key);
  int slot;
  std::shared_ptr<DrawObj_listSkillIcon> shape;

 private:
  int refreshFlag = 0;
  int selectedKey = -1;
  // Holds the icon's picture loaded while the slot shows it.
  std::shared_ptr<class HandleImage> picture;
};

class GUII_Skill_SideKeyList_Name : public SkillPageText {
 public:
  GUII_Skill_SideKeyList_Name(GUI* owner, int slot_);
  std::int32_t update(std::int32_t phase) override;
  // The name of the skill on the slot, typed anew.
  void showContent(const std::wstring& text);
  void followSelection(int key);
  int slot;

 private:
  int refreshFlag = 0;
  int selectedKey = -1;
};

class GUII_Skill_SideKeyList_Darken : public GUIDxImage {
 public:
  GUII_Skill_SideKeyList_Darken(GUI* owner, int slot_, int part_);
  std::int32_t update(std::int32_t phase) override;
  void followSelection(int key);
  int slot;
  int part;
  std::shared_ptr<DrawObj_GUIBox> shape;

 private:
  int refreshFlag = 0;
  int selectedKey = -1;
};

// ---- The key-selecting field. Its items follow the key selection rather
// than the page: they open when a key is selected (at once, or at the
// page's frame 11), close when the selection ends, and start over at once
// when a key is selected again while they close.
class SelectionFollower {
 public:
  virtual ~SelectionFollower() = default;
  // The key slot the screen has selected (-1 none), acted on at the next
  // step.
  void followSelection(int key) {
    selectedKey = key;
    refreshFlag = 1;
  }
  int followedKey() const { return selectedKey; }
  bool shown = false;

 protected:
  int selectedKey = -1;
  int refreshFlag = 0;

  // One update of the item in the menu's phase; restartAt is the counter a
  // new selection brings the opening back to.
  std::int32_t follow(GUIItem& item, std::int32_t phase, int restartAt);
  // Position and looks, on the first frame of an opening or a closing.
  virtual void placeFrame() = 0;
  virtual void firstFrame() = 0;
  // False when the selection ended while the item shows: it starts closing.
  virtual bool openStep(int n) = 0;
  // True once the item is gone.
  virtual bool closeStep(int a) = 0;

 private:
  bool ending = false;
  int endFrames = 0;
};

// A field item drawn by a shape of its own: hidden and clear when its
// opening starts; a new selection brings its opening back to the page's
// frame 11.
template <class Shape>
class ShapeFollower : public GUIDxImage, public SelectionFollower {
 public:
  ShapeFollower(GUI* owner, int layer) : GUIDxImage(owner, layer), shape(std::make_shared<Shape>(this)) {
    setDrawObj(shape);
  }
  std::int32_t update(std::int32_t phase) override { return follow(*this, phase, 11); }
  std::shared_ptr<Shape> shape;

 protected:
  void firstFrame() override {
    hide();
    shown = false;
    alpha = 0;
  }
};

// The frame around the grid.
class GUII_Skill_KeySelectingField : public ShapeFollower<DrawObj_kadomaruRect> {
 public:
  explicit GUII_Skill_KeySelectingField(GUI* owner);

 protected:
  void placeFrame() override;
  bool openStep(int n) override;
  bool closeStep(int a) override;
};

// The prompt above the frame.
class GUII_Skill_KeySelectingField_Text : public SkillPageText, public SelectionFollower {
 public:
  explicit GUII_Skill_KeySelectingField_Text(GUI* owner);
  std::int32_t update(std::int32_t phase) override;

 protected:
  void placeFrame() override;
  void firstFrame() override;
  bool openStep(int n) override;
  bool closeStep(int a) override;
};

// The box around the selected key.
class GUII_Skill_KeySelectingField_CurrentAssign : public ShapeFollower<DrawObj_GUIBox> {
 public:
  explicit GUII_Skill_KeySelectingField_CurrentAssign(GUI* owner);

 protected:
  void placeFrame() override;
  bool openStep(int n) override;
  bool closeStep(int a) override;
};

// One segment of the dashed path from the selected key to the frame.
class GUII_Skill_KeySelectingField_DottedLine : public ShapeFollower<DrawObj_dottedLine> {
 public:
  GUII_Skill_KeySelectingField_DottedLine(GUI* owner, int index_);
  // Start and end of segment `index` of the path from a key slot to the
  // frame around the grid.
  static std::pair<std::pair<double, double>, std::pair<double, double>> segment(int index, int slot);
  int index;

 protected:
  void placeFrame() override;
  bool openStep(int n) override;
  bool closeStep(int a) override;
};
