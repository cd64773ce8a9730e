/*
 * Turns a menu row into a spoken line: the row picks a format string, FormatSpeech builds the text
 * in a local buffer and the extra state says it.
 */
#include <cstddef>

#include "game/main/cglobal.h"

namespace {

// What each row of the extra menu opens, said by the mascot.
constexpr const char* kRowHelp[] = {
    "You can see the\nobtained achievements.%c",
    "You can have various benefits\nfrom your achievements.%c",
    "You can watch the characters\nillustrations.%c",
    "You can watch the settings\nillustrations.%c",
    "You can watch the movies\nthe appear in the game.%c",
    "You can watch the play\n\"The Lantern of Aldmoor\".%c",
    "You can play the minigames.%c",
};
constexpr int32_t kPose = -5;
constexpr int32_t kKind = 1;

} // namespace

void CGlobal::ShowExtraMenuHelp(int32_t, int32_t row, CYr6Window*)
{
    // Rows 0 to 6 have a text; another row returns before Say is reached.
    if (row < 0 || static_cast<size_t>(row) >= std::size(kRowHelp)) {
        return;
    }
    char text[96];
    CExtraState::FormatSpeech(text, sizeof(text), kRowHelp[row]);
    m_ExtraState.Say(*this, text, kPose, kKind, 0, -1);
}
