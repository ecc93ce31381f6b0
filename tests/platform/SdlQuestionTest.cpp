// The close question drawn in the game's frame with the game's font:
// readable letters on both buttons, answered by keys and by the mouse, the
// frame given back unchanged afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "SdlTestSupport.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlQuestion.h"

using namespace platform;
using testsupport::Rgba;

namespace {

const char* kQuestionFontFile = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

SDL_Event keyDown(SDL_Scancode code, SDL_Keycode sym = SDLK_UNKNOWN, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym == SDLK_UNKNOWN ? SDL_GetKeyFromScancode(code) : sym;
  return e;
}

SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

class QuestionTest : public testsupport::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    fonts = std::make_shared<sdl::SdlFonts>(ctx, graphics);
    ASSERT_TRUE(fonts->addFontFile(kQuestionFontFile));
    fonts->setDefaultFont("VL Gothic", 20, 3);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    fonts.reset();
    HeadlessScreen::TearDown();
  }
  // Pixels of the rectangle near the colour.
  int near(const SDL_Rect& r, Rgba c) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) n += testsupport::near(at(x, y), c, 40) ? 1 : 0;
    return n;
  }

  std::shared_ptr<sdl::SdlFonts> fonts;
};

TEST_F(QuestionTest, KeysAndTheMouseAnswerItAndTheFrameComesBack) {
  const SDL_Rect yes = sdl::QuestionBox::buttonRect(0), no = sdl::QuestionBox::buttonRect(1);
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    Answer answer;
  };
  const Case cases[] = {
      {"Enter answers the focused no", {keyDown(SDL_SCANCODE_RETURN)}, Answer::No},
      {"Left then Z answers yes", {keyDown(SDL_SCANCODE_LEFT), keyDown(SDL_SCANCODE_Z)}, Answer::Yes},
      {"Escape is no", {keyDown(SDL_SCANCODE_ESCAPE)}, Answer::No},
      {"Y is yes", {keyDown(SDL_SCANCODE_Y, SDLK_y)}, Answer::Yes},
      {"a held key's repeats and the close box answer nothing",
       {keyDown(SDL_SCANCODE_Z, SDLK_z, true), quit(), keyDown(SDL_SCANCODE_X)},
       Answer::No},
      {"a click beside the buttons does nothing, one on no answers it",
       {mouse(SDL_MOUSEBUTTONDOWN, 640, 200), mouse(SDL_MOUSEBUTTONDOWN, no.x + 5, no.y + 5)},
       Answer::No},
      {"the pointer focuses yes, Space answers it",
       {keyDown(SDL_SCANCODE_TAB), mouse(SDL_MOUSEMOTION, yes.x + 5, yes.y + 5), keyDown(SDL_SCANCODE_SPACE)},
       Answer::Yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear(200, 180, 120);
    {
      sdl::QuestionBox box(*graphics, *fonts, "本当に終了しますか？", "ゲーム終了確認");
      for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1);
      EXPECT_EQ(system->ask(box), c.answer);
    }
    // The box leaves the frame as it found it.
    EXPECT_TRUE(testsupport::near(at(640, 360), Rgba{200, 180, 120}, 0)) << at(640, 360);
  }
}

TEST_F(QuestionTest, TheQuestionAndBothButtonsAreDrawnInTheFont) {
  clear(255, 255, 255);
  sdl::QuestionBox box(*graphics, *fonts, "本当に終了しますか？", "ゲーム終了確認");
  box.draw();
  const SDL_Rect yes = sdl::QuestionBox::buttonRect(0), no = sdl::QuestionBox::buttonRect(1);
  // It starts on no: dark letters on paper; yes: paper letters on the bar.
  ASSERT_EQ(box.focus(), 1);
  EXPECT_GT(near(no, Rgba{36, 50, 66}), 40);
  EXPECT_GT(near(yes, Rgba{244, 238, 222}), 40);
  // The question's ten letters across the middle of the box, the caption in its bar.
  EXPECT_GT(near(SDL_Rect{440, 300, 400, 40}, Rgba{244, 238, 222}), 150);
  EXPECT_GT(near(SDL_Rect{390, 258, 200, 30}, Rgba{206, 212, 220}), 60);
  // The frame behind is dimmed, not hidden.
  const Rgba dimmed = at(100, 100);
  EXPECT_LT(dimmed.r, 160);
  EXPECT_GT(dimmed.r, 60);
  // Moving the focus swaps the buttons' looks.
  SDL_Event left = keyDown(SDL_SCANCODE_LEFT);
  EXPECT_TRUE(box.take(left, {}));
  EXPECT_EQ(box.focus(), 0);
  box.draw();
  EXPECT_GT(near(yes, Rgba{36, 50, 66}), 40);
  EXPECT_FALSE(box.answer());
}

}  // namespace
