/*
 * Opens, slides, counts and paints one member's window on the battle result screen. SetWindow
 * starts it off-screen but leaves the level and experience fields alone; their owner fills
 * m_byLevel, m_dwStartExp, m_fGained and m_fLeft for CountExp. CountExp drains m_fLeft by the
 * clock, derives the shown experience and the level from it, and starts the glow of the level-up
 * label. Draw paints that state and also moves part of it on: the label and the arrow advance once
 * per drawn frame, not by elapsed time.
 */
#include "game/main/battle/cbtresultchara.h"

#include <algorithm>
#include <cstdio>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/cwindowwork.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kSizeClass = 3;
constexpr int32_t kColumns = 26;
constexpr int32_t kLines = 3;
constexpr int kTickSound = 512;
constexpr int kLevelUpSound = 516;
constexpr float kCountPerMs = 0.05f;
constexpr float kGlowFull = 1.0f;
constexpr float kLabelStart = 10.0f;
constexpr float kLabelRise = 0.25f;
constexpr int32_t kArrowLast = 30;
constexpr int32_t kGaugeWidth = 130;

constexpr int kTexBattle = 0;  // "battle.itp"
constexpr int kTexBattle2 = 1; // "battle2.itp"
constexpr int kFirstFaceSlot = 4;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDimmed = 0xFF888888u;
constexpr uint32_t kSupportPlate = 0xFF55FF88u;
constexpr uint32_t kSupportPlateDimmed = 0xFF118844u;
constexpr uint32_t kArrowDimmed = 0xFFAAAAAAu;
constexpr int32_t kSupportCaptionColour = 20;

CGlobal* Global(CGlobal* own)
{
    return own != nullptr ? own : g_pGlobal;
}

int32_t BattleTex(const CGlobal* g, int n)
{
    return g != nullptr && g->m_pBattle != nullptr ? g->m_pBattle->m_anTexSlot[n] : -1;
}

void PlaySound(CGlobal* g, int n)
{
    if (g != nullptr) {
        g->m_Se.SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
    }
}

} // namespace

// A negative table answer becomes 0 here, because the unsigned cast would otherwise turn it into a
// huge requirement.
uint32_t CBTResultChara::LevelExp(int32_t level)
{
    const int32_t exp = CGlobal::GetLevelExp(std::clamp<int32_t>(level, 1, kTopLevel));
    return static_cast<uint32_t>(std::max(exp, 0));
}

// Looks for the interval between two neighbouring levels that holds the experience, starting at
// the given level. With from 3 and an experience between the needs of levels 6 and 7, only i = 6
// matches and the answer is 6. Experience below the need of the starting level matches no
// interval, so the starting level comes back.
uint8_t CBTResultChara::LevelOf(uint32_t exp, uint8_t from)
{
    if (exp >= LevelExp(kTopLevel)) {
        return kTopLevel;
    }
    uint8_t level = from;
    for (int32_t i = from; i < kTopLevel; ++i) {
        if (LevelExp(i) <= exp && exp < LevelExp(i + 1)) {
            level = static_cast<uint8_t>(std::max<int32_t>(i, from));
        }
    }
    return level;
}

// Works from the missing part, whose truncation rounds the fill up. With a base of 1000, a next
// level at 1400 and 1100 points, 300 are missing, 130 * 300 / 400 is cut from 97.5 to 97, and the
// fill is 33 wide. At exactly the base the fill is 0.
int32_t CBTResultChara::GaugeFill(uint8_t level, uint32_t exp)
{
    const int32_t shown = std::min<int32_t>(level, kTopLevel);
    if (shown >= kTopLevel) {
        return kGaugeWidth;
    }
    const uint32_t next = LevelExp(shown + 1);
    const uint32_t base = LevelExp(shown);
    // Two levels of the same experience leave nothing to fill.
    if (next <= base) {
        return kGaugeWidth;
    }
    // The clamp keeps the unsigned subtraction from wrapping when the experience lies past the
    // next level; it needs base below next, which the return above ensures.
    const uint32_t missing = next - std::clamp(exp, base, next);
    const auto part =
        static_cast<int32_t>(static_cast<float>(kGaugeWidth) * static_cast<float>(missing) /
                             static_cast<float>(next - base));
    return kGaugeWidth - part;
}

