/*
 * Loads a map's list of effect placements and keeps one running effect work for each placement
 * that has been started. LoadEPS drops the old list, reads the new one and starts the entries
 * marked for immediate loading; ReloadEPS requests definitions for the rest, and
 * StartReadyPlacements starts those once they are loaded. The entry array m_pEps, its count and
 * the flag for where its memory came from are shared by all these methods and must change
 * together.
 */
#include <algorithm>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/clocus2.h"
#include "game/main/effect/effect_links.h"
#include "game/main/effect/eps_file.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kBattleViewMode = 0x40000;
// Together 15 steps of 200 advance a new effect by 3000 time units, so it is already under way
// when first seen.
constexpr int kPreRollSteps = 15;
constexpr float kPreRollStep = 200.0f;

std::string MapEffectName(const EpsEntry& entry)
{
    return std::string("map/") + entry.m_szName;
}

bool Ready(const EffData* def)
{
    // Loaded alone is not enough: the definition's sub-effects must have stopped pending too.
    return (def->m_wState & EffData::kLoaded) != 0 && (def->m_wState & EffData::kSubPending) == 0;
}

// The file's bytes that matter (the count and at most 16 records) into a
// block from the top of the arena; null when it does not open or the
// arena has no room.
uint8_t* ReadEpsBytes(const char* path, size_t* size)
{
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        return nullptr;
    }
    DebugPrint("LoadEPS [%s]\n", path);
    // A negative size counts as 0 and a larger file is cut at kMaxSize. The allocation below asks
    // for at least one byte, so an empty file still yields a block and is not taken for a failed
    // open.
    const auto want = static_cast<int32_t>(
        std::min<int64_t>(std::max<int32_t>(file.GetSize(), 0), EpsFile::kMaxSize));
    auto* bytes = static_cast<uint8_t*>(CPU::NewBack(std::max(want, 1), "eps_buff"));
    if (bytes == nullptr) {
        DebugPrint("LoadEPS [%s] : no memory for the file\n", path);
        return nullptr;
    }
    const int32_t read = file.Read(bytes, 1, want);
    *size = read > 0 ? static_cast<size_t>(read) : 0;
    return bytes;
}

} // namespace

void CEffectMngr::LoadEPS(const char* map, int32_t reload)
{
    // The old placements go first, so each early return below leaves an empty list and not the
    // last map's.
    ReleaseEPS();
    const std::string file = std::string(map != nullptr ? map : "") + ".eps";
    // The extra character leaves room for the terminator. Reading the result through c_str()
    // further down drops any unused tail if the normalized name is shorter.
    std::string part(file.size() + 1, '\0');
    NormalizePath(part.data(), file.c_str());
    const std::string path =
        std::string(g_pGlobal->m_Window.MakeDataPath("effect/eps/")) + part.c_str();
    const char* normal = path.c_str();
    size_t size = 0;
    uint8_t* bytes = ReadEpsBytes(normal, &size);
    if (bytes == nullptr) {
        DebugPrint("LoadEPS [%s] : Failed!\n", normal);
        m_nEpsCount = 0;
        return;
    }
    const int32_t count = EpsFile::RecordCount(bytes, size);
    if (count <= 0) {
        CPU::Del(bytes);
        return;
    }
    const auto arrayBytes = static_cast<int32_t>(sizeof(EpsEntry) * static_cast<size_t>(count));
    // Reserve memory is tried first and the general heap second. The flag records which one gave
    // the block, because FreeEpsArray must return it to the same place.
    m_pEps = static_cast<EpsEntry*>(g_pGlobal->m_Window.ReserveMem(arrayBytes));
    m_bEpsReserve = m_pEps != nullptr ? 1 : 0;
    if (m_pEps == nullptr) {
        m_pEps = static_cast<EpsEntry*>(CPU::New(arrayBytes, "mapefinf"));
    }
    if (m_pEps == nullptr) {
        DebugPrint("LoadEPS [%s] : no memory for %d placements\n", normal, count);
        CPU::Del(bytes);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        EpsFile::ReadEntry(bytes, i, m_pEps[i]);
    }
    m_nEpsCount = count;
    DebugPrint("LoadEPS [%s] : .eff * %d Success! (mem = %s)\n", normal, count,
               m_bEpsReserve != 0 ? "ReserveNew" : "mapefinf");
    // The entries have been read out by now, so the file block can go before the effects start to
    // allocate.
    CPU::Del(bytes);

    for (int32_t i = 0; i < m_nEpsCount; ++i) {
        EpsEntry& entry = m_pEps[i];
        entry.m_pDef = nullptr;
        // Entries without kLoadAtOnce, and those left to scripts, keep a null definition here.
        // ReloadEPS picks them up by that null.
        if ((entry.m_wFlags & EpsEntry::kLoadAtOnce) == 0 ||
            (entry.m_wFlags & EpsEntry::kScriptOnly) != 0) {
            continue;
        }
        if (LoadFromEffectDir(&entry.m_pDef, MapEffectName(entry).c_str(), 0, 0, 1) != 1 ||
            entry.m_pDef == nullptr || !Ready(entry.m_pDef)) {
            continue;
        }
        CBattleEffect* work = StartPlacement(entry);
        if (work == nullptr) {
            continue;
        }
        for (int step = 0; step < kPreRollSteps; ++step) {
            // The counter is cleared before each step, so the pre-roll does not add up 15 steps of
            // updated parts.
            m_dwPartsUpdated = 0;
            work->Calc(kPreRollStep);
            // Locus trails are advanced by the same step, to keep pace with the effect that feeds
            // them.
            CLocus2::UpdateAll(kPreRollStep);
        }
        work->m_bCalculated = 1;
    }
    if (reload != 0) {
        ReloadEPS();
    }
}

