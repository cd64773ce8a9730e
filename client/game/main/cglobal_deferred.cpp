/*
 * Queues work as a kind and a pointer, to be carried out together when RunDeferredRequests runs.
 * That pass also frees closed popups, re-initialises the main message when it is not busy and
 * deletes async buffers that are not being read. Request data may live in frame memory, so the
 * pass rewinds that heap only after the queued requests have run.
 */
#include "game/main/cglobal.h"

#include "system/debug_print.h"
#include "system/cpu.h"

// Returns the index the table gave; kEntries or more means the table was full, even when the
// request was kept as overflow.
int CGlobal::AddDeferredRequest(int32_t kind, void* data)
{
    int index = m_Deferred.Add(kind, data);
    if (index < CDeferredRequests::kEntries) {
        return index;
    }
    if (kind == CDeferredRequests::kReleaseTexture || kind == CDeferredRequests::kFreeBlock) {
        // Dropping these would leak the texture or the block: the pass
        // carries them out after the table's requests.
        DebugPrint("AddDeferredRequest: the table is full, kind %d (%p) kept for the end of "
                   "the frame\n",
                   kind, data);
        m_Deferred.AddOverflow(kind, data);
    } else {
        DebugPrint("AddDeferredRequest: the table is full, kind %d (%p) dropped\n", kind, data);
    }
    return index;
}

void CGlobal::ReleaseTextureDeferred(int32_t slot)
{
    // The request stores only a pointer, so the slot number is copied to frame memory; a local
    // variable would be gone by the time the pass reads it.
    auto* held = static_cast<int32_t*>(m_Window.AllocFrame(sizeof(int32_t)));
    if (held == nullptr) {
        DebugPrint("ReleaseTextureDeferred: no frame memory, texture %d released at once\n", slot);
        m_TexMgr.Release(slot, 0);
        return;
    }
    *held = slot;
    AddDeferredRequest(CDeferredRequests::kReleaseTexture, held);
}

void CGlobal::RunDeferredRequests()
{
    CompactWindowList();
    m_Deferred.Run([this](int32_t kind, void* data) { CarryOutDeferred(kind, data); });
    m_Window.m_frameHeap.Rewind();

    for (CMessageWindow*& popup : m_apPopup) {
        if (popup == nullptr || !popup->m_bFree) {
            continue;
        }
        // Free means it has left the list; a slot that still holds it all
        // the same is emptied rather than left pointing at freed memory.
        m_WindowList.Forget(popup);
        popup->~CMessageWindow();
        CPU::Del(popup);
        popup = nullptr;
    }

    if (m_bMainMessageBusy == 0) {
        // The same copy the window makes when it closes.
        int32_t pending = m_MainMessage.m_nPendingValue;
        m_MainMessage.CRedraw::Init(&m_Window);
        m_MainMessage.m_nShownValue = pending;
    }

    m_EffectMngr.RunDeferredRelease();
    // A buffer in the kReading state is left alone, as its memory is still being filled; a later
    // pass deletes it once the state has changed.
    for (CAsyncMgr& buffer : m_aAsync) {
        if (buffer.GetBuffer() != nullptr && buffer.GetState() != CAsyncMgr::kReading) {
            buffer.DeleteBuffer();
        }
    }
}

void CGlobal::CarryOutDeferred(int32_t kind, void* data)
{
    switch (kind) {
    case CDeferredRequests::kResetSceneResources:
        ReleaseChrTex(0);
        m_Capture.ReleaseTextures(-1);
        m_TexMgr.PurgeByLevel(0);
        RunDeferredRequests();
        break;
    case CDeferredRequests::kScriptEntry:
        // The arguments are whatever m_anDeferredEntry holds when the pass gets here, not when the
        // request was added; data is ignored.
        m_Script.Entry(m_anDeferredEntry[0], m_anDeferredEntry[1], 0);
        break;
    case CDeferredRequests::kReleaseTexture:
        if (data == nullptr) {
            DebugPrint("RunDeferredRequests: texture release without a slot\n");
            break;
        }
        m_TexMgr.Release(*static_cast<const int32_t*>(data), 0);
        break;
    case CDeferredRequests::kFreeBlock:
        CPU::Del(data);
        break;
    case CDeferredRequests::kRotateParty:
        RotatePartyLeader();
        break;
    default:
        break;
    }
}
