/*
 * Tests the leader's position against the scene's volumes and starts what belongs to them. Event
 * triggers come first; standing in one ends the check, otherwise the exits follow and then the
 * field areas. The last trigger and exit are remembered in the save data, so that a volume does
 * not act afresh on each check. An exit normally changes the scene, but a jump table can put a
 * script function in its place. Events started here run on the scene thread in the save data.
 */
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/stentry.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr uint32_t kModeEventRuns = 0x80;
constexpr uint32_t kModeSceneChange = 0x1000;
constexpr uint32_t kModeNoExits = 0x400000;
// The leader's test point lies this far above its feet.
constexpr float kFootLift = 0.51f;
// An event trigger reaches this far above its base.
constexpr float kTriggerHeight = 5.0f;

// A volume standing on `base`: inside its horizontal radius and its height
// span, then (unless a cylinder) inside the unit box of its matrix.
bool InsideVolume(const CVector& p, float x, float y, float base, float radius2, float height,
                  bool cylinder, const CMatrix& worldToBox)
{
    // The stored radius is already squared, so no root is needed: with radius2 at 4, an offset of
    // (1, 1) gives 2 and passes. This cheap test comes before the matrix transform and rejects far
    // volumes early.
    const float dx = p.x - x;
    const float dy = p.y - y;
    if (dx * dx + dy * dy > radius2 || base > p.z || p.z > base + height) {
        return false;
    }
    if (cylinder) {
        return true;
    }
    const CVector q = TransformPoint(p, worldToBox);
    // In box space the volume is centred in x and y but stands on z = 0, so height runs from 0 to
    // 1. All bounds are inclusive.
    return q.x >= -0.5f && q.x <= 0.5f && q.y >= -0.5f && q.y <= 0.5f && q.z >= 0.0f && q.z <= 1.0f;
}

CMatrix RecordMatrix(const uint8_t* p)
{
    CMatrix m;
    for (int i = 0; i < 16; ++i) {
        m.m[i / 4][i % 4] = ReadLEFloat(p + 4 * i);
    }
    return m;
}

} // namespace

// Does nothing while the event mode is set or when there is no leader. The order of the three
// stages matters, since a trigger hit keeps the later two from running.
void CScript::CheckTriggers()
{
    CSSaveData& save = g_pGlobal->m_SaveData;
    if (save.TestMode(kModeEventRuns) != 0) {
        return;
    }
    const ChrWork* leader = GetChrWork(0);
    if (leader == nullptr) {
        return;
    }
    CVector p = leader->Position();
    // Works on a copy, so the leader is not moved. The lift keeps feet slightly below a volume's
    // base from failing the height test.
    p.z += kFootLift;

    uint8_t last = kNone;
    // While a scene change is pending or the scene thread is busy no trigger is looked at; last
    // then stays kNone and the remembered trigger is cleared below.
    if (save.TestMode(kModeSceneChange) == 0 && save.m_SceneThread.m_bActive == 0) {
        for (int i = 0; const uint8_t* r = GetTriggerRecord(i); ++i) {
            const uint16_t flags = ReadLE16(r + scn::kTriggerFlags);
            if ((flags & scn::kTriggerDisabled) != 0 ||
                !InsideVolume(p, ReadLEFloat(r), ReadLEFloat(r + 4), ReadLEFloat(r + 8),
                              ReadLEFloat(r + scn::kTriggerRadius2), kTriggerHeight,
                              (flags & scn::kTriggerCylinder) != 0,
                              RecordMatrix(r + scn::kTriggerMatrix))) {
                continue;
            }
            last = static_cast<uint8_t>(i);
            // Standing on in the remembered trigger does not start it again, but the search goes
            // on, so another trigger overlapping it can still start.
            if (last != save.m_btLastTrigger) {
                EventStart(&save.m_SceneThread, r[scn::kTriggerSlot], r[scn::kTriggerFunction],
                           kNoActor, 1);
                break;
            }
        }
    }
    // Stored on every pass that gets this far: leaving all triggers stores kNone, which lets the
    // same one start again on the next visit.
    save.m_btLastTrigger = last;
    if (last != kNone) {
        return;
    }

    if (save.TestMode(kModeSceneChange | kModeNoExits) == 0) {
        for (int j = 0; j < m_wEntryNum; ++j) {
            const STEntry& e = m_pEntryTable[j];
            if ((e.m_wFlags & STEntry::kDisabled) != 0 ||
                !InsideVolume(p, e.m_afPos[0], e.m_afPos[1], e.m_afPos[2], e.m_fRadius2,
                              e.m_fHeight, (e.m_wFlags & STEntry::kCylinder) != 0,
                              e.m_mWorldToBox)) {
                save.m_btLastExit = kNone;
                continue;
            }
            if (j == save.m_btLastExit) {
                save.m_btLastExit = kNone;
                continue;
            }
            if (e.m_nTargetFile == -1) {
                DebugPrint("ScenaNo error in entry. ScenaNo[%x]\n", e.m_nTargetFile);
            }
            save.m_btLastExit = static_cast<uint8_t>(j);
            // The override gets the first say: a result of 1 means its event has started, and the
            // scene change is skipped.
            if (RunJumpOverride(&m_ExitJump, j) == 0) {
                NewSceneInit(static_cast<uint32_t>(e.m_nTargetFile),
                             int32_t{e.m_wTargetEntry} + 100, static_cast<uint8_t>(e.m_wChange), 0,
                             &save.m_SceneThread);
            }
            break;
        }
    }
    // Also reached after an exit was taken, but not while the leader stands in an event trigger.
    g_pGlobal->m_FieldArea.HitTest(g_pGlobal->m_Clock.m_fStep);
}

