#pragma once

#include <cstddef>
#include <cstdint>

// The battle tutorial's pages as tables of elements. Each element belongs
// to a sub-step of the page; the elements of a sub-step run in order within
// one logic step, a waiting element ends the logic step, and Next or End
// leaves the sub-step.
enum class TutorialOp : uint8_t {
    Cue,          // the pointer cue (sound 828)
    PointerWait,  // waits while the pointer moves
    RingWait,     // waits while the command ring slides out
    Show,         // the text in the report window, centred
    Icon,         // a picture in the report: sheet, x, y, width, height; uv
    Hint,         // hint window n (1, 2): x, y, width, height, picture mode
    CloseHint,    // hint window n
    Key,          // waits for a decide or cancel press, which turns the page
    Closed,       // waits until the report has closed
    HelpBar,      // the help bar of type n
    CloseHelpBar, //
    BlockSBreak,  // the S-Break ring takes no input
    AllowSBreak,  // it takes input again
    SBreakWait,   // the S-Break page's wait for an S-Break to be performed
    Next,         // goes on at sub-step n
    End,          // the page closes
};

// The sheets of the report's pictures.
enum : int16_t {
    kSheetRing = 0,   // the battle's "battle1.itp"
    kSheetBattle = 1, // the battle's "battle.itp"
    kSheetIcon = 2,   // "etc/c_icon1.itp"
};

// A page text: each "%c%c%s%c%c" of the format is a word in colour, the
// first one a title (colour 1) when `titled`, the others keywords (colour 3).
struct TutorialText {
    const char* format = "";
    bool titled = false;
    const char* words[4] = {};
};

struct TutorialElement {
    int16_t subStep = 0;
    TutorialOp op = TutorialOp::End;
    int16_t args[6] = {};
    const TutorialText* text = nullptr;
    float uv[4] = {}; // left, top, right, bottom of an icon's cell
};

struct TutorialPage {
    uint16_t page;
    const TutorialElement* elements;
    size_t count;
};

// The page of the page bit; null for a bit no page has.
const TutorialPage* FindTutorialPage(uint16_t page);
// The text with its words in colour: byte 7 and the colour number before a
// word, the code "#0C" after it to return to the normal colour (a colour
// byte 0 would end the text). Cut at `size` - 1 bytes.
void FormatTutorialText(const TutorialText& text, char* out, size_t size);
// The S-Break page's reminder, shown when a press did not start an S-Break.
extern const TutorialText kTutorialSBreakReminder;
