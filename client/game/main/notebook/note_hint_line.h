#pragma once

#include <cstdint>

class CGlobal;

// The notebooks' help lines stand on the strip above the book (drawn from
// y 15): the pages' own texts reach down to the page counter and the book's
// lower frame, where a help line would cross both.
constexpr int32_t kNoteHintY = -1;

// A button hint of the notebooks' help lines: a button glyph of the icon
// sheet and its word.
struct stNoteHint {
    int32_t icon;
    const char* text;
};

// Draws `count` hints in white at kNoteHintY, laid out from the right: the last
// hint's button at `lastX`, and each other hint where its word ends 4
// pixels before the next hint's button. The words are measured as they are
// drawn (17 pixels past the button, 6 pixels a letter), so none runs under
// the button after it.
void DrawNoteHints(CGlobal& g, const stNoteHint* hints, int32_t count, int32_t lastX);
