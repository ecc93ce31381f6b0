// Keyboard, pad and mouse of the SDL implementation. Everything is taken from
// the events the system piece forwards, so events pushed by automated runs
// count exactly like real ones.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/sdl/SdlInputMap.h"
#include "platform/sdl/SdlParts.h"

namespace platform::sdl {

namespace {

struct KeyPair {
  SDL_Scancode sdl;
  int di;
};

// SDL scancode -> DirectInput scan code.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},  // kana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},  // ro
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},  // henkan
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},  // muhenkan
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // yen
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_AUDIOPREV, 0x90},
    {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0},
    {SDL_SCANCODE_CALCULATOR, 0xA1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_AC_HOME, 0xB2},
    {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF},
    {SDL_SCANCODE_AC_SEARCH, 0xE5},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6},
    {SDL_SCANCODE_AC_REFRESH, 0xE7},
    {SDL_SCANCODE_AC_STOP, 0xE8},
    {SDL_SCANCODE_AC_FORWARD, 0xE9},
    {SDL_SCANCODE_AC_BACK, 0xEA},
    {SDL_SCANCODE_COMPUTER, 0xEB},
    {SDL_SCANCODE_MAIL, 0xEC},
    {SDL_SCANCODE_MEDIASELECT, 0xED},
};

const std::array<short, SDL_NUM_SCANCODES>& keyTable() {
  static const auto table = [] {
    std::array<short, SDL_NUM_SCANCODES> t{};
    t.fill(-1);
    for (const auto& k : kKeys) t[k.sdl] = static_cast<short>(k.di);
    return t;
  }();
  return table;
}

// An axis past half its range, the same threshold as 500 of 1000.
constexpr int kHalfAxis = 16384;

class SdlInput final : public SdlInputBase {
 public:
  explicit SdlInput(Context& ctx) : ctx_(ctx) {
    // Controllers already plugged in are announced by DEVICEADDED events once
    // the subsystem starts. A headless run reads no pad: it plays by its
    // script alike on every machine (and starts without scanning devices).
    if (!ctx_.headless && !SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
      ownsControllerSubsystem_ = true;
    // A controller announced before we existed is taken up here.
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
      if (SDL_IsGameController(i)) openPad(i);
    if (realWindow() && SDL_GetMouseFocus() == ctx_.window) {
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      observePixel(mx, my);
    } else if (realWindow()) {
      inside_ = false;
    }
  }
  ~SdlInput() override {
    if (pad_) SDL_GameControllerClose(pad_);
    if (ownsControllerSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  void handleEvent(const SDL_Event& e) override {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int code = directInputCode(e.key.keysym.scancode);
        if (code >= 0) {
          keys_[code] = e.type == SDL_KEYDOWN ? 1 : 0;
          if (e.type == SDL_KEYDOWN) tappedKeys_[code] = 1;
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) observePixel(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int bit = e.button.button == SDL_BUTTON_LEFT     ? kMouseLeft
                  : e.button.button == SDL_BUTTON_RIGHT  ? kMouseRight
                  : e.button.button == SDL_BUTTON_MIDDLE ? kMouseMiddle
                                                         : 0;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          buttons_ |= bit;
          tappedButtons_ |= bit;
        } else
          buttons_ &= ~bit;
        break;
      }
      case SDL_MOUSEWHEEL:
        wheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_ENTER) inside_ = true;
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) inside_ = false;
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (!pad_) openPad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pad_ && e.cdevice.which == padId_) {
          SDL_GameControllerClose(pad_);
          pad_ = nullptr;
          padId_ = -1;
          resetPad();
          // Another controller still plugged in becomes the first pad.
          for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
            if (SDL_IsGameController(i)) openPad(i);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.which == padId_) {
          std::uint32_t bit = padButtonBit(static_cast<SDL_GameControllerButton>(e.cbutton.button));
          if (e.type == SDL_CONTROLLERBUTTONDOWN)
            padButtons_ |= bit;
          else
            padButtons_ &= ~bit;
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.which == padId_ && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
          axes_[e.caxis.axis] = e.caxis.value;
        break;
      default:
        break;
    }
  }

  // A press that was let go again before this read still counts once, so a
  // quick tap between two frames is not lost.
  void keyState(std::uint8_t out[kKeyCount]) override {
    for (int i = 0; i < kKeyCount; ++i) out[i] = keys_[i] | tappedKeys_[i];
    tappedKeys_.fill(0);
  }

  std::uint32_t padState() override {
    if (!pad_) return 0;
    std::uint32_t bits =
        padButtons_ | padStickBits(axes_[SDL_CONTROLLER_AXIS_LEFTX], axes_[SDL_CONTROLLER_AXIS_LEFTY]);
    if (axes_[SDL_CONTROLLER_AXIS_TRIGGERLEFT] > kHalfAxis) bits |= kPadButton1 << 6;
    if (axes_[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] > kHalfAxis) bits |= kPadButton1 << 7;
    return bits;
  }

  void mousePosition(int& x, int& y) override {
    // Outside the window no motion events arrive; ask where the pointer is.
    if (realWindow() && !inside_) {
      int gx = 0, gy = 0, wx = 0, wy = 0;
      SDL_GetGlobalMouseState(&gx, &gy);
      SDL_GetWindowPosition(ctx_.window, &wx, &wy);
      observePixel(gx - wx, gy - wy);
    }
    x = logicalX_;
    y = logicalY_;
  }

  void warpMouse(int x, int y) override {
    // The pointer can only be put on the screen; the game takes the point it
    // settled on as the position.
    x = std::clamp(x, 0, kScreenWidth - 1);
    y = std::clamp(y, 0, kScreenHeight - 1);
    logicalX_ = x;
    logicalY_ = y;
    int wx = x, wy = y;
    if (ctx_.logicalToWindow) ctx_.logicalToWindow(x, y, wx, wy);
    // Until the pointer leaves the pixel it was put on, the position stays the
    // logical point asked for: neither the motion event of the warp nor a
    // rounding difference of the way back counts as movement.
    anchored_ = true;
    anchorX_ = wx;
    anchorY_ = wy;
    if (ctx_.window) SDL_WarpMouseInWindow(ctx_.window, wx, wy);
  }

  int mouseButtons() override {
    const int held = buttons_ | tappedButtons_;
    tappedButtons_ = 0;
    return held;
  }

  int takeWheel() override {
    int w = wheel_;
    wheel_ = 0;
    return w;
  }

 private:
  bool realWindow() const { return ctx_.window && !ctx_.headless; }

  void observePixel(int wx, int wy) {
    if (anchored_ && wx == anchorX_ && wy == anchorY_) return;
    anchored_ = false;
    int lx = wx, ly = wy;
    if (ctx_.windowToLogical) ctx_.windowToLogical(wx, wy, lx, ly);
    logicalX_ = lx;
    logicalY_ = ly;
  }

  void openPad(int deviceIndex) {
    pad_ = SDL_GameControllerOpen(deviceIndex);
    if (!pad_) return;
    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
    resetPad();
  }

  void resetPad() {
    padButtons_ = 0;
    axes_.fill(0);
  }

  Context& ctx_;
  bool ownsControllerSubsystem_ = false;
  std::array<std::uint8_t, kKeyCount> keys_{};
  // Pressed since the last read (see keyState and mouseButtons).
  std::array<std::uint8_t, kKeyCount> tappedKeys_{};
  SDL_GameController* pad_ = nullptr;
  SDL_JoystickID padId_ = -1;
  std::uint32_t padButtons_ = 0;
  std::array<int, SDL_CONTROLLER_AXIS_MAX> axes_{};
  int logicalX_ = 0, logicalY_ = 0;
  bool anchored_ = false;
  int anchorX_ = 0, anchorY_ = 0;
  bool inside_ = true;
  int buttons_ = 0;
  int tappedButtons_ = 0;
  int wheel_ = 0;
};

}  // namespace

