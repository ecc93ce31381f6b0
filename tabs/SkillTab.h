// The skill page's tab and the one owner of the heroine's learned skills:
// the learned list (which is the page's grid), their levels, the skill on
// each button, and the skill picked on the page. Event scripts and the
// heroine's level-ups learn and bind skills through it; the save moves it
// in and out through TabState::SkillStore. It knows no heroine: her skills
// are rebuilt from the playing data, and what it does to her goes through
// tabHooks().
//
// As the page's tab it also takes the page's input: the grid of learned
// skills, and a keyboard cursor over the nine key slots and the level-up
// button, which are the screen's buttons (menu/SkillPage): keyboard play
// warps the pointer onto them and the screen's button handling acts there.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/Singleton.h"
#include "data/TabState.h"
#include "data/records/SkillRecords.h"
#include "graphics/Drawed.h"
#include "gui/Button.h"
#include "gui/IconContainerDrawer.h"
#include "tabs/Tab.h"

class FontText;
class HandleImage;
class Image;

class SkillTab : public Tab,
                 public Singleton<SkillTab>,
                 public Drawed<SkillTab>,
                 public TabState::SkillStore {
 public:
  // The button that takes only EX skills (Z and X together).
  static constexpr int kExCode = SKILL_ZX;
  static constexpr int kKeySlots = 9;
  // keyCursor on the level-up button.
  static constexpr int kLevelUpCursor = 12;

  // One learned skill: a copy of its record, its level and the pictures of
  // its grid cell, built on its first draw.
  class SkillInTab : public std::enable_shared_from_this<SkillInTab> {
   public:
    SkillInTab(const SkillData& record_, int level_) : record(record_), level(level_) {}
    bool isEx() const { return record.kindName == "EX"; }
    // The cell centred at (x, y), clipped to (x1, y1)-(x2, y2); returns 1.
    int drawCell(int x, int y, int x1, int y1, int x2, int y2, int alpha);
    void buildCell();
    static bool lessByNumber(const SkillInTab& a, const SkillInTab& b) { return a.record.number < b.record.number; }

    SkillData record;
    std::shared_ptr<HandleImage> icon;
    std::shared_ptr<HandleImage> frame;
    std::shared_ptr<FontText> nameText;
    bool built = false;
    int level;
  };

  // A skill as the side panel shows it and as a button holds it; the level
  // is the one it had when the record was made.
  struct AssignedSkill {
    AssignedSkill() = default;
    AssignedSkill(const SkillData& record, int level_);
    void setFrom(const SkillInTab& skill) { *this = AssignedSkill(skill.record, skill.level); }
    bool operator==(const AssignedSkill&) const = default;

    std::wstring name;
    std::wstring displayName;
    std::wstring explanation;
    std::string iconImage = "empty.png";
    std::string screenshotImage = "empty.png";
    int level = 0;
    int maxLevel = 5;
  };

  // The grid of learned skills: 2 columns of 164 x 40 cells, 7 rows in
  // view, sorted by the records' numbers (C or a middle click sorts too).
  class SkillContainer : public IconContainerDrawer<SkillInTab> {
   public:
    SkillContainer();

   protected:
    void drawCell(SkillInTab& element, int cellX, int cellY, const IconArea& area, int alpha) override;
  };

  // ---- The model.
  // Learns the skill at level 1 at the end of the list, with its log line
  // and the glow on the heroine; a skill of a number already learned, or
  // without a record, is not learned again.
  void masterSkill(const std::string& name);
  // Puts a skill the playing data lists as mastered on a button (whatever
  // was there goes; no EX rule), stores the assignments and rebuilds the
  // heroine. Codes that are no skill button are refused with a line.
  void setSkill(const std::string& name, int code);
  // The picked skill onto a key slot, if the EX rule lets it ("ui_ng").
  void assignPickedSkill(int slot);
  // The skill onto selectedKeyCode, off the button it sat on.
  void assignToSelectedKey(const std::shared_ptr<SkillInTab>& skill);
  // Exchanges the skills of two slots (a skill moves onto an empty one).
  void swapKeys(int slot, int otherSlot);
  // The picked skill one level up for one skill point; false when there is
  // no point, no picked skill or it is at its cap.
  bool levelUp();

  // ---- The save's side (TabState::SkillStore).
  void clear() override;
  void addMasteredSkill(const std::string& name, int level) override;
  void restoreKeyAssignment(int code, int level, const std::string& name) override;
  void storeSkillLevels(SkillLevels& out) const override;

  // Slot 0..8 <-> button code; 0 for others (both ways).
  static int keyIndexToCode(int slot);
  static int codeToKeyIndex(int code);
  // Whether the code is one of the nine page slots' (codeToKeyIndex answers
  // 0 for every other code too).
  static bool hasKeySlot(int code);

  // ---- Positions of the page's controls (screen pixels at uiScale).
  static std::pair<int, int> keySlotPosition(int slot);
  static std::pair<int, int> levelUpButtonPosition();
  // The hit shape of a key slot's button (icon box and name field).
  static std::shared_ptr<Button::Shape> keySlotShape();
  // The slot whose button holds the point; -1 none.
  static int keySlotAt(int x, int y);

  // ---- The tab.
  void show() override;
  void hide() override;
  void update(int frame_) override;
  void focusFirst() override;
  int kind() const override { return 1; }
  // One keyboard step over key slots, level-up button and grid.
  void navigate(bool levelUpReachable, bool stayInGrid);

  // ---- The drawable (the grid, from the page's 21st frame).
  void draw() override;
  void update() override {}
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 9850; }
  bool isScreenSpace() const override { return true; }

  std::shared_ptr<SkillInTab> picked() const { return pickedSkill.lock(); }

  SkillContainer grid;
  AssignedSkill current;
  std::map<int, AssignedSkill> assignments;
  // Signals to the screen, cleared at the start of every update.
  bool gridMoved = false;
  bool currentChanged = false;
  bool assignedThisFrame = false;
  int keySelectedFrames = 0;
  int pickedFrames = 0;
  std::weak_ptr<SkillInTab> pickedSkill;
  // The code of the key slot the screen has selected; 0 none.
  int selectedKeyCode = 0;
  // -1 the grid, 0..8 a key slot, 12 the level-up button.
  int keyCursor = -1;
  bool keyboardMode = false;
  bool waitingForKey = false;
  std::shared_ptr<Image> assignBanner;

 private:
  friend class Singleton<SkillTab>;
  SkillTab() = default;

  void storeAssignments() const;
  void rebuildHeroine() const;
  void keyboardKeySelected();
  void keyboardSkillPicked();
  void keyboardBrowsing();
  void mouseKeySelected();
  void mouseSkillPicked();
  void mouseBrowsing();
  void setCurrentFromSelection();
  void showBanner(bool shown);
  void pulseBanner();
  void warpToSlot(int slot);
};
