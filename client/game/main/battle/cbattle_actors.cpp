// The battle's actor slots: which party members, guests and enemies take
// which slot, their data files, action scripts, textures and pack remap
// tables, the hidden copies of summoning enemies, and the records' set-up and
// release.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/item/citemproc.h"
#include "game/scenario/cscript.h"
#include "graphics/ctexmgr.h"
#include "host/system/crt_rand.h"
#include "host/system/host_time.h"
#include "system/ccc.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/handheld_calls.h"
#include "system/le_bytes.h"
#include "system/pack_cache_link.h"

namespace {

// Set in a work record by InitChrWork, ReleaseChr and a failed enemy load, and cleared when an
// actor is placed. SetupBattleChrs and SetupSummonSlots use this state, through IsEmptySlot, to
// pass over a slot.
constexpr uint16_t kWorkEmpty = 0x8000;
constexpr uint16_t kWorkParty = 0x4000;
constexpr uint16_t kWorkExtra = 0x2000;
constexpr uint16_t kWorkEnemy = 0x1000;
constexpr uint16_t kBodyOff = 0x80;
constexpr uint16_t kBodyHidden = 0x8;
constexpr uint16_t kObjectOutOfBattle = 0x8;

// Enemies take slots 8 to 15, guests 16 and 17, extra characters 4 and 5, and the hidden copies 20
// and 21. These numbers index both m_aChrWork and m_aChrObj, so a changed range must stay apart
// from the others.
constexpr int kFirstEnemy = 8;
constexpr int kEnemies = 8;
constexpr int kFirstGuest = 16;
constexpr int kLastGuest = 17;
constexpr int kFirstExtra = 4;
constexpr int kLastExtra = 5;
constexpr int kSummonSlots[2] = {20, 21};
// Slots from 20 upwards have no action-script record. That covers both summon slots, so script and
// texture loading must test this limit before indexing m_aScript.
constexpr int kScriptActors = 20;
// Size of the load list and of the pack key list. SetupBattleChrs adds one entry per slot it loads
// without testing for room, so this must not fall below kActors.
constexpr int kLoadList = 23;

// Gives a record its fresh values where it stands: built in place, not
// copied from a fresh one (an actor's records are some kilobytes, and a
// script may clear them every instruction of a loop).
template <typename Record> void Renew(Record* record)
{
    // Placement new runs no destructor on the old contents, so a record type must not need one.
    // Memory a record points to has to be released by the caller first, as InitChrWork does with
    // the special ranges.
    static_assert(std::is_trivially_destructible_v<Record>);
    ::new (static_cast<void*>(record)) Record{};
}

constexpr uint16_t kSupportFlag = 722;
constexpr uint16_t kGuestFlag = 723;
constexpr int kSupportSlot = 6;
constexpr uint32_t kSupportDataId = 0x30002700;
constexpr uint16_t kFixedChr = 15;
constexpr uint16_t kGuestChr = 50;

// These bits belong to different words: kSetEnemyFlag is tested in m_wHeadFlags, the kSetup values
// in the argument of SetupBattleChrs, and kBattleAuto in m_dwFlags. kSetupScripts and kBattleAuto
// share the value 0x20 but must not be mixed.
constexpr uint32_t kSetEnemyFlag = 0x10;
constexpr uint32_t kSetupParty = 1;
constexpr uint32_t kSetupEnemies = 4;
constexpr uint32_t kSetupAuto = 8;
constexpr uint32_t kSetupScripts = 0x20;
constexpr uint32_t kBattleAuto = 0x20;

constexpr uint8_t kChrPackKind = 9;
constexpr int kFirstChrPackSlot = 65;
constexpr uint16_t kSummonDef = 146;
constexpr uint32_t kKnockedOut = 0x80000000u;
constexpr int32_t kDtbMax = 128;
constexpr int kRemapPairs = 6;

bool PackMode()
{
    return (PackModeWord() & 0x2) != 0;
}

// The next slot of a counter that stops at `last`; -1 (logged) when it has.
int TakeSlot(int* counter, int last, const char* kind, uint16_t chr)
{
    // The counter holds the next free slot and ends one past `last`. The guest counter starts at
    // 16 with last 17, so two calls give 16 and 17, and the third finds 18 and gives -1.
    if (*counter > last) {
        DebugPrint("CBattle::SetupBattleChrs: no %s slot left for character %u; not placed\n", kind,
                   chr);
        return -1;
    }
    return (*counter)++;
}

// Frees the ranges and nulls the pointers, so a release followed by a fresh set-up of the same
// slot does not free them twice.
void FreeSpecialRanges(BtChrWork& work)
{
    for (void*& range : work.m_apSpecialRange) {
        if (range != nullptr) {
            CPU::DelMovable(range);
            range = nullptr;
        }
    }
}

// Unloads every loaded, unlocked character pack of slots 65-95 whose key is
// not in `keys`; true when one was.
bool UnloadUnusedChrPacks(CCC& ccc, const uint32_t* keys, int count)
{
    bool unloaded = false;
    for (int s = kFirstChrPackSlot; s < CCC::kSlots; ++s) {
        const CCC::stRecord& r = ccc.GetSlot(s).record[0];
        if (r.state != CCC::kOnMemory || r.kind != kChrPackKind || (r.flags & CCC::kLocked) != 0) {
            continue;
        }
        // A pack stays when some listed actor's pack id equals its key. With a count of 0 nothing
        // matches, so each pack that passed the tests above is unloaded.
        bool used = false;
        for (int i = 0; i < count && !used; ++i) {
            used = keys[i] == r.key;
        }
        if (!used) {
            ccc.Unload(s);
            unloaded = true;
        }
    }
    return unloaded;
}

// Compaction can move memory blocks, so the effect manager's two calls must bracket it. Compacting
// without them would skip its preparation and its follow-up.
void Compact(CCC& ccc)
{
    CEffectMngr::PreMemMove();
    ccc.BeginCompaction(1, 1);
    CEffectMngr::PostMemMove();
}

uint32_t FreeMemory()
{
    return CPU::sm_heap.m_maxfree;
}

uint32_t TotalFreeMemory()
{
    return CPU::sm_heap.m_freesize;
}

// Whether a pack of `size` bytes leaves too little memory.
bool MemoryShort(uint64_t size)
{
    // The two heap figures are tested with different margins, and equality counts as short. A pack
    // of 1000000 bytes needs more than 2001024 from FreeMemory and more than 3048576 from
    // TotalFreeMemory. The 64-bit size keeps the doubling from wrapping.
    return 2 * size + 1024 >= FreeMemory() || 2 * size + 1048576 >= TotalFreeMemory();
}

} // namespace