void CBTResultChara::SetWindow(int32_t chrId, int32_t actor, int32_t ignored, int32_t faceTex,
                               int32_t targetX, int32_t targetY, int32_t support)
{
    (void)chrId;
    (void)ignored;
    CGlobal* g = Global(m_pGlobal);
    if (g == nullptr || Init(&g->m_Window) == 0 || m_ == nullptr) {
        DebugPrint("CBTResultChara::SetWindow: no window block for actor %d; the window stays "
                   "closed\n",
                   actor);
        return;
    }
    // The target has to be stored before the Update call below, which slides towards m_nTargetX.
    m_nTargetX = targetX;
    m_nTargetY = targetY;
    m_->m_nX = kOffScreenX;
    SetFontSize(kSizeClass, 0);
    SetWindowByChars(0, 0, kColumns, kLines);
    g->AddWindow(this, 0, 0);
    Open(0);
    Update();
    // Written again after Update, so the first frame starts at x 480 and on the target row
    // whatever the calls above left in the position.
    m_->m_nX = kOffScreenX;
    m_->m_nY = static_cast<int16_t>(targetY);
    m_nActor = actor;
    m_nFaceTex = faceTex;
    m_fGlow = 0.0f;
    m_fLabelOffset = 0.0f;
    m_nArrow = kArrowNone;
    m_bySupport = static_cast<uint8_t>(support != 0 ? 1 : 0);
}

void CBTResultChara::Update()
{
    SlideX(kOffScreenX, m_nTargetX);
}

// The open flag and the full alpha are set first, so that the slide in Update already finds an
// open window.
void CBTResultChara::FinishSlide()
{
    if (m_ == nullptr) {
        return;
    }
    SetWorkFlags(kWorkOpen);
    m_->m_fAlpha = 255.0f;
    Update();
}

// Each call takes 0.05 points per millisecond off m_fLeft, so a 20 ms frame counts one point. The
// shown value is start plus gain minus the rest, not a running sum, so rounding errors do not
// build up in it. It does nothing for an empty window or once the rest is used up.
int32_t CBTResultChara::CountExp(int32_t* tick)
{
    if (m_ == nullptr || m_nActor < 0 || m_fLeft <= 0.0f) {
        return 0;
    }
    CGlobal* g = Global(m_pGlobal);
    // With a null tick the window counts silently; otherwise the mark keeps several windows
    // counting in one frame from stacking the same sound.
    if (tick != nullptr && *tick == 0) {
        PlaySound(g, kTickSound);
        *tick = 1;
    }
    const float step = (g != nullptr ? g->m_Clock.m_fStep : 0.0f) * kCountPerMs;
    // The rest ends at exactly 0 and a negative step takes nothing. The early return guarantees an
    // upper bound above 0, which the clamp needs.
    m_fLeft -= std::clamp(step, 0.0f, m_fLeft);
    // Both floats are cut to whole points before the sum. From 1000 with a gain of 50 and 30.4
    // left, 1000 + 50 - 30 shows 1020; with 0.4 left the full 1050 already shows. The 64-bit sum
    // may go below 0 or past 32 bits before the clamp brings it into range.
    const int64_t shown =
        int64_t{static_cast<uint32_t>(m_fGained)} + m_dwStartExp - static_cast<uint32_t>(m_fLeft);
    m_dwShownExp = static_cast<uint32_t>(std::clamp<int64_t>(shown, 0, LevelExp(kTopLevel)));
    const uint8_t level = LevelOf(m_dwShownExp, m_byLevel);
    // A level never falls, also for a record above the top level.
    if (level <= m_byLevel) {
        return 0;
    }
    // A frame that crosses several levels lands here once, with the highest level reached, so
    // there is one sound and one label for the whole jump.
    m_byLevel = level;
    DebugPrint("レベルアップ %d %d\n", m_nActor, level);
    PlaySound(g, kLevelUpSound);
    m_fGlow = kGlowFull;
    m_fLabelOffset = kLabelStart;
    return level;
}

