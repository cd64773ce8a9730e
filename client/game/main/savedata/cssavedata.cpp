/*
 * Resets, changes and copies the persistent game state. Init zero-fills the record, allocates the
 * works, sets the defaults that are not zero and runs ResetAllEquipment before it fills the party
 * list. The flag, note-flag and work accessors share one bounds check. The work arrays and the
 * game record kept in memory are owned heap blocks, so Init and Copy have to deal with them before
 * the pointers are overwritten. The clear marker and the battle state are read from the global
 * object, not from this record.
 */
#include "game/main/savedata/cssavedata.h"

#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "game/main/field/cfog.h"
#include "game/main/savedata/save_file.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int kNewGameWorks = 8;
constexpr uint16_t kNewGameFlag = 767;
constexpr int kFightingMembers = 4;
constexpr uint8_t kNewGameFormation[CSSaveData::kFormationCells][2] = {
    {2, 3}, {5, 1}, {1, 1}, {4, 3}, {2, 3}, {4, 3}, {1, 2}, {5, 2}, {4, 0}, {2, 0}};
// The words of m_InheritBlock a new game's equipment reset clears: the
// first eleven and word 12.
constexpr int kInheritClearedWords = 11;
constexpr int kInheritClearedWord = 12;

// n is unsigned, so the upper bound is the only test needed: with kFlags at 544 * 8 = 4352, flag
// 4351 passes and 4352 is refused.
bool BitIndexOk(const char* what, uint16_t n, int limit)
{
    if (n < limit) {
        return true;
    }
    DebugPrint("CSSaveData::%s: %d is past the last of %d; ignored\n", what, n, limit);
    return false;
}

// The store must have room for kInventoryEntries entries, since the size cannot be taken from the
// pointer.
void EmptyStore(stItemEntry* store)
{
    std::memset(store, 0, sizeof(stItemEntry) * CSSaveData::kInventoryEntries);
}

} // namespace

uint32_t CSSaveData::ModeTest(uint32_t word, uint32_t mask)
{
    const uint32_t result = word & mask;
    // The battle bit need not be the one that matched: word 0x1 with mask 0x40001 gives 0x1, and
    // the answer still becomes 1 or 0 by the battle state. Callers that want the plain bits must
    // leave 0x40000 out of the mask.
    if ((mask & kModeInBattle) != 0 && result != 0) {
        return g_pGlobal != nullptr && g_pGlobal->m_BattleState == BattleState::Running ? 1 : 0;
    }
    return result;
}