// Slots 16 and 17 count in both modes; a non-zero withSix adds 6 and 7. The calls in
// SetupBattleChrs, LoadActor and LoadChrData pass 1, so the support character's slot 6 is treated
// there as a guest.
bool CBattle::IsGuestSlot(int32_t actor, int32_t withSix)
{
    return actor == kFirstGuest || actor == kLastGuest ||
           (withSix != 0 && (actor == 6 || actor == 7));
}

// Places a character of the save data's party list into `slot`.
static void PlacePartyChr(CBattle& battle, int slot, uint32_t dataId, uint16_t chr)
{
    BtChrWork& work = battle.m_aChrWork[slot];
    work.m_dwDataId = dataId;
    work.m_wChrNo = chr;
    // Sets the party bit and drops the empty bit in one step: a fresh 0x8000 becomes 0x4000. Other
    // bits stay as they were.
    work.m_wFlags = static_cast<uint16_t>((work.m_wFlags | kWorkParty) & ~kWorkEmpty);
    BtChrObj& body = battle.m_aChrObj[slot];
    body.m_wFlags = static_cast<uint16_t>((body.m_wFlags | kWorkParty) & ~kBodyOff);
}

// With showBody false the slot gets its data id and enemy bit, but the body keeps its off bit. The
// enemies put straight into the summon slots are placed this way.
static void PlaceEnemy(CBattle& battle, int slot, uint32_t dataId, bool showBody)
{
    BtChrWork& work = battle.m_aChrWork[slot];
    work.m_dwDataId = dataId;
    work.m_wFlags = static_cast<uint16_t>((work.m_wFlags | kWorkEnemy) & ~kWorkEmpty);
    if (showBody) {
        battle.m_aChrObj[slot].m_wFlags &= static_cast<uint16_t>(~kBodyOff);
    }
}