void CBTResultChara::Draw()
{
    CGlobal* g = Global(m_pGlobal);
    if (m_ == nullptr || g == nullptr) {
        return;
    }
    g->m_Window.SetGuState(kGuBlendMode, 0, 0);
    DrawWindowFrame();
    DrawStatus();
    // An empty window ends here, after its frame and the bar from DrawStatus.
    if (m_nFaceTex < 0) {
        return;
    }
    const bool dimmed = (m_->m_wFlags & kWorkDimmed) != 0;
    const uint32_t colour = dimmed ? kDimmed : kWhite;
    uint32_t plate = colour;
    if (m_bySupport != 0) {
        plate = dimmed ? kSupportPlateDimmed : kSupportPlate;
    }
    const int32_t faceX = m_->m_nX + 5;
    const int32_t faceY = m_->m_nY + 16;
    DrawTexRectWH(BattleTex(g, kTexBattle), faceX, faceY, 64, 64, 0.0f, 0.0f, 0.25f, 0.25f, plate,
                  0, 0.0f);
    DrawTexRectWH(m_nFaceTex, m_->m_nX + 4, m_->m_nY + 8, 64, 64, 0.0f, 0.0f, 0.5f, 0.5f, colour, 0,
                  0.0f);
    if (m_fGlow > 0.0f) {
        DrawLabel(faceX, faceY, plate);
    }
    if (m_nArrow >= 0) {
        DrawArrow(faceX, faceY);
    }
}

// The glow value serves as the clock of the label. From 1.0 to 0.95 it wipes in, shrinks and loses
// its flash over about 13 frames; down to 0.9 it holds for about 25; then it fades out in about 13
// more.
void CBTResultChara::DrawLabel(int32_t faceX, int32_t faceY, uint32_t plate)
{
    const float g = m_fGlow;
    // At 1.0 the label is 10 larger and 0 wide, so nothing is drawn yet. At 0.975 it is 5 larger
    // and 32 wide, and from 0.95 down it has its full 64 and no growth.
    const int32_t grow = std::max(0, static_cast<int32_t>((g - 0.95f) * 200.0f));
    const int32_t wipe = std::min(64, static_cast<int32_t>(64.0f - (g - 0.95f) * 1280.0f));
    const float flash = std::max(0.0f, (g - 0.95f) * 20.0f);
    const auto alpha = static_cast<uint32_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f);
    const auto grey = static_cast<uint32_t>(std::min(flash, 1.0f) * 255.0f);
    const uint32_t add = 0xFF000000u | grey << 16 | grey << 8 | grey;
    // Half the growth is taken off the position, so the label shrinks towards its place instead of
    // towards its corner.
    const int32_t x = faceX - grow / 2;
    const auto y = static_cast<int32_t>(static_cast<float>(faceY + 2) + m_fLabelOffset -
                                        static_cast<float>(grow / 2));
    if (wipe > 0) {
        // The right texture edge moves with the wipe, so the label is uncovered from the left
        // rather than squeezed. The alpha of the plate colour is replaced by that of the glow.
        DrawTexRectWH(BattleTex(Global(m_pGlobal), kTexBattle2), x, y, wipe + grow, 16 + grow,
                      160.0f / 256.0f, 48.0f / 256.0f, static_cast<float>(160 + wipe) / 256.0f,
                      64.0f / 256.0f, (plate & 0x00FFFFFFu) | alpha << 24, add, 0.0f);
    }
    m_fLabelOffset -= kLabelRise;
    if (g >= 0.95f) {
        m_fGlow -= 0.004f;
    } else if (g >= 0.9f) {
        m_fGlow -= 0.002f;
    } else {
        m_fGlow -= 0.07f;
    }
    // Stopping at exactly 0 makes the test in Draw end the label.
    m_fGlow = std::max(m_fGlow, 0.0f);
}

