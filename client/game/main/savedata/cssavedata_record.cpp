/*
 * Moves the running game's state into and out of flat save records. BuildGameRecord and
 * RestoreGame share one member list, TransferMembers, so both directions stay in step, while
 * works, clock and global blocks are converted by hand. RestoreGame continues a loaded game and
 * Inherit carries chosen parts of it into a new one; both consume the buffer in m_pSD2, so one
 * load serves one of them once. The system record holds what outlasts a single game, such as
 * settings and record bits. A further game record can be kept in memory by MakeRamSave.
 */
#include <algorithm>
#include <cstring>
#include <memory>

#include "game/main/cglobal.h"
#include "game/main/item/inventory_mend.h"
#include "game/main/item/item_records.h"
#include "game/main/savedata/cssavedata.h"
#include "game/main/savedata/save_records.h"
#include "host/system/local_time.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kClearedGameFlag = 724;
constexpr uint32_t kPlayTimeCapSeconds = 1079999; // 299:59:59
constexpr float kDefaultNear = 10.0f;
constexpr float kDefaultFar = 400.0f;
// Divided by the square of the light range to give the quadratic attenuation term: a range of 25
// gives 312.5 / 625 = 0.5.
constexpr float kLightAttenuationScale = 312.5f;
constexpr int kMonsterNoteBytes = 2112;
constexpr int kCarriedStackLimit = 20;
constexpr int kInheritListEntries = 10;

// Bits of the carry-over flag word.
constexpr uint32_t kCarryNotebook = 0x40;
constexpr uint32_t kCarryNoteFlags = 0x80;
constexpr uint32_t kCarryFish = 0x100;
constexpr uint32_t kCarryLevels = 0x200;
constexpr uint32_t kCarryMoney = 0x400;
constexpr uint32_t kCarryWeapons = 0x800;
constexpr uint32_t kCarryArmour = 0x1000;
constexpr uint32_t kCarryAccessories = 0x2000;
constexpr uint32_t kCarryQuartz = 0x4000;
constexpr uint32_t kCarryUsables = 0x8000;
constexpr uint32_t kCarryBooks = 0x10000;
constexpr uint32_t kCarryBookFlags = 0x20000;

