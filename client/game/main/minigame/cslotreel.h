#pragma once

#include <cstdint>

// One reel of the slot machine: a strip of 14 symbols (1-6) that scrolls
// downwards in cells of 54 pixels. Row 0 shows the cell at m_nPos, rows 1
// and 2 the next two. A stop press hands the reel a symbol to look for and
// the rows to bring it into; the reel then travels the found number of
// cells (or steers away from the avoid symbols, or goes 2 cells) and stops.
class CSlotReel {
public:
    static constexpr int kStripLength = 14;
    static constexpr float kCellHeight = 54.0f;
    static constexpr float kFullSpeed = 30.0f;

    enum : int16_t {
        kIdle = 0,
        kAccelerating = 1,
        kSpinning = 2,
        kStopRequested = 3,
        kStopping = 4,
    };

    // Everything to 0 and the avoid data to -1; the row code is kept.
    void Reset();
    void Setup(int16_t x, int16_t y, const uint8_t* strip);
    void Start();
    void RequestStop(int16_t wanted, int16_t rowCode, int16_t look);
    void SetAvoid(int16_t sym0, int16_t sym1, int16_t row0, int16_t row1);
    bool IsState(int16_t s) const { return m_nState == s; }
    void Step();
    // The twelve cells from row 0 upwards, each on its background.
    void Draw(int32_t slot) const;
    // The symbol shown in row 0-2.
    uint8_t Shown(int row) const { return m_abStrip[(m_nPos + row) % kStripLength]; }

    uint8_t m_abStrip[kStripLength];
    int16_t m_nX;
    int16_t m_nY;
    int16_t m_nState;
    int16_t m_nPos;
    int16_t m_nTravel;
    int16_t m_nLook;
    int16_t m_nWanted;
    int16_t m_nRowCode;
    int16_t m_anAvoidSym[2];
    int16_t m_anAvoidRow[2];
    float m_fOffset;
    float m_fSpeed;
    int16_t m_nStopTimer;

private:
    void Advance(float speed, int16_t* travel);
    // Decides m_nTravel at the stop press.
    void SearchStop();
};

// The reel strips: the normal ones and, for the bonus spins, the bonus ones
// (the right reel's grows harder with the bonus level 1-3).
uint8_t NormalStripSymbol(int reel, int index);
uint8_t BonusStripSymbol(int reel, int index, int level);
const uint8_t* NormalStrip(int reel);

// The rows a stop row code asks for, in the order the stop search tries
// them (-1: all three in random order); answers how many.
int SlotStopRows(int16_t code, int rows[3]);

// The reel rows (left, middle, right) that pay line 0-4 runs through.
inline constexpr int kSlotLineCount = 5;
inline constexpr int8_t kSlotLineRows[kSlotLineCount][3] = {
    {1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {2, 1, 0}, {0, 1, 2}};
// Lines a bet of 0-3 activates.
int SlotActiveLines(int bet);
