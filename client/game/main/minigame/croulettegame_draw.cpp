// Roulette's screen: background, layout with chips and highlights, medal
// count, bet total, odds, buttons, wheel and ball, and the pay-out board,
// as 2D sprites on the 480 x 272 screen. Positions are worked out in the
// minigames' 640 x 480 layout.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/minigame/croulettegame.h"
#include "system/debug_print.h"

namespace {

// Paints one frame of the roulette screen. Draw sets the GU states around DrawScene, whose fixed
// order decides what covers what. Positions are mostly layout units, which ScreenX and ScreenY
// shrink to pixels just before a sprite is placed. The table and parts sprites are shared by
// several elements, so each element calls Set before it draws; the quit button has a sprite of its
// own, prepared by SetQuitButton and PlaceQuitButton. Drawing also moves state on: the spin
// button's glow, the bounce of the medal digits and the listing of winnings that PayoutStep waits
// for.
constexpr float kLayoutX = 0.75f;
constexpr float kLayoutY = 0.566667f;
constexpr float kPi = 3.14159265f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

constexpr const char* kTextureNames[CRouletteGame::kTextures] = {
    "m43_0000", "m43_0001", "m43_0002", "m43_0003", "m43_0004", "m43_0005", "m00_0000",
};
enum Slot { kTexTable, kTexParts, kTexBowl, kTexWheel, kTexWheelTop, kTexBack, kTexDigits };
enum Part { kPartTable, kPartParts, kPartBowl, kPartWheel, kPartWheelTop, kPartSpare, kPartQuit };

// Texel coordinates of the 256 x 256 parts sheet and the 512 x 256 sheets.
constexpr float U(float texel)
{
    return texel / 256.0f;
}
constexpr float U512(float texel)
{
    return texel / 512.0f;
}

int16_t ScreenX(int x)
{
    // The cast cuts toward zero, so neighbouring layout positions can fall on the same pixel.
    return static_cast<int16_t>(static_cast<float>(x) * kLayoutX);
}
int16_t ScreenY(int y)
{
    return static_cast<int16_t>(static_cast<float>(y) * kLayoutY);
}

// Chip i's sideways offset in its stack (index 1 to 11).
constexpr int kChipShift[12] = {0, 0, 0, -1, 0, 0, -2, 0, 1, 0, 2, -1};

struct stLabelRect {
    int16_t u, v, w, h;
};
// Texel rectangles in the 512 x 256 table sheet, indexed by bet type. Entry 0, a type no bet has,
// labels the line with the total.
constexpr stLabelRect kLabels[16] = {
    {432, 224, 80, 32}, {0, 192, 80, 32},   {0, 224, 80, 32},   {80, 192, 80, 32},
    {80, 224, 80, 32},  {160, 192, 80, 32}, {160, 224, 80, 32}, {240, 192, 64, 32},
    {240, 224, 64, 32}, {304, 192, 64, 32}, {304, 224, 64, 32}, {368, 192, 64, 32},
    {368, 224, 64, 32}, {432, 192, 80, 32}, {432, 128, 80, 32}, {432, 160, 80, 32},
};

constexpr uint32_t kBounceMs = 250;
constexpr uint32_t kListMs = 333;
constexpr int kEntryPitch = 37;
constexpr int kFlyIn = 320;
constexpr uint32_t kGlowBase = 192;

// The spin button's triangle wave between 192 and 255, 512 ms a period.
uint32_t GlowWave(uint32_t d)
{
    const uint32_t phase = d & 511u;
    // Phase 255 gives 63 + 192 = 255, but phase 256 gives 64 + 192 = 256, which would spill out of
    // the alpha byte; hence the limit below.
    const uint32_t a = phase < 256 ? phase / 4 + kGlowBase : (512 - phase) / 4 + kGlowBase;
    return std::min<uint32_t>(a, 255);
}

} // namespace