// Works in a fixed order: fill the slots, load scripts and actor data, sort by pack, drop unused
// packs, make the summon copies, then load textures and start each remaining actor's script. Later
// steps read what earlier ones stored in the records, so the order matters. The result is 1 even
// when an actor was skipped.
int32_t CBattle::SetupBattleChrs(uint32_t flags)
{
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    const bool packMode = PackMode();

    if ((flags & kSetupParty) != 0 && (m_dwFlags & kBattleAuto) == 0) {
        int party = 0;
        int guest = kFirstGuest;
        int extra = kFirstExtra;
        for (int i = 0; i < CSSaveData::kPartySlots; ++i) {
            const uint16_t chr = save.m_Party[i];
            if (chr == CSSaveData::kNoMember) {
                continue;
            }
            // The object record is looked up by position in the party list, not by character
            // number. A member flagged there as out of battle takes no slot.
            const ObjectWork* object = save.GetObjectWork(static_cast<uint16_t>(i));
            if (object != nullptr && (object->m_wFlags & kObjectOutOfBattle) != 0) {
                continue;
            }
            const uint32_t dataId = GetChrDataId(chr, nullptr);
            // Tested before a slot is taken, so a character without a data id leaves no gap in the
            // numbering.
            if (dataId == 0) {
                continue;
            }
            int slot = -1;
            // Character 15 takes a party slot whatever its position in the list, so this case must
            // come before the position test for main characters.
            if (chr == kFixedChr) {
                slot = TakeSlot(&party, kPartySlots - 1, "party", chr);
            } else if (CScript::IsMainPartyChrNo(chr)) {
                // List positions 4 and 5 are the guest places: a main character at position 4 gets
                // slot 16 if no guest came before, while one at position 3 gets the next party
                // slot.
                slot = i == 4 || i == 5 ? TakeSlot(&guest, kLastGuest, "guest", chr)
                                        : TakeSlot(&party, kPartySlots - 1, "party", chr);
            } else if (chr == kGuestChr && save.TestFlag(kGuestFlag) != 0) {
                // Character 50 is a guest while flag 723 is set; otherwise it falls through to the
                // extra slots 4 and 5.
                slot = TakeSlot(&guest, kLastGuest, "guest", chr);
            } else {
                slot = TakeSlot(&extra, kLastExtra, "extra", chr);
            }
            if (slot >= 0) {
                PlacePartyChr(*this, slot, dataId, chr);
            }
        }
        if (save.TestFlag(kSupportFlag) != 0) {
            BtChrObj& body = m_aChrObj[kSupportSlot];
            BtChrWork& work = m_aChrWork[kSupportSlot];
            // 0x4008 joins the party bit and the hidden bit, so this body is switched on yet
            // starts hidden.
            body.m_wFlags = static_cast<uint16_t>((body.m_wFlags & ~kBodyOff) | 0x4008);
            work.m_wFlags2 |= 0x1020;
            work.m_wFlags =
                static_cast<uint16_t>((work.m_wFlags & ~(kWorkEmpty | 0x1000)) | kWorkParty);
            work.m_dwDataId = kSupportDataId;
            body.m_vPos = CVector(1100.0f, 0.0f, 0.0f, 0.0f);
        }
    }

    if ((flags & kSetupEnemies) != 0) {
        // The variant starts with eight little-endian 32-bit data ids, one per enemy position.
        // Zero means no enemy there, and a null variant places none.
        const uint8_t* variant = GetSetupVariant();
        const bool withCopies = (m_wHeadFlags & kSetEnemyFlag) != 0;
        // With the header flag set, the last two entries are meant for the summon slots: entries 0
        // to 5 go to slots 8 to 13, entry 6 to slot 20 and entry 7 to slot 21. Without it the
        // eight entries fill slots 8 to 15.
        const int count = withCopies ? 6 : kEnemies;
        for (int e = 0; variant != nullptr && e < kEnemies; ++e) {
            const uint32_t id = ReadLE32(variant + 4 * e);
            if (id == 0) {
                continue;
            }
            if (e < count) {
                PlaceEnemy(*this, kFirstEnemy + e, id, true);
            } else if (withCopies) {
                PlaceEnemy(*this, kSummonSlots[e - count], id, false);
            }
        }
    }

    if ((flags & kSetupAuto) != 0 && m_pSetup != nullptr) {
        // The row names its actors by fixed position: entry i of the party goes to slot i and
        // entry e of the enemies to slot 8 + e, so a zero entry leaves a gap. The character number
        // is not set here.
        const BattleAutoRow& row = m_pSetup->m_Auto;
        for (int i = 0; i < 4; ++i) {
            if (row.m_adwParty[i] != 0) {
                BtChrWork& work = m_aChrWork[i];
                work.m_dwDataId = row.m_adwParty[i];
                work.m_wFlags = static_cast<uint16_t>((work.m_wFlags | kWorkParty) & ~kWorkEmpty);
                m_aChrObj[i].m_wFlags &= static_cast<uint16_t>(~kBodyOff);
            }
        }
        for (int e = 0; e < kEnemies; ++e) {
            if (row.m_adwEnemy[e] != 0) {
                PlaceEnemy(*this, kFirstEnemy + e, row.m_adwEnemy[e], true);
            }
        }
    }

    const auto sinceEntry = [this] { return static_cast<int>(HostTickMs() - m_dwEntryStart); };
    DebugPrint("CBattle::Entry() AsmPack start %d ---------------------------------\n",
               sinceEntry());
    CCLmImage* asmPack = nullptr;
    if (packMode) {
        // The pack is held in place 2 while the scripts and actor data load. It is taken out of
        // that place before it is deleted, so the place does not keep a pointer to a freed image.
        asmPack = CSafeFile::LoadCCLm(g.m_Window.MakeDataPath("cclm/battle1/btasm1.bcc"),
                                      CPU::kPlaceGeneral, "CCLmbtasm");
        CSafeFile::SetCCLm(asmPack, 2);
    }
    DebugPrint("CBattle::Entry() AsmPack start %d ---------------------------------\n",
               sinceEntry());

    if ((flags & (kSetupScripts | kSetupAuto)) != 0) {
        LoadBattleScript();
        LoadCommonScripts();
    }

    int list[kLoadList];
    int listed = 0;
    for (int a = 0; a < kActors; ++a) {
        BtChrWork& work = m_aChrWork[a];
        if (work.IsEmptySlot()) {
            continue;
        }
        // Lets the party and the enemies be set up by separate calls. With flags 4, a party slot
        // filled earlier is passed over and not read again, while enemy slots are loaded. The auto
        // flag takes each filled slot.
        const bool takes = (flags & kSetupAuto) != 0 ||
                           (((work.m_wFlags & kWorkParty) == 0 || (flags & kSetupParty) != 0) &&
                            ((work.m_wFlags & kWorkEnemy) == 0 || (flags & kSetupEnemies) != 0));
        if (!takes) {
            continue;
        }
        LoadActor(&work, work.m_dwDataId);
        list[listed++] = a;
    }

    if (packMode) {
        CSafeFile::SetCCLm(nullptr, 2);
        if (asmPack != nullptr) {
            CSafeFile::DeleteCCLm(asmPack);
        }
    }

    // Bubble sort by pack id, which puts actors sharing a pack next to each other so that the load
    // loop can keep a pack for the following actor. The strict comparison leaves equal ids in slot
    // order: ids 5, 3, 5 become 3, 5, 5.
    for (int pass = 0; pass < listed; ++pass) {
        for (int i = 0; i + 1 < listed - pass; ++i) {
            if (m_aChrWork[list[i + 1]].m_dwPackId < m_aChrWork[list[i]].m_dwPackId) {
                const int t = list[i];
                list[i] = list[i + 1];
                list[i + 1] = t;
            }
        }
    }

    ChooseVictorySpeaker();

    DebugPrint("CBattle::Entry() ch*.bcc load start %d ---------------------------------\n",
               sinceEntry());
    DebugPrint("\n-------------- PreLoadChrTex 関係ないbcc消す --------------\n");
    uint32_t keys[kLoadList];
    for (int i = 0; i < listed; ++i) {
        // Taken before the list is narrowed below, so the packs of guest slots and slots from 20
        // upwards also count as in use.
        keys[i] = m_aChrWork[list[i]].m_dwPackId;
    }
    // Unloading leaves gaps in memory; the compaction is spared when nothing was unloaded.
    if (UnloadUnusedChrPacks(g.m_CCC, keys, listed)) {
        Compact(g.m_CCC);
    }
    DebugPrint("\n-------------- PreLoadChrTex Start --------------\n");
    // Must come after the actors are loaded, because the copies are taken from finished enemy
    // records. A copy made here is not in the load list, so it gets no load or script start of its
    // own.
    SetupSummonSlots();

    int kept = 0;
    for (int i = 0; i < listed; ++i) {
        const int a = list[i];
        // Guests and slots from 20 upwards drop out here, so they get no symbol, face or script
        // start below. The list is narrowed in place, which works because kept cannot pass i.
        if (a >= kScriptActors || IsGuestSlot(a, 1)) {
            continue;
        }
        if (packMode) {
            PreloadVoicePack(a);
        }
        list[kept++] = a;
    }
    listed = kept;

    // These three carry over from one actor to the next. At most one of image and slot holds the
    // current pack: image when it was read from file, slot when it was already in memory.
    CCLmImage* image = nullptr;
    int slot = -1;
    bool keep = false;
    for (int i = 0; i < listed; ++i) {
        const int a = list[i];
        BtChrWork& work = m_aChrWork[a];
        const uint32_t packId = work.m_dwPackId;
        if (packMode && !keep) {
            char path[CCC::kPathSize] = {};
            CCC::MakePackPath(path, packId, 0, kChrPackKind);
            const uint64_t size = static_cast<uint64_t>(CSafeFile::GetFileSize(path));
            // Room is sought in steps, and the test is repeated after each: compact, then unload
            // the pack found under key 0 and compact again. If memory is still short, this actor
            // is passed over.
            if (MemoryShort(size)) {
                if (2 * size + 1024 >= FreeMemory()) {
                    Compact(g.m_CCC);
                }
                const int initSlot = g.m_CCC.FindSlot(0, 0, 0);
                if (MemoryShort(size) && initSlot >= 0) {
                    DebugPrint("メモリ少ないのでInitBCCを一度消す\n");
                    g.m_CCC.Unload(initSlot);
                    Compact(g.m_CCC);
                    DebugPrint("消してみた TFM=%d, FM=%d\n", TotalFreeMemory() / 1024,
                               FreeMemory() / 1024);
                }
                if (MemoryShort(size)) {
                    DebugPrint("\n *** CHR_PACK \"%s\": mem sukunai !!! (TFM=%dKB, FM=%dKB, "
                               "PACK=%dKB)\n\n",
                               path, TotalFreeMemory() / 1024, FreeMemory() / 1024,
                               static_cast<uint32_t>(size / 1024));
                    // Leaves before any texture, data or script of this actor is loaded. Since
                    // keep is still false, the next actor makes its own attempt at its pack.
                    continue;
                }
            }
            slot = g.m_CCC.FindSlot(packId, 0, kChrPackKind);
            DebugPrint(slot < 0 ? "CHR_PACK \"%s\"\n" : "CHR_PACK ON_MEM \"%s\"\n", path);
            if (slot >= 0) {
                // A pack found in memory may still be loading, so it is waited for before its
                // image is examined. If there is no image afterwards, the slot is given up and the
                // pack is read from file instead.
                g.m_CCC.WaitSlot(slot);
                g.m_CCC.Touch(slot);
                if (g.m_CCC.GetSlot(slot).image == nullptr) {
                    g.m_CCC.Unload(slot);
                    slot = -1;
                }
            }
            if (slot < 0) {
                image = CSafeFile::LoadCCLm(path, CPU::kPlaceGeneral, "CCLmChrTmp");
            }
        }
        if (image != nullptr) {
            CSafeFile::SetCCLm(image, 4);
        }
        LoadSymbolTexture(a, work.m_dwSymbolId);
        LoadChrData(a, packId);
        LoadFaceTexture(a);
        // These settings hold just for the script start. They are put back in reverse order
        // straight after it, so a new exit between them would leave the entry mark set and the
        // load busy state cleared.
        g.m_EffectMngr.SetWaitSeLoad(1);
        ClearLoadBusy();
        m_bInEntry = 1;
        StartChrScript(&work, 0, 0, 0);
        m_bInEntry = 0;
        SetLoadBusy();
        g.m_EffectMngr.SetWaitSeLoad(0);
        if (image != nullptr) {
            CSafeFile::SetCCLm(nullptr, 4);
        }
        // Compares data ids, not pack ids. If sorted slots 8 and 9 hold the same enemy, its pack
        // is fetched for 8, used again for 9 and let go after 9, so slot 10 fetches its own.
        keep = i + 1 < listed && m_aChrWork[list[i + 1]].m_dwDataId == work.m_dwDataId;
        if (keep) {
            DebugPrint("NextChr is same! cclm keep\n");
            continue;
        }
        if (image != nullptr) {
            CSafeFile::DeleteCCLm(image);
            image = nullptr;
        }
        if (slot >= 0) {
            g.m_CCC.Unload(slot);
            slot = -1;
        }
    }
    return 1;
}

