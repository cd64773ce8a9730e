/*
 * Runs rows of sprite buttons from a step's new-press word and opens the small text menus for
 * questions between hands. Input first turns the wheel into a direction, then MoveCursor walks the
 * cursor to an enabled button, the two buttons concerned change state, and only then are decide
 * and cancel read. An appearing button becomes selectable in Step, so a row has to step its
 * buttons before the cursor can settle on one. OpenChoice takes its lines and starting cursor from
 * a fixed table.
 */
#include "game/main/minigame/cminigamemenu.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

// Two bits per direction nibble: 0 no move, 1 up or left, 2 down or right.
// Opposite directions held together cancel out.
constexpr uint32_t kDirectionCodes = 0x2465A624;
constexpr uint32_t kDirectionBits = kMenuUp | kMenuDown | kMenuRight | kMenuLeft;
constexpr uint32_t kDecideInput = kMenuDecide | kMenuMouseDecide;
constexpr uint32_t kCancelInput = kMenuCancel | kMenuMouseCancel;

constexpr int kChoiceColumns = 8;

struct Choice {
    const char** items;
    int count;
    int cursor;
};

// The line texts stay referenced by the open menu, so they live here.
const char* kBeginRulesScoreQuit[] = {" Begin", " Rules", " Score", " Quit"};
const char* kYesNo[] = {" Yes", " No"};
const char* kBeginExplanationQuit[] = {" Begin", "Explanation", " Quit"};

// Indexed by CMiniGameSelect5::Kind, so the order must match it. Kinds 1 and 2 share their lines
// and differ in the starting cursor: 1 starts on No, 2 on Yes.
const Choice kChoices[] = {
    {kBeginRulesScoreQuit, 4, 0},
    {kYesNo, 2, 1},
    {kYesNo, 2, 0},
    {kBeginExplanationQuit, 3, 0},
};

} // namespace

int ChoiceColumns(const char* const* lines, int count)
{
    int columns = kChoiceColumns;
    for (int i = 0; i < count; ++i) {
        if (lines[i] != nullptr) {
            // The length is in bytes, so "Explanation" widens its menu to 11 columns while the Yes
            // and No menu stays at 8.
            columns = std::max(columns, static_cast<int>(std::strlen(lines[i])));
        }
    }
    return columns;
}

void CMiniGameButton::Highlight()
{
    if (!IsEnabled() || m_bState == kStateAppearing || m_bState == kStateEnding) {
        return;
    }
    m_bState = kStateHighlighted;
    m_fTimer = 0.0f;
    m_fScale = 1.0f;
}

void CMiniGameButton::MakeNormal()
{
    // Unlike Highlight this does not ask for an enabled button, so one that was disabled while
    // highlighted can still drop back to normal.
    if ((m_wFlags & kSelectable) == 0 || m_bState == kStateAppearing || m_bState == kStateEnding) {
        return;
    }
    m_bState = kStateNormal;
    m_fScale = 1.0f;
    m_Sprite.SetScale(1.0f, 1.0f);
}

void CMiniGameButton::Step(float ms)
{
    m_fTimer += ms;
    if (m_bState == kStateAppearing) {
        // One step is enough, whatever its length. From here on IsEnabled can answer true.
        m_bState = kStateNormal;
        m_wFlags |= kSelectable;
    } else if (m_bState == kStateEnding) {
        m_fScale = 0.0f;
        m_bState = kStateNone;
        m_wFlags = 0;
    }
}

int CMiniGameMenu::DirectionCode(uint32_t word)
{
    // The direction bits index the table, two bits an entry: nibble 2 shifts by 4 and gives 2,
    // nibble 5 shifts by 10 and gives 1. The mask must stay within the low four bits, or the shift
    // would pass 31.
    return static_cast<int>((kDirectionCodes >> (2 * (word & kDirectionBits))) & 3);
}

