// The roulette layout's 208 bet cells, the chips on them, the settlement
// of a round against the pocket of the ball and the timed pay-out.
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/minigame/croulettegame.h"
#include "game/scenario/script_sound.h"

namespace {

// Keeps the roulette layout as a grid of 64-bit masks: low bits mark the numbers a cell covers,
// the top four bits hold its bet type, one of the values below. BuildBetTable and
// FillCellPositions fill the tables that settling and drawing read. AddChip and RemoveChip change
// only the chips in m_aBet, so their caller moves the medals. SettleBets turns the chips into a
// list of winnings without paying them; PayoutStep, called again and again, then credits the
// medals one by one, and its phase 1 waits for DrawPayoutBoard to finish the listing.
enum : int {
    kTypeNone = 0,
    kTypeStraight = 1,
    kTypeSplit = 2,
    kTypeStreet = 3,
    kTypeSixLine = 4,
    kTypeCorner = 5,
    kTypeColumn = 6,
    kTypeDozen = 7,
    kTypeLow = 8,
    kTypeHigh = 9,
    kTypeEven = 10,
    kTypeOdd = 11,
    kTypeRed = 12,
    kTypeBlack = 13,
    kTypeTrio = 14,
    kTypeFive = 15,
};

// What a winning cell of each type pays per medal, the stake included.
constexpr int kMultiplier[16] = {0, 36, 18, 12, 6, 9, 3, 3, 2, 2, 2, 2, 2, 2, 12, 7};

// Indexed by number. 0 and 37 are false as well, so it is the loop from 1 to 36 in BuildBetTable
// that keeps the zeros from counting as black.
constexpr bool kRed[CRouletteGame::kNumbers] = {
    false, true, false, true,  false, true,  false, true,  false, true,  false, false, true,
    false, true, false, true,  false, true,  true,  false, true,  false, true,  false, true,
    false, true, false, false, true,  false, true,  false, true,  false, true,  false,
};

// Even columns lie on a column of three numbers, odd ones on the line between two of them: 12 + 11
// = 23.
constexpr int kNumberCols = 23;
constexpr int kFiveCol = 23;
constexpr int kColumnBetCol = 24;
constexpr int kZeroCol = 25;
constexpr int kDozenRow = 6;
constexpr int kOutsideRow = 7;
constexpr int kZero = 0;
constexpr int kDZ = CRouletteGame::kDoubleZero;

constexpr int kPayHoldMs = 1000;
constexpr float kPayFadeMs = 250.0f;
constexpr uint32_t kPayIntervalBase = 2000;
constexpr uint32_t kPayIntervalMax = 50;
constexpr uint32_t kPayIntervalMin = 16;
constexpr uint32_t kPayIntervalFast = 4;
constexpr int kPaySound = 512;

// Takes types 0 to 15 only, as four bits are left from bit 60 upward.
uint64_t TypeBits(int type)
{
    return static_cast<uint64_t>(type) << 60;
}

// The number of row r (1, 3 or 5) in number column k.
int RowNumber(int k, int r)
{
    // The highest of each three numbers lies on top: k = 0 gives 3, 2, 1 for rows 1, 3, 5, and k =
    // 11 with r = 1 gives 36.
    return 3 * k + (5 - r) / 2 + 1;
}

} // namespace

int CRouletteGame::Multiplier(int type)
{
    return type >= 0 && type < 16 ? kMultiplier[type] : 0;
}

void CRouletteGame::SetCellBit(int col, int row, int bit)
{
    // The one must be 64 bits wide, since numbers from 32 up would overflow a 32-bit shift. ORing
    // keeps the type bits that were set before.
    m_aCellMask[row][col] |= uint64_t{1} << bit;
}

void CRouletteGame::SetCellMask(int col, int row, uint32_t upper, uint32_t lower)
{
    m_aCellMask[row][col] = (uint64_t{upper} << 32) | lower;
}

void CRouletteGame::ClearCell(int col, int row)
{
    m_aCellMask[row][col] = 0;
}