// Draw calls this for a counter of 0 or more, so the two negative states show no arrow. Phases
// 0-15 are bright, 16-30 smaller and dimmed, which makes a blink of 31 drawn frames.
void CBTResultChara::DrawArrow(int32_t faceX, int32_t faceY)
{
    SetDrawTexture(m_->m_nIconTex);
    constexpr float u0 = 0.1875f;
    constexpr float v0 = 0.625f;
    constexpr float u1 = 0.25f;
    constexpr float v1 = 0.6875f;
    if (m_nArrow <= 15) {
        DrawTexRectWH(m_->m_nIconTex, faceX + 204, faceY + 58, 16, 16, u0, v0, u1, v1, kWhite, 0,
                      0.0f);
    } else {
        DrawTexRectWH(m_->m_nIconTex, faceX + 205, faceY + 60, 15, 15, u0, v0, u1, v1, kArrowDimmed,
                      0, 0.0f);
    }
    m_nArrow = m_nArrow >= kArrowLast ? 0 : m_nArrow + 1;
}

void CBTResultChara::DrawStatus()
{
    CGlobal* g = Global(m_pGlobal);
    if (m_ == nullptr || g == nullptr) {
        return;
    }
    const int32_t x = m_->m_nX;
    const int32_t y = m_->m_nY;
    const int32_t sx = x + 75;
    const int32_t sy = y + 13;
    const uint32_t colour = (m_->m_wFlags & kWorkDimmed) != 0 ? kDimmed : kWhite;
    const int32_t sheet = BattleTex(g, kTexBattle2);
    char text[16];
    if (m_bySupport != 0) {
        SetFontSize(1, 0);
        PutText(115, -5, "SUPPORT MEMBER", kSupportCaptionColour, 400, 1.0f);
        // The caption uses another font size, so the window's own size class is put back.
        SetFontSize(kSizeClass, 0);
    }
    const bool face = m_nFaceTex >= 0;
    if (face) {
        DrawTexRectWH(sheet, sx, sy, 32, 16, 0.875f, 0.0625f, 1.0f, 0.125f, colour, 0, 0.0f);
        std::snprintf(text, sizeof(text), "%d", m_byLevel);
        g->DrawNumber(x + 98, y + 14, text, 3, colour, 0);
    }
    g->DrawStretchBar(sheet, sx - 11, sy + 9, 148, 16, 208.0f, 0.0f, colour);
    if (!face) {
        return;
    }
    DrawTexRectWH(sheet, sx, sy + 27, 132, 8, 0.0f, 0.78125f, 0.5f, 0.80859375f, colour, 0, 0.0f);
    DrawTexRectWH(sheet, sx, sy + 19, 32, 16, 0.875f, 0.125f, 1.0f, 0.1875f, colour, 0, 0.0f);
    std::snprintf(text, sizeof(text), "%6u", m_dwShownExp);
    g->DrawNumber(x + 106, y + 34, text, 3, colour, 0);
    // Cut to whole points as in CountExp, so the "+" number disappears in the same frame in which
    // the total is complete.
    const auto left = static_cast<uint32_t>(m_fLeft);
    if (left > 0) {
        std::snprintf(text, sizeof(text), "+%u", left);
        g->DrawNumber(x + 154, y + 34, text, 3, colour, 0);
    }
    DrawTexRectWH(sheet, sx, sy + 44, 132, 8, 0.0f, 0.78125f, 0.5f, 0.80859375f, colour, 0, 0.0f);
    DrawTexRectWH(sheet, sx, sy + 36, 32, 16, 0.875f, 0.1875f, 1.0f, 0.25f, colour, 0, 0.0f);
    DrawTexRectWH(sheet, sx, sy + 56, 130, 8, 0.0f, 0.8125f, 0.5f, 0.84375f, colour, 0, 0.0f);
    if (m_byLevel >= kTopLevel) {
        std::snprintf(text, sizeof(text), "------");
    } else {
        std::snprintf(text, sizeof(text), "%6u", LevelExp(m_byLevel + 1));
    }
    const int32_t fill = GaugeFill(m_byLevel, m_dwShownExp);
    DrawTexRectWH(sheet, sx, sy + 56, fill, 8, 0.0f, 0.84375f, 0.5f, 0.875f, colour, 0, 0.0f);
    g->DrawNumber(x + 106, y + 50, text, 3, colour, 0);
}
