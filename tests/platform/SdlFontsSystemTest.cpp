/*
 * Checks text drawing through SDL, the headless clock and close request, and the letterbox
 * arithmetic. The font tests share a fixture that builds the fonts on the base screen's context
 * and graphics, then judges drawing by counting or sampling frame pixels and by comparing widths.
 * The system test makes its own context and moves time on by calling waitFrame.
 */
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "platform/Log.h"
#include "platform/sdl/SdlFonts.h"

using namespace platform;
using testsupport::Rgba;

namespace {

// An installed file, not a test asset: without it the assertion in SetUp fails and gtest skips the
// test body.
const char* kFontFile = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

class Fonts : public testsupport::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    fonts = std::make_shared<sdl::SdlFonts>(ctx, graphics);
    ASSERT_TRUE(fonts->addFontFile(kFontFile));
  }
  // The fonts were built on ctx and graphics, so this reference goes before the base takes the
  // screen down.
  void TearDown() override {
    fonts.reset();
    HeadlessScreen::TearDown();
  }
  // Pixels of the rectangle that are not black.
  int lit(int x, int y, int w, int h) { return countNot(x, y, w, h, Rgba{0, 0, 0}); }

  std::shared_ptr<sdl::SdlFonts> fonts;
};

TEST_F(Fonts, RegisteredFileIsFoundByItsJapaneseName) {
  LogCapture log;
  Handle f = fonts->createFont("VL ゴシック", 24, -1, kFontAntialiasing);
  ASSERT_NE(f, kNone);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(fonts->fontSize(f), 24);
  EXPECT_GE(fonts->lineHeight(f), 24);
  fonts->drawString(10, 10, "みずうみ", color(255, 255, 255), f);
  EXPECT_GT(lit(10, 10, 100, 30), 50);
  EXPECT_EQ(lit(120, 10, 40, 30), 0);  // four full-width letters end near x 106
  const int one = fonts->stringWidth("み", f);
  EXPECT_GE(one, 20);
  EXPECT_EQ(fonts->stringWidth("みずうみ", f), 4 * one);
  // The colour and the brightness both tint the letters.
  clear(0, 0, 0);
  // Tints multiply per channel: green is 255 * 0 and blue 0 * 255, so ignoring either the
  // brightness or the colour would leave one of them lit.
  graphics->setBright(255, 0, 255);
  fonts->drawString(10, 10, "■", color(255, 255, 0), f);
  Rgba mid = at(10 + one / 2, 10 + 12);
  EXPECT_EQ(mid.r, 255);
  EXPECT_EQ(mid.g, 0);
  EXPECT_EQ(mid.b, 0);
}

TEST_F(Fonts, MissingFaceFallsBackWithOneLine) {
  LogCapture log;
  Handle f = fonts->createFont("ないフォント", 20, 3, kFontNormal);
  ASSERT_NE(f, kNone);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("ないフォント"));
  fonts->drawString(0, 0, "AB", color(255, 255, 255), f);
  EXPECT_GT(lit(0, 0, 40, 24), 20);
}

