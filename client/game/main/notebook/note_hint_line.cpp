#include "game/main/notebook/note_hint_line.h"

#include <cstring>

#include "game/main/cglobal.h"

namespace {

// CGlobal::DrawIconText puts the word 17 pixels right of the button, in
// letters of size 12: 6 pixels a byte.
constexpr int32_t kHintTextX = 17;
constexpr int32_t kHintLetter = 6;
constexpr int32_t kHintGap = 4;
constexpr uint32_t kWhite = 0xFFFFFFFF;

int32_t HintWidth(const char* text)
{
    return kHintTextX + kHintLetter * static_cast<int32_t>(std::strlen(text));
}

} // namespace

void DrawNoteHints(CGlobal& g, const stNoteHint* hints, int32_t count, int32_t lastX)
{
    int32_t x = lastX;
    for (int32_t i = count - 1; i >= 0; --i) {
        g.DrawIconText(hints[i].icon, x, kNoteHintY, kWhite, hints[i].text);
        if (i > 0) {
            x -= kHintGap + HintWidth(hints[i - 1].text);
        }
    }
}
