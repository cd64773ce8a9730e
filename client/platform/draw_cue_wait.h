#pragma once

#include <cstdint>

// The game thread's time spent waiting in CDrawCue::Sync for the render
// thread to finish a row, summed since the program started: a frame's own
// time is its time less the growth of this sum over the frame.
int64_t DrawCueWaitNs();
// Adds a wait that CDrawCue::Sync measured.
void AddDrawCueWait(int64_t ns);
