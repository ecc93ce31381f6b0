// The item categories' input in the shop and the composing screen: selling
// the selected entry (with its "売る" / "やめる" or count question) and
// choosing the sword to compose. The categories (tabs/ItemTab) hold the
// questions as CategoryQuestion; the balloons behind them live here, above
// the models.
#pragma once

#include <memory>
#include <string>

#include "balloons/NumInputBalloon.h"
#include "balloons/SelectBalloon.h"
#include "core/Coordinates.h"
#include "tabs/ItemTab.h"

class Event;

// A category's open question: one balloon, drawn and stepped by its owner.
template <class B>
class BalloonQuestion : public CategoryQuestion {
 public:
  explicit BalloonQuestion(std::shared_ptr<B> b) : balloon(std::move(b)) {}
  void draw() override { balloon->draw(); }
  void update() override { balloon->update(); }
  std::shared_ptr<B> balloon;
};

// The balloon behind a category's question, or null.
std::shared_ptr<SelectBalloon> selectBalloonOf(const ItemTab::ItemTabCategory& category);
std::shared_ptr<NumInputBalloon> numInputBalloonOf(const ItemTab::ItemTabCategory& category);

// The note shown when an important item is offered for sale.
inline constexpr const wchar_t* kImportantRefusal = L"大切なアイテムです！\n売ることはできません！";
// The note shown when the equipment sold was equipped: it is taken off.
inline std::wstring soldEquippedNote(const std::wstring& name) { return name + L"の装備をはずして売った。"; }

// One step of the category as the shop's selling side. p: the buying
// side's cursor, where the pointer goes when the keyboard leaves right.
void actInShop(ItemTab::ItemTabCategory& category, Point<int>& p);
// The step a selling side or compose screen runs when built: the grid shows
// at full strength at once. It reads no input, so a press still held from
// the script's last balloon cannot act on the grid.
void actWhenBuilt();

// One step of the compose choice on the equipment category; true when the
// screen is to close (a sword handed to the event, or cancelled).
bool composeStep(const std::weak_ptr<Event>& event);
