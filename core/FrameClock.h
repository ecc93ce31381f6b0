// The frame clock shared by the whole program. The main loop (and the map
// build's own loading loop) advance it; images, texts and the mouse read it.
#pragma once

#include <cstdint>

// +1 at the start of every update step (never per displayed frame): the
// animation clock of images and texts.
inline std::int32_t updateStepCount = 0;
// Seconds on the platform's millisecond counter at the start of this frame.
inline double currentTime = 0.0;
// Seconds between the previous frame's start and this frame's start.
inline double frameTime = 0.0;

// currentTime := millisecond counter / 1000.
void markFrameStart();
// frameTime := millisecond counter / 1000 - currentTime.
void measureFrameTime();
// updateStepCount + 1.
void advanceUpdateStep();
