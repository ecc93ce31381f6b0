#include "app/InputScript.h"

#include <SDL.h>

#include <cstdlib>
#include <sstream>

#include "platform/Keys.h"
#include "platform/sdl/SdlInputMap.h"

namespace app {

// The same table the input piece reads keys with, so that a script can press
// every key the game can see, and only those.
SDL_Scancode toSdl(int code) { return platform::sdl::sdlScancode(code); }

namespace {

bool parseInt(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return end && *end == '\0';
}

int buttonByName(const std::string& s) {
  if (s == "left") return SDL_BUTTON_LEFT;
  if (s == "right") return SDL_BUTTON_RIGHT;
  if (s == "middle") return SDL_BUTTON_MIDDLE;
  return -1;
}

int pointerX = 0, pointerY = 0;

}  // namespace

int keyCodeByName(const std::string& name) {
  using namespace platform::keys;
  static const struct {
    const char* name;
    int code;
  } kNames[] = {{"Z", kZ},
                {"X", kX},
                {"C", kC},
                {"D", kD},
                {"LSHIFT", kLeftShift},
                {"LCONTROL", kLeftCtrl},
                {"SPACE", kSpace},
                {"RETURN", kEnter},
                {"ESCAPE", kEscape},
                {"BACK", kBackspace},
                {"UP", kUp},
                {"DOWN", kDown},
                {"LEFT", kLeft},
                {"RIGHT", kRight},
                {"RCONTROL", kRightCtrl}};
  for (const auto& k : kNames)
    if (name == k.name) return k.code;
  // A single digit names the digit key.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return digit(name[0] - '0');
  return -1;
}

bool parseScript(std::istream& in, Script& out, std::string& error) {
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty() || w[0][0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why + ": " + line;
      return false;
    };
    long frame = 0;
    if (!parseInt(w[0], frame) || frame < 0) return fail("bad frame number");
    if (w.size() < 2) return fail("missing event");
    const std::string& verb = w[1];
    ScriptEvent e{ScriptEvent::Close, 0, 0, {}};
    long n = 0, m = 0;
    if ((verb == "down" || verb == "up") && w.size() == 3) {
      e.kind = verb == "down" ? ScriptEvent::KeyDown : ScriptEvent::KeyUp;
      int code = keyCodeByName(w[2]);
      if (code < 0 && parseInt(w[2], n) && n > 0 && n < 256) code = static_cast<int>(n);
      if (code < 0 || toSdl(code) == SDL_SCANCODE_UNKNOWN) return fail("unknown key");
      e.a = code;
    } else if (verb == "move" && w.size() == 4) {
      if (!parseInt(w[2], n) || !parseInt(w[3], m)) return fail("bad position");
      e.kind = ScriptEvent::Move;
      e.a = static_cast<int>(n);
      e.b = static_cast<int>(m);
    } else if ((verb == "press" || verb == "release") && w.size() == 3) {
      e.kind = verb == "press" ? ScriptEvent::Press : ScriptEvent::Release;
      e.a = buttonByName(w[2]);
      if (e.a < 0) return fail("unknown button");
    } else if (verb == "wheel" && w.size() == 3) {
      if (!parseInt(w[2], n)) return fail("bad wheel count");
      e.kind = ScriptEvent::Wheel;
      e.a = static_cast<int>(n);
    } else if (verb == "close" && w.size() == 2) {
      e.kind = ScriptEvent::Close;
    } else if (verb == "moveMap" && w.size() == 5) {
      if (!parseInt(w[3], n) || !parseInt(w[4], m)) return fail("bad position");
      e.kind = ScriptEvent::MoveMap;
      e.text = w[2];
      e.a = static_cast<int>(n);
      e.b = static_cast<int>(m);
    } else {
      return fail("unknown event");
    }
    out[frame].push_back(e);
  }
  return true;
}

// Headless runs have no window, so logical and window coordinates agree.
void pushEvents(const std::vector<ScriptEvent>& events) {
  for (const ScriptEvent& s : events) {
    SDL_Event e{};
    switch (s.kind) {
      case ScriptEvent::KeyDown:
      case ScriptEvent::KeyUp:
        e.type = s.kind == ScriptEvent::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = s.kind == ScriptEvent::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = toSdl(s.a);
        e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
        break;
      case ScriptEvent::Move:
        e.type = SDL_MOUSEMOTION;
        e.motion.x = s.a;
        e.motion.y = s.b;
        e.motion.xrel = s.a - pointerX;
        e.motion.yrel = s.b - pointerY;
        pointerX = s.a;
        pointerY = s.b;
        break;
      case ScriptEvent::Press:
      case ScriptEvent::Release:
        e.type = s.kind == ScriptEvent::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = static_cast<Uint8>(s.a);
        e.button.state = s.kind == ScriptEvent::Press ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = pointerX;
        e.button.y = pointerY;
        break;
      case ScriptEvent::Wheel:
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = s.a;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        break;
      case ScriptEvent::Close:
        e.type = SDL_QUIT;
        break;
      case ScriptEvent::MoveMap:
        // Not a window event: the run asks the game itself.
        continue;
    }
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  }
}

}  // namespace app
