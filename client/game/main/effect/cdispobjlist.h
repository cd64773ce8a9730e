#pragma once

#include <cstdint>

#include "system/cvector.h"

struct BtChrObj;
struct EffPartWork;

// One queued display object of a layer.
struct DispObjEntry {
    int32_t m_nDepthKey; // squared distance from the camera eye x 1000
    int32_t m_nKind;     // CDispObjList::kKindBtChr or kKindPart
    void* m_pObject;     // the battle body or the part work
    uint8_t m_nPriority; // a part's draw priority; 0 for battle bodies
};

// One display layer: the effect parts and battle bodies of a frame that
// are drawn at one moment of the scene's draw, in insertion order or, in
// the battle view, sorted back to front. The entry block comes from the top
// of the arena on the first add after a release.
class CDispObjList {
public:
    static constexpr int32_t kKindBtChr = 1;
    static constexpr int32_t kKindPart = 7;
    // Draw-queue room asked for before each entry and after the list.
    static constexpr int32_t kEntrySpace = 30720;
    static constexpr int32_t kListSpace = 102400;

    // The layers' names in messages, by index.
    static const char* LayerName(int32_t layer);

    // Capacity and index; no entries, no block.
    void Init(int32_t capacity, int32_t layer);
    // Takes the entry block when there is none.
    void Alloc();
    // Gives the entry block back when there is one.
    void Free();
    // Count 0 and the block freed.
    void Release();
    // (Squared distance from the camera eye to `position`) x 1000,
    // truncated; saturates at INT32_MAX.
    static int32_t GetDepthKey(const CVector& position);
    // Queue a battle body (its position taken with the second and third
    // components exchanged) or an effect part (the translation of its world
    // matrix, its definition's draw priority). A full list drops the entry
    // with an on-screen message.
    void AddBtChr(BtChrObj* body);
    void AddOne(EffPartWork* part);
    // Back to front, only in the battle view; equal depths keep the smaller
    // priority first, then insertion order.
    void Sort();
    // Strict order: a before b when its key is larger, or equal keys and a
    // smaller priority.
    static bool CompareEntries(const DispObjEntry& a, const DispObjEntry& b);
    // Draws the entries in array order, then restores the default states.
    // Does not clear the list.
    void Draw();

    DispObjEntry* m_pEntries = nullptr;
    int32_t m_nCapacity = 0;
    int32_t m_nCount = 0;
    int32_t m_nLayer = 0;

private:
    bool Full(const char* what) const;
    void Append(int32_t key, int32_t kind, void* object, uint8_t priority);
};