void CRouletteGame::LoadTextures()
{
    char path[64];
    // Every slot is marked empty before the first load, so ReleaseTextures can tell a slot that
    // was never filled.
    for (int i = 0; i < kTextures; ++i) {
        m_aTex[i] = -1;
    }
    for (int i = 0; i < kTextures; ++i) {
        std::snprintf(path, sizeof(path), "minigame/%s.itp", kTextureNames[i]);
        DebugPrint("%s\n", path);
        m_aTex[i] =
            static_cast<int16_t>(m_pTexMgr->Load(m_pWindow->MakeDataPath(path), 0, 0, 0, 0, 0));
    }
}

void CRouletteGame::ReleaseTextures()
{
    for (int16_t& slot : m_aTex) {
        // Negative means nothing is loaded. Since each slot goes back to -1, a second call
        // releases nothing twice.
        if (slot >= 0) {
            m_pTexMgr->Release(slot, 0);
        }
        slot = -1;
    }
}

void CRouletteGame::SetBetTotalAlpha(float a)
{
    m_nBetTotalColour = AlphaToColour(a);
}

void CRouletteGame::ResetMedalDisplay()
{
    // An empty text tells DrawMedalCount that there is no earlier count to compare with, so the
    // next number appears without a bounce.
    std::memset(m_szMedalText, 0, sizeof(m_szMedalText));
}

void CRouletteGame::SetQuitButton()
{
    // Half-texel insets keep texture filtering from drawing in neighbours on the sheet. Later
    // drawing changes only the colour, so this has to run before DrawQuitButton.
    m_aSprite[kPartQuit].Set(0, 0, 60, 18, U(0.5f), U(96.5f), U(79.5f), U(127.5f), kWhite, 0);
}

void CRouletteGame::PlaceQuitButton()
{
    // Must be called again whenever the table moves, because drawing the button does not place it.
    m_aSprite[kPartQuit].SetPos(ScreenX(m_nTableX - 48), ScreenY(m_nTableY + 220));
}

void CRouletteGame::Draw()
{
    m_pWindow->SetGuState(7, 1, 0);
    m_pWindow->SetGuState(33, 1, 0);
    DrawScene();
    m_pWindow->SetGuState(33, 0, 0);
    if (m_nExplDelay > 0) {
        // Counts drawn frames rather than milliseconds, so it runs down only while the screen is
        // being drawn.
        --m_nExplDelay;
    }
}

void CRouletteGame::DrawScene()
{
    // While this holds, the cell in m_nExplCol and m_nExplRow takes the place of the cursor's cell
    // for the odds and the highlight.
    const bool explPoints = m_nExplPhase != 0 && m_nExplCol >= 0;
    int col = 0;
    int row = 0;
    const bool onCell = GetCursorCell(&col, &row);
    int odds = 0;
    if (explPoints) {
        odds = Multiplier(CellType(m_nExplCol, m_nExplRow));
    } else if (onCell) {
        odds = Multiplier(CellType(col, row));
    }

    CSprite2& back = m_aSprite[kPartTable];
    back.Set(0, 0, 480, 272, U512(0.5f), U(0.5f), U512(319.5f), U(239.5f), kWhite, 0);
    back.SetPos(0, 0);
    back.Draw(m_aTex[kTexBack]);

    // Drawn before the table, so the band lies beneath the layout's sprite.
    if (explPoints) {
        DrawNumberHighlight(m_nExplCol, m_nExplRow);
    } else if (onCell && m_bBetting != 0) {
        DrawNumberHighlight(col, row);
    }
    DrawTable();
    DrawMedalCount(GetMedals());
    DrawPayoutBoard();
    DrawBetTotal(GetTotalBet());
    DrawBets();
    DrawClearButton();
    DrawQuitButton();
    DrawWheel();
    // The wheel is already on the screen at this point, so any change to its angles shows in the
    // next frame.
    UpdateWheel();
    if (m_bBetting != 0 || explPoints) {
        DrawOddsBox(odds);
    }
    if (explPoints) {
        // A single chip that blinks on the shown cell: bit 8 of the clock flips every 256 ms,
        // switching the alpha between 255 and 0.
        DrawChipStack(m_aCellPos[m_nExplRow][m_nExplCol][0] + m_nTableX,
                      m_aCellPos[m_nExplRow][m_nExplCol][1] + m_nTableY, 1, 1,
                      (Now() & 0x100u) != 0 ? 255 : 0, 1.0f);
    }
    // States 22 to 99 draw no spin button; its glow does not advance during them either.
    if (m_nState <= 21 || m_nState >= 100) {
        DrawSpinButton();
    }
}