// Copies every member the record and the save data share, one way or the
// other. The character slots, the clock, the date and the global object's
// blocks are handled by the callers.
void TransferMembers(stGameRecord& record, CSSaveData& save, bool toRecord)
{
    // Copies raw bytes, so both sides need the same layout as well as the same size. Only the size
    // is checked, at compile time; two members of equal size but different field order would be
    // mixed up without notice.
    auto move = [toRecord](auto& inRecord, auto& inSave) {
        static_assert(sizeof(inRecord) == sizeof(inSave));
        if (toRecord) {
            std::memcpy(&inRecord, &inSave, sizeof(inRecord));
        } else {
            std::memcpy(&inSave, &inRecord, sizeof(inRecord));
        }
    };
    move(record.m_Camera, save.m_Camera);
    move(record.m_Fog, save.m_Fog);
    move(record.m_ChrLightRange, save.m_ChrLightRange);
    move(record.m_ChrLightMode, save.m_ChrLightMode);
    move(record.m_ChrLightOn, save.m_ChrLightOn);
    move(record.m_PartyParam, save.m_PartyParam);
    move(record.m_Equip, save.m_Equip);
    move(record.m_Arts, save.m_Arts);
    move(record.m_CraftList, save.m_CraftList);
    move(record.m_SCraftList, save.m_SCraftList);
    move(record.m_Quartz, save.m_Quartz);
    move(record.m_Inventory, save.m_Inventory);
    move(record.m_Inventory2, save.m_Inventory2);
    move(record.m_Quest, save.m_Quest);
    move(record.m_Formation, save.m_Formation);
    move(record.m_FormationSpare, save.m_FormationSpare);
    move(record.m_SceneThread, save.m_SceneThread);
    move(record.m_Mode, save.m_Mode);
    move(record.m_Mode2, save.m_Mode2);
    move(record.m_RecordFail, save.m_RecordFail);
    move(record.m_MapNo, save.m_MapNo);
    move(record.m_RankPoints, save.m_RankPoints);
    move(record.m_KeptWord1, save.m_KeptWord1);
    move(record.m_Rank, save.m_Rank);
    move(record.m_KeptWord4, save.m_KeptWord4);
    move(record.m_Money, save.m_Money);
    move(record.m_Money2, save.m_Money2);
    move(record.m_Medals, save.m_Medals);
    move(record.m_Medals2, save.m_Medals2);
    move(record.m_Vyrite, save.m_Vyrite);
    move(record.m_Vyrite2, save.m_Vyrite2);
    move(record.m_EntryNo, save.m_EntryNo);
    move(record.m_Chapter, save.m_Chapter);
    move(record.m_Place, save.m_Place);
    move(record.m_KeptWord2, save.m_KeptWord2);
    move(record.m_KeptWord3, save.m_KeptWord3);
    move(record.m_NoteFlags, save.m_NoteFlags);
    move(record.m_Fish, save.m_Fish);
    move(record.m_SavedWork, save.m_SavedWork);
    move(record.m_Party, save.m_Party);
    move(record.m_anPartner, save.m_anPartner);
    move(record.m_TutorialSteps, save.m_TutorialSteps);
    move(record.m_LatestQuest, save.m_LatestQuest);
    move(record.m_Flags, save.m_Flags);
    move(record.m_KeptBytes2, save.m_KeptBytes2);
    move(record.m_KeptBytes1, save.m_KeptBytes1);
    move(record.m_ChrPoints, save.m_ChrPoints);
    move(record.m_SBreakCraft, save.m_SBreakCraft);
    move(record.m_ChrDataId, save.m_ChrDataId);
    // The three blocks stand in a different order in the record: its 0, 1 and 2 are the save
    // data's 1, 2 and 0. The same lines serve saving and loading, so a round trip puts each one
    // back where it was.
    move(record.m_abKeptBytes8[0], save.m_KeptBytes8[1]);
    move(record.m_abKeptBytes8[1], save.m_KeptBytes8[2]);
    move(record.m_abKeptBytes8[2], save.m_KeptBytes8[0]);
    move(record.m_KeptBytes7, save.m_KeptBytes7);
    move(record.m_InheritBlock, save.m_InheritBlock);
    move(record.m_KeptBytes9, save.m_KeptBytes9);
    move(record.m_KeptHalf2, save.m_KeptHalf2);
    move(record.m_KeptBytes6, save.m_KeptBytes6);
    move(record.m_InheritLevel, save.m_InheritLevel);
    move(record.m_KeptBytes4, save.m_KeptBytes4);
    move(record.m_InheritSlotLevel, save.m_InheritSlotLevel);
    move(record.m_InheritItemList, save.m_InheritItemList);
    move(record.m_InheritItemList2, save.m_InheritItemList2);
}

// The cap also keeps the product in range: 1079999 seconds become 1079999000 ms, which fits in 32
// bits.
uint32_t PlayTimeMs(uint32_t seconds)
{
    return std::min(seconds, kPlayTimeCapSeconds) * 1000u;
}

// Takes the waiting "lpSD2" record into a copy of its own, its counters held
// to their ranges, and releases the buffer; null when none waits or no copy
// could be made.
std::unique_ptr<stGameRecord> TakeLoadedRecord(CGlobal& g)
{
    if (g.m_pSD2 == nullptr) {
        return nullptr;
    }
    auto record = std::make_unique<stGameRecord>();
    std::memcpy(record.get(), g.m_pSD2, sizeof(stGameRecord));
    // Clearing the pointer marks the load as used up, so a second RestoreGame or Inherit finds
    // nothing and returns without changes.
    CPU::Del(g.m_pSD2);
    g.m_pSD2 = nullptr;
    // The counters are limited here, before either caller reads them, so neither has to check them
    // again.
    HoldGameRecordCounters(*record);
    return record;
}

// Whether the carry-over flag word lets an item of this kind through.
bool CarryOverAllows(uint16_t id, uint8_t kind, uint32_t flags)
{
    // Stays 0 for a kind that no branch names, and such an item is refused whatever the flags are.
    uint32_t needs = 0;
    if (kind >= 1 && kind <= 10) {
        needs = kCarryWeapons;
    } else if (kind == 11 || kind == 12) {
        needs = kCarryArmour;
    } else if (kind == 13) {
        needs = kCarryAccessories;
    } else if (kind == 14 || (kind == 16 && (id == 910 || (id >= 917 && id <= 919)))) {
        // Kind 16 is let through for four ids only: 910 and 917 to 919. Other items of that kind
        // are left behind.
        needs = kCarryUsables;
    } else if (kind == 18) {
        needs = kCarryQuartz;
    } else if (kind == 19 || kind == 20 || kind == 22) {
        // These kinds share the bit that also copies m_NoteFlags in Inherit, so the items and the
        // flags come over together.
        needs = kCarryNoteFlags;
    } else if (kind == 21 && id >= 710 && id <= 723) {
        needs = kCarryBooks;
    } else if (kind >= 23 && kind <= 25) {
        needs = kCarryFish;
    }
    return needs != 0 && (flags & needs) != 0;
}

// An id without item data gives kind 0, which neither CarryOverAllows nor IsCutToCarriedLimit
// accepts.
uint8_t ItemKind(CItemProc& items, uint16_t id)
{
    const ItemData* data = items.GetItemData(id);
    return data != nullptr ? data->type : 0;
}

void OfferCarriedItem(CGlobal& g, uint16_t id, int32_t count, uint32_t flags)
{
    // Ids 9 and 98 are never carried over, whatever their kind; id 0 is an empty slot.
    if (id == 0 || id == 9 || id == 98 || count == 0) {
        return;
    }
    if (CarryOverAllows(id, ItemKind(g.m_ItemProc, id), flags)) {
        g.m_ItemProc.AddItem(id, count);
    }
}

bool IsCutToCarriedLimit(uint8_t kind)
{
    return (kind >= 1 && kind <= 13) || kind == 18 || kind == 25;
}

// Picks the ids that Inherit does not copy from the old inherit list. The range takes in 340 to
// 342, which are carried as flags instead when kCarryBookFlags is set.
bool StaysInInheritList(uint16_t id)
{
    return (id >= 300 && id <= 349) || id == 172 || id == 174;
}

} // namespace

// Fills the record from the running game. The record must have room for a whole stGameRecord and
// may not be null, as it is cleared at once.
void CSSaveData::BuildGameRecord(stGameRecord* record)
{
    CGlobal& g = *g_pGlobal;
    // The bit goes into the global status word, not into this record; BuildSystemRecord writes it
    // out when the system data is next saved.
    g.m_dwSystemStatus |= CGlobal::kSystemSaved;
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
    TransferMembers(*record, *this, true);

    for (int i = 0; i < stGameRecord::kChrSlots; ++i) {
        // A slot without both works stays all zero from the memset above.
        if (i >= m_ChrWorkNum || i >= m_ObjectWorkNum) {
            continue;
        }
        stChrSlot& slot = record->m_aChr[i];
        const ChrWork& chr = m_ChrWork[i];
        const ObjectWork& object = m_ObjectWork[i];
        std::memcpy(slot.m_afPos, chr.m_afPos, sizeof(slot.m_afPos));
        slot.m_fFacing = chr.m_fFacing;
        slot.m_btSymbolState = object.m_btSymbolState;
        slot.m_wBehaviour = object.m_wBehaviour;
        slot.m_wChrFlags = chr.m_wFlags;
        slot.m_wObjectFlags = object.m_wFlags;
        slot.m_wSpriteSlot = chr.m_wSpriteSlot;
        slot.m_wFrame = chr.m_wFrame;
        slot.m_dwColor = chr.m_dwColor;
        std::memcpy(slot.m_aThread, object.m_aThread, sizeof(slot.m_aThread));
    }

    // Whole seconds only: 61999 ms is saved as 61, so a restored clock can be up to a second
    // behind.
    record->m_dwPlaySeconds = g.m_Clock.m_dwTime / 1000u;
    HostLocalTime now{};
    g.m_Window.GetLocalTime(&now);
    record->m_wSaveYear = now.year;
    record->m_btSaveMonth = static_cast<uint8_t>(now.month);
    record->m_btSaveDay = static_cast<uint8_t>(now.day);
    // Seconds since midnight: 13:05:09 gives 46800 + 300 + 9 = 47109.
    record->m_dwSaveTimeOfDay = now.hour * 3600u + now.minute * 60u + now.second;

    std::memcpy(record->m_abNoteBlock, g.m_abNoteBlock, sizeof(record->m_abNoteBlock));
    record->m_btMarker = g.m_btMarker;
    std::memcpy(record->m_abRecordBits, g.m_abRecordBits, sizeof(record->m_abRecordBits));
}

