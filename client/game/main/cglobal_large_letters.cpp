// The large letters of the large-letter sheet and the two battle-start
// banners built on them.
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "system/cyr6calc.h"

namespace {

// Converts sheet texels to texture coordinates and fits a sheet 256 texels on a side: texel 64
// becomes 0.25.
constexpr float kSheet256 = 1.0f / 256.0f;
constexpr int kCell = 32;
// DrawBannerText handles at most this many characters, line breaks and spaces included, and drops
// the rest.
constexpr int kBannerChars = 32;

// The banner's band: a full-width strip from one texel column of the sheet.
constexpr int kBandTop = 96;
constexpr int kBandBottom = 144;
constexpr float kBandU = 240.0f * kSheet256;
constexpr float kBandV0 = 96.0f * kSheet256;
constexpr float kBandV1 = 128.0f * kSheet256;

// The fade of both banners: 255 ms in and out.
constexpr uint32_t kFadeMs = 255;
constexpr uint32_t kChainHoldMs = 500;
constexpr uint32_t kAdvantageHoldMs = 1500;

// One size per character of the text, in the same order, with the 0 at the space of "2CHAINED
// BATTLE". Change text and table together: DrawBannerText reads an entry for every character and
// cannot tell where the table ends.
constexpr uint8_t kChainSizes[] = {34, 30, 25, 25, 25, 25, 25, 25, 0, 30, 25, 25, 25, 25, 25};
// The 0 belongs to the 'n' that breaks the line. DrawBannerText adds that entry to the width of
// the line after the break, so another value would push that line off centre.
constexpr uint8_t kAdvantageSizes[] = {33, 26, 26, 26, 26, 0, 33, 26, 26, 26,
                                       26, 26, 26, 26, 26, 33};
constexpr uint8_t kMaxAdvantageSizes[] = {33, 26, 26, 26, 26, 0,  33, 26, 26, 26,
                                          33, 26, 26, 26, 26, 26, 26, 26, 26, 33};

// The defaults are the held look: letters at their final places and width, with a black second
// colour. BannerLook touches just the fields a fade moves, so a caller can set its own colour
// beforehand.
struct stBannerLook {
    uint32_t colour = 0xFFFF8060u;
    int grey = 0;
    float scaleX = 1.0f;
    float spread = 1.0f;
};

// The look of a banner `elapsed` ms after its start: fading in over the
// first 255 ms, held, then fading out over 255 ms from `outAt` when
// `fadingOut`. False once the fade-out has run its course.
bool BannerLook(uint32_t elapsed, bool fadingOut, uint32_t outAt, stBannerLook* look)
{
    if (fadingOut) {
        if (elapsed < outAt) {
            return true;
        }
        // With outAt 1500 and elapsed 1551, b is 51 and f is 0.2: spread becomes 0.8, scaleX 1.2,
        // and both grey and alpha 204.
        const uint32_t b = elapsed - outAt;
        if (b >= kFadeMs) {
            return false;
        }
        const float f = static_cast<float>(b) / 255.0f;
        look->spread = 1.0f - f;
        look->grey = 255 - static_cast<int>(b);
        look->scaleX = 1.0f + f;
        look->colour = (look->colour & 0x00FFFFFFu) | static_cast<uint32_t>(look->grey) << 24;
        return true;
    }
    if (elapsed < kFadeMs) {
        // The fade-in leaves alpha alone; the letters close in from the sides and shrink from
        // double width. At 51 ms spread is 0.2, scaleX 1.8 and grey 204.
        const float f = static_cast<float>(elapsed) / 255.0f;
        look->spread = f;
        look->grey = 255 - static_cast<int>(elapsed);
        look->scaleX = 2.0f - f;
    }
    return true;
}

// Needs a value from 0 to 255, as a larger one would spill into the neighbouring channel; 204
// gives 0xFFCCCCCC.
uint32_t GreyColour(int grey)
{
    const auto g = static_cast<uint32_t>(grey);
    return 0xFF000000u | g << 16 | g << 8 | g;
}

} // namespace

// Cells count from left to right, eight to a row, with the digits starting at row 4. A character
// without a cell of its own, lower case included, falls back to cell 0 and shows as 'A'.
int CGlobal::GetLargeLetterCell(char c)
{
    if (c >= '0' && c <= '9') {
        return 32 + (c - '0');
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c == '!') {
        return 26;
    }
    if (c == '.') {
        return 28;
    }
    return 0;
}

void CGlobal::DrawLargeLetter(char c, int x, int y, int width, int height, uint32_t colour,
                              uint32_t colour2)
{
    const int cell = GetLargeLetterCell(c);
    // For '9' the cell is 41, column 1 of row 5, so the letter's texels start at (32, 160).
    const int u = cell % 8 * kCell;
    const int v = cell / 8 * kCell;
    CYr6Calc::DrawTexRectWH(m_nTexFont, x, y, width, height, static_cast<float>(u) * kSheet256,
                            static_cast<float>(v) * kSheet256,
                            static_cast<float>(u + kCell) * kSheet256,
                            static_cast<float>(v + kCell) * kSheet256, colour, colour2, 0.0f);
}

