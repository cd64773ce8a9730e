// The scene's entry point: which entry record is current (one of slot 0's
// or one rebuilt from an exit of the map's exit table), the size of the
// character works, and where the party and the camera stand at entry.
#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/stentry.h"
#include "system/cmatrix.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"
#include "system/sintable.h"

namespace {

// Fields of the entry record.
constexpr uint32_t kEntryEye = 0x00;
constexpr uint32_t kEntryLookAt = 0x0C;
constexpr uint32_t kEntryDistance = 0x18;
constexpr uint32_t kEntryFov = 0x1C;
constexpr uint32_t kEntryParty = 0x28;
constexpr uint32_t kEntryFacing = 0x34;
constexpr uint32_t kEntryNorth = 0x36;
constexpr uint32_t kEntryFlags = 0x38;
constexpr uint32_t kEntryPlace = 0x3A;
constexpr uint16_t kEntryFlagLookAt = 0x40;

constexpr float kDegToRad = 0.0174533f;
constexpr float kLeaderTargetHeight = 0.5f;

// A stored triple (x, height, y) in thousandths as the engine's x, y, z.
CVector StoredPoint(const uint8_t* p)
{
    // The second and third stored values change places. Stored 1500, 250, -3000 becomes x = 1.5, y
    // = -3.0 and z = 0.25.
    return CVector(ReadLEThousandths(p), ReadLEThousandths(p + 8), ReadLEThousandths(p + 4), 0.0f);
}

void Write16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void WriteThousandths(uint8_t* p, float value)
{
    // The value is cut towards zero, so 2.0007 is stored as 2000 and -2.0007 as -2000. The step
    // through a signed integer keeps negative values defined, which a direct cast from float to
    // unsigned would not.
    WriteLE32(p, static_cast<uint32_t>(static_cast<int32_t>(std::trunc(value * 1000.0f))));
}

} // namespace

int CScript::SceneNpcBase() const
{
    const uint8_t* header = GetHeader();
    const int npcs = header != nullptr ? header[scn::kNpcCount] : 0;
    // The party's slots plus the header's count of characters, held to the size of the works.
    // Without a header just the party counts.
    return std::min(kPartyChrs + npcs, kSceneCharacters);
}

int CScript::SceneChrCount() const
{
    const int base = SceneNpcBase();
    // Monsters get the room left after the party and the characters, so the sum stays within
    // kSceneCharacters.
    return base + std::min(GetMonsterCount(), kSceneCharacters - base);
}