// Party and guest slots read a character file; other slots load an enemy. A failed character file
// returns 0 before the shared radius is touched, while a failed enemy empties its slot and returns
// 1.
int32_t CBattle::LoadActor(BtChrWork* work, uint32_t dataId)
{
    const int actor = work->m_wNo;
    BtChrObj& body = m_aChrObj[actor];
    if (actor < kPartySlots || IsGuestSlot(actor, 1)) {
        if (ReadChrDataFile(dataId, actor) == 0) {
            return 0;
        }
        if (work->m_wChrNo == kFixedChr) {
            work->m_wAiMode = 255;
        }
        if (IsGuestSlot(actor, 1)) {
            body.m_fFade = 0.0f;
        } else if (work->m_wChrNo > 11) {
            work->m_wFlags |= kWorkExtra;
        }
        // Runs after the data file was read, so the save data's equipment, arts and status replace
        // the file's values for main characters.
        if (CScript::IsMainPartyChrNo(work->m_wChrNo)) {
            SetupPartyMember(work);
        } else {
            m_pItemProc->ApplyEquipAndQuartz(actor, &work->m_Status, &work->m_FileStatus);
        }
    } else {
        if (LoadEnemy(dataId, actor) == 0) {
            DebugPrint("CBattle::LoadActor: enemy %x of slot %d did not load; the slot stays "
                       "empty\n",
                       dataId, actor);
            // Assigning the whole word drops the enemy bit too, so SetupSummonSlots passes over
            // this slot.
            work->m_wFlags = kWorkEmpty;
            body.m_wFlags |= kBodyOff;
            return 1;
        }
        work->m_wFlags |= kWorkEnemy;
        StatusRev(work);
    }
    // m_fMaxRadius grows to the largest radius among the loaded actors; nothing here lowers it
    // when an actor leaves.
    if (work->m_fRadius > m_fMaxRadius) {
        m_fMaxRadius = work->m_fRadius;
    }
    return 1;
}