void CGlobal::DrawLargeText(int x, int y, float scale, const char* text, const char* sizes,
                            uint32_t colour)
{
    if (text == nullptr) {
        return;
    }
    const int big = static_cast<int>(scale * 31.0f);
    const int small = static_cast<int>(scale * 24.0f);
    bool sizesLeft = sizes != nullptr;
    for (int i = 0; text[i] != '\0'; ++i) {
        const bool isSmall = sizesLeft && sizes[i] == '1';
        // Remembers that the sizes string has ended, so a string shorter than the text is not read
        // past its terminator; the remaining letters are big.
        sizesLeft = sizesLeft && sizes[i] != '\0';
        const int g = isSmall ? small : big;
        if (text[i] != ' ') {
            // Lines up the bottoms of big and small letters to within a pixel. At scale 1 a 31
            // pixel letter ends at y + 32 and a 24 pixel one at y + 31.
            DrawLargeLetter(text[i], x, y - g - static_cast<int>(static_cast<float>(32 - g) * 0.2f) + 32,
                            g, g, colour, 0);
        }
        x += static_cast<int>(static_cast<float>(g) * 0.8f);
    }
}

void CGlobal::DrawBannerText(const char* text, const uint8_t* sizes, uint32_t colour,
                             uint32_t colour2, float scaleX, float scaleY, float spread)
{
    if (text == nullptr || sizes == nullptr) {
        return;
    }
    // One width per line, measured before drawing because each line is centred on the 480 pixel
    // screen. The extra element covers a text made of 32 line breaks.
    float widths[kBannerChars + 1] = {};
    int lines = 0;
    int count = 0;
    for (; count < kBannerChars && text[count] != '\0'; ++count) {
        if (text[count] == 'n') {
            ++lines;
        }
        widths[lines] += static_cast<float>(sizes[count]) * 0.9f;
    }
    int x = static_cast<int>((480.0f - widths[0]) / 2.0f);
    int y = 120 - (lines + 1) * 16;

    m_Window.SetGuState(kGuBlendMode, 1, 0);
    // The mask keeps just the top alpha bit: the band has alpha 0x80 while the letters' alpha is
    // 128 or more, and 0 below that.
    CYr6Calc::DrawTexRect(m_nTexFont, 0, kBandTop, 480, kBandBottom, kBandU, kBandV0, kBandU,
                          kBandV1, colour & 0x80FFFFFFu, 0, 0.0f);
    m_Window.SetGuState(kGuBlendMode, 0, 0);

    int line = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[i];
        if (c == ' ') {
            x += 16;
            continue;
        }
        if (c == 'n') {
            ++line;
            y += 32;
            x = static_cast<int>((480.0f - widths[line]) / 2.0f);
            continue;
        }
        const int g = sizes[i];
        // Moves the letter away from the centre at 240 without changing x, so the layout stays the
        // same through a fade. At spread 0 a letter at x 200 is drawn at 120, at 0.5 at 160, and
        // at 1 in place.
        const int gx = x + static_cast<int>(static_cast<float>(x - 240) * (1.0f - spread) * 2.0f);
        const int gy = y - g - static_cast<int>(static_cast<float>(32 - g) * 0.2f) + 32;
        DrawLargeLetter(c, gx, gy, static_cast<int>(static_cast<float>(g) * scaleX),
                        static_cast<int>(static_cast<float>(g) * scaleY), colour, colour2);
        x += static_cast<int>(static_cast<float>(g) * 0.9f);
    }
}

void CGlobal::DrawChainBanner()
{
    if (m_nChainBattle < 2 || m_nChainBattle > 3) {
        return;
    }
    const char* text = m_nChainBattle == 2 ? "2CHAINED BATTLE" : "3CHAINED BATTLE";
    stBannerLook look;
    const uint32_t elapsed = m_Clock.m_dwTime - m_dwChainBannerStart;
    // The fade-out needs both 500 ms and a running capture fade-in; until the capture fades in,
    // the banner stays held.
    if (!BannerLook(elapsed, m_Capture.IsFadingIn(), kChainHoldMs, &look)) {
        m_dwAdvantageBannerStart = 0;
        return;
    }
    DrawBannerText(text, kChainSizes, look.colour, GreyColour(look.grey), look.scaleX, 1.0f,
                   look.spread);
}

void CGlobal::DrawAdvantageBanner()
{
    // A start of 0 means no banner. A start still in the future must return here, because the
    // unsigned subtraction below would wrap to a huge elapsed time.
    if (m_dwAdvantageBannerStart == 0 || m_Clock.m_dwTime < m_dwAdvantageBannerStart ||
        m_pBattle == nullptr) {
        return;
    }
    const uint8_t kind = m_pBattle->m_nAdvantageKind;
    if (kind < 1 || kind > 4) {
        return;
    }
    static constexpr const char* kTexts[4] = {"ENEMYnADVANTAGE!", "PARTYnADVANTAGE!", "",
                                              "PARTYnMAX ADVANTAGE!"};
    stBannerLook look;
    look.colour = kind % 2 == 1 ? 0xFFF95B39u : 0xFF9DE9F9u;
    const uint32_t elapsed = m_Clock.m_dwTime - m_dwAdvantageBannerStart;
    // The fade-out begins by time alone at 1500 ms. From 1755 ms BannerLook returns false, and the
    // cleared start keeps later frames from drawing.
    if (!BannerLook(elapsed, elapsed >= kAdvantageHoldMs, kAdvantageHoldMs, &look)) {
        m_dwAdvantageBannerStart = 0;
        return;
    }
    DrawBannerText(kTexts[kind - 1], kind <= 2 ? kAdvantageSizes : kMaxAdvantageSizes,
                   look.colour, GreyColour(look.grey), look.scaleX, 1.0f, look.spread);
}
