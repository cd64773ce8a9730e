/*
 * Moves a reel's strip, picks the cell it stops at, and works out from the cells already showing
 * which rows the remaining reels should aim for and which symbols to steer clear of. A reel is
 * driven by Start, RequestStop and repeated Step calls: the first Step after the request fixes the
 * travel in SearchStop, and Advance counts it down. On the game side CopyReelWindow fills
 * m_anWindow, which SetStopTargets and FindReaches read with 0 as a cell still open. Row codes
 * link the two sides: RowCodeOf makes them and SlotStopRows turns them back into rows.
 */
#include "game/main/minigame/cslotreel.h"

#include <cstring>

#include "game/main/minigame/cslotgame.h"
#include "host/system/crt_rand.h"

namespace {

constexpr uint8_t kNormalStrips[3][CSlotReel::kStripLength] = {
    {3, 2, 1, 6, 2, 4, 3, 1, 2, 5, 6, 1, 2, 4},
    {2, 4, 1, 5, 3, 2, 4, 1, 3, 2, 6, 2, 1, 3},
    {4, 1, 2, 3, 1, 5, 1, 2, 3, 6, 4, 1, 2, 3},
};

constexpr float kAcceleration = 2.0f;
constexpr float kOvershoot = 3.0f;
constexpr int16_t kStopSteps = 5;
constexpr int16_t kDefaultTravel = 2;
constexpr int kAvoidLook = 6;
constexpr int16_t kAvoidCap = 5;

// Accepts negative indexes too: % keeps the sign in C++, so -3 % 14 is -3, and adding 14 before
// the second % gives 11.
int Wrap(int index)
{
    return ((index % CSlotReel::kStripLength) + CSlotReel::kStripLength) % CSlotReel::kStripLength;
}

// Marks (bit per row) to row code.
int16_t RowCodeOf(int marks)
{
    switch (marks) {
    // -2 has no case of its own in SlotStopRows, so it yields no rows and the symbol search finds
    // nothing.
    case 0:
        return -2;
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 3:
        return 3;
    case 6:
        return 4;
    case 5:
        return 5;
    // Marks 7, all three rows, end up here and give the random-order code.
    default:
        return -1;
    }
}

} // namespace

// Writes only as many entries of rows as it returns; the rest stay uninitialised and must not be
// read.
int SlotStopRows(int16_t code, int rows[3])
{
    switch (code) {
    case -1: {
        const int first = CrtRand() % 3;
        int second = CrtRand() % 3;
        while (second == first) {
            second = CrtRand() % 3;
        }
        rows[0] = first;
        rows[1] = second;
        // The rows 0, 1 and 2 add up to 3, so the last one is the remainder: after 2 and 0 comes
        // 1.
        rows[2] = 3 - first - second;
        return 3;
    }
    case 0:
    case 1:
    case 2:
        rows[0] = code;
        return 1;
    case 3:
        rows[0] = 1;
        rows[1] = 0;
        return 2;
    case 4:
        rows[0] = 2;
        rows[1] = 1;
        return 2;
    case 5:
        rows[0] = 2;
        rows[1] = 0;
        return 2;
    default:
        return 0;
    }
}

const uint8_t* NormalStrip(int reel)
{
    return kNormalStrips[reel];
}

uint8_t NormalStripSymbol(int reel, int index)
{
    return kNormalStrips[reel][Wrap(index)];
}

// Only the right reel varies: it has one 3 at level 1, two at level 2 and four from level 3, all
// else being 6.
uint8_t BonusStripSymbol(int reel, int index, int level)
{
    index = Wrap(index);
    if (reel != 2) {
        return 6;
    }
    if (index == 6 || (level >= 2 && index == 13) || (level >= 3 && (index == 3 || index == 10))) {
        return 3;
    }
    return 6;
}

// The count takes lines from the front of kSlotLineRows: bet 1 plays the middle row, bet 2 the
// three straight rows, bet 3 the two diagonals as well.
int SlotActiveLines(int bet)
{
    switch (bet) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 5;
    default:
        return 0;
    }
}

void CSlotReel::Reset()
{
    std::memset(m_abStrip, 0, sizeof(m_abStrip));
    m_nX = m_nY = 0;
    m_nState = kIdle;
    m_nPos = m_nTravel = m_nLook = m_nWanted = 0;
    m_anAvoidSym[0] = m_anAvoidSym[1] = -1;
    m_anAvoidRow[0] = m_anAvoidRow[1] = -1;
    m_fOffset = m_fSpeed = 0.0f;
    m_nStopTimer = 0;
}

void CSlotReel::Setup(int16_t x, int16_t y, const uint8_t* strip)
{
    Reset();
    m_nX = x;
    m_nY = y;
    // The strip must hold at least 14 bytes. The reel keeps its own copy, which SetReelStrips can
    // rewrite without touching the source table.
    std::memcpy(m_abStrip, strip, kStripLength);
    m_nState = kIdle;
}