void CRouletteGame::DrawTable()
{
    CSprite2& table = m_aSprite[kPartTable];
    table.Set(0, 0, 412, 148, 0.0f, 0.0f, U512(416.0f), U(152.0f), kWhite, 0);
    table.SetPos(ScreenX(m_nTableX), ScreenY(m_nTableY));
    table.Draw(m_aTex[kTexTable]);
}

void CRouletteGame::DrawChipStack(int x, int y, int first, int last, int alpha, float scale)
{
    // Keeps both ends within 1 to 11, the used part of kChipShift, and last no lower than first,
    // so at least one chip is drawn.
    first = std::clamp(first, 1, 11);
    last = std::max(std::clamp(last, 1, 11), first);
    CSprite2& chip = m_aSprite[kPartParts];
    chip.Set(0, 0, 24, 18, U(0.5f), U(0.5f), U(31.5f), U(31.5f),
             (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu, 0);
    chip.SetScale(scale, scale);
    for (int i = first; i <= last; ++i) {
        // The 16 centres a chip of 32 x 32 layout units on the point. Each further chip lies 4
        // units higher: at scale 1, chip 3 goes to x - 17, y - 24.
        const int cx = x + static_cast<int>(static_cast<float>(kChipShift[i] - 16) * scale);
        const int cy = y + static_cast<int>(static_cast<float>(-4 * (i - 1) - 16) * scale);
        chip.SetPos(ScreenX(cx), ScreenY(cy));
        chip.Draw(m_aTex[kTexParts]);
    }
}

void CRouletteGame::DrawBets()
{
    int cursorCol = 0;
    int cursorRow = 0;
    const bool onCell = GetCursorCell(&cursorCol, &cursorRow);
    // Rows run from top to bottom, so a stack overlaps the chips of the row above it.
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            const int x = m_aCellPos[row][col][0] + m_nTableX;
            const int y = m_aCellPos[row][col][1] + m_nTableY;
            int lift = 0;
            if (m_bBetting != 0 && onCell && col == cursorCol && row == cursorRow) {
                // A half-transparent chip marks the cursor at the bottom place, and chips already
                // there move up by one: a bet of 3 is then drawn at places 2 to 4.
                DrawChipStack(x, y, 1, 1, 128, 1.0f);
                lift = HasBet(col, row) ? 1 : 0;
            }
            const int n = m_aBet[row][col];
            if (n > 0) {
                DrawChipStack(x, y, lift + 1, n + lift, 255, 1.0f);
            }
        }
    }
}

