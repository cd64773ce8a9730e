#pragma once

#include <cstdint>

// The best chapter as the title uses it: clamped to 0-7.
int32_t ClampBestChapter(int32_t chapter);
// The title model file: chapter 7's when the game was cleared, otherwise a
// random chapter from 0 to the best chapter.
void MakeTitleModelPath(char* out, int size, int32_t bestChapter, uint8_t cleared);
