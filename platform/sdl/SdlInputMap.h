// Translation tables of the SDL input piece, visible to its tests.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

// The DirectInput scan code of an SDL scancode; -1 for keys the game has no
// code for. Extended keys are 0x80 + their base code, as DirectInput numbers them.
int directInputCode(SDL_Scancode sc);

// The SDL scancode that gives a DirectInput scan code (the inverse of
// directInputCode); SDL_SCANCODE_UNKNOWN for codes no key has.
SDL_Scancode sdlScancode(int code);

// The PadBit of a game controller button; 0 for buttons we do not fold.
std::uint32_t padButtonBit(SDL_GameControllerButton b);

// Direction bits of the left stick: each axis counts past half its range,
// as the game reads a DirectInput stick of -1000..1000 past 500.
std::uint32_t padStickBits(int axisX, int axisY);

}  // namespace platform::sdl