// A band that runs down over every number box the cell covers, once a
// second.
void CRouletteGame::DrawNumberHighlight(int col, int row)
{
    if (col < 0 || col >= kCols || row < 0 || row >= kRows) {
        return;
    }
    const float t = static_cast<float>(Now() % 1000) / 1000.0f;
    // k runs from 1 to 44 and counts texels of the band's picture, while s runs from 0 to 25 and
    // counts pixels of a number box. Both come from the same t, so the picture and its cut line
    // move together.
    const int k = static_cast<int>(t * 44.0f) + 1;
    const int s = static_cast<int>(t * 26.0f);
    CSprite2& band = m_aSprite[kPartParts];
    for (int n = 0; n < kNumbers; ++n) {
        if (!CellCovers(col, row, n)) {
            continue;
        }
        // The two zeros use taller and wider boxes: number 0 is anchored at row 2 of column 25,
        // the double zero at row 0.
        int anchorCol = 25;
        int anchorRow = n == 0 ? 2 : 0;
        int w = 48;
        int h = 74;
        int shift = -5;
        if (n >= 1 && n <= 36) {
            // Finds the straight cell of n: for 17, column 2 * (16 / 3) = 10 and row 5 - 2 * (16 %
            // 3) = 3, the cell BuildBetTable gives to 17.
            anchorCol = 2 * ((n - 1) / 3);
            anchorRow = 5 - 2 * ((n - 1) % 3);
            w = 35;
            h = 46;
            shift = 0;
        }
        const float sx = static_cast<float>(w) / 35.0f;
        const float sy = static_cast<float>(h) / 46.0f;
        const int x = m_aCellPos[anchorRow][anchorCol][0] + m_nTableX - w / 2 + 1 + shift;
        const int y = m_aCellPos[anchorRow][anchorCol][1] + m_nTableY - h / 2 + 1;
        const int top = static_cast<int>(static_cast<float>(s) * sy);
        const int width = static_cast<int>(26.0f * sx);
        int b = static_cast<int>(
            static_cast<float>(static_cast<int>(static_cast<float>(h) * kLayoutY)) -
            static_cast<float>(s) * sy);
        // Needed for the zeros: their box is 41 pixels high, and at s = 0 the height would be 41
        // instead of 40. Number boxes reach 26 at most.
        if (top + b > 40) {
            b = 40 - top;
        }
        // The picture wraps round inside the box in two pieces. This lower piece shows its
        // beginning, the next one its end. Halfway through the second, a number box has k = 23 and
        // s = 13: 13 pixels with texels 2.5 to 21.5 here, and 13 above with 22.5 to 44.5.
        band.Set(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(b), U(40.5f), U(2.5f),
                 U(74.5f), U(44.5f - static_cast<float>(k)), kWhite, 0);
        // top is already in pixels, so it is added after the conversion.
        band.SetPos(ScreenX(x), static_cast<int16_t>(ScreenY(y) + top));
        band.Draw(m_aTex[kTexParts]);
        band.Set(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(top), U(40.5f),
                 U(45.5f - static_cast<float>(k)), U(74.5f), U(44.5f), kWhite, 0);
        band.SetPos(ScreenX(x), ScreenY(y));
        band.Draw(m_aTex[kTexParts]);
    }
}

void CRouletteGame::DrawWheel()
{
    if (m_bWheelVisible == 0) {
        return;
    }
    // One factor serves both axes, so the wheel stays round although layout positions shrink
    // differently in x and y.
    const float f = m_fWheelScale * kLayoutX;
    const int16_t cx = ScreenX(m_nWheelX);
    const int16_t cy = ScreenY(m_nWheelY);
    // The ball's angle is added to the wheel's, so a ball whose own angle rests is carried round
    // with the wheel. Degrees become radians for cos and sin.
    const float a = (m_fBallAngle + m_fWheelAngle) * kPi / 180.0f;
    const auto layer = [&](int part, int slot, float rotation) {
        CSprite2& sprite = m_aSprite[part];
        sprite.Set(-256, -256, 256, 256, 0.0f, 0.0f, 1.0f, 1.0f, kWhite, 0);
        sprite.SetScale(f, f);
        sprite.SetPos(cx, cy);
        sprite.SetRotation(rotation);
        sprite.Draw(m_aTex[slot]);
    };
    // The order makes the depth: turning wheel, still bowl, ball, and last the wheel's upper part,
    // which turns with the wheel and covers the ball where they meet.
    layer(kPartWheel, kTexWheel, m_fWheelAngle);
    layer(kPartBowl, kTexBowl, 0.0f);
    if (m_bBallVisible != 0) {
        CSprite2& ball = m_aSprite[kPartParts];
        ball.Set(-16, -16, 16, 16, U(84.5f), U(0.5f), U(115.5f), U(31.5f), kWhite, 0);
        ball.SetScale(f, f);
        ball.SetPos(static_cast<int16_t>(cx + std::cos(a) * m_fBallRadius * f),
                    static_cast<int16_t>(cy + std::sin(a) * m_fBallRadius * f));
        ball.Draw(m_aTex[kTexParts]);
    }
    layer(kPartWheelTop, kTexWheelTop, m_fWheelAngle);
}

