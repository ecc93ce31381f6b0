// Scripted input for automated runs: one event per line, pushed as SDL
// events before the window messages of its frame are processed.
//
//   FRAME down KEY | FRAME up KEY        KEY: a name (a single digit names the
//                                        digit key) or a scan-code number
//   FRAME move X Y                       logical pointer position
//   FRAME press BUTTON | FRAME release BUTTON   BUTTON: left, right, middle
//   FRAME wheel N                        notches, up positive
//   FRAME close                          the close box
//
// Empty lines and lines starting with '#' are skipped.
#pragma once

#include <SDL.h>

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace app {

struct ScriptEvent {
  enum Kind { KeyDown, KeyUp, Move, Press, Release, Wheel, Close } kind;
  int a = 0, b = 0;  // key code; x, y; button (1 left, 2 right, 3 middle); notches
};

using Script = std::map<long, std::vector<ScriptEvent>>;

// false with a message naming the line on the first bad line.
bool parseScript(std::istream& in, Script& out, std::string& error);

// The key names the scripts may use, to their scan codes.
int keyCodeByName(const std::string& name);

// SDL's scancode of a game scan code; SDL_SCANCODE_UNKNOWN for codes
// without a key.
SDL_Scancode toSdl(int code);

// Pushes the events of one frame into SDL's queue.
void pushEvents(const std::vector<ScriptEvent>& events);

}  // namespace app
