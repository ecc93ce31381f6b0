#include <gtest/gtest.h>

#include <sstream>

#include "app/InputScript.h"
#include "platform/sdl/SdlInputMap.h"

namespace {

TEST(AutoplayScript, ParsesEveryEventKind) {
  std::istringstream in(
      "# comment\n"
      "\n"
      "0 down Z\n"
      "0 down 203\r\n"
      "3 up LSHIFT\n"
      "4 move 100 -20\n"
      "5 press right\n"
      "5 release middle\n"
      "6 wheel -3\n"
      "9 close\n"
      "9 moveMap cunya_bedroom 250 129\n");
  app::Script script;
  std::string error;
  ASSERT_TRUE(app::parseScript(in, script, error)) << error;
  ASSERT_EQ(script.size(), 6u);
  ASSERT_EQ(script[0].size(), 2u);
  EXPECT_EQ(script[0][0].kind, app::ScriptEvent::KeyDown);
  EXPECT_EQ(script[0][0].a, 44);
  EXPECT_EQ(script[0][1].a, 203);
  EXPECT_EQ(script[3][0].kind, app::ScriptEvent::KeyUp);
  EXPECT_EQ(script[3][0].a, 42);
  EXPECT_EQ(script[4][0].kind, app::ScriptEvent::Move);
  EXPECT_EQ(script[4][0].b, -20);
  EXPECT_EQ(script[5][0].a, SDL_BUTTON_RIGHT);
  EXPECT_EQ(script[5][1].kind, app::ScriptEvent::Release);
  EXPECT_EQ(script[6][0].a, -3);
  EXPECT_EQ(script[9][0].kind, app::ScriptEvent::Close);
  EXPECT_EQ(script[9][1].kind, app::ScriptEvent::MoveMap);
  EXPECT_EQ(script[9][1].text, "cunya_bedroom");
  EXPECT_EQ(script[9][1].a, 250);
  EXPECT_EQ(script[9][1].b, 129);
}

TEST(AutoplayScript, RefusesBadLinesNamingThem) {
  const char* bad[] = {"x down Z",  "-1 down Z",   "1 down",     "1 down NOPE",  "1 down 300",
                       "1 down 84", "1 move 1",    "1 move a b", "1 press side", "1 wheel",
                       "1 jump",    "1 close now", "1 down 256", "1 moveMap m 1", "1 moveMap m a 2"};
  for (const char* line : bad) {
    std::istringstream in(std::string("0 close\n") + line + "\n");
    app::Script script;
    std::string error;
    EXPECT_FALSE(app::parseScript(in, script, error)) << line;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

// Every key a script can press must reach the game as the code it named.
TEST(AutoplayScript, KeyCodesRoundTripThroughTheInputPiece) {
  int mapped = 0;
  for (int code = 1; code < 256; ++code) {
    SDL_Scancode sc = app::toSdl(code);
    if (sc == SDL_SCANCODE_UNKNOWN) continue;
    ++mapped;
    EXPECT_EQ(platform::sdl::directInputCode(sc), code) << code;
  }
  // Every code the keyboard can give the game can be scripted.
  int readable = 0;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const int code = platform::sdl::directInputCode(static_cast<SDL_Scancode>(sc));
    if (code < 0) continue;
    ++readable;
    std::istringstream in("0 down " + std::to_string(code) + "\n");
    app::Script script;
    std::string error;
    EXPECT_TRUE(app::parseScript(in, script, error)) << code << ": " << error;
  }
  EXPECT_GT(readable, 120);
  EXPECT_GT(mapped, 120);
  for (const char* name : {"Z", "X", "C", "D", "LSHIFT", "LCONTROL", "SPACE", "RETURN", "ESCAPE", "BACK",
                           "UP", "DOWN", "LEFT", "RIGHT", "0", "9"})
    EXPECT_NE(app::toSdl(app::keyCodeByName(name)), SDL_SCANCODE_UNKNOWN) << name;
}

}  // namespace
