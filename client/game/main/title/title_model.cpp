/*
 * Picks which chapter's model the title shows and writes its path into the caller's buffer.
 */
#include "game/main/title/title_model.h"

#include <cstdio>

#include "system/cyr6calc.h"

namespace {

constexpr int32_t kLastChapter = 7;

} // namespace

int32_t ClampBestChapter(int32_t chapter)
{
    return chapter < 0 ? 0 : chapter > kLastChapter ? kLastChapter : chapter;
}

void MakeTitleModelPath(char* out, int size, int32_t bestChapter, uint8_t cleared)
{
    // The count is one above the best chapter, so that chapter can be drawn too: best 3 gives 0 to
    // 3.
    const int chapter =
        cleared != 0 ? kLastChapter
                     : CYr6Calc::RandN(static_cast<uint16_t>(ClampBestChapter(bestChapter) + 1));
    std::snprintf(out, static_cast<size_t>(size), "data/visual/c_title%d.it3", chapter);
}