void CSSaveData::Init(CFog* fog, CCamera* camera)
{
    // Both releases come before the zero fill, which wipes the pointers to the blocks. The
    // pointers must therefore be null or valid on entry.
    FreeWorks();
    FreeRamSave();
    std::memset(static_cast<void*>(this), 0, sizeof(*this));

    // When the arrays cannot be had, the counts stay 0 and the rest of the reset goes on without
    // works.
    if (AllocWorks(kNewGameWorks)) {
        for (int i = 0; i < kNewGameWorks; ++i) {
            InitChrWork(static_cast<uint16_t>(i));
            m_ObjectWork[i].m_wFlags = ObjectWork::kFlagNotInUse;
        }
    }

    std::memset(m_KeptBytes1, 0xFF, sizeof(m_KeptBytes1));
    // After the zero fill these would name trigger 0 and exit 0 as remembered; 255 means none.
    m_btLastTrigger = 255;
    m_btLastExit = 255;
    for (int i = 0; i < kCharacters; ++i) {
        m_ChrDataId[i] = static_cast<uint16_t>(i);
        // The display name: the name text of the character's data, cut to
        // the 19 characters the entry holds.
        const char* name = g_pGlobal != nullptr ? g_pGlobal->GetChrName(i) : nullptr;
        if (name != nullptr) {
            // Copies 19 bytes at most, and strncpy adds no terminator to a longer name; the 20th
            // byte is still 0 from the zero fill and ends the text.
            std::strncpy(m_ChrName[i], name, kNameBytes - 1);
        }
    }
    std::memcpy(m_Formation, kNewGameFormation, sizeof(m_Formation));

    ResetAllEquipment();

    if (camera != nullptr) {
        camera->SetTarget(0.0f, 0.0f, 0.0f);
        camera->SetEyeOffset(0.0f, -1.0f, 0.0f);
        camera->SetYaw(0.0f);
        camera->SetDistance(20.0f);
        camera->SetFov(0.2617994f);
        camera->SetNearClip(10.0f);
        camera->SetFarClip(400.0f);
    }
    if (fog != nullptr) {
        fog->SetNear(20.0f);
        fog->SetFar(120.0f);
        fog->SetDensity(0.0f);
        fog->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        fog->Apply();
    }

    SetMode(kModeNewGame | kModeFollowChr);
    std::memset(m_KeptBytes7, 0, sizeof(m_KeptBytes7));

    for (int i = 0; i < kPartySlots; ++i) {
        m_Party[i] = kNoMember;
        // The counts are 0 if AllocWorks failed, so this test keeps the loop off the null arrays
        // while the party slots are still emptied.
        if (i < m_ObjectWorkNum && i < m_ChrWorkNum) {
            m_ObjectWork[i].m_wFlags = ObjectWork::kFlagNotInUse;
            m_ChrWork[i].m_wFlags = ChrWork::kFlagOff;
        }
    }
    // Characters 0-3 take the first four slots; slots 4-7 keep kNoMember from the loop above.
    for (int i = 0; i < kFightingMembers; ++i) {
        m_Party[i] = static_cast<uint16_t>(i);
    }
    // Flag 767 is bit 7 of byte 95 (95 * 8 + 7), beyond the 256 local flags, so ClearLocalFlags
    // leaves it set.
    SetFlag(kNewGameFlag);
    std::memset(m_Fish, 0, sizeof(m_Fish));
}

void CSSaveData::SetFlag(uint16_t n)
{
    if (BitIndexOk("SetFlag", n, kFlags)) {
        m_Flags[n / 8] = static_cast<uint8_t>(m_Flags[n / 8] | (1u << (n % 8)));
    }
}

void CSSaveData::ClearFlag(uint16_t n)
{
    if (BitIndexOk("ClearFlag", n, kFlags)) {
        m_Flags[n / 8] = static_cast<uint8_t>(m_Flags[n / 8] & ~(1u << (n % 8)));
    }
}

int CSSaveData::TestFlag(uint16_t n) const
{
    if (!BitIndexOk("TestFlag", n, kFlags)) {
        return 0;
    }
    return (m_Flags[n / 8] >> (n % 8)) & 1;
}

void CSSaveData::ClearLocalFlags()
{
    // Clears whole bytes, 256 / 8 = 32 of them, so kLocalFlags has to stay a multiple of 8.
    std::memset(m_Flags, 0, kLocalFlags / 8);
}

void CSSaveData::SetNoteFlag(uint16_t n)
{
    if (BitIndexOk("SetNoteFlag", n, kNoteFlags)) {
        m_NoteFlags[n / 8] = static_cast<uint8_t>(m_NoteFlags[n / 8] | (1u << (n % 8)));
    }
}

int CSSaveData::TestNoteFlag(uint16_t n) const
{
    if (!BitIndexOk("TestNoteFlag", n, kNoteFlags)) {
        return 0;
    }
    return (m_NoteFlags[n / 8] >> (n % 8)) & 1;
}

int32_t CSSaveData::GetWork(uint16_t n) const
{
    return BitIndexOk("GetWork", n, kWorks) ? m_Work[n] : 0;
}

void CSSaveData::SetWork(uint16_t n, int32_t value)
{
    if (BitIndexOk("SetWork", n, kWorks)) {
        m_Work[n] = value;
    }
}

