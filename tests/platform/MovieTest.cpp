/*
 * Checks movie playback against small Ogg Theora files that the tests encode themselves.
 * writeTheora produces single-colour clips in a temporary folder, and playMovie then runs either
 * headless or into an off-screen frame texture. The present callback counts pictures and samples
 * pixels, while the pump callback stands for the event loop and can end playback. Tests that draw
 * must call makeWindow first.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/sdl/SdlParts.h"

using namespace platform;
using namespace platform::sdl;

namespace {

// Encodes `frames` pictures of one colour (Y, Cb, Cr) as an Ogg Theora file.
bool writeTheora(const std::string& path, int w, int h, int frames, int fps, int yv, int uv, int vv,
                 th_pixel_fmt fmt = TH_PF_420) {
  // Theora codes frames in 16-pixel blocks, so the frame size is rounded up while the picture size
  // stays exact. For example, a width of 50 gives (50 + 15) & ~15 = 64, and 48 stays 48.
  th_info ti;
  th_info_init(&ti);
  ti.frame_width = static_cast<ogg_uint32_t>((w + 15) & ~15);
  ti.frame_height = static_cast<ogg_uint32_t>((h + 15) & ~15);
  ti.pic_width = static_cast<ogg_uint32_t>(w);
  ti.pic_height = static_cast<ogg_uint32_t>(h);
  ti.fps_numerator = static_cast<ogg_uint32_t>(fps);
  ti.fps_denominator = 1;
  ti.pixel_fmt = fmt;
  ti.colorspace = TH_CS_UNSPECIFIED;
  ti.quality = 48;
  th_enc_ctx* enc = th_encode_alloc(&ti);
  // The encoder keeps its own copy of the settings, so the info structure can be released whether
  // or not allocation succeeded.
  th_info_clear(&ti);
  if (!enc) return false;

  std::ofstream out(path, std::ios::binary);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  ogg_page og;
  auto writePage = [&] {
    out.write(reinterpret_cast<const char*>(og.header), og.header_len);
    out.write(reinterpret_cast<const char*>(og.body), og.body_len);
  };
  th_comment tc;
  th_comment_init(&tc);
  ogg_packet op;
  bool first = true;
  // All header packets must be drawn from the encoder before the first picture is submitted. The
  // flush after this loop closes the last header page, so that video data begins on a fresh one.
  while (th_encode_flushheader(enc, &tc, &op) > 0) {
    ogg_stream_packetin(&os, &op);
    if (first) {  // the first header page stands alone
      while (ogg_stream_flush(&os, &og)) writePage();
      first = false;
    }
  }
  while (ogg_stream_flush(&os, &og)) writePage();
  th_comment_clear(&tc);

  int fw = (w + 15) & ~15, fh = (h + 15) & ~15;
  // Chroma planes shrink with the pixel format: a 64 x 48 frame has 32 x 24 chroma in 4:2:0, 32 x
  // 48 in 4:2:2 and 64 x 48 in 4:4:4.
  int cw = fmt == TH_PF_444 ? fw : fw / 2, ch = fmt == TH_PF_420 ? fh / 2 : fh;
  std::vector<unsigned char> y(static_cast<std::size_t>(fw) * fh, static_cast<unsigned char>(yv));
  std::vector<unsigned char> u(static_cast<std::size_t>(cw) * ch, static_cast<unsigned char>(uv));
  std::vector<unsigned char> v(u.size(), static_cast<unsigned char>(vv));
  th_ycbcr_buffer buf;
  // The planes are listed as Y, Cb, Cr, each with width, height, stride and data. The rows are
  // packed, so stride equals width.
  buf[0] = {fw, fh, fw, y.data()};
  buf[1] = {cw, ch, cw, u.data()};
  buf[2] = {cw, ch, cw, v.data()};
  // The same buffers serve every picture. The last pass tells the encoder to mark the end of the
  // stream; pageout emits only pages that are ready, so a final flush writes the remainder.
  for (int i = 0; i < frames; ++i) {
    if (th_encode_ycbcr_in(enc, buf) != 0) return false;
    while (th_encode_packetout(enc, i == frames - 1, &op) > 0) ogg_stream_packetin(&os, &op);
    while (ogg_stream_pageout(&os, &og)) writePage();
  }
  while (ogg_stream_flush(&os, &og)) writePage();
  ogg_stream_clear(&os);
  th_encode_free(enc);
  // A file that could not be opened leaves the stream in a failed state, so that case also returns
  // false here.
  return static_cast<bool>(out);
}

// Gives each test a fresh folder holding a three-picture red clip. The window, renderer and frame
// texture exist only in tests that ask for them.
class MovieTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The window surface of the software renderer stays in software; an
    // accelerated one would load GL drivers the test does not need.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0);
  }
  void SetUp() override {
    // The process ID keeps test processes running at the same time from deleting each other's
    // files.
    dir_ = std::filesystem::temp_directory_path() / ("lakesong_movie_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    moviePath_ = (dir_ / "red.ogv").string();
    // A red 64 x 48 picture, three frames at 30 per second.
    ASSERT_TRUE(writeTheora(moviePath_, 64, 48, 3, 30, 81, 90, 240));
  }
  void TearDown() override {
    // The order matters: destroying a renderer also frees its textures, so the texture goes first,
    // then the renderer, then the window.
    if (ctx_.frame) SDL_DestroyTexture(ctx_.frame);
    if (ctx_.renderer) SDL_DestroyRenderer(ctx_.renderer);
    if (ctx_.window) SDL_DestroyWindow(ctx_.window);
    std::filesystem::remove_all(dir_);
  }
  // Creates a hidden window and a texture that can be rendered into, which lets pixels be read
  // back without showing anything. Clearing the headless flag selects real drawing.
  void makeWindow() {
    ctx_.window = SDL_CreateWindow("movie", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(ctx_.window, nullptr) << SDL_GetError();
    ctx_.renderer = SDL_CreateRenderer(ctx_.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(ctx_.renderer, nullptr) << SDL_GetError();
    ctx_.frame = SDL_CreateTexture(ctx_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   kScreenWidth, kScreenHeight);
    ASSERT_NE(ctx_.frame, nullptr) << SDL_GetError();
    ctx_.headless = false;
  }
  // Reads a pixel of the frame target as 0xRRGGBB.
  Uint32 pixel(int x, int y) {
    // SDL reads pixels from the current render target, so the frame texture must be selected
    // first. It remains selected afterwards.
    SDL_SetRenderTarget(ctx_.renderer, ctx_.frame);
    SDL_Rect r{x, y, 1, 1};
    Uint32 p = 0;
    SDL_RenderReadPixels(ctx_.renderer, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p & 0xFFFFFF;
  }
  // The limits are loose because the codec is lossy and colour conversion rounds. Y 81, Cb 90, Cr
  // 240 is close to pure red in video-range BT.601.
  static bool reddish(Uint32 p) {
    return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
  }

  std::filesystem::path dir_;
  std::string moviePath_;
  Context ctx_;
};

// Headless playback still has to tell a valid movie from a missing or damaged one, but must not
// call present.
TEST_F(MovieTest, HeadlessChecksTheFileAndReturns) {
  ctx_.headless = true;
  auto never = [] { ADD_FAILURE() << "headless playback presented a frame"; };
  auto pump = [] { return true; };
  EXPECT_TRUE(playMovie(ctx_, moviePath_, 1, 1, never, pump));
  EXPECT_FALSE(playMovie(ctx_, (dir_ / "missing.ogv").string(), 1, 1, never, pump));
  std::string junk = (dir_ / "junk.ogv").string();
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // playback opens it. It begins with the Ogg page marker, so checking those four letters alone
  // would not reject it.
  std::ofstream(junk) << "OggS but not really a movie";
  EXPECT_FALSE(playMovie(ctx_, junk, 1, 1, never, pump));
}

// A frame wider than any texture of ours is refused before the decoder
// allocates for it (a damaged header may claim a million pixels a side).
TEST_F(MovieTest, AFrameLargerThanTheLimitIsRefused) {
  ctx_.headless = true;
  auto pump = [] { return true; };
  const std::string wide = (dir_ / "wide.ogv").string();
  // 4112 is the next multiple of 16 above 4096, so it is the smallest coded width over the limit.
  // The second file shows that 4096 itself is accepted.
  ASSERT_TRUE(writeTheora(wide, 4112, 16, 1, 30, 81, 90, 240));
  EXPECT_FALSE(playMovie(ctx_, wide, 1, 1, nullptr, pump));
  const std::string limit = (dir_ / "limit.ogv").string();
  ASSERT_TRUE(writeTheora(limit, 4096, 16, 1, 30, 81, 90, 240));
  EXPECT_TRUE(playMovie(ctx_, limit, 1, 1, nullptr, pump));
}

TEST_F(MovieTest, EveryPictureIsPresentedCentredAtScale) {
  makeWindow();
  int presented = 0;
  Uint32 centre = 0, inside = 0, outside = 0;
  // Samples during the first presentation, while the picture is in the frame texture. Scale 2
  // makes it 128 x 96, so its left edge is (1280 - 128) / 2 = 576 and its top is (720 - 96) / 2 =
  // 312.
  auto present = [&] {
    if (++presented == 1) {
      // 64 x 48 at scale 2 covers x 576..703, y 312..407.
      centre = pixel(640, 360);
      inside = pixel(578, 314);
      outside = pixel(572, 360);
      SDL_SetRenderTarget(ctx_.renderer, ctx_.frame);
    }
  };
  EXPECT_TRUE(playMovie(ctx_, moviePath_, 2, 1, present, [] { return true; }));
  EXPECT_EQ(presented, 3);
  EXPECT_TRUE(reddish(centre)) << std::hex << centre;
  EXPECT_TRUE(reddish(inside)) << std::hex << inside;
  // x 572 lies four pixels left of the picture, where the frame must be exactly black.
  EXPECT_EQ(outside, 0u) << std::hex << outside;
}

// With 4:4:4 the chroma planes are as large as the luma plane. Reading them with 4:2:0 dimensions
// would take samples from the wrong places.
TEST_F(MovieTest, FullChromaPicturesShowTheSameColour) {
  makeWindow();
  std::string path = (dir_ / "red444.ogv").string();
  ASSERT_TRUE(writeTheora(path, 48, 32, 1, 30, 81, 90, 240, TH_PF_444));
  Uint32 centre = 0;
  auto present = [&] { centre = pixel(640, 360); };
  EXPECT_TRUE(playMovie(ctx_, path, 1, 1, present, [] { return true; }));
  EXPECT_TRUE(reddish(centre)) << std::hex << centre;
}

TEST_F(MovieTest, EndsWhenTheWindowGoesOrAButtonCancels) {
  makeWindow();
  int presented = 0;
  auto count = [&] { ++presented; };
  // The pump reports that the window has gone after the first picture. Playback stops there but
  // still returns true, because ending early is not a failure to play.
  EXPECT_TRUE(playMovie(ctx_, moviePath_, 1, 1, count, [] { return false; }));
  EXPECT_EQ(presented, 1);

  // Play type 0 ends at a key press; other types play on.
  auto pressKey = [] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_Z;
    SDL_PushEvent(&e);
    return true;
  };
  presented = 0;
  EXPECT_TRUE(playMovie(ctx_, moviePath_, 1, 0, count, pressKey));
  EXPECT_EQ(presented, 1);
  presented = 0;
  EXPECT_TRUE(playMovie(ctx_, moviePath_, 1, 1, count, pressKey));
  EXPECT_EQ(presented, 3);
  // Key presses still waiting in SDL's process-wide queue would otherwise reach a later test.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace
