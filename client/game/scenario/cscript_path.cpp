// The four path buffers and the path process: a character follows a smooth
// curve through its start and up to three points the script adds.
#include <cmath>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "system/cyr6calc.h"

namespace {

// Slower speeds, negative ones included, get a duration of 1 instead of a huge or negative
// quotient.
constexpr float kMinSpeed = 0.000001f;
constexpr float kRadiansPerDegree = 0.0174533f;

} // namespace

// A count of 0 is what marks a buffer as free; the points themselves may stay.
void CScript::ClearPathBuffers()
{
    for (CMovePath& path : m_aPath) {
        path.m_count = 0;
    }
}

int CScript::FindFreePath() const
{
    for (int i = 0; i < kPaths; ++i) {
        if (m_aPath[i].m_count == 0) {
            return i;
        }
    }
    return -1;
}

// m_nRegister holds the buffer's index plus one, so 0 means none and 3 means m_aPath[2]. The range
// check also covers a register that holds something else.
CMovePath* CScript::ThreadPath(const ScriptThread* thread)
{
    const int32_t held = thread->m_nRegister;
    return held >= 1 && held <= kPaths ? &m_aPath[held - 1] : nullptr;
}

// Claims a free buffer for the thread and makes the character's position its first point.
// AddPathPoint and SetupPath then find the buffer through the thread, so this has to come first.
void CScript::BeginPath(uint16_t chr, ScriptThread* thread)
{
    const ChrWork* work = GetChrWork(chr);
    if (work == nullptr) {
        return;
    }
    const int free = FindFreePath();
    // With no free buffer the -1 becomes 0, and later AddPathPoint calls on this thread do
    // nothing.
    thread->m_nRegister = free + 1;
    if (free < 0) {
        m_ScriptFaults.Print("Actor %d: all %d path buffers are in use, the path is dropped\n",
                             thread->m_wActor, kPaths);
        return;
    }
    m_aPath[free].m_count = 0;
    m_aPath[free].AddPoint(work->Position());
}

void CScript::AddPathPoint(float a, float b, float c, ScriptThread* thread)
{
    if (CMovePath* path = ThreadPath(thread)) {
        // The second and third arguments change places: b is the height and c the y coordinate.
        path->AddPoint(CVector(a, c, b, 0.0f));
    }
}

// Returns 1 when the path process starts and 0 when there is no speed or no buffer; the thread's
// state is then left alone. A length of 600 at speed 200 hands 3000 ms to ProcessDuration.
int CScript::SetupPath(uint16_t chr, float speed, int32_t facing, ScriptThread* thread)
{
    thread->m_nProcessOption = facing;
    thread->m_wProcessChr = chr;
    thread->m_dwElapsed = 0;
    CMovePath* path = ThreadPath(thread);
    if (speed == 0.0f || path == nullptr) {
        return 0;
    }
    const float length = path->GetLength();
    thread->m_dwDuration = speed < kMinSpeed ? 1u : ProcessDuration(length / speed * 1000.0f);
    // Has to follow the last AddPathPoint and come before ProcPath asks for points on the curve.
    path->ComputeParams();
    thread->m_bActive = kProcPath;
    return 1;
}

void CScript::ProcPath(ScriptThread* thread)
{
    const float t = ProcessProgress(thread);
    CMovePath* path = ThreadPath(thread);
    if (path == nullptr || path->m_count == 0) {
        // A restored thread whose process word names no buffer or a free
        // one has no path left to follow.
        m_ScriptFaults.Print(
            "Actor %d: path process holds no prepared path buffer (word %d), ended\n",
            thread->m_wActor, thread->m_nRegister);
        thread->m_bActive = ScriptThread::kStateRunning;
        thread->m_nRegister = 0;
        return;
    }
    ChrWork* chr = GetChrWork(thread->m_wProcessChr);
    if (chr == nullptr) {
        m_ScriptFaults.Print("Actor %d: path of character %d, which has no work, ended\n",
                             thread->m_wActor, thread->m_wProcessChr);
        thread->m_bActive = ScriptThread::kStateRunning;
        thread->m_nRegister = 0;
        path->m_count = 0;
        return;
    }
    const CVector old = chr->Position();
    CVector now = old;
    // At the end the last point is used directly, so the character arrives exactly. It has to be
    // read before the count is set to 0, which frees the buffer for another thread.
    if (t >= 1.0f) {
        thread->m_bActive = ScriptThread::kStateRunning;
        thread->m_nRegister = 0;
        const int last = path->m_count - 1;
        now = last >= 0 && last < CMovePath::kMaxPoints ? path->m_point[last] : CVector();
        path->m_count = 0;
    } else {
        path->GetPoint(now, t);
    }
    // Written straight to the work, not through SetChrPosition, so a path step has no refused
    // case.
    chr->m_afPos[0] = now.x;
    chr->m_afPos[1] = now.y;
    chr->m_afPos[2] = now.z;
    chr->m_afPos[3] = now.w;

    const int32_t facing = thread->m_nProcessOption;
    const CVector d = now - old;
    // The facing follows the step actually made; without movement there is no direction, and the
    // old one stays.
    if (facing != 0 && (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f)) {
        const float yaw = 90.0f - CYr6Calc::AngleDeg2D(d.x, d.y);
        if ((facing & kPathFaceYaw) != 0) {
            chr->m_afRot[ChrWork::kRotYaw] = yaw;
            SetChrDirection(chr, yaw);
        }
        if ((facing & kPathFacePitch) != 0) {
            // The move turned so that its level part points along +y.
            const float a = yaw * kRadiansPerDegree;
            // This is the step's level length: a step of x 3 and y 4 has a yaw near 36.87 degrees
            // and gives 3 * 0.6 + 4 * 0.8 = 5.
            const float forward = d.x * std::sin(a) + d.y * std::cos(a);
            chr->m_afRot[1] = CYr6Calc::AngleDeg2D(d.z, forward) - 90.0f;
        }
    }
    // A character without an object still follows the path, but gets no walk animation chosen.
    if (ObjectWork* object = GetObjectWork(thread->m_wProcessChr); object != nullptr) {
        g_pGlobal->SelectWalkAnime(object);
    }
    g_pGlobal->StepChrAnime(chr);
    g_pGlobal->UpdateChrGround(chr, 0, 0);
}