// Replaces the running game with the loaded one, and leaves everything as it is when no record
// waits. The steps build on each other: base state first, then the record's members, then the
// repairs and the works that depend on them.
void CSSaveData::RestoreGame()
{
    CGlobal& g = *g_pGlobal;
    std::unique_ptr<stGameRecord> held = TakeLoadedRecord(g);
    if (held == nullptr) {
        return;
    }
    stGameRecord& record = *held;
    Init(&g.m_Map.m_Fog, &g.m_Camera);
    // The party is copied ahead of the full transfer so that ResetAllEquipment runs with the
    // loaded members in place. The transfer then writes the record's own equipment over whatever
    // the reset left.
    std::memcpy(m_Party, record.m_Party, sizeof(m_Party));
    ResetAllEquipment();
    TransferMembers(record, *this, false);
    // Has to follow the transfer, which fills both inventories with the record's raw entries.
    MendInventory(g.m_ItemProc, m_Inventory, "Loaded inventory");
    MendInventory(g.m_ItemProc, m_Inventory2, "Loaded second inventory");
    // A plane distance of zero is taken as not set and gets the default of 10 or 400.
    if (m_Camera.m_fNear == 0.0f) {
        m_Camera.m_fNear = kDefaultNear;
    }
    if (m_Camera.m_fFar == 0.0f) {
        m_Camera.m_fFar = kDefaultFar;
    }
    // A range of zero would divide by zero, so the attenuation then stays as it was.
    if (m_ChrLightRange != 0.0f) {
        g.m_Window.SetLightAttenuation(
            0.0f, 0.0f, kLightAttenuationScale / (m_ChrLightRange * m_ChrLightRange));
    }

    // Makes room for the saved slots before they are copied. If it fails, the old counts remain,
    // and the loops below stop at them.
    GrowWorks();
    // Characters and objects are walked separately because their counts can differ; the second
    // loop touches a character work only where one exists.
    for (int i = 0; i < m_ChrWorkNum && i < stGameRecord::kChrSlots; ++i) {
        m_ChrWork[i].m_wFlags = record.m_aChr[i].m_wChrFlags;
        m_ChrWork[i].m_dwColor = record.m_aChr[i].m_dwColor;
    }
    for (int i = 0; i < m_ObjectWorkNum && i < stGameRecord::kChrSlots; ++i) {
        const stChrSlot& slot = record.m_aChr[i];
        ObjectWork& object = m_ObjectWork[i];
        object.m_wFlags = slot.m_wObjectFlags;
        // The link is made afresh, since GrowWorks copies the old pointers along with the object
        // works and they may still point into the released character array.
        object.m_pChrWork = i < m_ChrWorkNum ? &m_ChrWork[i] : nullptr;
        object.m_wBehaviour = slot.m_wBehaviour;
        object.m_btSymbolState = slot.m_btSymbolState;
        if (i < m_ChrWorkNum) {
            ChrWork& chr = m_ChrWork[i];
            std::memcpy(chr.m_afPos, slot.m_afPos, sizeof(slot.m_afPos));
            chr.m_fFacing = slot.m_fFacing;
            chr.m_wSpriteSlot = slot.m_wSpriteSlot;
            chr.m_wFrame = slot.m_wFrame;
        }
        std::memcpy(object.m_aThread, slot.m_aThread, sizeof(object.m_aThread));
    }

    g.m_Clock.m_dwTime = PlayTimeMs(record.m_dwPlaySeconds);
    // These parts of the scene thread came in with the transfer but must not survive a load, so
    // they are cleared after it.
    std::memset(m_SceneThread.m_awFacePos, 0, sizeof(m_SceneThread.m_awFacePos));
    std::memset(m_SceneThread.m_awEventPos, 0, sizeof(m_SceneThread.m_awEventPos));
    m_SceneThread.m_btFirstPass = 0;

    std::memcpy(g.m_abNoteBlock, record.m_abNoteBlock, sizeof(g.m_abNoteBlock));
    // The marker waits in m_LoadMarker and is not put into the global marker here, although
    // BuildGameRecord read it from there.
    m_LoadMarker = record.m_btMarker;
    g.ResetSymbolState(0);
    // Reads a flag that the transfer has just loaded, so it tells whether the loaded game was
    // cleared, not the one that ran before.
    if (TestFlag(kClearedGameFlag) != 0) {
        g.m_dwSystemStatus |= CGlobal::kSystemClearedGame;
    }
    g.MergeRecordBits(&record);
}

// Starts a new game from a finished one. Play time and the cleared-game flag come over in every
// case once a record waits; the rest depends on the bits in m_dwInheritFlags.
void CSSaveData::Inherit()
{
    CGlobal& g = *g_pGlobal;
    std::unique_ptr<stGameRecord> held = TakeLoadedRecord(g);
    if (held == nullptr) {
        return;
    }
    const stGameRecord& record = *held;
    g.m_Clock.m_dwTime = PlayTimeMs(record.m_dwPlaySeconds);

    const uint32_t flags = g.m_dwInheritFlags;
    if (flags != 0) {
        if ((flags & kCarryNotebook) != 0) {
            std::memcpy(m_InheritBlock, record.m_InheritBlock, sizeof(m_InheritBlock));
            // Only the first 2112 bytes of the note block are carried; what lies behind them keeps
            // the new game's values.
            std::memcpy(g.m_abNoteBlock, record.m_abNoteBlock, kMonsterNoteBytes);
        }
        if ((flags & kCarryNoteFlags) != 0) {
            std::memcpy(m_NoteFlags, record.m_NoteFlags, sizeof(m_NoteFlags));
        }
        if ((flags & kCarryFish) != 0) {
            std::memcpy(m_Fish, record.m_Fish, sizeof(m_Fish));
        }
        if ((flags & kCarryBookFlags) != 0) {
            // Only the first character's list is searched. Ids 340 to 342 set flags 1922 to 1924,
            // so 341 sets 1923.
            for (uint16_t id : record.m_InheritItemList[0]) {
                if (id >= 340 && id <= 342) {
                    SetFlag(static_cast<uint16_t>(1922 + (id - 340)));
                }
            }
        }
        // This one bit covers money, Vyrite and medals together.
        if ((flags & kCarryMoney) != 0) {
            std::memcpy(m_Vyrite, record.m_Vyrite, sizeof(m_Vyrite));
            m_Money = record.m_Money;
            m_Medals = record.m_Medals;
        }
        if ((flags & kCarryLevels) != 0) {
            for (int i = 0; i < kCharacters; ++i) {
                // Levels are kept in one byte each, so this relies on them staying below 256. They
                // go into the inherit arrays and do not change the party's current levels.
                m_InheritLevel[i] = static_cast<uint8_t>(record.m_PartyParam[i].m_wLevel);
                for (int j = 0; j < kQuartzSlots; ++j) {
                    m_InheritSlotLevel[i][j] = static_cast<uint8_t>(record.m_Quartz[i][j].m_wLevel);
                }
                for (int k = 0; k < kInheritListEntries; ++k) {
                    const uint16_t id = record.m_InheritItemList[i][k];
                    // A held-back id leaves the new game's entry at this place untouched, so the
                    // list is merged entry by entry and not replaced.
                    if (!StaysInInheritList(id)) {
                        m_InheritItemList[i][k] = id;
                    }
                }
                std::memcpy(m_InheritItemList2[i], record.m_InheritItemList2[i],
                            sizeof(m_InheritItemList2[i]));
            }
        }

        // The old items are gathered from three places: worn equipment, fitted quartz and the
        // carried inventory. Each goes through the same flag test, and the first two count as one
        // piece per slot.
        ClearInventory(0);
        for (int i = 0; i < kCharacters; ++i) {
            for (uint16_t id : record.m_Equip[i]) {
                OfferCarriedItem(g, id, 1, flags);
            }
            for (const stQuartzSlot& slot : record.m_Quartz[i]) {
                OfferCarriedItem(g, slot.m_wId, 1, flags);
            }
        }
        for (const stItemEntry& entry : record.m_Inventory) {
            OfferCarriedItem(g, entry.m_wId, entry.m_wCount, flags);
        }
        for (stItemEntry& entry : m_Inventory) {
            // The cut waits until everything has been offered, because one id can come from
            // several places: 1 worn and 25 carried could make 26, which becomes 20. Kinds outside
            // IsCutToCarriedLimit keep their full count.
            if (entry.m_wId != 0 && entry.m_wCount > kCarriedStackLimit &&
                IsCutToCarriedLimit(ItemKind(g.m_ItemProc, entry.m_wId))) {
                entry.m_wCount = kCarriedStackLimit;
            }
        }
        SwapInventory(0);
    }
    // The choice is good for one carry-over only; without this a later Inherit would apply it
    // again.
    g.m_dwInheritFlags = 0;
    SetFlag(kClearedGameFlag);
}