void CSSaveData::ClearWork()
{
    std::memset(m_Work, 0, sizeof(m_Work));
}

void CSSaveData::ClearInventory(int which)
{
    EmptyStore((which & 0xFF) == 0 ? m_Inventory : m_Inventory2);
}

void CSSaveData::SwapInventory(int mode)
{
    switch (mode & 0xFF) {
    case 0:
    case 1: {
        const bool away = (mode & 0xFF) == 0;
        stItemEntry* from = away ? m_Inventory : m_Inventory2;
        stItemEntry* to = away ? m_Inventory2 : m_Inventory;
        int32_t& moneyFrom = away ? m_Money : m_Money2;
        int32_t& medalsFrom = away ? m_Medals : m_Medals2;
        // The target is overwritten, not merged, and the source is emptied afterwards. Calls with
        // 0 and 1 are meant to alternate: a second 0 in a row would copy the emptied first store
        // over the possessions put away before.
        std::memcpy(to, from, sizeof(m_Inventory));
        (away ? m_Money2 : m_Money) = moneyFrom;
        moneyFrom = 0;
        (away ? m_Medals2 : m_Medals) = medalsFrom;
        medalsFrom = 0;
        for (int i = 0; i < kVyrite; ++i) {
            int32_t& vyriteFrom = away ? m_Vyrite[i] : m_Vyrite2[i];
            (away ? m_Vyrite2[i] : m_Vyrite[i]) = vyriteFrom;
            vyriteFrom = 0;
        }
        EmptyStore(from);
        break;
    }
    case 2: {
        // The second store's items go in under the stack limits.
        for (const stItemEntry& entry : m_Inventory2) {
            if (entry.m_wId != 0 && g_pGlobal != nullptr) {
                // Each entry goes through AddItem instead of a block copy, because the first store
                // may already hold the same item.
                g_pGlobal->m_ItemProc.AddItem(entry.m_wId, entry.m_wCount);
            }
        }
        EmptyStore(m_Inventory2);
        // The sum is formed in 64 bits and cut before it is narrowed, so it cannot overflow:
        // 99,999,990 plus 20 gives 99,999,999.
        m_Money = static_cast<int32_t>(std::min<int64_t>(int64_t{m_Money} + m_Money2, kMaxMoney));
        m_Money2 = 0;
        m_Medals2 = 0;
        for (int i = 0; i < kVyrite; ++i) {
            m_Vyrite[i] = static_cast<int32_t>(
                std::min<int64_t>(int64_t{m_Vyrite[i]} + m_Vyrite2[i], kMaxVyrite));
            m_Vyrite2[i] = 0;
        }
        break;
    }
    default:
        break;
    }
}

void CSSaveData::ResetAllEquipment()
{
    for (int i = 0; i < kCharacters; ++i) {
        if (g_pGlobal != nullptr) {
            g_pGlobal->SetPartyLevel(i, 3, 1);
        }
        for (int slot = 0; slot < kEquipSlots; ++slot) {
            m_Equip[i][slot] = slot == 0 ? kDefaultWeapon : 0;
        }
        std::memset(m_Arts[i], 0, sizeof(m_Arts[i]));
        std::memset(m_CraftList[i], 0, sizeof(m_CraftList[i]));
        std::memset(m_SCraftList[i], 0, sizeof(m_SCraftList[i]));
        for (stQuartzSlot& slot : m_Quartz[i]) {
            slot = stQuartzSlot{};
        }
        // Opens the first quartz slot only; the other six stay at level 0 from the loop above.
        m_Quartz[i][0].m_wLevel = 1;
        if (g_pGlobal != nullptr) {
            // Called once this character's level, equipment, arts and quartz have their new-game
            // values.
            g_pGlobal->m_ItemProc.CalcChrStatus(i);
        }
        // These writes follow CalcChrStatus, so they replace whatever it may leave in the three
        // fields.
        m_PartyParam[i].m_wCP = 0;
        m_PartyParam[i].m_nValueA = 0;
        m_PartyParam[i].m_dwValueB = 0;
        m_SBreakCraft[i] = 0;
    }
    m_Money = 0;
    // Clears words 0-10 and then word 12. Words 11 and 13 are passed over, which matters only when
    // this runs outside Init, whose zero fill has already cleared the whole block.
    std::fill_n(m_InheritBlock, kInheritClearedWords, uint16_t{0});
    m_InheritBlock[kInheritClearedWord] = 0;
    m_LatestQuest = 0;
    InitPartyWork();
}

