// The two sprite-frame processes: a run of frames (optionally the ping-pong
// order) and frames read from a table in the thread's script.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"

namespace {

// Frame-position units per 1/60 s: a length in ms is distance / rate x this.
constexpr float kRateMs = 0.0166667f * 1000.0f;
// Indexed by the step of the run, 0 to 7, and not by a frame number.
constexpr uint16_t kPingPong[8] = {0, 1, 2, 1, 0, 3, 4, 3};

} // namespace

void CScript::SetupAnimeRange(uint16_t chr, uint8_t first, uint8_t last, float rate,
                              ScriptThread* thread)
{
    thread->m_bActive = kProcAnimeRange;
    thread->m_wProcessChr = chr;
    ChrWork* work = GetChrWork(chr);
    if (work != nullptr) {
        work->m_fAnimeSpeed = rate;
    }
    int to = last;
    thread->m_nRegister = 0;
    if (last == kAnimePingPong) {
        to = 7;
        thread->m_nRegister = 1;
    }
    thread->m_fValueA = static_cast<float>(first * 10);
    // A frame is 10 units long and the last one is included. Frames 2 to 4 run from 20 to 49, and
    // dividing by 10 shows 2, 3 and 4 without reaching 5.
    thread->m_fValueB = static_cast<float>((to + 1) * 10 - 1);
    if (work != nullptr) {
        work->m_fFramePos = thread->m_fValueA;
    }
    thread->m_dwElapsed = 0;
    const float distance = thread->m_fValueB - thread->m_fValueA;
    // The absolute distance lets a run go backwards. A distance of 29 at rate 10 lasts about 48
    // ms; rate 0 is caught first, as it would divide by zero.
    thread->m_dwDuration =
        rate == 0.0f ? 0u : ProcessDuration((distance < 0 ? -distance : distance) / rate * kRateMs);
}

void CScript::ProcAnimeRange(ScriptThread* thread)
{
    // Advanced before the character is looked up, so the process moves on even when the character
    // is gone.
    const float t = AdvanceProcess(thread);
    ChrWork* work = GetChrWork(thread->m_wProcessChr);
    if (work == nullptr) {
        return;
    }
    const float from = thread->m_fValueA;
    const float to = thread->m_fValueB;
    // At the end the exact target is used, so rounding cannot leave the run a little short of its
    // last frame.
    work->m_fFramePos = t >= 1.0f ? to : from + (to - from) * t;
    const int i = static_cast<int>(work->m_fFramePos * 0.1f);
    if ((thread->m_nRegister & 1) != 0) {
        // A step outside the eight of the table shows frame 0.
        work->m_wFrame = i >= 0 && i < 8 ? kPingPong[i] : 0;
    } else {
        work->m_wFrame = static_cast<uint16_t>(i);
    }
}

void CScript::SetupAnimeTable(uint16_t chr, float rate, uint8_t count, uint32_t offset,
                              ScriptThread* thread)
{
    if (ChrWork* work = GetChrWork(chr)) {
        work->m_fAnimeSpeed = rate;
    }
    thread->m_bActive = kProcAnimeTable;
    thread->m_wProcessChr = chr;
    thread->m_nRegister = 0;
    thread->m_dwElapsed = 0;
    // The table is remembered as an offset into the script, not as a pointer; ProcAnimeTable finds
    // the code again on each call.
    thread->m_nProcessOption = static_cast<int32_t>(offset);
    thread->m_fValueA = 0.0f;
    thread->m_fValueB = static_cast<float>(count * 10 - 1);
    // The length is worked out for count units and multiplied by 10 afterwards. Three entries at
    // rate 10 give about 5 ms, so about 50 in all, while the positions run from 0 to 29.
    thread->m_dwDuration =
        rate == 0.0f ? 0u : ProcessDuration(static_cast<float>(count) / rate * kRateMs) * 10u;
}

void CScript::ProcAnimeTable(ScriptThread* thread)
{
    const float t = AdvanceProcess(thread);
    const float to = thread->m_fValueB;
    const float pos = t >= 1.0f ? to : thread->m_fValueA + (to - thread->m_fValueA) * t;
    const int i = static_cast<int>(pos * 0.1f);
    // The table lies in the thread's script; an entry outside it (a table
    // of count 0, or a script changed under a restored thread) ends the run.
    uint32_t size = 0;
    const uint8_t* code = SlotCode(thread->m_btScript, &size);
    const auto offset = static_cast<uint32_t>(thread->m_nProcessOption);
    // The offset is compared first, so size - offset cannot wrap. With a script of 100 bytes and
    // an offset of 98, entries 0 and 1 pass and entry 2 ends the run.
    if (code == nullptr || i < 0 || offset > size || static_cast<uint32_t>(i) >= size - offset) {
        m_ScriptFaults.Print(
            "Actor %d: frame table entry %d at %u lies outside script slot %d, the run "
            "ends\n",
            thread->m_wActor, i, offset, thread->m_btScript);
        thread->m_bActive = ScriptThread::kStateRunning;
        return;
    }
    ChrWork* work = GetChrWork(thread->m_wProcessChr);
    if (work == nullptr) {
        return;
    }
    work->m_wFrame = code[offset + static_cast<uint32_t>(i)];
    // Here the position follows the frame that was read, 10 units for each, and does not hold the
    // progress of the run as it does in ProcAnimeRange.
    work->m_fFramePos = static_cast<float>(work->m_wFrame * 10);
}