void CSSaveData::BuildSystemRecord(stSystemRecord* record) const
{
    if (record == nullptr) {
        return;
    }
    const CGlobal& g = *g_pGlobal;
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
    std::memcpy(record->m_abRecordBits, g.m_abRecordBits, sizeof(record->m_abRecordBits));
    stSettingsBlock& settings = record->m_Settings;
    settings.m_wOption = g.m_Config.m_settingWord;
    // Each volume is written twice, to the level and to its copy. RestoreSystemRecord reads
    // neither.
    settings.m_btBgmLevel = g.m_Config.m_curBgmVolume;
    settings.m_btSeStep = g.m_Config.m_curSeVolume;
    settings.m_btBgmLevelCopy = g.m_Config.m_curBgmVolume;
    settings.m_btSeStepCopy = g.m_Config.m_curSeVolume;
    record->m_dwStatus = g.m_dwSystemStatus;
    record->m_dwExtraBought = g.m_dwExtraBought;
    record->m_nExtraMedals = g.m_nExtraMedals;
    // The best chapter never falls below 0 or below the earlier best: chapter 5 with a best of 3
    // saves 5, chapter 2 still saves 3. The global value itself is not raised here.
    record->m_nBestChapter = std::max({0, m_Chapter, g.m_nBestChapter});
}

