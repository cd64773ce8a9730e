// The cursor-change callbacks of the point exchange and the gallery lists:
// the mascot says what the row under the cursor is.
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/extra/cexvisualmenu.h"
#include "game/main/extra/cpointchangemenu.h"
#include "game/main/extra/ex_table_records.h"

namespace {

constexpr int32_t kCasualPose = -5;
// SayWithKeyWait appends this one byte to texts that have no %c placeholder of their own.
constexpr char kKeyWait = 2;

// Says `text` with the key-wait code after it.
void SayWithKeyWait(CGlobal& g, const char* text, int32_t kind)
{
    // A text of 511 or more bytes fills the buffer, and the key-wait code is then the first thing
    // cut off.
    char line[512];
    std::snprintf(line, sizeof line, "%s%c", text, kKeyWait);
    g.m_ExtraState.Say(g, line, kCasualPose, kind, 0, -1);
}

// Whether `row` names a record before the end of the open table.
bool IsTableRow(const uint8_t* table, int32_t row, bool (*isEnd)(const uint8_t*, int))
{
    // The row is bounded before the scan, so a wild cursor value can't walk far past the table.
    if (table == nullptr || row < 0 || row >= kExMaxItems) {
        return false;
    }
    // Testing only the asked record would not do, because bytes past the end record are texts and
    // could pass for a record. With the end record at 3, row 5 stops at i = 3 and answers false.
    for (int i = 0; i <= row; ++i) {
        if (isEnd(table, i)) {
            return false;
        }
    }
    return true;
}

bool CharEnd(const uint8_t* t, int i)
{
    return ReadExChar(t, i).m_wTexWidth == 0;
}
bool VisualEnd(const uint8_t* t, int i)
{
    return ReadExVisual(t, i).m_wTexWidth == 0;
}
bool MovieEnd(const uint8_t* t, int i)
{
    return ReadExMovie(t, i).m_nMusic < 0;
}

constexpr const char* kMiniGameLines[CExVisualMenu::kMiniGames] = {
    "Play the Slots?", "Play the Roulette?", "Play Black Jack?", "Play Poker?"};

} // namespace

// These help texts carry their own %c, so they go through FormatSpeech instead of SayWithKeyWait.
// A row without an extra leaves the current speech alone.
void CGlobal::DrawExtraUnlockHelp(int32_t, int32_t row, CYr6Window*)
{
    const char* help = CPointChangeMenu::ExtraHelp(row);
    if (help == nullptr) {
        return;
    }
    char line[256];
    CExtraState::FormatSpeech(line, sizeof line, help);
    m_ExtraState.Say(*this, line, kCasualPose, 2, 0, -1);
}

// m_pTable is untyped, so this callback belongs only to a list opened with the character table:
// the same bytes read as 12-byte or 8-byte records would give other offsets.
void CGlobal::ShowExCharHelp(int32_t, int32_t row, CYr6Window*)
{
    const auto* table = static_cast<const uint8_t*>(m_ExtraState.m_pTable);
    if (IsTableRow(table, row, &CharEnd)) {
        SayWithKeyWait(*this, ExTableText(table, ReadExChar(table, row).m_wHelp), 3);
    }
}

void CGlobal::ShowExVisualHelp(int32_t, int32_t row, CYr6Window*)
{
    const auto* table = static_cast<const uint8_t*>(m_ExtraState.m_pTable);
    if (IsTableRow(table, row, &VisualEnd)) {
        SayWithKeyWait(*this, ExTableText(table, ReadExVisual(table, row).m_wHelp), 3);
    }
}

void CGlobal::ShowExMovieHelp(int32_t, int32_t row, CYr6Window*)
{
    const auto* table = static_cast<const uint8_t*>(m_ExtraState.m_pTable);
    if (IsTableRow(table, row, &MovieEnd)) {
        SayWithKeyWait(*this, ExTableText(table, ReadExMovie(table, row).m_wHelp), 0);
    }
}

// The minigames have no table, so the row indexes kMiniGameLines directly and only its range is
// tested.
void CGlobal::ShowExMiniGameHelp(int32_t, int32_t row, CYr6Window*)
{
    if (row >= 0 && row < CExVisualMenu::kMiniGames) {
        SayWithKeyWait(*this, kMiniGameLines[row], 0);
    }
}
