// The preloader's face queue: face pictures cued ahead of the script and fed
// into the file pool from the map's portrait archive.
#include <cstdio>

#include "system/ccc.h"
#include "system/cfilepool.h"
#include "system/cpreloader.h"
#include "system/debug_print.h"
#include "system/pack_cache_link.h"

namespace {

// One cell stays unused, so that equal read and write positions can only mean an empty queue: 84
// cells hold at most 83 faces.
constexpr int kQueueLimit = CPreLoader::kFaceQueue - 1;

} // namespace

void CPreLoader::FacePath(char* out, size_t size, int16_t face)
{
    char folder[CCC::kPathSize - 32];
    PackDataPath(folder, sizeof(folder), "face/ka");
    std::snprintf(out, size, "%s%05d.itp", folder, face);
}

// Adding kFaceQueue keeps the difference positive after the write position has wrapped: read 80
// and write 2 give (2 - 80 + 84) % 84 = 6.
int CPreLoader::FaceQueueCount() const
{
    return (m_queueWrite - m_queueRead + kFaceQueue) % kFaceQueue;
}

bool CPreLoader::QueueHolds(int16_t face) const
{
    for (int i = m_queueRead; i != m_queueWrite; i = (i + 1) % kFaceQueue) {
        if (m_queue[i].face == face) {
            return true;
        }
    }
    return false;
}

void CPreLoader::DropHead()
{
    m_queueRead = (m_queueRead + 1) % kFaceQueue;
}

// Answers 2 for a newly queued face, 1 for one already pooled or waiting, 0 for a full queue. The
// look-ahead counts only 2 as work done; FaceCue folds 1 and 2 together.
int CPreLoader::CueFace(int16_t face, uint8_t slot, int16_t function, uint32_t position)
{
    char path[CCC::kPathSize];
    FacePath(path, sizeof(path), face);
    uint32_t size = 0;
    if (GetPackCacheLink().filePool->Get(path, &size) != nullptr || QueueHolds(face)) {
        return 1;
    }
    if (FaceQueueCount() >= kQueueLimit) {
        DebugPrint("FaceCue tarin\n");
        return 0;
    }
    m_queue[m_queueWrite] = stFaceCue{face, position, function, slot};
    m_queueWrite = (m_queueWrite + 1) % kFaceQueue;
    return 2;
}

int CPreLoader::FaceCue(int16_t face, uint8_t slot, int16_t function, uint32_t position)
{
    return CueFace(face, slot, function, position) != 0 ? 1 : 0;
}

// Puts at most one face into the pool per call. The map's portrait pack (kind 7, sub 0) has to be
// held by the controller first; until then the head stays queued.
void CPreLoader::UpdateFaces(const ScriptThread* thread)
{
    const stPackCacheLink& link = GetPackCacheLink();
    if (QueueEmpty() || (link.sectionInit != nullptr && link.sectionInit())) {
        return;
    }
    if (thread != nullptr && link.readThread != nullptr) {
        stPreloadThread t;
        link.readThread(thread, &t);
        const stFaceCue& head = m_queue[m_queueRead];
        // The script has already run past the place that shows this face, so loading it would be
        // wasted. Only one outdated head is dropped per call.
        if (t.function == head.function && t.slot == head.slot && t.pc > head.pos) {
            DebugPrint("PreLoader1 %d\n", head.face);
            DropHead();
            if (QueueEmpty()) {
                return;
            }
        }
    }
    CCC& ccc = Ccc();
    const uint32_t map = CurrentMap();
    const int slot = ccc.FindSlot(map, 0, 7);
    if (slot < 0) {
        ccc.RequestRange(53, 56, map, 0, 0x16, 7, 0);
        // Stage 1 lets a later call run StagePack(0) once the pack has a slot.
        if (m_stage[0] == 0) {
            m_stage[0] = 1;
        }
        return;
    }
    if (m_stage[0] == 0) {
        return;
    }
    if (m_stage[0] == 1) {
        StagePack(0);
    }
    char path[CCC::kPathSize];
    FacePath(path, sizeof(path), m_queue[m_queueRead].face);
    CFilePool& pool = *link.filePool;
    uint32_t size = 0;
    if (pool.Get(path, &size) != nullptr) {
        DropHead();
        return;
    }
    if (link.requestPack == nullptr || link.checkPackReady == nullptr) {
        return;
    }
    const int state = link.requestPack(map, 0, 7, 53, 56);
    // The head leaves the queue only when its load has been issued; in the other cases the next
    // call tries the same face again.
    if ((state == 1 || state == 2) && link.checkPackReady(path, map, 0, 7, 53, 56) != 0) {
        pool.Load(path, 0, 1);
        DropHead();
    }
}

void CPreLoader::UpdateHimaFaceTimeStamp()
{
    DebugPrint("UpdateHimaFaceTimeStamp\n");
    CFilePool& pool = *GetPackCacheLink().filePool;
    // Without a list IdleFaceCount is 0, so the loop never reaches IdleFace, which reads m_pre
    // unchecked.
    for (int i = 0; i < IdleFaceCount(); ++i) {
        char path[CCC::kPathSize];
        FacePath(path, sizeof(path), IdleFace(i));
        uint32_t size = 0;
        pool.Get(path, &size);
    }
}
