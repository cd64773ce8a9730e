/*
 * Sets up the debug object and provides the hooks that the frame and the logic step call. Init
 * gives the switches their defaults, then clears the timing table and the character copies through
 * their own reset methods, which can also be called later. The message, watch and viewer hooks
 * have empty bodies or just answer, so callers need no checks of their own.
 */
#include "game/main/debug/cdebug.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/debug/debug_print_mute.h"
#include "host/input/cursor_source.h"
#include "host/input/input_source.h"

namespace {

constexpr const char* kUnnamedSlot = "no_name";

// The mouse object's movement notification: the debug screens take none.
int IgnoreMouseMove()
{
    return 0;
}

// The mouse object's wheel: nothing turns it.
int32_t StillWheel()
{
    return 0;
}

} // namespace

CMouse CDebug::sm_Mouse;

int CDebug::Init(CGlobal* global)
{
    m_pGlobal = global;
    m_bDeveloperKeys = 0;
    // Minus 1 means no texture, since 0 is a valid slot.
    m_nAsciiFontTex = -1;
    m_nFrameCount = 0;
    m_nPeakCount = 0;
    m_nPeakHold = 0;
    m_bEffectInfo = 0;
    m_nEffectSetting = 0;
    m_bEffNotOnMemReport = 0;
    m_bShimmerOff = 0;
    m_bNoGround = 0;
    m_nSteps = 0;
    m_nTexView = -1;
    m_bEffectLabel = 0;
    m_nDebugPage = 0;
    m_bFreeCamera = 0;
    m_bViewOpsColl = 0;
    m_bViewCS = 0;
    m_bViewEtc = 0;
    m_bViewCA = 0;
    m_bViewEV = 0;
    m_bySaveDebug = 0;
    m_byScriptDebug = 0;
    m_bScreenShot = 0;
    m_nClickDebug = 0;
    m_nNotebookDebug = 0;
    std::memset(m_rcWndSize, 0, sizeof(m_rcWndSize));
    ResetTimings();
    ResetChrCopies();
    (void)sm_Mouse.Init(&HostSdlCursorSource(), IgnoreMouseMove, StillWheel);
    InstallDebugPrintMute(HostSdlInputSource());
    return 0;
}

void CDebug::AddMessage(const char* text, int32_t level)
{
    (void)text;
    (void)level;
}

void CDebug::DumpFile(const char* name, int32_t flag)
{
    (void)name;
    (void)flag;
}

void CDebug::Update(int32_t loading)
{
    if (loading == 0) {
        DrawMessages();
        DrawWatch();
    }
    // Update can run without a linked CGlobal; the display list check is then skipped.
    if (m_pGlobal != nullptr &&
        m_pGlobal->m_Window.Cue().DataRest(0) < kListLowBytes) {
        AddMessage("display list 0 is running short of data room\n", 0);
    }
}

int CDebug::KeyCheats()
{
    return 0;
}

void CDebug::DrawMessages() {}

void CDebug::DrawWatch() {}

CDebug* CDebug::ReleaseModelViewer()
{
    return this;
}

CDebug* CDebug::ReleaseEffectViewer()
{
    return this;
}

void CDebug::UpdatePeak()
{
    // Only a higher count restarts the hold: with a peak of 10, a frame of 12 sets the peak to 12
    // and the hold to 45, and another 12 changes neither.
    if (m_nFrameCount > m_nPeakCount) {
        m_nPeakCount = m_nFrameCount;
        m_nPeakHold = kPeakHoldFrames;
    }
    // Cleared after the comparison, so the next frame counts from 0.
    m_nFrameCount = 0;
}

void CDebug::ResetTimings()
{
    for (int slot = 0; slot < kTimingSlots; ++slot) {
        m_apszTimingName[slot] = kUnnamedSlot;
        m_adwTimingUs[slot] = 0;
    }
}

void CDebug::SetTimingName(int slot, const char* name)
{
    if (slot >= 0 && slot < kTimingSlots) {
        // Only the pointer is kept, so the name must stay valid for as long as the table may be
        // read.
        m_apszTimingName[slot] = name != nullptr ? name : kUnnamedSlot;
    }
}

void CDebug::ResetChrCopies()
{
    m_nChrCopyRing = 0;
    for (int i = 0; i < kChrCopies; ++i) {
        // The clearing wipes the link and the flags as well, so both are set after it.
        std::memset(static_cast<void*>(&m_aObjCopy[i]), 0, sizeof(ObjectWork));
        std::memset(static_cast<void*>(&m_aChrCopy[i]), 0, sizeof(ChrWork));
        m_aObjCopy[i].m_pChrWork = &m_aChrCopy[i];
        m_aChrCopy[i].m_wFlags = ChrWork::kFlagOff;
    }
}

void CDebug::DrawChrCopies()
{
    // Only ResetChrCopies writes the ring, and it marks every copy off:
    // there is never a copy to draw.
}

const char* CDebug::GetTimingName(int slot) const
{
    // Null means a slot out of range; a slot in range without a name answers "no_name".
    return slot >= 0 && slot < kTimingSlots ? m_apszTimingName[slot] : nullptr;
}
