/*
 * Shows an animated loading screen while other work runs, through a callback registered with the
 * window. Starting it loads an icon sheet and registers the callback; each call then advances a
 * counter, derives the alpha from it and presents a whole frame of letters and icon. Stopping
 * unregisters the callback, then frees the sheet. Start, stop and callback all use m_LoadSema, and
 * share the sheet's slot, the counter and scenario flags 1022 and 1023, which pick the icon.
 */
#include "game/main/loading_screen.h"

#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/loading_frame.h"
#include "system/debug_print.h"

// 0 once a loading screen starts or its callback runs, 1 after ReleaseLoadingIcon.
uint8_t g_bLoadingOff;
uint8_t g_bCompactAllowed;

namespace {

// The icon sheet's protection level while a loading screen shows it.
constexpr int32_t kLoadingIconLevel = 101;
// The scenario flags that choose the special icons, and their sheets.
constexpr uint16_t kFlagIcon1022 = 1022;
constexpr uint16_t kFlagIcon1023 = 1023;
constexpr const char* kSheet00 = "etc/c_load00.itp";
constexpr const char* kSheet01 = "etc/c_load01.itp";

// The special icons' cells: 64 x 64 texels of a 128 x 128 sheet.
constexpr int32_t kCellSize = 64;
constexpr float kSheetSize = 128.0f;

// The standard icon: a turning 16 x 16 sprite of the status sheet.
constexpr float kStandardX = 340.0f;
constexpr float kStandardY = 244.0f;
constexpr float kStandardSize = 16.0f;
constexpr float kStandardU0 = 0.6875f;
constexpr float kStandardU1 = 0.8125f;
constexpr float kStandardV0 = 0.875f;
constexpr float kStandardV1 = 1.0f;
// A full turn takes 96 ticks of the window's m_halfTick.
constexpr float kStandardDegreesPerFrame = 3.75f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

constexpr uint32_t kWhite = 0xFFFFFFu;

// Holds the loading screen's lock for a scope.
class LoadSemaHold {
public:
    // Remembers whether the wait succeeded, so that the destructor signals only a lock it took.
    explicit LoadSemaHold(CSema* lock) : m_lock(lock), m_held(WaitSema(lock) != 0) {}
    ~LoadSemaHold()
    {
        if (m_held) {
            SignalSema(m_lock);
        }
    }
    // A copy would signal the same lock a second time.
    LoadSemaHold(const LoadSemaHold&) = delete;
    LoadSemaHold& operator=(const LoadSemaHold&) = delete;
    bool Held() const { return m_held; }

private:
    CSema* m_lock;
    bool m_held;
};

} // namespace

void CGlobal::StartLoadingScreen(uint8_t mode, int16_t counterStart)
{
    LoadSemaHold hold(&m_LoadSema);
    LoadLoadingIcon(counterStart);
    m_Window.SetLoadingCallback(mode, &CGlobal::LoadingCallback, 1);
    g_bLoadingOff = 0;
}

void CGlobal::StopLoadingScreen()
{
    LoadSemaHold hold(&m_LoadSema);
    // The callback goes first, so that no loading frame is asked for once its sheet is released.
    m_Window.ClearLoadingCallback();
    ReleaseLoadingIcon();
}

int CGlobal::LoadLoadingIcon(int16_t value)
{
    // Set before the early return, so the counter restarts even when the sheet is already loaded
    // or cannot be loaded now.
    m_nLoadingValue = value;
    // A load by name is running: the manager's scratch buffers are taken.
    if (m_nTexLoading != -1 || m_TexMgr.m_bLoadBusy != 0) {
        return 1;
    }
    // Flag 1023 wins when both are set. A sheet is loaded with neither flag set too:
    // LoadingCallback draws nothing without one, although the standard icon itself comes from
    // m_nTexStatus.
    const char* sheet = m_SaveData.TestFlag(kFlagIcon1023) != 0   ? kSheet00
                        : m_SaveData.TestFlag(kFlagIcon1022) != 0 ? kSheet01
                                                                  : kSheet00;
    const int16_t slot = LoadDataSheet(sheet);
    m_nTexLoading = slot;
    if (slot >= 0) {
        m_TexMgr.SetProtect(slot, kLoadingIconLevel, 1);
        m_TexMgr.SetSlotFlag(slot);
    }
    return 1;
}

