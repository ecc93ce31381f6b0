#include "core/Lifecycle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class Playing : public Lifecycle {
 public:
  bool isQuitting() const override { return false; }
  bool isInPlay() const override { return true; }
};
}  // namespace

// Singletons destroyed at exit after the game object still ask whether the
// game is quitting (to leave freed tables alone): once the installed game is
// gone the answer is yes.
TEST(LifecycleTest, AfterTheInstalledGameIsGoneEveryoneHearsItIsQuitting) {
  {
    auto game = std::make_unique<Playing>();
    Lifecycle::install(game.get());
    EXPECT_TRUE(Lifecycle::current().isInPlay());
    EXPECT_FALSE(Lifecycle::current().isQuitting());
  }
  EXPECT_TRUE(Lifecycle::current().isQuitting());
  EXPECT_FALSE(Lifecycle::current().isInPlay());

  Lifecycle::install(nullptr);
  EXPECT_FALSE(Lifecycle::current().isQuitting());
  // Another object that was never installed leaves the answers alone.
  { Playing bystander; }
  EXPECT_FALSE(Lifecycle::current().isQuitting());
}