void CBattle::SetupPartyMember(BtChrWork* work)
{
    const uint16_t chr = work->m_wChrNo;
    if (!CScript::IsMainPartyChrNo(chr)) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    for (int i = 0; i < CSSaveData::kEquipSlots; ++i) {
        work->m_awEquip[i] = save.m_Equip[chr][i];
    }
    for (int i = 0; i < CSSaveData::kQuartzSlots; ++i) {
        work->m_awQuartz[i] = save.m_Quartz[chr][i].m_wId;
    }
    // The list is sorted first because the loop below copies its entries in order into the
    // records.
    m_pItemProc->SortChrArtsList(chr);
    for (int i = 0; i < BtChrWork::kArtsAi; ++i) {
        uint8_t* e = work->m_aArtsAi[i].m_ab;
        e[0] = 0;
        e[4] = 6;
        e[5] = 7;
        WriteLE16(e + 6, save.m_Arts[chr][i]);
    }
    for (int i = 0; i < BtChrWork::kCraftAi; ++i) {
        const uint16_t id = save.m_CraftList[chr][i];
        // An id in this range leaves the record as it stands, and the index still moves on. Craft
        // i therefore keeps its own number 16 + i even after a skipped one: craft 3 gets 19.
        if (CItemProc::IsItemRange300(id) != 0) {
            continue;
        }
        uint8_t* e = work->m_aCraftAi[i].m_ab;
        e[5] = static_cast<uint8_t>(16 + i);
        WriteLE16(e + 6, id);
    }
    for (int i = 0; i < BtChrWork::kSCraftAi; ++i) {
        uint8_t* e = work->m_aSCraftAi[i].m_ab;
        e[0] = 0;
        e[1] = 100;
        e[2] = 8;
        // S-craft numbers start at 26, so entry 2 gets 28. The first craft numbers must not reach
        // that far.
        e[5] = static_cast<uint8_t>(26 + i);
        WriteLE16(e + 6, save.m_SCraftList[chr][i]);
    }
    // Must be copied before the next call, which takes this status as its input to work out
    // m_FileStatus.
    work->m_Status = save.m_PartyParam[chr];
    g.MakePartyParameter(&work->m_FileStatus, chr, work->m_Status);
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::SetupPartyMember: the save data names no battle "
                               "algorithm per character; the data file's is used\n");
    const char* name = g.GetChrName(chr);
    std::snprintf(work->m_pBody->m_szName, sizeof(work->m_pBody->m_szName), "%s",
                  name != nullptr ? name : "");
}