void CRouletteGame::DrawOddsBox(int n)
{
    const int x = m_nTableX + 84;
    const int y = m_nTableY - 123;
    CSprite2& box = m_aSprite[kPartParts];
    box.Set(0, 0, 41, 15, U(7.5f), U(66.5f), U(61.5f), U(93.5f), kWhite, 0);
    box.SetPos(ScreenX(x), ScreenY(y));
    box.Draw(m_aTex[kTexParts]);
    // With odds of 0, as when the cursor is on a button, the box stays empty.
    if (n >= 1) {
        char text[16];
        std::snprintf(text, sizeof(text), "%2d", n);
        DrawDigits(x + 66, y + 12, 1.0f, nullptr, text, m_aTex[kTexDigits]);
    }
}

void CRouletteGame::DrawMedalCount(int medals)
{
    if (medals < 0) {
        return;
    }
    const int x = m_nTableX + 31;
    const int y = m_nTableY - 70;
    CSprite2& frame = m_aSprite[kPartParts];
    frame.Set(0, 0, 82, 17, U(130.5f), U(181.5f), U(239.5f), U(211.5f), kWhite, 0);
    frame.SetPos(ScreenX(x), ScreenY(y));
    frame.Draw(m_aTex[kTexParts]);

    const uint32_t now = Now();
    char text[kMedalPlaces] = {};
    // Leading zeros keep each digit at a fixed index, so the comparison below is place by place:
    // from 000099 to 000100 the last three digits bounce.
    std::snprintf(text, sizeof(text), "%06d", medals);
    if (m_szMedalText[0] == '\0' || m_bMedalBounce == 0) {
        // A time of 0 lies far enough back to give scale 1, so a first or unanimated count stands
        // still.
        std::fill(std::begin(m_anDigitTime), std::end(m_anDigitTime), 0u);
    } else {
        for (int i = 0; i < kMedalPlaces; ++i) {
            if (text[i] != m_szMedalText[i]) {
                m_anDigitTime[i] = now;
            }
        }
    }
    // Remembered for the next frame; without this copy a changed digit would restart its bounce in
    // every frame.
    std::memcpy(m_szMedalText, text, sizeof(m_szMedalText));
    float scales[kMedalPlaces];
    for (int i = 0; i < kMedalPlaces; ++i) {
        const uint32_t since = now - m_anDigitTime[i];
        scales[i] =
            since < kBounceMs ? 1.0f + 0.5f * (1.0f - static_cast<float>(since) / kBounceMs) : 1.0f;
    }
    DrawDigits(x + 118, y + 12, 1.0f, scales, text, m_aTex[kTexDigits]);
}

void CRouletteGame::DrawBetTotal(int n)
{
    if (n < 0) {
        return;
    }
    const int x = m_nTableX + 372;
    const int y = m_nTableY - 121;
    CSprite2& frame = m_aSprite[kPartParts];
    frame.Set(0, 0, 80, 17, U(130.5f), U(218.5f), U(236.5f), U(248.5f), m_nBetTotalColour, 0);
    frame.SetPos(ScreenX(x), ScreenY(y));
    frame.Draw(m_aTex[kTexParts]);
    char text[16];
    std::snprintf(text, sizeof(text), "%3d", n);
    // The digits take their alpha from the frame's colour, so one call of SetBetTotalAlpha fades
    // both.
    DrawDigits(x + 112, y + 10, ColourToAlpha(m_nBetTotalColour), nullptr, text,
               m_aTex[kTexDigits]);
}

