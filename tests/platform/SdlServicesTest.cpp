#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "platform/sdl/SdlServices.h"

using namespace platform;

namespace {

// The factory wires the pieces: events reach the input piece, load status
// asks the graphics, and textures go before the renderer at shutdown.
TEST(SdlServices, PiecesAreWiredTogether) {
  Services s = sdl::makeSdlServices(sdl::SdlOptions{true, Answer::No});
  ASSERT_TRUE(s.system && s.graphics && s.fonts && s.audio && s.input);
  ASSERT_TRUE(s.system->init(WindowConfig{}));
  EXPECT_EQ(s.system->askYesNo("a", "b"), Answer::No);

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_Z;
  SDL_PushEvent(&e);
  ASSERT_EQ(s.system->processMessages(), 0);
  std::uint8_t keys[kKeyCount] = {};
  s.input->keyState(keys);
  EXPECT_NE(keys[44], 0);

  s.graphics->drawBox(0, 0, 64, 64, color(200, 0, 0), true);
  Handle shot = s.graphics->captureScreen();
  ASSERT_NE(shot, kNone);
  EXPECT_EQ(s.system->loadStatus(shot), 0);
  s.graphics->deletePicture(shot);
  EXPECT_EQ(s.system->loadStatus(shot), -1);

  Handle font = s.fonts->createFont("VL Gothic", 16, -1, kFontAntialiasingEdge);
  ASSERT_NE(font, kNone);
  s.fonts->drawString(0, 0, "テスト", color(255, 255, 255), font, color(0, 0, 0));
  Handle kept = s.graphics->captureScreen();
  ASSERT_NE(kept, kNone);
  s.system->shutdown();
  EXPECT_NE(s.system->processMessages(), 0);
  // After shutdown the pieces still answer, drawing nothing.
  s.graphics->draw(0, 0, kept, true);
  s.fonts->drawString(0, 0, "a", color(255, 255, 255), font);
}

}  // namespace
