// The skill page's tab: the view and input over the heroine's learned
// skills (game/models/LearnedSkills, the play's), one for the program. Its grid shows the
// learned list, sorted by the records' numbers, and it holds what the page
// alone knows: the skill picked, the key slot the screen has selected, the
// side panel's record and the signals to the screen. It takes the page's
// input: the grid of learned skills, and a keyboard cursor over the nine key
// slots and the level-up button, which are the screen's buttons
// (game/screens/menu/SkillPage): keyboard play warps the pointer onto them and the
// screen's button handling acts there.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/Singleton.h"
#include "services/graphics/Drawed.h"
#include "gui/Button.h"
#include "gui/IconContainerDrawer.h"
#include "game/models/LearnedSkills.h"
#include "game/models/PlayInProgress.h"
#include "game/screens/menu/Tab.h"

class FontText;
class HandleImage;
class Image;

class SkillTab : public Tab, public Singleton<SkillTab>, public Drawed<SkillTab> {
 public:
  static constexpr int kKeySlots = 9;
  // keyCursor on the level-up button.
  static constexpr int kLevelUpCursor = 12;

  using AssignedSkill = ::AssignedSkill;

  // One learned skill's grid cell: the skill and the pictures of its cell,
  // built on its first draw.
  class SkillInTab : public std::enable_shared_from_this<SkillInTab> {
   public:
    explicit SkillInTab(std::shared_ptr<LearnedSkill> skill_) : skill(std::move(skill_)) {}
    const SkillData& record() const { return skill->record; }
    int level() const { return skill->level; }
    bool isEx() const { return skill->isEx(); }
    // The cell centred at (x, y), clipped to (x1, y1)-(x2, y2); returns 1.
    int drawCell(int x, int y, int x1, int y1, int x2, int y2, int alpha);
    void buildCell();
    static bool lessByNumber(const SkillInTab& a, const SkillInTab& b) { return a.record().number < b.record().number; }

    std::shared_ptr<LearnedSkill> skill;
    std::shared_ptr<HandleImage> icon;
    std::shared_ptr<HandleImage> frame;
    std::shared_ptr<FontText> nameText;
    bool built = false;
  };

  // The grid of learned skills: 2 columns of 164 x 40 cells, 7 rows in
  // view, sorted by the records' numbers (C or a middle click sorts too).
  class SkillContainer : public IconContainerDrawer<SkillInTab> {
   public:
    SkillContainer();

   protected:
    void drawCell(SkillInTab& element, int cellX, int cellY, const IconArea& area, int alpha) override;
  };

  // ---- The page's changes to the skills (the rules are the model's).
  // The picked skill onto a key slot, if the EX rule lets it ("ui_ng").
  void assignPickedSkill(int slot);
  // The skill onto selectedKeyCode, off the button it sat on.
  void assignToSelectedKey(const std::shared_ptr<SkillInTab>& skill);
  // Exchanges the skills of two slots (a skill moves onto an empty one).
  void swapKeys(int slot, int otherSlot);
  // The picked skill one level up for one skill point; false when there is
  // no point, no picked skill or it is at its cap.
  bool levelUp();
  // The skills on the buttons, as the key list shows them.
  const LearnedSkills::Assignments& assignments() const { return model().assignments(); }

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
  SkillTab();

  // The learned skills of the play in progress (the tab holds the game's
  // seat).
  LearnedSkills& model() const;
  // The grid's cells anew from the learned list, each skill keeping its
  // cell.
  void followLearnedSkills();
  void keyboardKeySelected();
  void keyboardSkillPicked();
  void keyboardBrowsing();
  void mouseKeySelected();
  void mouseSkillPicked();
  void mouseBrowsing();
  // The keyboard cursor's step from the level-up button, from a key slot
  // and in the grid.
  void navigateFromLevelUpButton();
  void navigateFromKeySlot(bool levelUpReachable);
  void navigateInGrid(bool levelUpReachable, bool stayInGrid);
  void cursorIntoGrid();
  void setCurrentFromSelection();
  void showBanner(bool shown);
  void pulseBanner();
  void warpToSlot(int slot);

  PlayInProgress& plays;
  // Another play (a new game or a load) empties the side panel.
  PlayInProgress::Subscription playBegan;
};
