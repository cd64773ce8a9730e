/*
 * Adds requests to the deferred table and empties it after a pass.
 */
#include "game/main/deferred_requests.h"

int CDeferredRequests::Add(int32_t kind, void* data)
{
    for (int i = 0; i < kEntries; ++i) {
        if (m_anDeferredKind[i] != 0) {
            continue;
        }
        if (i + 1 < kEntries) {
            // Run stops at the first zero kind, so the entry after the new one must read as free.
            m_anDeferredKind[i + 1] = 0;
        }
        m_anDeferredKind[i] = kind;
        m_apDeferredData[i] = data;
        return i;
    }
    return kEntries;
}

void CDeferredRequests::Clear()
{
    for (int i = 0; i < kEntries; ++i) {
        m_anDeferredKind[i] = 0;
        m_apDeferredData[i] = nullptr;
    }
    m_dwTaken = 0;
}
