/*
 * Keeps two times: a raw sum that grows with every step and serves the timers, and the play time,
 * which follows the speed and the pause. Step sets the raw step and the step to apply; Advance
 * then scales the latter into the play time, so it must run after Step.
 */
#include "game/main/cgameclock.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "system/handheld_calls.h"
#include "system/sintable.h"

namespace {

constexpr uint32_t kMsPerSecond = 1000;
constexpr uint32_t kMsPerMinute = 60000;
constexpr uint32_t kMsPerHour = 3600000;
constexpr uint32_t kHourLimit = 299;
// A hundred hours of play unlock this record.
constexpr uint8_t kPlayTimeRecord = 23;
constexpr uint32_t kPlayTimeRecordHours = 100;

} // namespace

void CGameClock::Init()
{
    // Clearing the whole object this way relies on the class holding plain numbers only; a member
    // with its own constructor or a virtual method would be overwritten.
    std::memset(this, 0, sizeof(*this));
    m_fSpeed = 1.0f;
    m_bPaused = 1;
}

void CGameClock::Clear()
{
    m_wApplied = 0;
    m_wStep = 0;
    m_dwTrainTime = 0;
    m_fStep = 0.0f;
}

int CGameClock::Pause()
{
    m_dwSavedTime = m_dwTime;
    m_bPaused = 1;
    m_wApplied = 0;
    m_wStep = 0;
    return 0;
}

void CGameClock::Resume()
{
    // Replaces whatever m_dwTime holds, so a play time written during the pause is lost unless
    // m_dwSavedTime is set too.
    m_dwTime = m_dwSavedTime;
    m_fStep = 0.0f;
    m_wApplied = 0;
    m_wStep = 0;
    // Runs while m_bPaused is still set, so m_wStep stays 0 although the timers move on.
    Step(0);
    m_bPaused = 0;
}

int CGameClock::Step(int unused)
{
    (void)unused;
    ++m_nCount;
    if (m_nCount % 3 == 0) {
        m_nCount = 0;
        m_wRaw = 34;
    } else {
        m_wRaw = 33;
    }
    m_wFrameMs = static_cast<uint16_t>(m_wFrameMs + m_wRaw);
    m_wStep = m_bPaused ? 0 : m_wRaw;
    m_dwTotal += m_wRaw;
    if (g_pGlobal) {
        g_pGlobal->UpdateAllWindows();
        if (!GetLoadBusy()) {
            g_pGlobal->UpdatePlacedSounds();
        }
    }
    return 1;
}

void CGameClock::Advance()
{
    // The fraction is cut and not carried over: at speed 0.5 a 33 ms step adds 16.
    m_wApplied = static_cast<uint16_t>(static_cast<float>(m_wStep) * m_fSpeed);
    // Added wide, so that a time near the top of the range is capped rather
    // than wrapped round to a small one.
    uint64_t time = static_cast<uint64_t>(m_dwTime) + m_wApplied;
    m_dwTime = time > kTimeLimit ? kTimeCap : static_cast<uint32_t>(time);
    m_fWave = TableSin(static_cast<float>(m_dwTime / 100.0));
    m_fStep = static_cast<float>(m_wApplied);
    if (g_pGlobal) {
        // The sound managers time their fades and repeats on the play time.
        g_pGlobal->m_SoundWords.clockElapsed = m_dwTime;
        // The raw step, not the applied one, so it stays 33 or 34 during a pause.
        g_pGlobal->m_SoundWords.clockStep = m_wRaw;
    }
    CheckPlayTimeRecord();
}

void CGameClock::CheckPlayTimeRecord()
{
    uint32_t second = m_dwTime / kMsPerSecond % 60;
    if (second == m_dwLastSecond || g_pGlobal == nullptr ||
        g_pGlobal->m_SaveData.TestMode(CSSaveData::kModeNoPlayTimeCheck)) {
        return;
    }
    // Stored only once the tests above pass. From 100 hours on, UnlockRecord is called again at
    // each new second.
    m_dwLastSecond = second;
    if (m_dwTime / kMsPerHour >= kPlayTimeRecordHours) {
        g_pGlobal->UnlockRecord(kPlayTimeRecord, 0, 0);
    }
}

void CGameClock::SetTimer(int n, uint32_t ms)
{
    if (n < 0 || n >= kTimerCount) {
        return;
    }
    m_adwTimerLength[n] = ms;
    m_adwTimerStart[n] = m_dwTotal;
}

uint32_t CGameClock::GetTimerLeft(int n) const
{
    if (n < 0 || n >= kTimerCount || Elapsed(n) > m_adwTimerLength[n]) {
        return 0;
    }
    return m_adwTimerLength[n] - Elapsed(n);
}

int CGameClock::IsTimerDone(int n) const
{
    // A timer is done only past its length: with 100 ms, three steps leave 0 ms but answer 0 here,
    // and the fourth answers 1.
    if (n < 0 || n >= kTimerCount || Elapsed(n) > m_adwTimerLength[n]) {
        return 1;
    }
    return 0;
}

void CGameClock::SplitTime(uint32_t ms, uint16_t* hours, uint16_t* minutes, uint16_t* seconds)
{
    uint32_t h = ms / kMsPerHour;
    if (h > kHourLimit) {
        *hours = kHourLimit;
        *minutes = 59;
        *seconds = 59;
        return;
    }
    *hours = static_cast<uint16_t>(h);
    *minutes = static_cast<uint16_t>(ms / kMsPerMinute % 60);
    *seconds = static_cast<uint16_t>(ms / kMsPerSecond % 60);
}
