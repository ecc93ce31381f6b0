// The seat of the play in progress: no play before the first beginning or
// after the end, and "a play began" told once to each listener still
// listening, after the old play is gone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "game/models/Equipment.h"
#include "game/models/Play.h"
#include "game/models/PlayInProgress.h"

namespace {

std::shared_ptr<EquipItem> sword() {
  auto item = std::make_shared<EquipItem>();
  item->kind = ITEM_SWORD;
  return item;
}

TEST(PlayInProgress, NoPlayBeforeTheFirstBeginningNorAfterTheEnd) {
  PlayInProgress seat;
  EXPECT_FALSE(seat.hasBegun());
  EXPECT_THROW(seat.play(), PlayInProgress::NoPlay);
  Play& first = seat.begin();
  EXPECT_TRUE(seat.hasBegun());
  EXPECT_EQ(&seat.play(), &first);
  seat.end();
  EXPECT_FALSE(seat.hasBegun());
  EXPECT_THROW(seat.play(), PlayInProgress::NoPlay);
}

TEST(PlayInProgress, EachBeginningTellsEveryListenerOnceAfterTheOldPlayIsGone) {
  PlayInProgress seat;
  std::vector<Play*> heardByA, heardByB;
  // What each listener found of the old play's sword when it heard.
  std::vector<bool> oldSwordGone;
  std::weak_ptr<EquipItem> oldSword;
  const PlayInProgress::Subscription a = seat.onBegin([&](Play& play) {
    heardByA.push_back(&play);
    oldSwordGone.push_back(oldSword.expired());
    EXPECT_EQ(&seat.play(), &play);
  });
  const PlayInProgress::Subscription b = seat.onBegin([&](Play& play) { heardByB.push_back(&play); });

  Play* first = &seat.begin();
  oldSword = first->inventory().gainAndEquipSwordItem(sword());
  ASSERT_FALSE(oldSword.expired());
  Play* second = &seat.begin();

  EXPECT_EQ(heardByA, (std::vector<Play*>{first, second}));
  EXPECT_EQ(heardByB, (std::vector<Play*>{first, second}));
  EXPECT_EQ(oldSwordGone, (std::vector<bool>{true, true}));
  EXPECT_FALSE(second->equipment().sword());
}

TEST(PlayInProgress, OnlyListenersStillListeningWhenTheirTurnComesHear) {
  PlayInProgress seat;
  int heardByGone = 0, heardByDropped = 0, heardByDropper = 0, heardByLate = 0;
  std::optional<PlayInProgress::Subscription> gone = seat.onBegin([&](Play&) { ++heardByGone; });
  gone.reset();
  std::optional<PlayInProgress::Subscription> dropped;
  std::optional<PlayInProgress::Subscription> late;
  // The first listener lets the next one go and starts another while it
  // hears: the one let go is not told, the new one waits for the next play.
  const PlayInProgress::Subscription dropper = seat.onBegin([&](Play&) {
    ++heardByDropper;
    dropped.reset();
    if (!late) late = seat.onBegin([&](Play&) { ++heardByLate; });
  });
  dropped = seat.onBegin([&](Play&) { ++heardByDropped; });

  seat.begin();
  EXPECT_EQ(heardByGone, 0);
  EXPECT_EQ(heardByDropped, 0);
  EXPECT_EQ(heardByDropper, 1);
  EXPECT_EQ(heardByLate, 0);
  seat.begin();
  EXPECT_EQ(heardByLate, 1);
}

TEST(PlayInProgress, ASubscriptionMayOutliveItsSeatAndMovesWithItsHolder) {
  int heard = 0;
  PlayInProgress::Subscription kept;
  {
    PlayInProgress seat;
    PlayInProgress::Subscription first = seat.onBegin([&heard](Play&) { ++heard; });
    kept = std::move(first);
    seat.begin();
  }
  EXPECT_EQ(heard, 1);
  // The seat is gone: letting go of its subscription does nothing.
  kept = PlayInProgress::Subscription();

  // A seat moved into another (a fresh game put in place) takes its
  // listeners along; the one moved from starts a list of its own.
  PlayInProgress from, into;
  const PlayInProgress::Subscription listening = from.onBegin([&heard](Play&) { ++heard; });
  into = std::move(from);
  into.begin();
  EXPECT_EQ(heard, 2);
  int heardByFrom = 0;
  const PlayInProgress::Subscription fresh = from.onBegin([&heardByFrom](Play&) { ++heardByFrom; });
  from.begin();
  EXPECT_EQ(heardByFrom, 1);
  EXPECT_EQ(heard, 2);
}

}  // namespace
