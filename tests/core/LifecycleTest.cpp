#include "core/Lifecycle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class Playing : public Lifecycle {
 public:
  bool isInPlay() const override { return true; }
};
}  // namespace

// Singletons destroyed at exit after the game object must be able to tell
// (to leave tables that may be freed alone): once the installed game is gone
// the answers are no game's again, and gameGone says so until another is
// installed.
TEST(LifecycleTest, TheInstalledGameGoingAwayIsKnownUntilAnotherIsInstalled) {
  {
    auto game = std::make_unique<Playing>();
    Lifecycle::install(game.get());
    EXPECT_TRUE(Lifecycle::current().isInPlay());
    EXPECT_FALSE(Lifecycle::gameGone());
    // Another object that was never installed changes nothing.
    { Playing bystander; }
    EXPECT_TRUE(Lifecycle::current().isInPlay());
    EXPECT_FALSE(Lifecycle::gameGone());
  }
  EXPECT_TRUE(Lifecycle::gameGone());
  EXPECT_FALSE(Lifecycle::current().isInPlay());
  EXPECT_FALSE(Lifecycle::current().isQuitting());

  Lifecycle::install(nullptr);
  EXPECT_FALSE(Lifecycle::gameGone());
}