void CSSaveData::RestoreSystemRecord(const stSystemRecord* record)
{
    if (record == nullptr) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    // Replaces the record bits outright, whereas RestoreGame passes its own to MergeRecordBits.
    std::memcpy(g.m_abRecordBits, record->m_abRecordBits, sizeof(g.m_abRecordBits));
    // Of the option block only the option word is taken, and of it not the
    // Movement choice: that and the volumes stay as this machine's
    // "config.ini" has them, so that the settings list and the file agree.
    const uint16_t fromFile = g.m_Config.m_settingWord & CConfig::kSettingRun;
    // The kSettingRun bit comes from the current word and all others from the record: if the
    // record has it set and the current word does not, it ends up clear.
    g.m_Config.m_settingWord =
        static_cast<uint16_t>((record->m_Settings.m_wOption & ~CConfig::kSettingRun) | fromFile);
    // The sound process reads its own copy (the voices bit among others).
    g.m_SoundWords.optionWord = g.m_Config.m_settingWord;
    g.m_dwSystemStatus = record->m_dwStatus;
    g.m_dwExtraBought = record->m_dwExtraBought;
    g.m_nExtraMedals = record->m_nExtraMedals;
    g.m_nBestChapter = record->m_nBestChapter;
    // Sends the current volumes to the sound objects again; the values are those already in the
    // config, not the record's.
    g.m_Se.SetVolumeStep(g.m_Config.m_curSeVolume);
    g.m_Bgm.SetVolumeLevel(g.m_Config.m_curBgmVolume);
}

void CSSaveData::MakeRamSave()
{
    // The earlier record is released first, so if there is no room for the new one, none is left
    // at all.
    FreeRamSave();
    if (CPU::NewMovable(&m_RamSave, static_cast<int32_t>(sizeof(stGameRecord)), "RAM_SAVE") ==
        nullptr) {
        DebugPrint("CSSaveData::MakeRamSave: no room for the record; none is kept\n");
        return;
    }
    BuildGameRecord(static_cast<stGameRecord*>(m_RamSave));
}

// Hands out a copy and keeps the original, so it can be read again. On false, out has not been
// touched.
bool CSSaveData::GetRamSave(stGameRecord* out) const
{
    if (m_RamSave == nullptr || out == nullptr) {
        return false;
    }
    std::memcpy(static_cast<void*>(out), m_RamSave, sizeof(*out));
    return true;
}

// Brings both arrays to kWorks entries, or leaves both as they are. On success the old blocks are
// freed, so work pointers taken before the call are no longer valid.
void CSSaveData::GrowWorks()
{
    if (m_ChrWorkNum >= kWorks && m_ObjectWorkNum >= kWorks) {
        return;
    }
    auto* chr =
        static_cast<ChrWork*>(CPU::NewBack(static_cast<int32_t>(sizeof(ChrWork)) * kWorks, "tmp"));
    auto* object = static_cast<ObjectWork*>(
        CPU::NewBack(static_cast<int32_t>(sizeof(ObjectWork)) * kWorks, "tmp"));
    // Both blocks are needed before either old array is given up. If just one could be had, it is
    // freed again and the old pair stays in use.
    if (chr == nullptr || object == nullptr) {
        DebugPrint("CSSaveData: no room to grow the works to %d; they stay at %d\n", kWorks,
                   m_ChrWorkNum);
        for (void* block : {static_cast<void*>(chr), static_cast<void*>(object)}) {
            if (block != nullptr) {
                CPU::Del(block);
            }
        }
        return;
    }
    // Cleared first so that the entries beyond the old count start as zeros.
    std::memset(static_cast<void*>(chr), 0, sizeof(ChrWork) * kWorks);
    std::memset(static_cast<void*>(object), 0, sizeof(ObjectWork) * kWorks);
    if (m_ChrWork != nullptr) {
        // One array may already hold more than kWorks while the other is too small; the limit
        // keeps its copy inside the new block, and entries past kWorks are dropped.
        std::memcpy(static_cast<void*>(chr), m_ChrWork,
                    sizeof(ChrWork) * static_cast<size_t>(std::min(m_ChrWorkNum, kWorks)));
        CPU::Del(m_ChrWork);
    }
    if (m_ObjectWork != nullptr) {
        std::memcpy(static_cast<void*>(object), m_ObjectWork,
                    sizeof(ObjectWork) * static_cast<size_t>(std::min(m_ObjectWorkNum, kWorks)));
        CPU::Del(m_ObjectWork);
    }
    m_ChrWork = chr;
    m_ObjectWork = object;
    m_ChrWorkNum = kWorks;
    m_ObjectWorkNum = kWorks;
}