// The remap table is loaded first and for any actor number, so the caller must pass a valid slot.
// Slots without a script record stop there, and a script that did not load ends the work before
// anchors and textures.
void CBattle::LoadChrData(int32_t actor, uint32_t packId)
{
    LoadDTBFile(actor, packId);
    if (actor < 0 || actor >= kScriptActors) {
        DebugPrint("CBattle::LoadChrData: actor %d has no action-script record\n", actor);
        return;
    }
    if (!LoadScriptRecord(actor, packId)) {
        return;
    }
    const uint8_t* pairs = m_aScript[actor].Anchors();
    BtChrObj& body = m_aChrObj[actor];
    // The sixteen bytes are interleaved pairs: the even ones go to row 0, the odd ones to row 1,
    // so 1, 2, 3, 4 gives 1, 3 and 2, 4. Without anchors the rows keep the 128 and 189 set by
    // InitChrObj.
    for (int i = 0; pairs != nullptr && i < 8; ++i) {
        body.m_abScriptPairs[0][i] = pairs[2 * i];
        body.m_abScriptPairs[1][i] = pairs[2 * i + 1];
    }
    if (!IsGuestSlot(actor, 1)) {
        LoadChrTextures(actor, false);
    }
}

int32_t CBattle::LoadChrTextures(int32_t actor, bool currentFormOnly)
{
    if (actor < 0 || actor >= kScriptActors) {
        return 1;
    }
    const BtScriptRecord& r = m_aScript[actor];
    const bool knockedOut = FindCondition(&m_aChrWork[actor], kKnockedOut, 0) != nullptr;
    BtChrObj& body = m_aChrObj[actor];
    for (uint32_t i = 0; i < std::size(body.m_anChrTex); ++i) {
        // Texture ids stand 8 bytes apart from offset 6, so entry 2 is at 22 and needs a record of
        // at least 26 bytes. An id of 0xFFFFFFFF or the end of the record closes the list.
        const uint32_t at = 6 + 8 * i;
        if (at + 4 > r.Length()) {
            break;
        }
        const uint32_t id = ReadLE32(r.m_abyData + at);
        if (id == 0xFFFFFFFFu) {
            break;
        }
        // With currentFormOnly, entry 0 is loaded for a standing actor and entry 2 for one that is
        // knocked out. Skipped entries leave their stored id unchanged.
        const bool loads = !currentFormOnly || (i == 0 && !knockedOut) || (i == 2 && knockedOut);
        if (loads) {
            body.m_anChrTex[i] = static_cast<int32_t>(LoadChrTexById(id, 0, true));
        }
    }
    return 1;
}

uint32_t CBattle::LoadChrTexById(uint32_t id, int32_t ignored, bool load)
{
    (void)ignored;
    if (load) {
        g_pGlobal->LoadChrTex(static_cast<int>(id & 0xFFFFFF), CGlobal::GetChrIdKind(id), nullptr,
                              0);
    }
    // The id comes back whether or not a load was asked for; it does not tell if the load worked.
    return id;
}

void CBattle::LoadDTBFile(int32_t actor, uint32_t packId)
{
    BtChrWork& work = m_aChrWork[actor];
    // Cleared before anything can fail, so a missing or refused file leaves no pairs from an
    // earlier actor and MapPackId returns numbers unchanged.
    std::memset(work.m_abPackRemap, 0, sizeof(work.m_abPackRemap));
    if (!PackMode()) {
        return;
    }
    char name[48];
    // The low 20 bits form the name: 0x12345 gives 12345000.dtb.
    std::snprintf(name, sizeof(name), "cclm/battle2/%05x000.dtb", packId & 0xFFFFF);
    const char* path = m_pGlobal->m_Window.MakeDataPath(name);
    if (CSafeFile::GetFileSize(path) == 0) {
        return;
    }
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        return;
    }
    const int32_t size = file.GetSize();
    // A file of 128 bytes or more would not fit the buffer with room to spare, so it is refused
    // before the read.
    if (size >= kDtbMax) {
        DebugPrint("LoadDTBFile() filesize is over\n");
        return;
    }
    uint8_t bytes[kDtbMax] = {};
    const int32_t read = file.Read(bytes, 1, size);
    const int n = bytes[0];
    if (n >= kRemapPairs) {
        DebugPrint("LoadDTBFile() table num is over\n");
        return;
    }
    // One count byte is followed by two bytes per pair, so the largest accepted count, 5, needs 11
    // bytes. A failed read also ends here, as the zeroed buffer gives a count of 0 and still needs
    // 1 byte.
    if (read < 1 + 2 * n) {
        DebugPrint("LoadDTBFile(): %s holds %d bytes, short of its %d pairs; not used\n", path,
                   read, n);
        return;
    }
    std::memcpy(work.m_abPackRemap, bytes + 1, static_cast<size_t>(2 * n));
}

uint16_t CBattle::MapPackId(const BtChrWork* work, uint32_t index)
{
    if (work == nullptr || index > 255) {
        return static_cast<uint16_t>(index);
    }
    // The first matching pair wins. Unused pairs are zero and turn 0 into 0, so they change
    // nothing; numbers above 255 cannot match a byte and were returned earlier.
    for (const uint8_t* pair : work->m_abPackRemap) {
        if (pair[0] == index) {
            return pair[1];
        }
    }
    return static_cast<uint16_t>(index);
}