CBattleEffect* CEffectMngr::StartPlacement(EpsEntry& entry)
{
    const CVector position(entry.m_vPos.x, entry.m_vPos.y, entry.m_vPos.z, 1.0f);
    // The work pointer is stored in the entry itself, which is how the show, hide and light
    // methods find the work later.
    CBattleEffect* work =
        PutEffect3(&entry.m_pWork, nullptr, &position, nullptr, nullptr, entry.m_vRot,
                   entry.m_vScale, nullptr, entry.m_pDef, nullptr, 0, 0, 0, 1);
    if (work != nullptr) {
        // A value of 2 marks a placement that is always calculated and 1 an ordinary one; 0 means
        // the work is no placement.
        work->m_nPlacement = (entry.m_wFlags & EpsEntry::kAlwaysCalc) != 0 ? 2 : 1;
        entry.m_bStarted = 1;
    }
    return work;
}

void CEffectMngr::ReloadEPS()
{
    const std::string dir = g_pGlobal->m_Window.MakeDataPath("effect/");
    for (int32_t i = 0; i < m_nEpsCount; ++i) {
        EpsEntry& entry = m_pEps[i];
        // Entries that LoadEPS has already given a definition are skipped, so they are not
        // requested twice.
        if (entry.m_pDef == nullptr) {
            Load(&entry.m_pDef, dir.c_str(), MapEffectName(entry).c_str(), 0, 1, 1);
        }
    }
}

void CEffectMngr::ShowEPS(int32_t shown)
{
    for (int32_t i = 0; i < m_nEpsCount; ++i) {
        EpsEntry& entry = m_pEps[i];
        if (shown != 0) {
            ShowEffectWork(&entry.m_pWork);
        } else {
            HideEffectWork(&entry.m_pWork);
        }
        // The wish is kept as well as applied, so that ShowPlacementWorks can apply it again to
        // works started after this call.
        entry.m_bShown = shown;
    }
}

void CEffectMngr::ReleaseEPS()
{
    // Works are killed before their definitions are released, and the array goes last because the
    // loop still needs its handles.
    KillWorks(1);
    for (int32_t i = 0; i < m_nEpsCount; ++i) {
        ReleaseEffect(&m_pEps[i].m_pDef, 0, 1);
    }
    FreeEpsArray();
    ReleaseDispLists();
}

void CEffectMngr::FreeEpsArray()
{
    if (m_pEps != nullptr) {
        if (m_bEpsReserve != 0) {
            g_pGlobal->m_Window.FreeReserveMem(m_pEps);
        } else {
            CPU::Del(m_pEps);
        }
    }
    m_pEps = nullptr;
    m_bEpsReserve = 0;
    m_nEpsCount = 0;
}

void CEffectMngr::StartReadyPlacements()
{
    for (int32_t i = 0; i < m_nEpsCount; ++i) {
        EpsEntry& entry = m_pEps[i];
        if (entry.m_bStarted != 0 || entry.m_pDef == nullptr) {
            continue;
        }
        // A queued definition is only passed on for loading in this call; the entry stays
        // unstarted and is looked at again on the next one.
        if ((entry.m_pDef->m_wState & EffData::kQueued) != 0) {
            // Script-only entries are loaded the same way but never started from here.
            EffDataSet(entry.m_pDef);
        } else if (Ready(entry.m_pDef) && (entry.m_wFlags & EpsEntry::kScriptOnly) == 0) {
            // Counted as started even without a free work: it is not tried again.
            StartPlacement(entry);
            entry.m_bStarted = 1;
        }
    }
}

void CEffectMngr::ShowPlacementWorks()
{
    for (int32_t i = 0; i < m_nEpsCount; ++i) {
        EpsEntry& entry = m_pEps[i];
        if (entry.m_bShown != 0) {
            ShowEffectWork(&entry.m_pWork);
        } else {
            HideEffectWork(&entry.m_pWork);
        }
    }
}

void CEffectMngr::ApplyLightToPlacements(const float (&colour)[4])
{
    // Placements take the scene colour only during a battle with this mode set; otherwise their
    // light colour is left alone.
    if (EffectBattle() == nullptr || g_pGlobal->m_SaveData.TestMode(kBattleViewMode) == 0) {
        return;
    }
    for (int32_t i = 0; i < m_nEpsCount; ++i) {
        CBattleEffect* work = m_pEps[i].m_pWork;
        if (work != nullptr) {
            std::copy_n(colour, 4, work->m_afLightColor);
        }
    }
}
