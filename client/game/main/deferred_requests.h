#pragma once

#include <cstdint>
#include <vector>

// Work that must wait until the frame's display lists have been replayed
// (freeing a texture or a block the render thread may still read, starting a
// scenario entry), queued during the frame and carried out by the
// end-of-frame pass in the order it was added.
//
// The used entries form a prefix of the table. A request added while the
// pass runs is carried out by the same pass; a pass started by a request
// (a nested pass) carries out only what is not yet being carried out.
class CDeferredRequests {
public:
    static constexpr int kEntries = 32;

    enum Kind : int32_t {
        kResetSceneResources = 1,
        kScriptEntry = 2,
        kReleaseTexture = 3, // data: the 32-bit texture slot number
        kFreeBlock = 4,      // data: the block
        kRotateParty = 5,
    };

    // Answers the entry's index, or kEntries when every entry is in use (the
    // request is not queued).
    int Add(int32_t kind, void* data);
    // Queues a request that the full table refused, to be carried out after
    // the table's requests by the current or the next pass.
    void AddOverflow(int32_t kind, void* data) { m_overflow.push_back({kind, data}); }

    // Calls carryOut(kind, data) for every queued request of a known kind;
    // entries of other kinds are dropped without action. The table is empty
    // when the outermost pass returns.
    template <class CarryOut> void Run(CarryOut&& carryOut)
    {
        ++m_nDepth;
        for (int i = 0; i < kEntries && m_anDeferredKind[i] != 0; ++i) {
            uint32_t bit = 1u << i;
            if (m_dwTaken & bit) {
                continue;
            }
            m_dwTaken |= bit;
            int32_t kind = m_anDeferredKind[i];
            if (kind >= kResetSceneResources && kind <= kRotateParty) {
                carryOut(kind, m_apDeferredData[i]);
            }
        }
        if (m_nDepth == 1) {
            while (!m_overflow.empty()) {
                std::vector<stRequest> overflow;
                overflow.swap(m_overflow);
                for (const stRequest& request : overflow) {
                    carryOut(request.kind, request.data);
                }
            }
        }
        if (--m_nDepth == 0) {
            Clear();
        }
    }

    int32_t m_anDeferredKind[kEntries] = {}; // 0 = free
    void* m_apDeferredData[kEntries] = {};

private:
    struct stRequest {
        int32_t kind;
        void* data;
    };

    void Clear();

    std::vector<stRequest> m_overflow;

    uint32_t m_dwTaken = 0; // entries a running pass has taken on
    int32_t m_nDepth = 0;
};
