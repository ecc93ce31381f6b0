/*
 * Checks how SDL input becomes the key codes, pad bits and logical mouse coordinates that the
 * platform layer reports. The plain tests probe the stateless mapping functions with tables. The
 * fixture tests build an input object from a Context, feed it SDL events either directly through
 * handleEvent or through SDL's queue and pump, then read its state back. Reads are part of the
 * behaviour under test, because reading consumes short taps and wheel steps. SDL's event queue is
 * shared by the whole process, so the fixture empties it before each test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/SdlInputMap.h"
#include "platform/sdl/SdlParts.h"

using namespace platform;
using namespace platform::sdl;

namespace {

// Initialises SDL once for the suite and supplies builders for synthetic events. The builders zero
// the event and fill in only the fields set here, so a test that depends on another field has to
// set it itself.
class SdlInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0);
  }
  // Events left by an earlier test, or by SDL's own start-up, would otherwise be delivered by the
  // first pump and change the state being checked.
  void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

  // Feeds everything in SDL's queue to the input, as the system piece does.
  static void pump(SdlInputBase& in) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) in.handleEvent(e);
  }

  // Sets the scancode but leaves the keysym's sym at zero, so these tests exercise mapping by
  // physical key position, not by layout-dependent key.
  static SDL_Event key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    return e;
  }
  static SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  static SDL_Event button(int sdlButton, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(sdlButton);
    return e;
  }
};

// The expected values are DirectInput key codes, which follow keyboard scan codes. Extended keys
// have the high bit set: keypad Enter is 156, which is 28 + 128, while the main Enter is 28.
TEST(SdlKeyTable, MapsScancodesToDirectInputCodes) {
  struct Case {
    SDL_Scancode sdl;
    int di;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},       {SDL_SCANCODE_1, 2},
      {SDL_SCANCODE_0, 11},           {SDL_SCANCODE_BACKSPACE, 14},
      {SDL_SCANCODE_TAB, 15},         {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_P, 25},           {SDL_SCANCODE_RETURN, 28},
      {SDL_SCANCODE_LCTRL, 29},       {SDL_SCANCODE_A, 30},
      {SDL_SCANCODE_D, 32},           {SDL_SCANCODE_L, 38},
      {SDL_SCANCODE_LSHIFT, 42},      {SDL_SCANCODE_Z, 44},
      {SDL_SCANCODE_X, 45},           {SDL_SCANCODE_C, 46},
      {SDL_SCANCODE_M, 50},           {SDL_SCANCODE_SLASH, 53},
      {SDL_SCANCODE_RSHIFT, 54},      {SDL_SCANCODE_LALT, 56},
      {SDL_SCANCODE_SPACE, 57},       {SDL_SCANCODE_F1, 59},
      {SDL_SCANCODE_F10, 68},         {SDL_SCANCODE_F11, 87},
      {SDL_SCANCODE_F12, 88},         {SDL_SCANCODE_KP_7, 71},
      {SDL_SCANCODE_KP_0, 82},        {SDL_SCANCODE_KP_PERIOD, 83},
      {SDL_SCANCODE_KP_MINUS, 74},    {SDL_SCANCODE_KP_PLUS, 78},
      {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_KP_ENTER, 156},
      {SDL_SCANCODE_KP_DIVIDE, 181},  {SDL_SCANCODE_RCTRL, 157},
      {SDL_SCANCODE_RALT, 184},       {SDL_SCANCODE_HOME, 199},
      {SDL_SCANCODE_UP, 200},         {SDL_SCANCODE_PAGEUP, 201},
      {SDL_SCANCODE_LEFT, 203},       {SDL_SCANCODE_RIGHT, 205},
      {SDL_SCANCODE_END, 207},        {SDL_SCANCODE_DOWN, 208},
      {SDL_SCANCODE_PAGEDOWN, 209},   {SDL_SCANCODE_INSERT, 210},
      {SDL_SCANCODE_DELETE, 211},     {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
  };
  for (const auto& c : cases) EXPECT_EQ(directInputCode(c.sdl), c.di) << SDL_GetScancodeName(c.sdl);
  // Code 0 is not used for "no key"; unmapped scancodes give -1. SDL_NUM_SCANCODES is one past the
  // last valid scancode, so the second check covers the upper bound of the lookup.
  EXPECT_EQ(directInputCode(SDL_SCANCODE_UNKNOWN), -1);
  EXPECT_EQ(directInputCode(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), -1);
}

TEST(SdlKeyTable, NoTwoKeysShareACodeExceptAliases) {
  // Aliases: the ISO hash key is the backslash key, and the two mute keys.
  int owners[256] = {};
  // Counts how many scancodes land on each code. Two keys sharing a code by mistake would be
  // indistinguishable to whoever reads the key array.
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    int di = directInputCode(static_cast<SDL_Scancode>(sc));
    if (di < 0) continue;
    // A fatal assertion is needed here, because a code of 256 or more would make the increment
    // below write past the end of owners.
    ASSERT_LT(di, 256);
    ++owners[di];
  }
  for (int di = 0; di < 256; ++di) EXPECT_LE(owners[di], (di == 0x2B || di == 0xA0) ? 2 : 1) << "code " << di;
}

// Directions occupy the low four bits and buttons start at 0x10, so a pad's whole state fits in
// one word and can be combined with OR.
TEST(SdlPadFold, ButtonsAndDirections) {
  struct Case {
    SDL_GameControllerButton b;
    std::uint32_t bit;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, 0x10},
      {SDL_CONTROLLER_BUTTON_B, 0x20},
      {SDL_CONTROLLER_BUTTON_X, 0x40},
      {SDL_CONTROLLER_BUTTON_Y, 0x80},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x100},
      {SDL_CONTROLLER_BUTTON_BACK, 0x1000},
      {SDL_CONTROLLER_BUTTON_START, 0x2000},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x1},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x2},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x4},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x8},
  };
  for (const auto& c : cases) EXPECT_EQ(padButtonBit(c.b), c.bit) << c.b;
  // A button without a mapping contributes no bits, so OR-ing it into the state changes nothing.
  EXPECT_EQ(padButtonBit(SDL_CONTROLLER_BUTTON_INVALID), 0u);
}

// The threshold is strict and applies to each axis separately: 16384 gives nothing, 16385 gives a
// direction, and two deflected axes give a diagonal. SDL's y axis grows downwards, so a negative y
// means up.
TEST(SdlPadFold, StickNeedsMoreThanHalfItsRange) {
  struct Case {
    int x, y;
    std::uint32_t bits;
  };
  const Case cases[] = {
      {0, 0, 0},
      {-16384, 16384, 0},  // exactly half: still the dead zone
      {-16385, 0, kPadLeft},
      {16385, 0, kPadRight},
      {0, -32768, kPadUp},
      {0, 32767, kPadDown},
      {-32768, 32767, kPadLeft | kPadDown},
      {20000, -20000, kPadRight | kPadUp},
  };
  for (const auto& c : cases) EXPECT_EQ(padStickBits(c.x, c.y), c.bits) << c.x << "," << c.y;
}

// Sends events through SDL's real queue. Releasing Z must clear code 44 and leave Up at code 200
// held, which shows that keys are tracked independently.
TEST_F(SdlInputTest, KeysFollowPushedEvents) {
  Context ctx;
  ctx.headless = true;
  auto in = makeInput(ctx);
  SDL_Event z = key(SDL_SCANCODE_Z, true), up = key(SDL_SCANCODE_UP, true),
            unknown = key(SDL_SCANCODE_UNKNOWN, true);
  SDL_PushEvent(&z);
  SDL_PushEvent(&up);
  SDL_PushEvent(&unknown);
  pump(*in);
  std::uint8_t keys[kKeyCount];
  in->keyState(keys);
  EXPECT_TRUE(keys[44]);
  EXPECT_TRUE(keys[200]);
  // The unknown key maps to -1. It must be dropped, neither used as an index nor recorded under
  // code 0.
  EXPECT_FALSE(keys[0]);
  EXPECT_FALSE(keys[45]);
  SDL_Event zUp = key(SDL_SCANCODE_Z, false);
  SDL_PushEvent(&zUp);
  pump(*in);
  in->keyState(keys);
  EXPECT_FALSE(keys[44]);
  EXPECT_TRUE(keys[200]);
}

// A tap shorter than a frame: pressed and let go between two reads.
TEST_F(SdlInputTest, ATapBetweenTwoReadsCountsOnce) {
  Context ctx;
  ctx.headless = true;
  auto in = makeInput(ctx);
  std::uint8_t keys[kKeyCount];
  // Press and release both arrive before any read, so tracking only the current up or down state
  // would lose the tap.
  in->handleEvent(key(SDL_SCANCODE_X, true));
  in->handleEvent(key(SDL_SCANCODE_X, false));
  in->handleEvent(button(SDL_BUTTON_LEFT, true));
  in->handleEvent(button(SDL_BUTTON_LEFT, false));
  in->keyState(keys);
  EXPECT_TRUE(keys[45]);
  EXPECT_EQ(in->mouseButtons(), kMouseLeft);
  // The first read used up the remembered press, and the key is no longer down, so a second read
  // finds nothing.
  in->keyState(keys);
  EXPECT_FALSE(keys[45]);
  EXPECT_EQ(in->mouseButtons(), 0);
}

// Uses an SDL virtual joystick, so the path from device arrival through button and axis changes to
// removal runs without hardware.
TEST_F(SdlInputTest, FirstControllerIsFoldedIntoPadBits) {
  Context ctx;
  ctx.headless = true;
  auto in = makeInput(ctx);
  EXPECT_EQ(in->padState(), 0u);

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  // Declaring the device a game controller, with the full set of axes and buttons, lets SDL treat
  // it as one and lets the test use controller enum values as indices.
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  pump(*in);  // DEVICEADDED opens it
  // SDL finds a joystick by instance ID only while it is open, so a non-null result also shows
  // that the input opened the device during the pump.
  SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(joy, nullptr);

  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -30000);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 1000);  // inside the dead zone
  // Virtual button and axis values are only stored when set; SDL applies them to the controller at
  // the next update.
  SDL_GameControllerUpdate();
  pump(*in);
  // Start is the button bit nine places above the first: 0x10 << 9 is 0x2000, the value the table
  // test expects. The vertical axis at 1000 adds no direction.
  EXPECT_EQ(in->padState(), kPadButton1 | (kPadButton1 << 9) | kPadLeft);

  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_GameControllerUpdate();
  pump(*in);
  EXPECT_EQ(in->padState(), kPadButton1 << 9);

  // Start is still held at this point, so the zero expected below shows that removing the device
  // clears its state without a release event.
  SDL_JoystickDetachVirtual(device);
  SDL_GameControllerUpdate();
  pump(*in);
  EXPECT_EQ(in->padState(), 0u);
}

// Movement outside the window is converted but not clamped: window (-40, 3000) becomes logical
// (-20, 1500). Warps differ, as they are limited to the screen.
TEST_F(SdlInputTest, MouseIsLogicalAlsoOutsideTheFrame) {
  Context ctx;
  ctx.headless = true;
  // A 2560 x 1440 window: two window pixels per logical pixel.
  ctx.windowToLogical = [](int wx, int wy, int& lx, int& ly) {
    lx = wx / 2;
    ly = wy / 2;
  };
  ctx.logicalToWindow = [](int lx, int ly, int& wx, int& wy) {
    wx = lx * 2;
    wy = ly * 2;
  };
  auto in = makeInput(ctx);
  int x = -1, y = -1;
  in->handleEvent(motion(1000, 600));
  in->mousePosition(x, y);
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 300);
  in->handleEvent(motion(-40, 3000));
  in->mousePosition(x, y);
  EXPECT_EQ(x, -20);
  EXPECT_EQ(y, 1500);
}

// A warp must report the exact logical position requested, even where integer rounding means that
// converting to window pixels and back does not return it.
TEST_F(SdlInputTest, WarpIsExactAndNeverMovement) {
  Context ctx;
  ctx.headless = true;
  // 1.5 window pixels per logical pixel: the way back rounds differently.
  ctx.windowToLogical = [](int wx, int wy, int& lx, int& ly) {
    lx = wx * 2 / 3;
    ly = wy * 2 / 3;
  };
  ctx.logicalToWindow = [](int lx, int ly, int& wx, int& wy) {
    wx = lx * 3 / 2;
    wy = ly * 3 / 2;
  };
  auto in = makeInput(ctx);
  in->warpMouse(101, 41);
  int x = 0, y = 0;
  in->mousePosition(x, y);
  EXPECT_EQ(x, 101);
  EXPECT_EQ(y, 41);
  // The motion the warp causes lands on pixel (151, 61), which maps back to
  // (100, 40); the pointer must stay where it was put.
  in->handleEvent(motion(151, 61));
  in->mousePosition(x, y);
  EXPECT_EQ(x, 101);
  EXPECT_EQ(y, 41);
  // Real movement afterwards is seen.
  in->handleEvent(motion(160, 61));
  in->mousePosition(x, y);
  // Here 160 * 2 / 3 gives 106 in integer arithmetic. The y value drops from 41 to 40 because real
  // movement replaces both coordinates with converted ones, although the window row is unchanged.
  EXPECT_EQ(x, 106);
  EXPECT_EQ(y, 40);
  // A warp off the screen puts the pointer on its edge.
  const int warps[][4] = {{-50, 2000, 0, 719}, {1280, -1, 1279, 0}, {5000, 360, 1279, 360}};
  // Each row holds the requested x and y followed by the expected x and y. The axes are clamped
  // independently, to 0..1279 and 0..719, so {5000, 360} keeps its y.
  for (const auto& w : warps) {
    in->warpMouse(w[0], w[1]);
    in->mousePosition(x, y);
    EXPECT_EQ(x, w[2]) << w[0];
    EXPECT_EQ(y, w[3]) << w[1];
  }
}

// Repeats the rounding check with a real window, where the pump delivers whatever motion the warp
// itself queues. Halving 641 gives 320, and doubling that gives 640, so accepting this motion
// would shift the pointer by one.
TEST_F(SdlInputTest, WarpInAWindowSwallowsItsOwnMotion) {
  SDL_Window* win = SDL_CreateWindow("t", 0, 0, 640, 360, SDL_WINDOW_HIDDEN);
  ASSERT_NE(win, nullptr) << SDL_GetError();
  Context ctx;
  ctx.headless = true;
  ctx.window = win;
  ctx.windowToLogical = [](int wx, int wy, int& lx, int& ly) {
    lx = wx * 2;
    ly = wy * 2;
  };
  ctx.logicalToWindow = [](int lx, int ly, int& wx, int& wy) {
    wx = lx / 2;
    wy = ly / 2;
  };
  auto in = makeInput(ctx);
  // Starts the pointer elsewhere, at logical (20, 20), so the final position can only come from
  // the warp.
  in->handleEvent(motion(10, 10));
  in->warpMouse(641, 361);  // pixel (320, 180), which maps back to (640, 360)
  pump(*in);
  int x = 0, y = 0;
  in->mousePosition(x, y);
  EXPECT_EQ(x, 641);
  EXPECT_EQ(y, 361);
  SDL_DestroyWindow(win);
}

TEST_F(SdlInputTest, ButtonsAndWheel) {
  Context ctx;
  ctx.headless = true;
  auto in = makeInput(ctx);
  in->handleEvent(button(SDL_BUTTON_LEFT, true));
  in->handleEvent(button(SDL_BUTTON_RIGHT, true));
  in->handleEvent(button(SDL_BUTTON_MIDDLE, true));
  // The extra button has no bit in the mask, so pressing it must leave the result unchanged.
  in->handleEvent(button(SDL_BUTTON_X1, true));
  EXPECT_EQ(in->mouseButtons(), kMouseLeft | kMouseRight | kMouseMiddle);
  in->handleEvent(button(SDL_BUTTON_RIGHT, false));
  EXPECT_EQ(in->mouseButtons(), kMouseLeft | kMouseMiddle);

  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = 2;
  in->handleEvent(w);
  w.wheel.y = 1;
  in->handleEvent(w);
  // A flipped wheel reports its steps with the opposite sign, so this 1 counts as -1 and the total
  // is 2 + 1 - 1 = 2.
  w.wheel.y = 1;
  w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  in->handleEvent(w);
  EXPECT_EQ(in->takeWheel(), 2);
  // Taking the wheel total also resets it, so the same steps are not handed out twice.
  EXPECT_EQ(in->takeWheel(), 0);
}

}  // namespace