int32_t CBattle::LoadSymbolTexture(int32_t actor, uint32_t symbolId)
{
    if (actor < 0 || actor >= kActors) {
        return 1;
    }
    CGlobal& g = *m_pGlobal;
    char name[32];
    std::snprintf(name, sizeof(name), "sy%05x.itp", symbolId & 0xFFFFFF);
    // The texture directory is shared state, so it is set to the symbol folder for this one load
    // and then back to the data root.
    g.m_Window.SetTexDir(g.m_Window.MakeDataPath("battle/symbol"));
    const int slot = kFirstSymbolTex + actor;
    m_anTexSlot[slot] = g.m_TexMgr.Load(name, 0, 0, 0, 0, 0);
    g.m_Window.SetTexDir(g.m_Window.MakeDataPath(""));
    DebugPrint("*CBattle::LoadSymbolTexture :(%s %d)\n", name, slot);
    return 1;
}

void CBattle::LoadFaceTexture(int32_t actor)
{
    // Guest slots 16 and 17 use face places 4 and 5. A place that is not -1 already has its
    // texture and is left alone, so a later actor sharing it does not replace the face.
    const int k = actor == kFirstGuest ? 4 : actor == kLastGuest ? 5 : actor;
    if (k < 0 || k >= kFaceSlots || m_anTexSlot[kFirstFaceTex + k] != -1) {
        return;
    }
    const uint16_t chr = m_aChrWork[actor].m_wChrNo;
    if (chr >= CSSaveData::kCharacters) {
        return;
    }
    char name[48];
    std::snprintf(name, sizeof(name), "battle/itp/bface%03d.itp", chr);
    CGlobal& g = *m_pGlobal;
    m_anTexSlot[kFirstFaceTex + k] = g.m_TexMgr.Load(g.m_Window.MakeDataPath(name), 0, 0, 0, 0, 0);
}

uint32_t CBattle::GetChrDataId(uint32_t chr, int32_t* out) const
{
    if (out != nullptr) {
        *out = 0;
    }
    const CGlobal& g = *m_pGlobal;
    // Two steps: a character number is first turned into its entry in m_ChrDataId, and that entry,
    // if below 256, picks a name record whose data id stands at byte 12. The result 0 means there
    // is no actor to place.
    if (chr < CSSaveData::kCharacters) {
        chr = g.m_SaveData.m_ChrDataId[chr];
    }
    if (chr >= 256) {
        return 0;
    }
    const uint8_t* record = g.GetChrNameData(static_cast<int>(chr));
    return record != nullptr ? ReadLE32(record + 12) : 0;
}

// Whether the enemy has action definition 146 (a summon) among its own.
static bool HasSummonDef(const BtChrWork& work)
{
    for (const BtMagicData& magic : work.m_aMagic) {
        if (magic.m_wId == kSummonDef) {
            return true;
        }
    }
    return false;
}

// Makes slot `to` a hidden copy of enemy `from`. What belongs to one actor
// alone is not shared: the copy starts without effect works, attached effects,
// special ranges or a model, and takes its own reference of each definition.
static void CopyEnemy(CBattle& battle, int from, int to)
{
    BtChrWork& work = battle.m_aChrWork[to];
    BtChrObj& body = battle.m_aChrObj[to];
    // Copies the whole record, pointers included, so each pointer to something the source owns
    // must be replaced below. The target must own nothing beforehand, since its old pointers are
    // overwritten without release.
    work = battle.m_aChrWork[from];
    body = battle.m_aChrObj[from];
    // The copy's number and the links between work and body still name the source and must be
    // turned to the new slot.
    work.m_wNo = static_cast<uint16_t>(to);
    work.m_pBody = &body;
    body.m_pWork = &work;
    body.m_pModelRoot = nullptr;
    for (BtCondition& slot : work.m_aCondition) {
        slot.m_pEffect = nullptr;
    }
    for (CBattleEffect*& effect : work.m_apAttached) {
        effect = nullptr;
    }
    work.m_pOwnEffect = nullptr;
    for (void*& range : work.m_apSpecialRange) {
        range = nullptr;
    }
    for (EffData*& def : work.m_apEffect) {
        EffData* shared = def;
        // Nulled before loading, so the copy does not hold the source's pointer if no effect
        // manager exists. Loading by path gives it a reference that ReleaseChr can release without
        // taking the source's.
        def = nullptr;
        if (shared != nullptr && battle.m_pEffectMngr != nullptr) {
            battle.m_pEffectMngr->Load(&def, "", shared->m_szPath, 0, 0, 0);
        }
    }
    body.m_wFlags |= kBodyHidden;
    work.m_wFlags |= kWorkEnemy;
}

void CBattle::SetupSummonSlots()
{
    for (int e = kFirstEnemy; e < kFirstEnemy + kEnemies; ++e) {
        const BtChrWork& enemy = m_aChrWork[e];
        if (enemy.IsEmptySlot() || !HasSummonDef(enemy)) {
            continue;
        }
        // The search ends at the first slot with the same data id or the first free one. Enemies
        // A, A, B give A in 20, nothing new for the second A, and B in 21; a third kind finds no
        // place.
        for (const int s : kSummonSlots) {
            if (m_aChrWork[s].m_dwDataId == enemy.m_dwDataId) {
                break;
            }
            if (m_aChrWork[s].m_dwDataId == 0) {
                CopyEnemy(*this, e, s);
                break;
            }
        }
    }
}

