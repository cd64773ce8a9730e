// Joining and separating party members, and restarting the party train
// behind the leader.
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "system/debug_print.h"

namespace {

// The formation cells a joining member tries when its own is taken.
constexpr uint8_t kFreeCells[8][2] = {{2, 3}, {4, 3}, {1, 1}, {5, 1},
                                      {2, 2}, {4, 2}, {1, 0}, {5, 0}};

// Guards the index into m_Formation; a member without a cell takes no part in the search for a
// free one.
bool HasCell(uint16_t chr)
{
    return chr < CSSaveData::kFormationCells;
}

bool SameCell(const uint8_t* a, const uint8_t* b)
{
    return a[0] == b[0] && a[1] == b[1];
}

// Battle packs are never kept in volatile memory on this platform.
void ReportNoVolatilePacks()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "SeparateParty: no volatile battle packs to remove\n");
}

} // namespace

// Puts chr into the list at position, or into the first free entry for kNone, then rebuilds what
// depends on the list and settles the formation cell. With chr itself kNone it just reloads the
// chip patterns.
void CScript::JoinParty(uint16_t chr, int position)
{
    CSSaveData& save = g_pGlobal->m_SaveData;
    if (chr == kNone) {
        g_pGlobal->LoadPartyChipPat();
        return;
    }
    if (position >= CSSaveData::kPartySlots && position != kNone) {
        // The position comes from the script; past the list it would write
        // past the eight entries.
        DebugPrint("JoinParty: position %d of character %d lies past the party list, refused\n",
                   position, chr);
        return;
    }
    // Removed before it is inserted, so a member who joins again moves to the new place instead of
    // standing in the list twice.
    save.RemovePartyMember(chr);
    if (position == kNone) {
        position = 0;
        while (position < CSSaveData::kPartySlots && save.m_Party[position] != kNone) {
            ++position;
        }
        if (position == CSSaveData::kPartySlots) {
            return;
        }
    }
    // Runs from the end so that no entry is overwritten before it is copied. Joining X at 1 turns
    // A, B, C into A, X, B, C; with a full list the last entry drops out.
    for (int i = CSSaveData::kPartySlots - 1; i > position; --i) {
        save.m_Party[i] = save.m_Party[i - 1];
    }
    save.m_Party[position] = chr;
    if (chr >= CSSaveData::kCharacters) {
        if (ObjectWork* object = GetObjectWork(position)) {
            object->m_wFlags = static_cast<uint16_t>(object->m_wFlags | ObjectWork::kFlagGuest);
        }
    }
    // The list is sorted before the works are set up, because work i belongs to entry i.
    save.SortPartyList();
    save.InitPartyWork();
    g_pGlobal->LoadPartyChipPat();
    g_pGlobal->m_PartyTrain.Reset();

    if (!HasCell(chr)) {
        return;
    }
    // A cell shared with another fighting member moves to the first free
    // one of the list; with all eight taken the member keeps its cell.
    const int front = GetFrontMemberNum();
    // Skips chr itself, which is in the list by now and would otherwise find its own cell taken.
    auto taken = [&](const uint8_t* cell) {
        for (int i = 0; i < front; ++i) {
            const uint16_t other = save.m_Party[i];
            if (other != chr && HasCell(other) && SameCell(save.m_Formation[other], cell)) {
                return true;
            }
        }
        return false;
    };
    if (!taken(save.m_Formation[chr])) {
        return;
    }
    // If the member's own cell is {2, 3} and another holds it, the first entry fails as well and
    // {4, 3} is tried next.
    for (const auto& cell : kFreeCells) {
        if (!taken(cell)) {
            save.m_Formation[chr][0] = cell[0];
            save.m_Formation[chr][1] = cell[1];
            return;
        }
    }
}

// Takes chr out of the party while the others stay where they stand. Their works are copied first,
// because InitPartyWork sets the works up anew and the positions and facings have to be put back
// afterwards.
void CScript::SeparateParty(uint16_t chr, int32_t ignored)
{
    (void)ignored;
    CSSaveData& save = g_pGlobal->m_SaveData;
    ChrWork kept[CSSaveData::kPartySlots];
    int count = 0;
    for (int i = 0; i < CSSaveData::kPartySlots; ++i) {
        const ChrWork* work = GetChrWork(i);
        // Leaving chr out closes the gap: with A, B, C and B going, the copies are A and C, ready
        // for entries 0 and 1.
        if (save.m_Party[i] != chr && work != nullptr) {
            std::memcpy(&kept[count++], work, sizeof(ChrWork));
        }
    }
    save.RemovePartyMember(chr);
    save.SortPartyList();
    ReportNoVolatilePacks();
    save.InitPartyWork();
    g_pGlobal->LoadPartyChipPat();
    g_pGlobal->m_PartyTrain.Reset();
    // Copy k goes to entry k, which fits as long as the sort keeps the remaining members in their
    // order. Position and facing alone are restored; the rest stays as InitPartyWork left it.
    for (int k = 0; k < count; ++k) {
        ChrWork* work = GetChrWork(k);
        if (save.m_Party[k] == kNone || work == nullptr) {
            continue;
        }
        std::memcpy(work->m_afPos, kept[k].m_afPos, sizeof(work->m_afPos));
        work->m_fFacing = kept[k].m_fFacing;
    }
}

// Flag 0 sends the front members walking to the leader; any other value places every member on the
// leader's spot at once. Without a leader's work or object nothing changes.
void CScript::ResetPartyTrain(int flag)
{
    CSSaveData& save = g_pGlobal->m_SaveData;
    ChrWork* leader = GetChrWork(0);
    ObjectWork* leaderObject = GetObjectWork(0);
    if (leader == nullptr || leaderObject == nullptr) {
        return;
    }
    g_pGlobal->m_PartyTrain.Reset();
    leaderObject->m_fMoveYaw = leader->m_fFacing;
    if (flag == 0) {
        // The fighting members walk to the leader.
        constexpr float kWalkSpeed = 3.0f;
        for (int i = 1; i < GetFrontMemberNum(); ++i) {
            if (ObjectWork* object = GetObjectWork(i)) {
                // Cleared first, because SetupMoveToChr returns early on a thread still in one of
                // its move states and the member would keep its old goal.
                ClearThread(&object->m_aThread[0]);
                SetupMoveToChr(static_cast<uint16_t>(i), 0, 0.0f, kWalkSpeed, 1, 0,
                               &object->m_aThread[0]);
            }
        }
    } else {
        const int members = GetPartyMemberNum();
        for (int i = 1; i < members; ++i) {
            ChrWork* work = GetChrWork(i);
            ObjectWork* object = GetObjectWork(i);
            if (work == nullptr || object == nullptr) {
                continue;
            }
            std::memcpy(work->m_afPos, leader->m_afPos, sizeof(work->m_afPos));
            work->m_fFacing = leader->m_fFacing;
            object->m_fMoveYaw = leader->m_fFacing;
            if ((work->m_wFlags & ChrWork::kFlagAnimeHeld) == 0) {
                SetChrAnimePattern(work, 0);
            }
        }
        // Starts at 0, unlike the loop above, so the leader's animation restarts along with the
        // others.
        for (int i = 0; i < members; ++i) {
            if (ChrWork* work = GetChrWork(i)) {
                work->m_wAnime = 0;
                work->m_wFrame = 0;
            }
        }
    }
    // Comes last, so that the train is built from the yaws set above.
    g_pGlobal->m_PartyTrain.ResetFrom(save.m_ObjectWork);
}
