// Roulette betting: the cursor over the 208 cells and the Spin, Quit and
// Clear buttons, chips put down and taken back, and the requests to spin
// or to leave.
#include "game/main/cglobal.h"
#include "game/main/minigame/croulettegame.h"
#include "game/scenario/script_sound.h"

namespace {

// Turns one step of pad and mouse input into bets, cursor moves and a request. BetInput answers
// leave and spin requests first, then lays or takes back a chip on the cursor's cell, moving the
// medal along with it, and lastly hands the direction bits to MoveCursor. FromCell and FromButton
// work out where a move leads, and MoveCursor stores the result. The cursor is either on a cell or
// on one of three buttons, told apart by three flags of which MoveCursor sets at most one.
enum Direction { kNone, kUp, kDown, kLeft, kRight };

// By the four direction bits: opposite directions cancel, and a vertical
// direction wins over a horizontal one.
constexpr Direction kDirectionOf[16] = {
    kNone, kUp, kDown, kNone, kRight, kUp, kDown, kRight,
    kLeft, kUp, kDown, kLeft, kNone,  kUp, kDown, kNone,
};

constexpr uint32_t kDecideWord = kMenuDecide | kMenuMouseDecide;
constexpr uint32_t kCancelWord = kMenuCancel | kMenuMouseCancel;
constexpr uint32_t kPadDecideButton = 0x8;
constexpr uint32_t kPadCancelButton = 0x2;
constexpr uint32_t kPadSpinButton = 0x200;

constexpr float kIdleWheelSpeed = 20.0f;
constexpr int kSoundDecide = 1;
constexpr int kSoundRefused = 3;
constexpr int kSoundMove = 4;
constexpr int kSoundChip = 94;

enum Target { kCell, kSpin, kQuit, kClear };

// col and row count only when target is kCell; for a button they are filler that MoveCursor
// ignores.
struct stMove {
    Target target;
    int col;
    int row;
};

void PlaySound(int n)
{
    ScriptSound::Current().SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

// Whether the pad button of raw bit `bit` was pressed or repeated in this
// step.
bool Pressed(const CPadState& pad, uint32_t bit)
{
    for (int i = 0; i < CPadState::kButtons; ++i) {
        if (CPadState::kButtonBits[i] == bit) {
            return pad.m_abTrig[i] != 0;
        }
    }
    return false;
}

stMove FromButton(Target button, Direction d)
{
    switch (button) {
    case kSpin:
        // Every direction but up leads to the double zero's cell.
        return d == kUp ? stMove{kQuit, 0, 0} : stMove{kCell, 25, 0};
    case kClear:
        switch (d) {
        case kLeft:
            return {kCell, 2, 6};
        case kUp:
            return {kCell, 25, 2};
        case kRight:
            return {kCell, 0, 6};
        default:
            return {kQuit, 0, 0};
        }
    // Reached for the quit button, the one target left that MoveCursor passes in.
    default:
        switch (d) {
        case kLeft:
            return {kCell, 5, 7};
        case kUp:
            return {kClear, 0, 0};
        case kRight:
            return {kCell, 0, 7};
        default:
            return {kSpin, 0, 0};
        }
    }
}

stMove FromCell(int c, int r, Direction d)
{
    const bool grid = r <= 5;
    switch (d) {
    case kLeft:
        if (grid) {
            switch (c) {
            case 0:
                return {kCell, 23, r};
            case 23:
                // Six rows meet three cells here: rows 0 to 2 lead to the double zero, row 3 to
                // the split of both zeros, rows 4 and 5 to zero.
                return {kCell, 25, r < 3 ? 0 : r == 3 ? 1 : 2};
            case 25:
                // Wraps round from the far left of the layout to the column bets at the far right,
                // row for row.
                return {kCell, 24, r};
            case 24:
                // Goes to the straight cell at the end of the same line: rows 0, 1, 2 give 1, 3,
                // 5, the numbers 36, 35, 34.
                return {kCell, 22, 2 * r + 1};
            default:
                return {kCell, c - 1, r};
            }
        }
        if (c == 0) {
            return {r == 6 ? kClear : kQuit, c, r};
        }
        return {kCell, c - 1, r};
    case kUp:
        if (r == 0) {
            return c == 25 ? stMove{kCell, 23, 0} : stMove{kSpin, c, r};
        }
        if (r == 6) {
            // Lands in the middle of the dozen: columns 3, 11 and 19, whose x positions are within
            // one unit of the dozen's.
            return {kCell, 8 * c + 3, 5};
        }
        if (r == 7) {
            return {kCell, c / 2, 6};
        }
        return {kCell, c, r - 1};
    case kRight:
        if (grid) {
            switch (c) {
            case 22:
                // Two grid rows share one column bet: rows 2 and 3 both lead to row 1.
                return {kCell, 24, r / 2};
            case 24:
                return {kCell, 25, r};
            case 23:
                return {kCell, 0, r};
            case 25:
                return {kCell, 23, 2 * r + 1};
            default:
                return {kCell, c + 1, r};
            }
        }
        if (r == 6) {
            return c + 1 == 3 ? stMove{kClear, c, r} : stMove{kCell, c + 1, r};
        }
        return c + 1 == 6 ? stMove{kQuit, c, r} : stMove{kCell, c + 1, r};
    case kDown:
        // Columns 23 to 25 must be dealt with before the row tests below: column 23 in row 5 would
        // otherwise give 23 / 8 = 2, the third dozen, instead of Clear.
        if (c == 25 || c == 24) {
            if (r == 2) {
                return c == 25 ? stMove{kClear, c, r} : stMove{kCell, c, 0};
            }
            return {kCell, c, r + 1};
        }
        if (c == 23) {
            return r == 5 ? stMove{kClear, c, r} : stMove{kCell, c, r + 1};
        }
        if (r == 5) {
            return {kCell, c / 8, 6};
        }
        if (r == 6) {
            return {kCell, 2 * c, 7};
        }
        if (r == 7) {
            // Wraps to the top row in the matching place: outside cell 3 leads to column 13, x =
            // 316 against its own 317.
            return {kCell, 4 * c + 1, 0};
        }
        return {kCell, c, r + 1};
    default:
        return {kCell, c, r};
    }
}

} // namespace

bool CRouletteGame::GetCursorCell(int* col, int* row) const
{
    *col = m_nCursorCol;
    *row = m_nCursorRow;
    // False means the cursor is on a button; col and row then still hold the cell it last stood
    // on.
    return m_bOnSpin == 0 && m_bOnQuit == 0 && m_bOnClear == 0;
}

int CRouletteGame::BetInput()
{
    CPadState& pad = m_pGlobal->m_Pad;
    const uint32_t word = pad.m_dwMenuWord;
    const bool decide = (word & kDecideWord) != 0;
    int col = 0;
    int row = 0;
    const bool onCell = GetCursorCell(&col, &row);

    // Tested before any chip is taken back, so the press that removes the last chip does not also
    // leave the game.
    if (!HasAnyBet() && Pressed(pad, kPadCancelButton)) {
        return kBetLeave;
    }
    if (Pressed(pad, kPadSpinButton)) {
        if (HasAnyBet()) {
            PlaySound(kSoundDecide);
            return kBetSpin;
        }
        PlaySound(kSoundRefused);
    }
    if (IsOnQuit() && decide) {
        return kBetLeave;
    }
    if (IsOnSpin()) {
        // Set in every step the cursor rests on Spin, before any decision is looked at.
        m_fWheelSpeed = kIdleWheelSpeed;
    }
    // A decision on Quit has already returned, so only Spin and Clear remain.
    if (!onCell && decide) {
        if (IsOnSpin()) {
            if (HasAnyBet()) {
                PlaySound(kSoundDecide);
                return kBetSpin;
            }
            PlaySound(kSoundRefused);
        } else if (IsOnClear()) {
            PlaySound(kSoundDecide);
            // Gives back one medal for each chip, the same rate at which they were laid.
            ClearBets(true);
        }
    }
    if (onCell) {
        if (Pressed(pad, kPadDecideButton) || (word & kMenuWheelForward) != 0) {
            // A wheel notch is used up here, so no other control sees it.
            pad.m_dwMenuWord &= ~uint32_t{kMenuWheelForward};
            // The medal is charged only once the chip is really down; a refused chip costs nothing
            // and makes no sound.
            if (CanBet(col, row) == 0 && AddChip(col, row)) {
                ChangeMedals(-1);
                PlaySound(kSoundChip);
            }
        } else if ((word & kCancelWord) != 0 && RemoveChip(col, row)) {
            ChangeMedals(1);
            PlaySound(kSoundChip);
        }
    }
    // Comes last, so a chip laid in the same step goes to the cell the cursor was on before the
    // move. The word is read anew because the wheel bit may have been cleared.
    MoveCursor(pad.m_dwMenuWord);
    return kBetNone;
}

void CRouletteGame::MoveCursor(uint32_t word)
{
    // Only the lowest four bits are directions: 1 up, 2 down, 4 right, 8 left. Up with right is 5
    // and gives up.
    const Direction d = kDirectionOf[word & 0xF];
    if (d == kNone) {
        return;
    }
    PlaySound(kSoundMove);
    const stMove move = m_bOnSpin    ? FromButton(kSpin, d)
                        : m_bOnQuit  ? FromButton(kQuit, d)
                        : m_bOnClear ? FromButton(kClear, d)
                                     : FromCell(m_nCursorCol, m_nCursorRow, d);
    m_bOnSpin = move.target == kSpin ? 1 : 0;
    m_bOnQuit = move.target == kQuit ? 1 : 0;
    m_bOnClear = move.target == kClear ? 1 : 0;
    // On a move to a button the old cell is kept, although the moves away from a button do not
    // return to it.
    if (move.target == kCell) {
        m_nCursorCol = move.col;
        m_nCursorRow = move.row;
    }
}