SDL_Scancode sdlScancode(int code) {
  for (const auto& k : kKeys)
    if (k.di == code) return k.sdl;
  return SDL_SCANCODE_UNKNOWN;
}

int directInputCode(SDL_Scancode sc) {
  if (sc < 0 || sc >= SDL_NUM_SCANCODES) return -1;
  return keyTable()[sc];
}

std::uint32_t padButtonBit(SDL_GameControllerButton b) {
  // Face buttons first, then shoulders; Back and Start land on buttons 9 and
  // 10, which the game folds onto Escape and Space (the menu).
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return kPadButton1 << 0;
    case SDL_CONTROLLER_BUTTON_B:
      return kPadButton1 << 1;
    case SDL_CONTROLLER_BUTTON_X:
      return kPadButton1 << 2;
    case SDL_CONTROLLER_BUTTON_Y:
      return kPadButton1 << 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return kPadButton1 << 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return kPadButton1 << 5;
    // 6 and 7 are the triggers (axes on a game controller).
    case SDL_CONTROLLER_BUTTON_BACK:
      return kPadButton1 << 8;
    case SDL_CONTROLLER_BUTTON_START:
      return kPadButton1 << 9;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return kPadButton1 << 10;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return kPadButton1 << 11;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return kPadButton1 << 12;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return kPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return kPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return kPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return kPadRight;
    default:
      return 0;
  }
}

std::uint32_t padStickBits(int axisX, int axisY) {
  std::uint32_t bits = 0;
  if (axisX < -kHalfAxis)
    bits |= kPadLeft;
  else if (axisX > kHalfAxis)
    bits |= kPadRight;
  if (axisY < -kHalfAxis)
    bits |= kPadUp;
  else if (axisY > kHalfAxis)
    bits |= kPadDown;
  return bits;
}

std::shared_ptr<SdlInputBase> makeInput(Context& ctx) { return std::make_shared<SdlInput>(ctx); }

}  // namespace platform::sdl