TEST_F(Fonts, EdgeInvalidBytesAndHandles) {
  Handle edged = fonts->createFont("VL Gothic", 30, -1, kFontAntialiasingEdge, 2);
  ASSERT_NE(edged, kNone);
  // White letter with a red edge: both colours appear.
  fonts->drawString(10, 10, "口", color(255, 255, 255), edged, color(255, 0, 0));
  // The scan starts 5 pixels before the draw position, so an edge reaching out there counts too.
  int white = 0, red = 0;
  for (int y = 5; y < 50; ++y)
    for (int x = 5; x < 50; ++x) {
      Rgba p = at(x, y);
      if (p.r == 255 && p.g == 255) ++white;
      if (p.r > 200 && p.g < 40) ++red;
    }
  EXPECT_GT(white, 10);
  EXPECT_GT(red, 10);

  // Broken CP932 bytes draw a replacement letter instead of stopping.
  clear(0, 0, 0);
  Handle plain = fonts->createFont("VL Gothic", 20, -1, kFontNormal);
  fonts->drawString(0, 100, "\x81", color(255, 255, 255), plain);
  // 0x81 opens a two-byte letter that 0x20 cannot close. The b is joined on separately because
  // \x20b would be read as one hex escape.
  fonts->drawString(0, 100, std::string("a\x81\x20") + "b", color(255, 255, 255), plain);
  EXPECT_GT(fonts->stringWidth(std::string("a\x81\x20") + "b", plain), fonts->stringWidth("ab", plain));

  clear(0, 0, 0);
  fonts->deleteFont(plain);
  // No handle, a deleted one and a number this test was never given.
  for (Handle h : {kNone, plain, 999}) {
    fonts->drawString(0, 0, "abc", color(255, 255, 255), h);
    EXPECT_EQ(fonts->stringWidth("abc", h), 0);
    EXPECT_EQ(fonts->fontSize(h), 0);
  }
  EXPECT_EQ(lit(0, 0, 60, 30), 0);

  EXPECT_EQ(fonts->defaultFont(), kNone);
  fonts->setDefaultFont("VL Gothic", 20, 3);
  EXPECT_NE(fonts->defaultFont(), kNone);
  EXPECT_FALSE(fonts->addFontFile((dir / "missing.ttf").string()));
}

TEST(SdlSystem, HeadlessClockCloseRequestAndAnswer) {
  auto ctx = std::make_shared<sdl::Context>();
  sdl::SdlSystem sys(ctx, true, Answer::No);
  ASSERT_TRUE(sys.init(WindowConfig{}));
  EXPECT_EQ(sys.millis(), 0);
  for (int i = 0; i < 3; ++i) sys.waitFrame();
  // At 60 frames a second 3 frames last 3 * 1000 / 60 = 50 ms; adding a truncated 16 per frame
  // would give 48, and 960 instead of 1000 after 60.
  EXPECT_EQ(sys.millis(), 50);
  for (int i = 0; i < 57; ++i) sys.waitFrame();
  EXPECT_EQ(sys.millis(), 1000);

  EXPECT_FALSE(sys.closeRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // A quit event raises the close flag but does not end message processing; the nonzero result is
  // expected after shutdown.
  EXPECT_EQ(sys.processMessages(), 0);
  EXPECT_TRUE(sys.closeRequested());
  sys.resetCloseRequest();
  EXPECT_FALSE(sys.closeRequested());
  EXPECT_EQ(sys.askYesNo("本当に終了しますか？", "ゲーム終了確認"), Answer::No);

  sys.setWindowMode(false);
  EXPECT_FALSE(sys.isWindowed());
  EXPECT_EQ(sys.loadStatus(kNone), -1);
  EXPECT_EQ(sys.pendingLoads(), 0);
  sys.shutdown();
  EXPECT_NE(sys.processMessages(), 0);
}

// The frame keeps 1280:720 and is centred: a 1000 x 1000 window gives a height of 1000 * 720 /
// 1280 = 562.5, cut to 562, and a top bar of (1000 - 562) / 2 = 219.
TEST(SdlSystem, FrameIsLetterboxed) {
  struct Case {
    int w, h;
    SDL_Rect want;
  } cases[] = {{1280, 720, {0, 0, 1280, 720}},
               {1920, 1200, {0, 60, 1920, 1080}},  // bars above and below
               {1000, 1000, {0, 219, 1000, 562}},
               {2000, 720, {360, 0, 1280, 720}},  // bars left and right
               {640, 360, {0, 0, 640, 360}}};
  for (const Case& c : cases) {
    SDL_Rect r = sdl::letterboxRect(c.w, c.h);
    EXPECT_TRUE(r.x == c.want.x && r.y == c.want.y && r.w == c.want.w && r.h == c.want.h)
        << c.w << "x" << c.h << " -> " << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
}

}  // namespace