// SetJumpOverride finds room by looking for kFreeKey, so a table must pass through here before its
// first use. The slot can keep its old value because it is not read while the function is -1.
void CScript::ClearJumpTable(JumpTable* table, CScript* owner)
{
    for (JumpEntry& entry : table->m_aEntry) {
        entry.m_btKey = kFreeKey;
        entry.m_nFunction = -1;
    }
    table->m_pOwner = owner;
}

// Returns the index used, or kJumpEntries when the table is full and nothing was stored. Setting
// function -1 for a known key switches its override off but keeps the entry taken.
int CScript::SetJumpOverride(JumpTable* table, uint8_t key, uint8_t slot, int16_t function)
{
    int free = kJumpEntries;
    for (int i = 0; i < kJumpEntries; ++i) {
        JumpEntry& entry = table->m_aEntry[i];
        if (entry.m_btKey == key) {
            entry.m_btSlot = slot;
            entry.m_nFunction = function;
            return i;
        }
        // The first free entry is only noted, not filled at once, because the same key may still
        // sit further on and must not appear twice.
        if (entry.m_btKey == kFreeKey && free == kJumpEntries) {
            free = i;
        }
    }
    if (free < kJumpEntries) {
        table->m_aEntry[free] = JumpEntry{key, slot, function};
    }
    return free;
}

// Keys from kFreeKey up are refused, so free entries cannot match. Returns 1 when an event was
// started, 0 to let the normal jump go ahead.
int CScript::RunJumpOverride(JumpTable* table, int key)
{
    if (key < 0 || key >= kFreeKey) {
        return 0;
    }
    for (const JumpEntry& entry : table->m_aEntry) {
        if (entry.m_btKey == key && entry.m_nFunction != -1) {
            // Only the low byte of the function number is passed on: 0x0105 starts function 5.
            EventStart(&g_pGlobal->m_SaveData.m_SceneThread, entry.m_btSlot,
                       entry.m_nFunction & 0xFF, kNoActor, 1);
            return 1;
        }
    }
    return 0;
}

bool CScript::HasItemUseEvent() const
{
    const uint8_t* header = GetHeader();
    return header != nullptr && header[scn::kItemUseFunction] != kNone;
}

// Does not test for kNone itself, so HasItemUseEvent should be asked first. Unlike the trigger
// events, the thread is run at once, so the event's first steps happen before this returns.
void CScript::RunItemUseEvent()
{
    const uint8_t* header = GetHeader();
    if (header == nullptr) {
        return;
    }
    ScriptThread* scene = &g_pGlobal->m_SaveData.m_SceneThread;
    EventStart(scene, header[scn::kItemUseSlot], header[scn::kItemUseFunction], kNoActor, 1);
    RunThread(scene);
}
