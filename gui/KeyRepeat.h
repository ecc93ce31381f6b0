// The one auto-repeat rule of held keys (lists, grids, number entry, the
// menu ring): a key fires on its first frame, then on every 5th frame from
// the 25th, also on every even frame past 120, and on every frame past 240.
#pragma once

inline bool firesByRepeat(int heldFrames) {
  const int h = heldFrames;
  return h == 1 || (h > 20 && h % 5 == 0) || (h > 120 && h % 2 == 0) || h > 240;
}

// The key of that DirectInput code fires this update by the rule above.
bool keyFiresByRepeat(int code);
