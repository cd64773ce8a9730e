#pragma once

#include <cstdint>

// The pointer cue that starts every tutorial page: a sound. Its record
// (state and picture slot) is never given a pointer to show, so the pointer
// is never busy and the battle's 2D pass has no pointer to draw; the hint
// windows themselves draw through the window list.
struct TutorialPointer {
    uint8_t m_bState = 0;    // 0 inactive
    int32_t m_nTexture = -1; // texture slot, -1 none
};

// Plays the cue (sound 828); the point is where the pointer would go.
void TutorialPointerCue(int32_t x, int32_t y);
// Inactive, no picture.
void ResetTutorialPointers();
// Releases the record's picture when it holds one.
void ReleaseTutorialPointers();
// Whether the pointer still moves; the page waits while it does.
bool IsTutorialPointerBusy();
// The record, for the battle and its tests.
TutorialPointer& TutorialPointerRecord();