bool CRouletteGame::CellCovers(int col, int row, int number) const
{
    return ((m_aCellMask[row][col] >> number) & 1u) != 0;
}

uint32_t CRouletteGame::GetCellCode(int col, int row) const
{
    // In this upper half the type sits in bits 28 to 31, and number 32 becomes bit 0.
    return static_cast<uint32_t>(m_aCellMask[row][col] >> 32);
}

void CRouletteGame::BuildBetTable()
{
    // Slots that get no bet below stay zero: they cover no number and have type 0, which pays
    // nothing.
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            ClearCell(col, row);
        }
    }
    const auto cell = [this](int col, int row, int type, std::initializer_list<int> numbers) {
        // Plain assignment starts the cell afresh, so the type must go in before the number bits.
        m_aCellMask[row][col] = TypeBits(type);
        for (const int n : numbers) {
            SetCellBit(col, row, n);
        }
    };
    for (int c = 0; c < kNumberCols; ++c) {
        const int k = c / 2;
        const int n1 = 3 * k + 1;
        if (c % 2 == 0) {
            for (const int r : {1, 3, 5}) {
                cell(c, r, kTypeStraight, {RowNumber(k, r)});
            }
            cell(c, 2, kTypeSplit, {n1 + 1, n1 + 2});
            cell(c, 4, kTypeSplit, {n1, n1 + 1});
            cell(c, 0, kTypeStreet, {n1, n1 + 1, n1 + 2});
        } else {
            for (const int r : {1, 3, 5}) {
                // Neighbours across a vertical line differ by 3: column 1, row 1 has k = 0 and
                // joins 3 and 6.
                cell(c, r, kTypeSplit, {RowNumber(k, r), RowNumber(k, r) + 3});
            }
            cell(c, 2, kTypeCorner, {n1 + 1, n1 + 2, n1 + 4, n1 + 5});
            cell(c, 4, kTypeCorner, {n1, n1 + 1, n1 + 3, n1 + 4});
            cell(c, 0, kTypeSixLine, {n1, n1 + 1, n1 + 2, n1 + 3, n1 + 4, n1 + 5});
        }
    }
    cell(kFiveCol, 0, kTypeFive, {kZero, kDZ, 1, 2, 3});
    cell(kFiveCol, 1, kTypeSplit, {3, kDZ});
    cell(kFiveCol, 2, kTypeTrio, {2, 3, kDZ});
    cell(kFiveCol, 3, kTypeTrio, {kZero, 2, kDZ});
    cell(kFiveCol, 4, kTypeTrio, {kZero, 1, 2});
    cell(kFiveCol, 5, kTypeSplit, {kZero, 1});
    cell(kZeroCol, 0, kTypeStraight, {kDZ});
    cell(kZeroCol, 1, kTypeSplit, {kZero, kDZ});
    cell(kZeroCol, 2, kTypeStraight, {kZero});
    for (int row = 0; row < 3; ++row) {
        // Only the types are written here. The loop over the numbers ORs its bits in afterwards;
        // the other way round, these assignments would wipe them.
        m_aCellMask[row][kColumnBetCol] = TypeBits(kTypeColumn);
        m_aCellMask[kDozenRow][row] = TypeBits(kTypeDozen);
    }
    constexpr int kOutsideTypes[6] = {kTypeLow,   kTypeEven, kTypeRed,
                                      kTypeBlack, kTypeOdd,  kTypeHigh};
    for (int col = 0; col < 6; ++col) {
        m_aCellMask[kOutsideRow][col] = TypeBits(kOutsideTypes[col]);
    }
    // Starts at 1 and ends at 36, so a zero loses every column, dozen and outside bet. Number 17
    // goes to column row 1, dozen 1, low (0), odd (4) and black (3).
    for (int n = 1; n <= 36; ++n) {
        SetCellBit(kColumnBetCol, (n - 1) % 3 == 2 ? 0 : (n - 1) % 3 == 1 ? 1 : 2, n);
        SetCellBit((n - 1) / 12, kDozenRow, n);
        SetCellBit(n <= 18 ? 0 : 5, kOutsideRow, n);
        SetCellBit(n % 2 == 0 ? 1 : 4, kOutsideRow, n);
        SetCellBit(kRed[n] ? 2 : 3, kOutsideRow, n);
    }
}