// Chooses the current record first and then places the party and the camera from it. A nonzero
// noPlacement stops after the choice, leaving the works at their size.
void CScript::SetEntryPoint(int32_t entry, int noPlacement)
{
    if (entry < kExitEntryBase) {
        // The header has no entry count: a record past the file takes record 0.
        const int64_t at = int64_t{scn::kHeaderSize} + int64_t{scn::kEntrySize} * entry;
        // The offset is 64 bits wide, so a large entry number cannot wrap back into the file. The
        // whole record has to fit, not just its start.
        if (entry < 0 || at + scn::kEntrySize > m_anScriptSize[0]) {
            DebugPrint("SetEntryPoint: entry %d lies past the scene file; entry 0 taken\n", entry);
            m_dwEntry = scn::kHeaderSize;
        } else {
            m_dwEntry = static_cast<uint32_t>(at);
        }
    } else {
        const int n = entry - kExitEntryBase;
        // This does not move m_dwEntry: the exit's values are written over the record that is
        // already current.
        ReinitEntry(n);
        g_pGlobal->m_SaveData.m_btLastExit = static_cast<uint8_t>(n);
    }
    if (noPlacement != 0) {
        return;
    }
    const uint8_t* record = GetEntry();
    if (record == nullptr) {
        DebugPrint("SetEntryPoint: no scene file, nobody placed\n");
        return;
    }
    CSSaveData& save = g_pGlobal->m_SaveData;
    // The works are resized before anybody is placed, and the first character's position is read
    // only afterwards.
    ResizeSceneWorks(SceneChrCount());
    const CVector party = StoredPoint(record + kEntryParty);
    save.PlacePartyChrWork(party.x, party.y, party.z,
                           static_cast<float>(ReadLE16(record + kEntryFacing)));

    CCamera& camera = g_pGlobal->m_Camera;
    camera.SetEyeMode(CCamera::kEyeOrbit);
    camera.SetEyeOffsetVec(StoredPoint(record + kEntryEye));
    camera.SetDistance(ReadLEThousandths(record + kEntryDistance));
    camera.SetFov(ReadLEThousandths(record + kEntryFov));
    if (camera.m_pParam != nullptr) {
        camera.m_pParam->m_fTargetHeight = kLeaderTargetHeight;
    }
    save.SetMode(CSSaveData::kModeFollowChr);
    // Without the flag the camera aims at the first character, whose position PlacePartyChrWork
    // has just set; the placement has to come first.
    if ((ReadLE16(record + kEntryFlags) & kEntryFlagLookAt) != 0) {
        camera.SetTargetVec(StoredPoint(record + kEntryLookAt));
    } else if (save.m_ChrWork != nullptr && save.m_ChrWorkNum > 0) {
        camera.SetTargetVec(save.m_ChrWork[0].Position());
    }

    if (g_pGlobal->m_pCompass != nullptr) {
        g_pGlobal->m_pCompass->m_fNorth = static_cast<float>(ReadLE16(record + kEntryNorth));
    }
    save.m_Place = ReadLE16(record + kEntryPlace);
}

// Overwrites the party's point, facing, flags, place and north of the current record with the
// exit's. The camera's eye, look-at point, distance and field of view stay as the record had them.
// A bad index or a missing table or record changes nothing.
void CScript::ReinitEntry(int n)
{
    const uint8_t* current = GetEntry();
    if (m_pEntryTable == nullptr || n < 0 || n >= m_wEntryNum || current == nullptr) {
        DebugPrint("ReinitEntry() : EntryNo is Error2. EntNum[%d]/[%d]\n", n, m_wEntryNum);
        return;
    }
    const STEntry& exit = m_pEntryTable[n];
    // The front edge of the exit's box at floor height, one unit further
    // along the exit's angle.
    CVector at = TransformPoint(CVector(0.0f, 0.5f, 0.0f, 1.0f), MatrixInverse(exit.m_mWorldToBox));
    const float angle = static_cast<float>(exit.m_wAngle) * kDegToRad;
    // Angle 0 adds 1 to y and angle 90 adds 1 to x. An exit at (10, 20) with angle 0 and a depth
    // of 4 has its front edge at y = 22, so the party stands at y = 23.
    at.x += TableSin(angle);
    at.y += TableCos(angle);

    // The write goes into the loaded scene file in memory, so later GetEntry calls see the exit's
    // values until the file is loaded again.
    uint8_t* record = const_cast<uint8_t*>(current);
    WriteThousandths(record + kEntryParty, at.x);
    WriteThousandths(record + kEntryParty + 4, at.z);
    WriteThousandths(record + kEntryParty + 8, at.y);
    Write16(record + kEntryFacing, exit.m_wAngle);
    Write16(record + kEntryFlags, exit.m_wFlags);
    Write16(record + kEntryPlace, exit.m_wPlace);
    Write16(record + kEntryNorth, exit.m_wNorth);
}

// Record 0 is made current first, so that the exit's values have a known place to go. A saved
// number below kExitEntryBase gives a negative index, which ReinitEntry refuses, and record 0
// stays as it is.
void CScript::ReinitEntryFromSave()
{
    m_dwEntry = scn::kHeaderSize;
    ReinitEntry(g_pGlobal->m_SaveData.m_EntryNo - kExitEntryBase);
}