bool CMiniGameMenu::Input(uint32_t word)
{
    if ((m_wFlags & kOpen) == 0 || (m_wFlags & (kClosing | kHidden)) != 0) {
        return false;
    }
    uint32_t* globalWord = g_pGlobal != nullptr ? &g_pGlobal->m_Pad.m_dwMenuWord : nullptr;
    if ((word & kMenuWheelForward) != 0) {
        word |= kMenuUp;
        // Clearing the bit in the global word keeps later readers of it from acting on the same
        // wheel turn; the local copy carries the direction on.
        if (globalWord != nullptr) {
            *globalWord &= ~static_cast<uint32_t>(kMenuWheelForward);
        }
    }
    if ((word & kMenuWheelBack) != 0) {
        word |= kMenuDown;
        if (globalWord != nullptr) {
            *globalWord &= ~static_cast<uint32_t>(kMenuWheelBack);
        }
    }
    // Moving comes before deciding, so a word that holds both decides on the button the cursor has
    // just reached.
    MoveCursor(word);
    if (m_nCursor != m_nPrevCursor) {
        if (m_nCursor >= 0 && m_nCursor < m_nCount) {
            m_pButtons[m_nCursor].Highlight();
        }
        if (m_nPrevCursor >= 0 && m_nPrevCursor < m_nCount) {
            m_pButtons[m_nPrevCursor].MakeNormal();
        }
        m_nPrevCursor = m_nCursor;
    }
    // While there is no cursor a decide press is ignored, but an allowed cancel still goes
    // through.
    if (m_nCursor >= 0) {
        m_nDecided = kNoDecision;
        if ((word & kDecideInput) != 0) {
            if (m_nCursor < m_nCount && m_pButtons[m_nCursor].IsEnabled()) {
                m_nDecided = m_nCursor;
            }
            return true;
        }
    }
    if ((m_wFlags & kCancelAllowed) != 0 && (word & kCancelInput) != 0) {
        m_nDecided = kCancelled;
        return true;
    }
    return false;
}

int CMiniGameMenu::NextCursor(int cursor, int code) const
{
    return code == 1 ? cursor - 1 : cursor + 1;
}

bool CMiniGameMenu::MoveCursor(uint32_t word)
{
    const int code = DirectionCode(word);
    if (code == 0) {
        return false;
    }
    int cursor = m_nCursor;
    // The bound ends the search when no button is enabled. With four enabled buttons, code 1 from
    // button 0 gives -1, which wraps to 3.
    for (int n = 0; n < m_nCount; ++n) {
        cursor = NextCursor(cursor, code);
        if (cursor < 0) {
            cursor = m_nCount - 1;
        } else if (cursor >= m_nCount) {
            cursor = 0;
        }
        if (m_pButtons != nullptr && m_pButtons[cursor].IsEnabled()) {
            break;
        }
    }
    m_nCursor = static_cast<int16_t>(cursor);
    // True means that a direction was given, even if the cursor came back to where it started.
    return true;
}

void CMiniGameSelect5::OpenChoice(int kind, int x, int y)
{
    if (kind < 0 || kind >= static_cast<int>(std::size(kChoices))) {
        DebugPrint("CMiniGameSelect5::OpenChoice: unknown kind %d, no menu\n", kind);
        return;
    }
    if (m_ == nullptr && g_pGlobal != nullptr) {
        Init(&g_pGlobal->m_Window);
    }
    const Choice& choice = kChoices[kind];
    stWindowLayout layout;
    layout.x = x;
    layout.y = y;
    layout.visibleLines = choice.count;
    layout.columns = ChoiceColumns(choice.items, choice.count);
    layout.lineCount = choice.count;
    layout.cursor = choice.cursor;
    layout.topLine = 0;
    layout.lines = choice.items;
    SetLayout(layout);
    if (g_pGlobal != nullptr) {
        g_pGlobal->AddWindow(this, 1, 0);
    }
    Open(1);
}