void CRouletteGame::DrawClearButton()
{
    CSprite2& button = m_aSprite[kPartParts];
    button.Set(0, 0, 75, 27, U(128.5f), U(0.5f), U(223.5f), U(47.5f),
               IsOnClear() ? 0xFFFFFFFFu : 0x7FFFFFFFu, 0);
    button.SetPos(ScreenX(m_nTableX - 57), ScreenY(m_nTableY + 162));
    button.Draw(m_aTex[kTexParts]);
}

void CRouletteGame::DrawQuitButton()
{
    CSprite2& button = m_aSprite[kPartQuit];
    button.SetColor(IsOnQuit() ? 0xFFFFFFFFu : 0x88FFFFFFu);
    button.Draw(m_aTex[kTexParts]);
}

// Selected, the button's alpha climbs from 192 and then swings between 192
// and 255; deselected, it falls back one unit a millisecond to 192.
void CRouletteGame::DrawSpinButton()
{
    const uint32_t now = Now();
    uint32_t a = kGlowBase;
    if (IsOnSpin() || m_bExplSpinGlow != 0) {
        if (m_bGlowFading != 0) {
            // Selected again during the fall: the start time is set back so that the climb resumes
            // at the present level. With a fall from 240 that has lasted 20 ms, d becomes 220.
            m_nGlowTime = now - (m_nGlowFrom - (now - m_nGlowTime));
            // The signed difference also catches a level that has dropped below 192 or even below
            // 0; the climb then begins at 192.
            if (static_cast<int32_t>(m_nGlowTime - (now - kGlowBase)) > 0) {
                m_nGlowTime = now - kGlowBase;
            }
        } else if (m_nGlowTime == 0) {
            // A start time of 0 means that the glow is at rest. Setting it 192 ms back makes d,
            // and so the alpha, begin at 192.
            m_nGlowTime = now - kGlowBase;
        }
        m_nGlowFrom = 0;
        m_bGlowFading = 0;
        const uint32_t d = now - m_nGlowTime;
        // The climb ends at 255, and GlowWave(256) is 255 too, so the swing takes over without a
        // jump.
        a = d < 256 ? d : GlowWave(d);
    } else {
        if (m_nGlowTime != 0 && m_bGlowFading == 0) {
            // Runs once, on the first frame after the button is left, and fixes the level from
            // which the fall is counted.
            m_nGlowFrom = GlowWave(now - m_nGlowTime);
            m_nGlowTime = now;
            m_bGlowFading = 1;
        }
        if (m_bGlowFading != 0) {
            const uint32_t since = now - m_nGlowTime;
            if (since < m_nGlowFrom) {
                // The lower limit holds the alpha at 192 until since reaches m_nGlowFrom; then the
                // three fields are cleared and the next selection starts afresh.
                a = std::max(m_nGlowFrom - since, kGlowBase);
            } else {
                m_nGlowTime = 0;
                m_nGlowFrom = 0;
                m_bGlowFading = 0;
            }
        }
    }
    a = std::min<uint32_t>(a, 255);
    CSprite2& button = m_aSprite[kPartParts];
    button.Set(0, 0, 90, 28, U(0.5f), U(177.5f), U(119.5f), U(226.5f), (a << 24) | 0xFFFFFFu, 0);
    button.SetPos(16, 19);
    button.Draw(m_aTex[kTexParts]);
}

void CRouletteGame::DrawBetLabel(int x, int y, int type, float alpha)
{
    // The mask keeps the index inside the 16 labels.
    const stLabelRect& r = kLabels[type & 15];
    CSprite2& label = m_aSprite[kPartTable];
    label.Set(0, 0, r.w, r.h, U512(r.u), U(r.v), U512(static_cast<float>(r.u + r.w)),
              U(static_cast<float>(r.v + r.h)), AlphaToColour(alpha), 0);
    // The width is subtracted, so labels of 64 and 80 pixels line up at their right edges. The
    // offsets added after conversion are pixels.
    label.SetPos(static_cast<int16_t>(ScreenX(x) - r.w + 4),
                 static_cast<int16_t>(ScreenY(y) - static_cast<int>(r.h / 2.8f)));
    label.Draw(m_aTex[kTexTable]);
}