void CSlotReel::Start()
{
    m_nState = kAccelerating;
    m_nTravel = 1;
}

void CSlotReel::RequestStop(int16_t wanted, int16_t rowCode, int16_t look)
{
    m_nState = kStopRequested;
    m_nWanted = wanted;
    m_nRowCode = rowCode;
    m_nLook = look;
}

void CSlotReel::SetAvoid(int16_t sym0, int16_t sym1, int16_t row0, int16_t row1)
{
    m_anAvoidSym[0] = sym0;
    m_anAvoidSym[1] = sym1;
    m_anAvoidRow[0] = row0;
    m_anAvoidRow[1] = row1;
}

// Whole cells move m_nPos and the remainder stays in the offset: 40 plus a speed of 30 makes 70,
// so one cell passes and 16 remains. A null travel means free spinning.
void CSlotReel::Advance(float speed, int16_t* travel)
{
    m_fOffset += speed;
    while (m_fOffset >= kCellHeight) {
        m_nPos = static_cast<int16_t>((m_nPos + 1) % kStripLength);
        m_fOffset -= kCellHeight;
        if (travel != nullptr) {
            if (*travel > 0) {
                --*travel;
            }
            if (*travel == 0) {
                // Replacing the remainder ends the loop, as 3 is below the cell height, so the
                // reel cannot run past its target. The next Step sets the offset to 0, which gives
                // a small settling movement.
                m_fOffset = kOvershoot;
            }
        }
    }
}

void CSlotReel::SearchStop()
{
    int rows[3];
    const int count = SlotStopRows(m_nRowCode, rows);
    int found = 0;
    for (int i = 0; i < count && found == 0; ++i) {
        const int p = m_nPos + rows[i];
        // After s cells of travel, row r shows strip cell m_nPos + r + s, so s is the travel
        // itself. An earlier row in the list wins even if a later one would need less travel.
        for (int s = 1; s <= m_nLook; ++s) {
            if (m_nWanted > 0 && m_abStrip[Wrap(p + s)] == m_nWanted) {
                found = s;
                break;
            }
        }
    }

    int avoid = 0;
    if (m_anAvoidSym[0] >= 0) {
        auto cellOf = [this](int16_t row) {
            // A row outside 0-2 starts from strip cell 0. For the second symbol this has no effect
            // when that symbol is -1, since clear1 is then true anyway.
            return (row >= 0 && row <= 2) ? Wrap(m_nPos + row) : 0;
        };
        int q0 = cellOf(m_anAvoidRow[0]);
        int q1 = cellOf(m_anAvoidRow[1]);
        for (int s = 1; s <= kAvoidLook; ++s) {
            q0 = Wrap(q0 + 1);
            q1 = Wrap(q1 + 1);
            const bool clear0 = m_abStrip[q0] != m_anAvoidSym[0];
            const bool clear1 = m_anAvoidSym[1] < 0 || m_abStrip[q1] != m_anAvoidSym[1];
            // Both symbols must be gone from their rows at the same distance.
            if (clear0 && clear1) {
                avoid = s < kAvoidCap ? s : kAvoidCap;
                break;
            }
        }
    }

    // A wanted symbol takes precedence over avoiding; the default applies when neither search gave
    // a distance.
    if (found > 0) {
        m_nTravel = static_cast<int16_t>(found);
    } else if (avoid > 0) {
        m_nTravel = static_cast<int16_t>(avoid);
    } else {
        m_nTravel = kDefaultTravel;
    }
    m_nState = kStopping;
}

void CSlotReel::Step()
{
    switch (m_nState) {
    case kIdle:
        m_fSpeed = 0.0f;
        m_nStopTimer = 0;
        break;
    case kAccelerating:
        m_fSpeed += kAcceleration;
        // From rest, 2 more per step reaches the full speed of 30 on the 15th step.
        if (m_fSpeed >= kFullSpeed) {
            m_fSpeed = kFullSpeed;
            m_nState = kSpinning;
        }
        Advance(m_fSpeed, nullptr);
        break;
    case kSpinning:
        Advance(m_fSpeed, nullptr);
        break;
    case kStopRequested:
    case kStopping:
        if (m_nState == kStopRequested) {
            SearchStop();
        }
        // Counts from the stop request, travel included. At full speed from offset 0, two cells
        // take four steps (30, 60, 36, 66) and the fifth makes the reel idle; a shorter travel
        // still waits for that fifth step.
        ++m_nStopTimer;
        if (m_nTravel >= 1) {
            Advance(m_fSpeed, &m_nTravel);
        } else {
            m_fOffset = 0.0f;
            if (m_nStopTimer >= kStopSteps) {
                m_nStopTimer = 0;
                m_nState = kIdle;
            }
        }
        break;
    default:
        break;
    }
}

