// The item categories' input in the shop and the composing screen: selling
// the selected entry (with its "売る" / "やめる" or count question) and
// choosing the sword to compose. The question is the screen's own
// (EntryQuestion, held by the shop's selling side and the composing screen);
// the sale itself is the inventory's (sell in game/models/Inventory).
#pragma once

#include <memory>
#include <string>

#include "game/world/balloons/NumInputBalloon.h"
#include "game/world/balloons/SelectBalloon.h"
#include "core/Coordinates.h"
#include "game/screens/menu/ItemTab.h"

class Event;
class Mouse;

// What a selling side or the composing screen has asked about the selected
// entry: nothing, "売る" / "やめる", how many to sell, or "合成する" /
// "やめる". One question at a time; each is closed by its answer.
class EntryQuestion {
 public:
  enum class State { kNone, kSellOne, kSellCount, kCompose };

  State state() const { return state_; }
  bool isOpen() const { return state_ != State::kNone; }
  // Opens a choice (kSellOne or kCompose) or the count question with the
  // balloon the player answers.
  void askChoice(State s, std::shared_ptr<SelectBalloon> balloon);
  void askCount(std::shared_ptr<NumInputBalloon> balloon);
  void close();
  // The balloon of the open question of that form, or null.
  const std::shared_ptr<SelectBalloon>& choice() const { return choice_; }
  const std::shared_ptr<NumInputBalloon>& count() const { return count_; }

  // The category with the question: a choice over the grid, the count over
  // the tabs.
  int drawWith(ItemTab::ItemTabCategory& category) const;
  // The step of the category's tab pictures, then the count balloon's own.
  void refreshWith(ItemTab::ItemTabCategory& category) const;

 private:
  State state_ = State::kNone;
  std::shared_ptr<SelectBalloon> choice_;
  std::shared_ptr<NumInputBalloon> count_;
};

// Where the shop asks how many to buy or sell: below its grids, clear of
// the goods' names and of the bag.
inline constexpr int kCountQuestionX = 640;
inline constexpr int kCountQuestionY = 600;

// The note shown when an important item is offered for sale.
inline constexpr const wchar_t* kImportantRefusal = L"大切なアイテムです！\n売ることはできません！";
// The note shown when the equipment sold was equipped: it is taken off.
inline std::wstring soldEquippedNote(const std::wstring& name) { return name + L"の装備をはずして売った。"; }

// One step of the category as the shop's selling side, with the mouse the
// shop read for the step. p: the buying side's cursor, where the pointer
// goes when the keyboard leaves right.
void actInShop(ItemTab::ItemTabCategory& category, EntryQuestion& question, Point<int>& p, Mouse& mouse);
// The step a selling side or compose screen runs when built: the grid shows
// at full strength at once. It reads no input, so a press still held from
// the script's last balloon cannot act on the grid.
void actWhenBuilt();

// One step of the compose choice on the equipment category; true when the
// screen is to close (a sword handed to the event, or cancelled). Chosen,
// a sword it will not take plays "error" and a note says why.
bool composeStep(EntryQuestion& question, const std::weak_ptr<Event>& event);
// Why the compose screen will not take the entry as a material (not a
// sword, the sword she wears, a sword that is no material), or empty when
// it will.
std::wstring composeRefusal(const std::shared_ptr<EquipItem>& entry);
// The compose screen opens on the first entry it will take, the pointer on
// it; with none, nothing is selected.
void selectFirstMaterial();