void CRouletteGame::FillCellPositions()
{
    std::memset(m_aCellPos, 0, sizeof(m_aCellPos));
    const auto put = [this](int col, int row, int x, int y) {
        m_aCellPos[row][col][0] = static_cast<int16_t>(x);
        m_aCellPos[row][col][1] = static_cast<int16_t>(y);
    };
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < kNumberCols; ++col) {
            // Offsets from the table's corner in 640 x 480 layout units. Column 22 ends at x =
            // 487; columns 25 and 23 lie left of column 0, and column 24 lies right of column 22,
            // an order that cursor movement follows.
            put(col, row, 69 + 19 * col, 25 * row);
        }
        put(kFiveCol, row, 50, 25 * row);
    }
    const int columnY[3] = {26, 76, 126};
    const int zeroY[3] = {38, 76, 113};
    const int dozenX[3] = {127, 279, 431};
    for (int i = 0; i < 3; ++i) {
        put(kColumnBetCol, i, 526, columnY[i]);
        put(kZeroCol, i, 31, zeroY[i]);
        put(i, kDozenRow, dozenX[i], 176);
    }
    for (int col = 0; col < 6; ++col) {
        put(col, kOutsideRow, 89 + 76 * col, 226);
    }
}

bool CRouletteGame::HasBet(int col, int row) const
{
    return m_aBet[row][col] > 0;
}

bool CRouletteGame::HasAnyBet() const
{
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (HasBet(col, row)) {
                return true;
            }
        }
    }
    return false;
}

int CRouletteGame::GetTotalBet() const
{
    int total = 0;
    for (const auto& row : m_aBet) {
        for (const int8_t n : row) {
            total += n;
        }
    }
    return total;
}

int CRouletteGame::CanBet(int col, int row) const
{
    // Results: 0 allowed, 1 cell full, 2 too many cells in use, 3 no medals left. The medals are
    // tested first, so 3 hides the other reasons.
    if (GetMedals() == 0) {
        return 3;
    }
    if (m_aBet[row][col] >= kMaxChips) {
        return 1;
    }
    int cells = 0;
    for (const auto& r : m_aBet) {
        for (const int8_t n : r) {
            cells += n > 0 ? 1 : 0;
        }
    }
    // The limit on cells stops only the opening of a new one; a cell that already holds chips may
    // still grow.
    return cells >= kMaxCells && m_aBet[row][col] == 0 ? 2 : 0;
}

bool CRouletteGame::AddChip(int col, int row)
{
    // Takes no medal itself. The caller must charge one only when true comes back, or chips and
    // medals drift apart.
    if (m_aBet[row][col] >= kMaxChips) {
        return false;
    }
    ++m_aBet[row][col];
    return true;
}

bool CRouletteGame::RemoveChip(int col, int row)
{
    if (m_aBet[row][col] <= 0) {
        return false;
    }
    --m_aBet[row][col];
    return true;
}

void CRouletteGame::ClearBets(bool refund)
{
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            // Without a refund the stake is simply gone, as it left the medal count when the chips
            // were laid.
            if (refund) {
                ChangeMedals(m_aBet[row][col]);
            }
            m_aBet[row][col] = 0;
        }
    }
}

// Added in 64 bits, so no win can carry the sum past the counter's type.
void CRouletteGame::ChangeMedals(int n)
{
    *m_pMedals = static_cast<int32_t>(std::clamp<int64_t>(int64_t{*m_pMedals} + n, 0, kMaxMedals));
}

int CRouletteGame::GetMedals() const
{
    return *m_pMedals;
}