int CGlobal::ReleaseLoadingIcon()
{
    if (m_nTexLoading >= 0) {
        // Takes back the protection LoadLoadingIcon set, at the same level, before the slot is
        // released.
        m_TexMgr.SetProtect(m_nTexLoading, kLoadingIconLevel, 0);
        m_TexMgr.Release(m_nTexLoading, 0);
        m_nTexLoading = -1;
    }
    g_bLoadingOff = 1;
    // The flags last for one loading screen; the next shows the standard icon unless they are set
    // again.
    m_SaveData.ClearFlag(kFlagIcon1022);
    m_SaveData.ClearFlag(kFlagIcon1023);
    return 1;
}

// Static, so it reaches the shell through g_pGlobal. Returns 0 when there is no shell, the window
// is quitting or the lock was not obtained, and 1 otherwise, even if no frame was drawn.
int CGlobal::LoadingCallback(void* data, int32_t a, int32_t extra)
{
    (void)data;
    (void)a;
    CGlobal* global = g_pGlobal;
    if (global == nullptr || global->m_Window.m_quit != 0) {
        return 0;
    }
    g_bLoadingOff = 0;
    LoadSemaHold hold(&global->m_LoadSema);
    if (!hold.Held()) {
        return 0;
    }
    // Without an icon sheet there is nothing to draw.
    if (global->m_nTexLoading >= 0 && global->m_Window.PumpMessagesLoading() != 0) {
        global->DrawLoadingFrame(extra);
    }
    return 1;
}

void CGlobal::DrawLoadingFrame(int32_t extra)
{
    (void)extra;
    const bool icon1023 = m_SaveData.TestFlag(kFlagIcon1023) != 0;
    const bool icon1022 = m_SaveData.TestFlag(kFlagIcon1022) != 0;
    // The counter moves once per drawn frame, so the fade's pace follows the callback's calls and
    // not the clock.
    m_nLoadingValue =
        NextLoadingCounter(m_nLoadingValue, icon1023 || icon1022, m_Capture.IsFadingOut());
    const int32_t alpha = LoadingAlpha(m_nLoadingValue);
    const uint32_t colour = static_cast<uint32_t>(alpha) << 24 | kWhite;
    const float alphaLevel = static_cast<float>(alpha) / 255.0f;
    const uint32_t frame = m_Window.m_halfTick;

    m_Window.SetGuState(kGuOpenList0, 0, 0);
    m_Window.SetGuState(kGuDepthWrite, 0, 0);
    // While quitting, the letters and icon are left out, but the list opened above is still
    // submitted and presented.
    if (g_bQuitting == 0) {
        stLoadingLetter letters[kLoadingLetters];
        LoadingLetterPlaces(frame, letters);
        for (const stLoadingLetter& letter : letters) {
            DrawLargeLetter(letter.character, letter.x, letter.y, letter.size, letter.size, colour,
                            0);
        }
        if (icon1023 || icon1022) {
            const stLoadingIconCell cell =
                LoadingIconCell(icon1023 ? LoadingIcon::Flag1023 : LoadingIcon::Flag1022, frame);
            m_TexMgr.DrawSprite(
                m_nTexLoading, static_cast<float>(cell.x), static_cast<float>(cell.y),
                static_cast<float>(cell.x + kCellSize), static_cast<float>(cell.y + kCellSize),
                static_cast<float>(cell.u) / kSheetSize, static_cast<float>(cell.v) / kSheetSize,
                static_cast<float>(cell.u + kCellSize) / kSheetSize,
                static_cast<float>(cell.v + kCellSize) / kSheetSize, 0.0f, alphaLevel, 0.0f, kWhite,
                0, 0);
        } else {
            // Tick 24 gives 90 degrees; the fmod below keeps the angle within one turn as the tick
            // count grows.
            const float angle =
                static_cast<float>(frame) * kStandardDegreesPerFrame * kDegreesToRadians;
            m_TexMgr.DrawSprite(m_nTexStatus, kStandardX - kStandardSize,
                                kStandardY - kStandardSize, kStandardX, kStandardY, kStandardU0,
                                kStandardV0, kStandardU1, kStandardV1, 0.0f, alphaLevel,
                                std::fmod(angle, 2.0f * 3.14159265f), kWhite, 0, 0);
        }
    }
    DrawFieldOverlay2D();
    m_Debug.Update(1);
    m_Window.SetGuState(kGuDepthWrite, 1, 0);
    // The list is submitted and waited for before presenting, so the frame is shown only when its
    // drawing is done.
    m_Window.SetGuState(kGuSubmitList0, 0, 0);
    m_Window.SetGuState(kGuWaitList0, 0, 0);
    m_Window.PresentNoWait();
}