void CBattle::InitChrObj(int32_t actor)
{
    if (!__BT_CHR_NO_OK_AL(actor)) {
        return;
    }
    // Nothing may ride on the body's model, nor the body on a frame, once
    // the body is cleared.
    DetachFrameSource(actor);
    m_aFrameAttach[actor] = FrameAttachment{};
    BtChrObj& body = m_aChrObj[actor];
    Renew(&body);
    // Contains the off bit 0x80, so a fresh body stays switched off until an actor is placed in
    // its slot.
    body.m_wFlags = 0x2180;
    body.m_wFlags2 = 0;
    body.m_fFade = 255.0f;
    body.m_dwColor = 0xFFFFFFFFu;
    body.m_fAlphaFactor = 1.0f;
    for (int32_t& tex : body.m_anChrTex) {
        tex = -1;
    }
    body.m_pWork = &m_aChrWork[actor];
    std::memset(body.m_abScriptPairs[0], 128, sizeof(body.m_abScriptPairs[0]));
    std::memset(body.m_abScriptPairs[1], 189, sizeof(body.m_abScriptPairs[1]));
    body.m_vRotate = CVector(0.0f, 20.0f, 0.0f, 0.0f);
    body.m_vScale = m_pGlobal != nullptr ? m_pGlobal->m_vUnit : CVector(1.0f, 1.0f, 1.0f, 1.0f);
}

void CBattle::InitChrObjAll()
{
    for (int a = 0; a < kActors; ++a) {
        InitChrObj(a);
    }
}

void CBattle::InitChrWork(int32_t actor)
{
    if (!__BT_CHR_NO_OK_AL(actor)) {
        return;
    }
    BtChrWork& work = m_aChrWork[actor];
    // Must come before Renew, which would wipe the pointers and lose the ranges. Effects and
    // models are not released here; ReleaseChr does that.
    FreeSpecialRanges(work);
    Renew(&work);
    work.m_wNo = static_cast<uint16_t>(actor);
    work.m_wFlags = kWorkEmpty;
    work.m_wChrNo = 255;
    work.m_wChrNo2 = 255;
    // Renew cleared the link to the body. InitChrObj sets the opposite link, so both must run
    // before a slot's two records point at each other.
    work.m_pBody = &m_aChrObj[actor];
    work.m_wActKind = 0xFFFF;
    work.m_wMainTarget = kNoActor;
    work.m_wCharmTarget = kNoActor;
    work.m_wMoveTarget = kNoActor;
    work.m_wRandom = static_cast<uint16_t>(CrtRand());
    ClearTargetList(&work);
    ClearConditions(&work);
    if (actor < kScriptActors) {
        ClearScriptRecord(actor);
    }
    m_aChrObj[actor].m_pModelRoot = nullptr;
}

void CBattle::InitChrWorkAll()
{
    for (int a = 0; a < kActors; ++a) {
        InitChrWork(a);
    }
}

void CBattle::ReleaseChr(int32_t actor)
{
    if (!__BT_CHR_NO_OK_AL(actor)) {
        return;
    }
    BtChrWork& work = m_aChrWork[actor];
    BtChrObj& body = m_aChrObj[actor];
    // Marks the slot empty but does not reset the other fields; InitChrWork and InitChrObj give it
    // fresh values.
    work.m_wFlags = kWorkEmpty;
    body.m_wFlags = kBodyOff;
    CEffectMngr* effects = m_pEffectMngr;
    if (effects != nullptr) {
        for (CBattleEffect*& effect : work.m_apAttached) {
            effects->KillEffect(&effect);
        }
        for (BtCondition& slot : work.m_aCondition) {
            effects->KillEffect(&slot.m_pEffect);
        }
        effects->KillEffect(&work.m_pOwnEffect);
        for (EffData*& def : work.m_apEffect) {
            if (def != nullptr) {
                // Gives back this actor's reference to the definition. The pointer is nulled
                // afterwards whatever the call did, so a second release of the slot skips it.
                effects->ReleaseEffect(&def, 0, 1);
            }
            def = nullptr;
        }
    }
    FreeSpecialRanges(work);
    if (body.m_pModelRoot != nullptr) {
        if (effects != nullptr) {
            // The model is handed over for later release instead of being freed on the spot, and
            // the body drops its pointer at once.
            effects->AddDeferredRelease(2, reinterpret_cast<uintptr_t>(body.m_pModelRoot));
        }
        body.m_pModelRoot = nullptr;
    }
}

void CBattle::CopyTargetList(const BtChrWork* from, BtChrWork* to)
{
    // Limits the count to the array size, so a count beyond it cannot make the copy run past
    // either list. The target index is not copied, and entries of the receiver past the count stay
    // as they were.
    const uint8_t count = from->m_nTargetCount < std::size(from->m_awTarget)
                              ? from->m_nTargetCount
                              : static_cast<uint8_t>(std::size(from->m_awTarget));
    to->m_nTargetCount = count;
    std::memcpy(to->m_awTarget, from->m_awTarget, count * sizeof(to->m_awTarget[0]));
}

void CBattle::ClearTargetList(BtChrWork* work)
{
    work->m_nTargetCount = 0;
    work->m_nTargetIndex = 0;
    // The entries are reset along with the count, so code that reads an entry directly finds
    // kNoActor instead of an old target.
    for (uint16_t& target : work->m_awTarget) {
        target = kNoActor;
    }
}
