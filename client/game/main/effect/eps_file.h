#pragma once

#include <cstddef>
#include <cstdint>

#include "system/cvector.h"

class CBattleEffect;
struct EffData;

// One map placement effect: a looping effect a map puts in the world.
struct EpsEntry {
    static constexpr int kNameSize = 16;
    // Record flags.
    static constexpr uint16_t kLoadAtOnce = 0x8000;
    static constexpr uint16_t kScriptOnly = 0x0002;
    static constexpr uint16_t kAlwaysCalc = 0x0004;

    char m_szName[kNameSize];
    CVector m_vPos;
    CVector m_vRot;
    CVector m_vScale;
    CBattleEffect* m_pWork;
    EffData* m_pDef;
    int32_t m_bShown;
    uint16_t m_wFlags;
    uint8_t m_bStarted;
    uint8_t m_bStopped; // a script stopped the placement while no work ran
};

// The ".eps" placement file: a signed 32-bit count, then 68-byte records
// (name, position, angles, scale, flags).
namespace EpsFile {
constexpr int32_t kMaxEntries = 16;
constexpr size_t kHeaderSize = 4;
constexpr size_t kRecordSize = 68;
constexpr size_t kMaxSize = kHeaderSize + kRecordSize * kMaxEntries;

// The records to read: the file's count held to kMaxEntries and to the
// whole records `size` bytes hold; 0 for a count of 0 or less.
int32_t RecordCount(const uint8_t* bytes, size_t size);
// Entry `index` (below RecordCount) as loading makes it: the name cut to
// its field with a terminator, w = 1, no handles, shown, not started.
void ReadEntry(const uint8_t* bytes, int32_t index, EpsEntry& out);
} // namespace EpsFile