void CSlotGame::ResetStopTargets()
{
    // A bet of 1 plays only the middle row, so the left reel aims there; other bets start with all
    // rows open.
    m_anRowCode[0] = static_cast<int16_t>(m_nBet == 1 ? 1 : -1);
    m_anRowCode[1] = -1;
    m_anRowCode[2] = -1;
    m_anReachSym[0] = m_anReachSym[1] = -1;
    m_anReachRow[0] = m_anReachRow[1] = -1;
    std::memset(m_anWindow, 0, sizeof(m_anWindow));
}

int16_t CSlotGame::StopLook() const
{
    if (m_nOutcome == 1 || m_nOutcome == 2) {
        return static_cast<int16_t>(m_nBet == 3 ? 5 : 2);
    }
    return 3;
}

void CSlotGame::CopyReelWindow(int r)
{
    // During bonus spins the window keeps its previous contents.
    if (m_nBonusSpins >= 1) {
        return;
    }
    for (int k = 0; k < 3; ++k) {
        m_anWindow[3 * r + k] = m_aReel[r].Shown(k);
    }
}

void CSlotGame::SetStopTargets()
{
    const int lines = SlotActiveLines(m_nBet);
    int marks[kReelCount] = {};
    for (int l = 0; l < lines; ++l) {
        bool possible = true;
        for (int r = 0; r < kReelCount; ++r) {
            const int16_t w = m_anWindow[3 * r + kSlotLineRows[l][r]];
            possible = possible && (w == m_nOutcome || w == 0);
        }
        if (!possible) {
            continue;
        }
        for (int r = 0; r < kReelCount; ++r) {
            // Marks come only from reels that have stopped, so with none idle the codes all become
            // -2.
            if (!m_aReel[r].IsState(CSlotReel::kIdle)) {
                continue;
            }
            for (int o = 0; o < kReelCount; ++o) {
                if (o != r) {
                    marks[o] |= 1 << kSlotLineRows[l][o];
                }
            }
        }
    }
    for (int r = 0; r < kReelCount; ++r) {
        if (m_aReel[r].IsState(CSlotReel::kIdle)) {
            marks[r] = 0;
        }
        m_anRowCode[r] = RowCodeOf(marks[r]);
    }
}

// Looks for lines that could still complete with a symbol other than the outcome, and keeps the
// first two. With bet 1 and a 3 in the middle row of the left and middle reels, the result is
// symbol 3, row 1, unless 3 is the outcome.
void CSlotGame::FindReaches()
{
    m_anReachSym[0] = m_anReachSym[1] = -1;
    m_anReachRow[0] = m_anReachRow[1] = -1;
    int found = 0;
    const int lines = SlotActiveLines(m_nBet);
    for (int l = 0; l < lines; ++l) {
        for (int k = 1; k <= 6; ++k) {
            if (m_nOutcome != 0 && k == m_nOutcome) {
                continue;
            }
            bool reach = true;
            for (int r = 0; r < kReelCount; ++r) {
                const int16_t w = m_anWindow[3 * r + kSlotLineRows[l][r]];
                reach = reach && (w == k || w == 0);
            }
            if (!reach) {
                continue;
            }
            m_anReachSym[found] = static_cast<int16_t>(k);
            // The row kept is the right reel's, so the result describes what that reel should
            // avoid.
            m_anReachRow[found] = kSlotLineRows[l][2];
            if (++found == 2) {
                return;
            }
        }
    }
}

// Modes other than 2 change only the cells out of view and set the dirty flag; mode 2 then
// rewrites whole strips once and clears it.
void CSlotGame::SetReelStrips(int mode)
{
    const bool bonus = mode == 0 || (mode == 2 && m_nBonusSpins >= 1);
    bool hiddenOnly = mode != 2;
    if (mode == 2) {
        if (m_bStripsDirty == 0) {
            return;
        }
        m_bStripsDirty = 0;
    } else {
        m_bStripsDirty = 1;
    }
    for (int r = 0; r < kReelCount; ++r) {
        CSlotReel& reel = m_aReel[r];
        for (int i = 0; i < CSlotReel::kStripLength; ++i) {
            // Distance from row 0 around the strip; 0-2 are the visible cells. At position 12,
            // cell 0 gives Wrap(-12) = 2 and is left alone.
            const int fromPos = Wrap(i - reel.m_nPos);
            if (hiddenOnly && fromPos <= 2) {
                continue;
            }
            reel.m_abStrip[i] =
                bonus ? BonusStripSymbol(r, i, m_nBonusLevel) : NormalStripSymbol(r, i);
        }
    }
}