void CRouletteGame::SettleBets(bool reset)
{
    if (reset) {
        // Phase -1 makes PayoutStep return -1 and hides the board; the old list of winnings stays
        // in place.
        m_nPayPhase = -1;
        return;
    }
    int pocket = 0;
    GetPocketAtAngle(&pocket);
    m_nWinTotal = 0;
    int index = 0;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            // The index test protects m_aWin, which the code fills for at most kMaxCells entries.
            if (!HasBet(col, row) || !CellCovers(col, row, pocket) || index >= kMaxCells) {
                continue;
            }
            const int type = CellType(col, row);
            m_aWin[index] = {type, Multiplier(type), m_aBet[row][col]};
            // The stake is part of the multiplier: 3 chips on a split add 18 * 3 = 54.
            m_nWinTotal += m_aWin[index].multiplier * m_aWin[index].bet;
            ++index;
        }
    }
    m_nWinCount = index;
    // The board can read entry 0 even when nothing has won, so results of an earlier round must
    // not linger.
    for (int i = index; i < kMaxCells; ++i) {
        m_aWin[i] = {};
    }
    m_nPayPhase = 0;
}

int CRouletteGame::PayoutStep(bool go, float alpha)
{
    m_fPayAlpha = alpha;
    const uint32_t now = Now();
    // Returns 0 while the winnings are listed, 1 from the full list to the end of the hold, 2
    // during the fade and -1 when no pay-out runs.
    switch (m_nPayPhase) {
    case 0:
        m_nPayTime = now;
        m_nPayShown = 0;
        m_nPayPhase = 1;
        return 0;
    case 1:
        // Nothing to do here: DrawPayoutBoard lists the entries and sets phase 2 after the last
        // one.
        return 0;
    case 2:
        if (go) {
            m_nPayPhase = 3;
            m_nPaid = 0;
            m_nPayTime = now;
            m_bPayFast = 0;
        }
        return 1;
    case 3: {
        // A round without winnings never reaches the count; should one get
        // here, it pays nothing rather than divide by zero.
        if (m_nWinTotal <= 0) {
            m_nPayTime = now;
            m_nPayPhase = 4;
            return 1;
        }
        // Aims at about two seconds for the whole count, within 16 to 50 ms a medal: 20 medals ask
        // for 100 ms and get 50, 54 get 37, and 216 ask for 9 and get 16.
        uint32_t interval = std::clamp(kPayIntervalBase / static_cast<uint32_t>(m_nWinTotal),
                                       kPayIntervalMin, kPayIntervalMax);
        if (IsDecidePressed()) {
            // Stays set for the rest of the count, so a single press is enough.
            m_bPayFast = 1;
        }
        if (m_bPayFast != 0) {
            interval = kPayIntervalFast;
        }
        bool paid = false;
        // Catches up after a long frame: 33 ms behind at 16 ms a medal pays three. m_nPaid grows
        // even when the medals are capped, so the count still ends.
        while (now > m_nPayTime) {
            ++m_nPaid;
            ChangeMedals(1);
            paid = true;
            m_nPayTime += interval;
            if (m_nPaid == m_nWinTotal) {
                m_nPayTime = now;
                m_nPayPhase = 4;
                break;
            }
        }
        // One sound a step, however many medals the loop paid.
        if (paid) {
            ScriptSound::Current().SoundEffectPlay(kPaySound, 1, 0, 100, 0, 35, 0);
        }
        return 1;
    }
    case 4:
        if (now - m_nPayTime >= kPayHoldMs) {
            m_nPayPhase = 5;
            m_nPayTime = now;
        }
        return 1;
    case 5:
        // Replaces the alpha passed in: 100 ms into the fade it is 0.6. Phase 5 does not end by
        // itself; it holds at 0 until the phase is set anew.
        m_fPayAlpha = std::max(0.0f, 1.0f - static_cast<float>(now - m_nPayTime) / kPayFadeMs);
        return 2;
    default:
        return -1;
    }
}

uint32_t CRouletteGame::Now() const
{
    // Pay-out and drawing must read the same clock, as both compare it with m_nPayTime and both
    // move that time on.
    return m_pGlobal->m_Clock.m_dwTime;
}
