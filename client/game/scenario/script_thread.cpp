/*
 * Moves thread fields to and from the preloader's copy, and keeps a small bounded stack of
 * integers. The two copies are not symmetric: what the preloader changes in pc, depth, slot or
 * state does not come back through CopyThreadIn.
 */
#include "game/scenario/script_thread.h"

void CopyThreadOut(const ScriptThread& thread, stPreloadThread* out)
{
    out->active = thread.m_bActive;
    out->slot = thread.m_btScript;
    out->depth = thread.m_btDepth;
    out->lookAhead = thread.m_bLookAhead;
    out->state = thread.m_btState;
    out->pc = thread.m_dwPc;
    out->function = thread.m_nFunction;
    for (int i = 0; i < stPreloadThread::kDepths; ++i) {
        out->time[i] = thread.m_anTime[i];
        out->facePos[i] = thread.m_awFacePos[i];
        out->eventPos[i] = thread.m_awEventPos[i];
    }
}

void CopyThreadIn(ScriptThread* thread, const stPreloadThread& in)
{
    thread->m_nFunction = in.function;
    for (int i = 0; i < stPreloadThread::kDepths; ++i) {
        thread->m_anTime[i] = in.time[i];
        thread->m_awFacePos[i] = in.facePos[i];
        thread->m_awEventPos[i] = in.eventPos[i];
    }
}

void ScriptStack::Clear()
{
    m_btCount = 0;
    // Unused entries hold -1, the same value Pop gives for an empty stack.
    for (int32_t& entry : m_anEntry) {
        entry = -1;
    }
}

void ScriptStack::Push(int32_t value)
{
    if (m_btCount >= kEntries) {
        // A full stack drops the new value and keeps the old ones.
        return;
    }
    m_anEntry[m_btCount++] = value;
}

int32_t ScriptStack::Pop()
{
    if (m_btCount == 0) {
        // A caller cannot tell this from a pushed -1.
        return -1;
    }
    // A count past the four entries (from a damaged save) pops the top one.
    if (m_btCount > kEntries) {
        m_btCount = kEntries;
    }
    return m_anEntry[--m_btCount];
}