uint16_t CSSaveData::RaiseCounter(int n, uint32_t by)
{
    uint16_t& count = m_InheritBlock[n];
    // The limit is the larger of the count and kCounterMax, so a count already above the cap is
    // kept and not lowered: 9,998 raised by 5 gives 9,999, while 12,000 stays 12,000. n is not
    // checked and must be within m_InheritBlock.
    count = static_cast<uint16_t>(std::min<uint32_t>(count + by, std::max(count, kCounterMax)));
    return count;
}

int CSSaveData::Copy(const CSSaveData& source)
{
    if (&source == this) {
        return 1;
    }
    ChrWork* chr = m_ChrWork;
    ObjectWork* object = m_ObjectWork;
    // An array is reused when its count matches the source's and released otherwise. The local
    // pointers carry that choice past the block copy, which overwrites the members.
    if (chr != nullptr && m_ChrWorkNum != source.m_ChrWorkNum) {
        CPU::Del(chr);
        chr = nullptr;
    }
    if (object != nullptr && m_ObjectWorkNum != source.m_ObjectWorkNum) {
        CPU::Del(object);
        object = nullptr;
    }
    // The heap blocks of the save interface stay with their owner: a copy
    // that took the source's would free them a second time.
    void* icon = m_IconBuffer;
    char* title = m_TitleText;
    void* record = m_RecordBuffer;
    void* ramSave = m_RamSave;
    std::memcpy(static_cast<void*>(this), &source, sizeof(*this));
    m_IconBuffer = icon;
    m_TitleText = title;
    m_RecordBuffer = record;
    m_RamSave = ramSave;

    // The block copy brought in the source's array pointers. They are replaced here before
    // anything can release them, or FreeWorks below would free the source's arrays.
    m_ChrWork = chr;
    m_ObjectWork = object;
    if (m_ChrWork == nullptr && m_ChrWorkNum > 0) {
        m_ChrWork = static_cast<ChrWork*>(
            CPU::NewBack(static_cast<int32_t>(sizeof(ChrWork)) * m_ChrWorkNum, "pmwTop"));
    }
    if (m_ObjectWork == nullptr && m_ObjectWorkNum > 0) {
        m_ObjectWork = static_cast<ObjectWork*>(
            CPU::NewBack(static_cast<int32_t>(sizeof(ObjectWork)) * m_ObjectWorkNum, "objTop"));
    }
    // The counts are the source's by now. An array missing on either side fails the whole copy,
    // and FreeWorks then drops the one that was obtained and sets both counts to 0.
    if ((m_ChrWorkNum > 0 && (m_ChrWork == nullptr || source.m_ChrWork == nullptr)) ||
        (m_ObjectWorkNum > 0 && (m_ObjectWork == nullptr || source.m_ObjectWork == nullptr))) {
        DebugPrint("CSSaveData::Copy: the work arrays could not be copied; the copy has none\n");
        FreeWorks();
        return 0;
    }
    if (m_ChrWorkNum > 0) {
        std::memcpy(static_cast<void*>(m_ChrWork), source.m_ChrWork,
                    sizeof(ChrWork) * static_cast<size_t>(m_ChrWorkNum));
    }
    if (m_ObjectWorkNum > 0) {
        std::memcpy(static_cast<void*>(m_ObjectWork), source.m_ObjectWork,
                    sizeof(ObjectWork) * static_cast<size_t>(m_ObjectWorkNum));
    }
    // The copied object works still carry the source's links, so they are tied to this object's
    // character works last, when both arrays are filled.
    LinkObjectWork();
    return 1;
}