// The winnings listed upward from a base point, newest lowest, then the
// total with the difference to the stake; the listing itself advances here.
void CRouletteGame::DrawPayoutBoard()
{
    // Phase 0 shows nothing yet: PayoutStep has to start the clock and set phase 1 first.
    if (m_nPayPhase <= 0) {
        return;
    }
    const uint32_t now = Now();
    const int x = m_nTableX + 324;
    const int y = m_nTableY - 67;
    const float alpha = m_fPayAlpha;
    if (m_nPayPhase == 1) {
        // Moves on by whole 333 ms steps, so a slow frame can list several entries and no time is
        // lost. On leaving, m_nPayTime is the moment phase 2 began, which the total's fade-in
        // uses.
        while (now - m_nPayTime >= kListMs) {
            m_nPayTime += kListMs;
            ++m_nPayShown;
            if (m_nPayShown >= m_nWinCount) {
                m_nPayPhase = 2;
                break;
            }
        }
    }
    char text[32];
    // Listed entries rise by up to 37 units while the next one flies in. When it lands, m grows by
    // one and lift falls back to 0, so nothing jumps.
    const int lift =
        m_nPayPhase == 1 ? static_cast<int>((now - m_nPayTime) * kEntryPitch / kListMs) : 0;
    for (int j = 0; j < m_nPayShown && j < kMaxCells; ++j) {
        const stRouletteWin& entry = m_aWin[m_nPayShown - 1 - j];
        const int m = j + 1;
        DrawBetLabel(x, y - kEntryPitch * m - lift - 55, entry.type, alpha);
        std::snprintf(text, sizeof(text), "%2dx%d", entry.multiplier, entry.bet);
        DrawDigits(x + 16, y - kEntryPitch * m - lift - 47, alpha, nullptr, text,
                   m_aTex[kTexDigits]);
    }
    if (m_nPayPhase == 1 && m_nPayShown < m_nWinCount) {
        const stRouletteWin& entry = m_aWin[m_nPayShown];
        // The square makes the entry slow down as it arrives: 320 units to the right at the start,
        // about 80 at half time. Its height, y - 92, is the place of m = 1, where the list takes
        // it over.
        const float left = 1.0f - static_cast<float>(now - m_nPayTime) / kListMs;
        const int fx = static_cast<int>(static_cast<float>(x) + kFlyIn * left * left);
        DrawBetLabel(fx, y - 92, entry.type, alpha);
        std::snprintf(text, sizeof(text), "%2dx%d", entry.multiplier, entry.bet);
        DrawDigits(fx + 16, y - 84, alpha, nullptr, text, m_aTex[kTexDigits]);
    }
    if (m_nPayPhase < 2) {
        return;
    }
    const float f = m_nPayPhase == 2 ? static_cast<float>(now - m_nPayTime) / kListMs : 1.0f;
    const float a = f * alpha;
    DrawBetLabel(x, y, 0, a);
    // Shows what is still to be paid: the full total until the count starts, then total minus
    // m_nPaid, and 0 afterwards.
    const int left = m_nPayPhase == 2 ? m_nWinTotal : m_nPayPhase == 3 ? m_nWinTotal - m_nPaid : 0;
    std::snprintf(text, sizeof(text), "%d", left);
    DrawDigits(x + 16, y + 8, a, nullptr, text, m_aTex[kTexDigits]);
    // Reads the chips still on the layout, so they must not be cleared while the board is up. A
    // stake of 5 against winnings of 36 gives (+31); equal amounts give (+0).
    const int bet = GetTotalBet();
    std::snprintf(text, sizeof(text), "(%c%d)", bet > m_nWinTotal ? '-' : '+',
                  bet > m_nWinTotal ? bet - m_nWinTotal : m_nWinTotal - bet);
    DrawDigits(x + 101, y + 8, a, nullptr, text, m_aTex[kTexDigits]);
}
