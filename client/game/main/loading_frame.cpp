/*
 * Works out the parts of a loading frame purely from the arguments, keeping no state between
 * calls. NextLoadingCounter and LoadingAlpha share the fade thresholds, so a counter raised to 30
 * sits exactly at the start of the fade. The letter wave and the icon cells run on a separate
 * frame number.
 */
#include "game/main/loading_frame.h"

#include "system/sintable.h"

namespace {

constexpr int16_t kCounterWrapAbove = 32766;
constexpr int16_t kCounterWrapTo = 128;
constexpr int16_t kFadeStart = 30;
constexpr int16_t kFadeFrames = 15;
constexpr int32_t kOpaque = 255;

constexpr int32_t kWaveBaseY = 240;
constexpr float kWaveHeight = 3.0f;
constexpr float kWavePhaseStart = 5.0f;
constexpr float kWavePhaseStep = 0.75f;
constexpr int32_t kSmallLetterDrop = 4;

struct stLetterSlot {
    char character;
    int32_t x;
    int32_t size;
};
constexpr stLetterSlot kLetters[kLoadingLetters] = {
    {'N', 360, 16}, {'O', 372, 12}, {'W', 381, 12}, {'L', 390, 16}, {'O', 402, 12},
    {'A', 411, 12}, {'D', 420, 12}, {'I', 429, 12}, {'N', 438, 12}, {'G', 447, 12},
};
constexpr int32_t kBigLetter = 16;

struct stCellPos {
    int32_t u;
    int32_t v;
};
constexpr stCellPos kCells1023[6] = {{0, 0}, {64, 0}, {0, 0}, {0, 64}, {64, 64}, {0, 64}};
constexpr stCellPos kCells1022[4] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};

} // namespace

int16_t NextLoadingCounter(int16_t counter, bool specialIcon, bool fadingOut)
{
    // The test comes before the increment, so 32766 goes to 128 and the int16_t cannot overflow.
    // 128 lies past the fade, which keeps the alpha at 255 after a wrap.
    counter = counter >= kCounterWrapAbove ? kCounterWrapTo : static_cast<int16_t>(counter + 1);
    if (!fadingOut && specialIcon && counter < kFadeStart) {
        counter = kFadeStart;
    }
    return counter;
}

int32_t LoadingAlpha(int16_t counter)
{
    if (counter < kFadeStart) {
        return 0;
    }
    if (counter < kFadeStart + kFadeFrames) {
        // Multiplying before dividing keeps the integer steps fine: counter 37 gives 7 * 255 / 15
        // = 119.
        return (counter - kFadeStart) * kOpaque / kFadeFrames;
    }
    return kOpaque;
}

void LoadingLetterPlaces(uint32_t frame, stLoadingLetter (&letters)[kLoadingLetters])
{
    float phase = static_cast<float>(frame) + kWavePhaseStart;
    for (int i = 0; i < kLoadingLetters; ++i) {
        const int32_t y = kWaveBaseY + static_cast<int32_t>(kWaveHeight * TableSin(phase / 4.0f));
        const stLetterSlot& slot = kLetters[i];
        // A 12-pixel letter starts 4 pixels lower, so its bottom edge matches a 16-pixel one at
        // the same wave height.
        letters[i] = {slot.character, slot.x, slot.size == kBigLetter ? y : y + kSmallLetterDrop,
                      slot.size};
        phase -= kWavePhaseStep;
    }
}

stLoadingIconCell LoadingIconCell(LoadingIcon icon, uint32_t frame)
{
    if (icon == LoadingIcon::Flag1023) {
        // Each cell stays for 6 frames and the cycle lasts 36: frame 20 gives index 3, the cell at
        // 0, 64.
        const stCellPos cell = kCells1023[frame / 6 % 6];
        return {310, 200, cell.u, cell.v};
    }
    const stCellPos cell = kCells1022[frame / 4 % 4];
    return {300, 210, cell.u, cell.v};
}