void CSSaveData::SetClearFlag()
{
    // The marker lies outside this record, so the zero fill in Init does not touch it. g_pGlobal
    // must exist here and in the three methods that follow.
    g_pGlobal->m_abNoteBlock[CGlobal::kNoteClearData] = 1;
}

void CSSaveData::ResetClearFlag()
{
    g_pGlobal->m_abNoteBlock[CGlobal::kNoteClearData] = 0;
}

int CSSaveData::TestClearFlag() const
{
    return g_pGlobal->m_abNoteBlock[CGlobal::kNoteClearData] != 0 ? 1 : 0;
}

void CSSaveData::SetSystemFlag()
{
    if (TestClearFlag() != 0) {
        // Only ever sets the bit; ResetClearFlag does not take it back.
        g_pGlobal->m_dwSystemStatus |= CGlobal::kSystemClearedGame;
    }
}

void CSSaveData::FreeRecords()
{
    for (void* block : {m_IconBuffer, static_cast<void*>(m_TitleText), m_RecordBuffer}) {
        if (block != nullptr) {
            CPU::Del(block);
        }
    }
    // Nulling the pointers lets a second call pass over blocks that are already released.
    m_IconBuffer = nullptr;
    m_TitleText = nullptr;
    m_RecordBuffer = nullptr;
    // The file layer keeps pointers to the texts and the icon.
    SaveFileSetTitle(nullptr, nullptr, nullptr);
    SaveFileSetIcon(nullptr, 0);
}

void CSSaveData::FreeRamSave()
{
    if (m_RamSave != nullptr) {
        // This block goes back through DelMovable, while the works and the record buffers use Del;
        // the release call has to match the kind of block.
        CPU::DelMovable(m_RamSave);
        m_RamSave = nullptr;
    }
}

void CSSaveData::FreeWorks()
{
    if (m_ChrWork != nullptr) {
        CPU::Del(m_ChrWork);
    }
    if (m_ObjectWork != nullptr) {
        CPU::Del(m_ObjectWork);
    }
    m_ChrWork = nullptr;
    m_ObjectWork = nullptr;
    // The counts drop to 0 together with the pointers, since loops over the works are bounded by
    // the counts.
    m_ChrWorkNum = 0;
    m_ObjectWorkNum = 0;
}

bool CSSaveData::AllocWorks(int32_t n)
{
    FreeWorks();
    m_ChrWork =
        static_cast<ChrWork*>(CPU::NewBack(static_cast<int32_t>(sizeof(ChrWork)) * n, "pmwTop"));
    m_ObjectWork = static_cast<ObjectWork*>(
        CPU::NewBack(static_cast<int32_t>(sizeof(ObjectWork)) * n, "objTop"));
    // One allocation may have succeeded alone; FreeWorks releases it, so the caller finds either
    // both arrays or none.
    if (m_ChrWork == nullptr || m_ObjectWork == nullptr) {
        DebugPrint("CSSaveData: no room for %d character and object works\n", n);
        FreeWorks();
        return false;
    }
    std::memset(static_cast<void*>(m_ChrWork), 0, sizeof(ChrWork) * static_cast<size_t>(n));
    std::memset(static_cast<void*>(m_ObjectWork), 0, sizeof(ObjectWork) * static_cast<size_t>(n));
    // The counts are set last, after both arrays exist and are zeroed, so a count above 0 implies
    // a usable array.
    m_ChrWorkNum = n;
    m_ObjectWorkNum = n;
    return true;
}
