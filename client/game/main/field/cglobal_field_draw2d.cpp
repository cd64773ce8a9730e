// The game scene's 2D layer and the notebook shortcut ring.
#include <cstdint>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/gu_state.h"
#include "game/main/loading_callback_pause.h"
#include "system/cyr6calc.h"

namespace {

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 272;
constexpr int kRingCentreX = 240;
constexpr int kRingCentreY = 136;

// The ring fades in and out by this much per frame, up to 64 (80 while the
// camp menu runs behind it).
constexpr uint8_t kRingFadeStep = 12;
constexpr uint8_t kRingAlphaField = 64;
constexpr uint8_t kRingAlphaCamp = 80;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr int32_t kAddressWrap = 0;

// Four two-byte horizontal lines of the game's font: the label of a notebook
// the party does not own.
constexpr char kMissingLabel[] = "\x84\x9F\x84\x9F\x84\x9F\x84\x9F";

// One notebook of the ring, placed relative to the ring's centre.
struct RingNotebook {
    // The inventory id looked up each frame to decide between the full entry and the grey one.
    int32_t item;
    const char* label;
    // Offsets give the top-left corner, not the middle: the first entry's icon at -40, -16 covers
    // x 200 to 232 and y 120 to 152 on screen.
    int iconX, iconY;
    float iconU0, iconU1;
    int plateX, plateY;
    int textX, textY;
};

constexpr RingNotebook kRingNotebooks[] = {
    {1, "Detective", -40, -16, 0.3125f, 0.4375f, -110, -10, -100, -8},
    {2, "Recipe  ", -16, -40, 0.4375f, 0.5625f, -40, -60, -30, -58},
    {4, "Combat  ", 8, -16, 0.5625f, 0.6875f, 32, -10, 44, -8},
    {3, "Fishing ", -16, 8, 0.6875f, 0.8125f, -40, 44, -30, 46},
};

constexpr int kIconSize = 32;
// The icons share one row of the texture and differ only in u, each 0.125 wide and starting where
// its neighbour ends.
constexpr float kIconV0 = 0.6953125f;
constexpr float kIconV1 = 0.8203125f;
constexpr int kPlateWidth = 80;
constexpr int kPlateHeight = 16;
constexpr float kPlateU1 = 0.3125f;
constexpr float kPlateV0 = 0.75f;
constexpr float kPlateV1 = 0.80859375f;

// Red, green and blue stay zero, so only the top byte varies: alpha 64 gives 0x40000000.
constexpr uint32_t BlackWithAlpha(uint8_t alpha)
{
    return static_cast<uint32_t>(alpha) << 24;
}

} // namespace

// Later calls paint over earlier ones, which puts the ring on top of blur, effects and compass.
// The pause object lives until the return and so spans every draw here.
int CGlobal::GameDraw2D()
{
    LoadingCallbackPause pause(m_Window, m_LoadSema);
    m_MotionBlur.Update(m_Clock.m_fStep);
    m_MotionBlur.Draw();
    m_EffectMngr.DrawEffects();
    if (m_pCompass != nullptr) {
        m_pCompass->Draw();
    }
    m_Visual.Draw();
    DrawNotebookHeader();
    return 0;
}

// The request lasts one frame: whoever wants the ring open must set it again before each draw.
// Returns 1 whether or not the ring is shown.
int CGlobal::DrawNotebookHeader()
{
    // With depth test and depth write off, the call order alone decides what covers what.
    m_Window.SetGuState(kGuDepthTest, 0, 0);
    m_Window.SetGuState(kGuDepthTestAlt, 0, 0);
    m_Window.SetGuState(kGuDepthWrite, 0, 0);
    m_Window.SetGuState(kGuBlendMode, 0, 0);
    m_Window.SetGuState(kGuCulling, 0, 0);
    m_Window.SetGuState(kGuAddressing, kAddressWrap, 0);
    m_Window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    m_Window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);

    if (m_dwRingRequest == 0) {
        // Comparing before subtracting keeps the unsigned byte from wrapping. From 64 the veil
        // goes 52, 40, 28, 16, 4, then 0 with nothing drawn; the notebooks themselves vanish at
        // once.
        if (m_byRingAlpha > kRingFadeStep) {
            m_byRingAlpha = static_cast<uint8_t>(m_byRingAlpha - kRingFadeStep);
            CYr6Calc::FillRect2D(BlackWithAlpha(m_byRingAlpha), 0, 0, kScreenWidth, kScreenHeight,
                                 0.0f);
        } else {
            m_byRingAlpha = 0;
        }
        return 1;
    }

    m_dwRingRequest = 0;
    const uint8_t cap = m_pCampMenu != nullptr ? kRingAlphaCamp : kRingAlphaField;
    // The sum is an int, so it can be capped before narrowing: 60 + 12 = 72 becomes 64. If the
    // camp menu closes at 80, the next requested frame drops straight to 64.
    const int raised = m_byRingAlpha + kRingFadeStep;
    m_byRingAlpha = static_cast<uint8_t>(raised > cap ? cap : raised);
    CYr6Calc::FillRect2D(BlackWithAlpha(m_byRingAlpha), 0, 0, kScreenWidth, kScreenHeight, 0.0f);
    CYr6Calc::DrawTexRect(m_nTexShortcut, 176, 72, 304, 200, 0.0f, 0.0f, 1.0f, 1.0f, kWhite, 0,
                          0.0f);

    for (const RingNotebook& book : kRingNotebooks) {
        const bool owned = m_ItemProc.GetItemNum(book.item, 1) > 0;
        // One tint serves icon, plate and label, so a missing notebook is greyed as a whole.
        const uint32_t colour = owned ? kWhite : kGrey;
        const int iconX = kRingCentreX + book.iconX;
        const int iconY = kRingCentreY + book.iconY;
        CYr6Calc::DrawTexRect(m_nTexIcon, iconX, iconY, iconX + kIconSize, iconY + kIconSize,
                              book.iconU0, kIconV0, book.iconU1, kIconV1, colour, 0, 0.0f);
        const int plateX = kRingCentreX + book.plateX;
        const int plateY = kRingCentreY + book.plateY;
        CYr6Calc::DrawTexRect(m_nTexIcon, plateX, plateY, plateX + kPlateWidth,
                              plateY + kPlateHeight, 0.0f, kPlateV0, kPlateU1, kPlateV1, colour, 0,
                              0.0f);
        DrawTextBold(kRingCentreX + book.textX, kRingCentreY + book.textY,
                     owned ? book.label : kMissingLabel, 0, 0, 256, 256, colour, 65535.0f, 1.0f,
                     0.875f);
    }
    return 1;
}
