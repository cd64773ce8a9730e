#pragma once

#include <cstdint>
#include <type_traits>

#include "game/main/field/camera_param.h"
#include "game/main/savedata/chrwork.h"
#include "game/main/savedata/cplaystats.h"
#include "game/scenario/script_thread.h"

class CCamera;
class CFog;
struct stGameRecord;
struct stSystemRecord;

// One inventory entry: an item id and its count (id 0 = empty).
struct stItemEntry {
    uint16_t m_wId;
    uint16_t m_wCount;
};

// One quartz slot of a character: the quartz set in it and the slot's
// opened level 0-3.
struct stQuartzSlot {
    uint16_t m_wId;
    uint16_t m_wLevel;
};

// The fishing record of one fish kind.
using stFishRecord = CPlayStats;

// The persistent game state: everything a saved game holds and everything
// the scripts, the field, the battle and the menus read and change between
// scenes. A plain record inside the global object, zero-filled with it;
// Init gives it the new-game state. The two work arrays are blocks of the
// arena; every other member is a plain value.
class CSSaveData {
public:
    static constexpr int kCharacters = 12;
    static constexpr int kFlagBytes = 544;
    static constexpr int kFlags = kFlagBytes * 8;
    static constexpr int kLocalFlags = 256;
    static constexpr int kNoteFlagBytes = 40;
    static constexpr int kNoteFlags = kNoteFlagBytes * 8;
    static constexpr int kWorks = 128;
    static constexpr int kSavedWorks = 8;
    static constexpr int kPartySlots = 8;
    static constexpr uint16_t kNoMember = 255;
    static constexpr int kEquipSlots = 5;
    static constexpr int kArtsPerCharacter = 80;
    static constexpr int kCraftsPerCharacter = 10;
    static constexpr int kSCraftsPerCharacter = 5;
    static constexpr int kQuartzSlots = 7;
    static constexpr int kInventoryEntries = 1656;
    static constexpr int kNameBytes = 20;
    static constexpr int kFormationCells = 10;
    static constexpr int kVyrite = 7;
    static constexpr int kQuests = 200;
    static constexpr int kFishKinds = 30;
    static constexpr int kCheckTextBytes = 64;
    static constexpr int kInheritWords = 14;
    static constexpr int32_t kMaxMoney = 99999999;
    static constexpr int32_t kMaxVyrite = 9999;
    static constexpr uint16_t kDefaultWeapon = 9; // equipment slot 0 of a new game
    static constexpr int kChrPackNumbers = 64;
    static constexpr uint16_t kNoChrPack = 255;

    // Bits of m_Mode.
    static constexpr uint32_t kModeFollowChr = 0x1;
    static constexpr uint32_t kModeNoPlayTimeCheck = 0x80; // also: an event runs
    static constexpr uint32_t kModeNewGame = 0x8000;
    static constexpr uint32_t kModeInBattle = 0x40000; // answers only while a battle runs

    // --- Game state (cssavedata.cpp) ---
    // Resets to a new game; the fog and camera get their defaults through
    // their setters.
    void Init(CFog* fog, CCamera* camera);
    // Flags, note flags and work values: an index past its table is logged
    // and the write dropped; a read answers 0.
    void SetFlag(uint16_t n);
    void ClearFlag(uint16_t n);
    int TestFlag(uint16_t n) const;
    // Clears flags 0-255; called at scene entry.
    void ClearLocalFlags();
    void SetNoteFlag(uint16_t n);
    int TestNoteFlag(uint16_t n) const;
    void SetMode(uint32_t mask) { m_Mode |= mask; }
    void ClearMode(uint32_t mask) { m_Mode &= ~mask; }
    // The bits of mask set in the word; when the mask holds 0x40000 and some
    // bit answered, 1 while a battle runs and 0 otherwise.
    uint32_t TestMode(uint32_t mask) const { return ModeTest(m_Mode, mask); }
    void SetMode2(uint32_t mask) { m_Mode2 |= mask; }
    void ClearMode2(uint32_t mask) { m_Mode2 &= ~mask; }
    uint32_t TestMode2(uint32_t mask) const { return ModeTest(m_Mode2, mask); }
    // The combination crafts each character took part in: a little-endian
    // 16-bit word per character in m_KeptBytes4, stopping at 0xFFFF. 0 for
    // a number outside 0-11.
    uint16_t GetComboCount(int32_t chr) const
    {
        if (chr < 0 || chr >= kCharacters) {
            return 0;
        }
        return static_cast<uint16_t>(m_KeptBytes4[2 * chr] | (m_KeptBytes4[2 * chr + 1] << 8));
    }
    void RaiseComboCount(int32_t chr)
    {
        const uint16_t count = GetComboCount(chr);
        if (chr < 0 || chr >= kCharacters || count == 0xFFFF) {
            return;
        }
        m_KeptBytes4[2 * chr] = static_cast<uint8_t>((count + 1) & 0xFF);
        m_KeptBytes4[2 * chr + 1] = static_cast<uint8_t>((count + 1) >> 8);
    }
    int32_t GetWork(uint16_t n) const;
    void SetWork(uint16_t n, int32_t value);
    void ClearWork();
    // The low byte 0 empties the inventory, any other the second store.
    void ClearInventory(int which);
    // 0 puts the possessions away into the second store, 1 takes them back,
    // 2 merges the second store into the first; other values do nothing.
    void SwapInventory(int mode);
    // The new-game equipment, levels and status of all twelve characters,
    // then the party's works.
    void ResetAllEquipment();
    // Makes this a copy of the source with its own work arrays, every
    // object work linked to its own character work. Answers 1, or 0 when an
    // array could not be had (the copy then holds no works).
    int Copy(const CSSaveData& source);
    // The global object's clear-data marker and system status word.
    void SetClearFlag();
    void ResetClearFlag();
    int TestClearFlag() const;
    void SetSystemFlag();
    // Release the icon, title and record blocks and clear the file layer's
    // hand-over of the texts and the icon.
    void FreeRecords();
    void FreeRamSave();

    // --- Save records (cssavedata_record.cpp) ---
    // Fills a game record from the live state and marks that a game was
    // saved.
    void BuildGameRecord(stGameRecord* record);
    // With a loaded record waiting ("lpSD2"): a new game, then every saved
    // member back from it; the record is released. Otherwise nothing.
    void RestoreGame();
    // With a loaded record waiting: gives the new game what the carry-over
    // flag word selects from it, then clears the word; the record is
    // released.
    void Inherit();
    // Nothing for a null record.
    void BuildSystemRecord(stSystemRecord* record) const;
    // Takes everything but the volumes, which stay as this machine has them.
    void RestoreSystemRecord(const stSystemRecord* record);
    // The game record kept in memory ("RAM_SAVE"): build one (the previous
    // one released first); copy it out (false when none is held); forget it
    // without releasing (start-up).
    void MakeRamSave();
    bool GetRamSave(stGameRecord* out) const;
    void ResetRamSave() { m_RamSave = nullptr; }

    // Frees both work arrays and sets their counts to 0.
    void FreeWorks();

    // --- Save icon (save_icon.cpp) ---
    // The 288 x 160 PNG of the captured screen with the logo into the
    // buffer; its length, 0 (logged) when there is no capture or it does
    // not fit.
    uint32_t MakeSaveIcon(void* output, uint32_t size);

    // --- Save interface (cssavedata_interface.cpp) ---
    // The modal entry operations. Save: the game through the list, then
    // the system data; answers 1. Load: a game through the list into
    // "lpSD2", then the system data; 2 when a game record waits there.
    // LoadSystem: 2 when the system data was read and restored. SaveSystem,
    // Delete, CheckSlot: the interface's answer.
    int Save(int makeIcon, int kinds, int modal, int capture);
    int Load(int kinds, int modal);
    int LoadSystem(int capture);
    int SaveSystem(int modal, int capture);
    int Delete(int modal, int capture);
    int CheckSlot(int modal, int capture);
    // Runs one interface mode in nested frames behind the dimmer; 2 after a
    // game was saved or loaded or the system data loaded, otherwise 0.
    int SaveInterface(int mode, int makeIcon, int kinds, int modal, int capture);
    // Reports a file-layer error of an interface step and asks what next:
    // 2 open the erase screen, 1 go on (or nothing to ask), 0 try again.
    int ShowSaveError(int type, int code, int ask);

    // --- Save records of the interface (cssavedata_title.cpp) ---
    // Releases the record, icon and text buffers, hands the slot names of
    // the type to the file layer and builds the record of the type; the
    // record (null when none, logged) and its length without check words.
    void* BuildRecord(int type, int makeIcon, int kinds, uint32_t* length);
    // The slot names of a record type and slot kinds, for the file layer.
    void MakeSlotNames(int type, int kinds);
    // The info.txt texts of a record (its first line the sub-title, the
    // rest the detail) and, when asked, its icon, handed to the file layer.
    void MakeSaveTitle(int type, int makeIcon, const void* record);

    // --- Character works and party (cssavedata_party.cpp) ---
    // Work n; an index at or past the count is reported ("ALERT2") and
    // answered with the last record (null without works).
    ChrWork* GetChrWork(uint16_t n);
    ObjectWork* GetObjectWork(uint16_t n);
    // The character work of the object work's index; null (logged) for a
    // record that is not one of the object works.
    ChrWork* GetChrWorkOfObject(const ObjectWork* object);
    // Character 0-11; another number is reported and answered with
    // character 11's record.
    PartyParameter* GetPartyParameter(int chr);
    void InitChrWork(uint16_t n);
    void PlacePartyChrWork(float x, float y, float z, float facing);
    void InitPartyWork();
    void SortPartyList();
    void RemovePartyMember(uint16_t chr);
    int LinkObjectWork();

    CameraParam m_Camera;
    stFogParam m_Fog;
    float m_ChrLightRange;
    uint16_t m_ChrLightMode;
    uint8_t m_ChrLightOn;
    uint32_t m_Mode;
    uint32_t m_Mode2;
    uint8_t m_Flags[kFlagBytes];
    ChrWork* m_ChrWork;       // "pmwTop"
    ObjectWork* m_ObjectWork; // "objTop"
    int32_t m_ChrWorkNum;
    int32_t m_ObjectWorkNum;
    uint16_t m_Party[kPartySlots]; // character numbers, 255 empty
    PartyParameter m_PartyParam[kCharacters];
    uint16_t m_Equip[kCharacters][kEquipSlots];
    uint16_t m_Arts[kCharacters][kArtsPerCharacter]; // up to the first 0
    uint16_t m_CraftList[kCharacters][kCraftsPerCharacter];
    uint16_t m_SCraftList[kCharacters][kSCraftsPerCharacter];
    stQuartzSlot m_Quartz[kCharacters][kQuartzSlots];
    stItemEntry m_Inventory[kInventoryEntries];
    stItemEntry m_Inventory2[kInventoryEntries];
    char m_ChrName[kCharacters][kNameBytes];
    uint8_t m_Formation[kFormationCells][2]; // column, row
    uint8_t m_FormationSpare[4];
    int32_t m_SystemLoaded;
    int32_t m_SystemSaved; // the last interface run wrote the system data
    int32_t m_Money;
    int32_t m_Money2;
    int32_t m_Medals;
    int32_t m_Medals2;
    int32_t m_KeptWord1;
    int32_t m_RankPoints;
    int32_t m_Vyrite[kVyrite];
    int32_t m_Vyrite2[kVyrite];
    uint8_t m_Quest[kQuests][12];
    int32_t m_InputBlockMs;
    uint32_t m_RecordFail;
    int32_t m_MapNo;
    int32_t m_EntryNo;
    int32_t m_Chapter;
    int32_t m_Place;
    int32_t m_KeptWord2;
    int32_t m_LastItem;
    int32_t m_KeptWord3;
    ScriptThread m_SceneThread;
    int32_t m_Work[kWorks];
    int32_t m_SavedWork[kSavedWorks];
    uint8_t m_NoteFlags[kNoteFlagBytes];
    stFishRecord m_Fish[kFishKinds];
    int32_t m_KeptWord4;
    int32_t m_Rank;
    int32_t m_FieldDrawValue;
    uint8_t m_KeptBytes1[12];
    uint8_t m_KeptBytes2[256];
    uint16_t m_TutorialSteps;
    uint16_t m_LatestQuest; // the quest whose step the scripts set last while it was accepted
    uint16_t m_anPartner[8];
    uint16_t m_ChrDataId[kCharacters];
    uint16_t m_SBreakCraft[kCharacters];
    uint8_t m_KeptBytes4[24];
    uint8_t m_ChrPoints[kCharacters];
    uint8_t m_KeptBytes6[8];
    uint8_t m_InheritLevel[kCharacters];
    uint8_t m_InheritSlotLevel[kCharacters][kQuartzSlots];
    uint16_t m_InheritItemList[kCharacters][10];
    uint16_t m_InheritItemList2[kCharacters][5];
    // Fourteen 16-bit words that a clear game hands to the next with the
    // monster notebook and that the battle finish keeps over its restore of
    // the save state. Words 0-11 are the game's counters (below), words 0-4
    // also system work 21-25 of the scripts.
    uint16_t m_InheritBlock[kInheritWords];
    uint8_t m_KeptBytes7[3];
    uint8_t m_LoadMarker;
    uint8_t m_KeptBytes8[3]; // saved as its bytes 1, 2, 0
    uint16_t m_KeptHalf2;
    uint8_t m_KeptBytes9[32];
    char m_CheckText1[kCheckTextBytes];
    char m_CheckText2[kCheckTextBytes];
    int32_t m_CheckValue1;
    int32_t m_CheckValue2;
    void* m_IconBuffer;   // encoded save icon, 184,320 bytes
    char* m_TitleText;    // "savetextbuf", 512 bytes
    void* m_RecordBuffer; // record under way in the save interface
    void* m_RamSave;      // game record kept in memory

    // The game's counters: words of m_InheritBlock, so that a save keeps
    // them and the battle finish carries those a battle raised over its
    // restore. Each is raised only while below kCounterMax; the battle
    // record page shows all but the art cancels and the knocked-out members.
    static constexpr int kCounterBattles = 0;
    static constexpr int kCounterDefeats = 1;
    static constexpr int kCounterVictories = 2;
    static constexpr int kCounterArtCancels = 3;      // casts broken off by a hit
    static constexpr int kCounterEscapes = 4;
    static constexpr int kCounterRetries = 5;         // battles begun again after a defeat
    static constexpr int kCounterSBreaks = 6;         // S-Breaks asked for
    static constexpr int kCounterSupports = 7;        // support crafts performed
    static constexpr int kCounterFirstStrikes = 8;    // battles begun with the party striking first
    static constexpr int kCounterAmbushed = 9;        // field battles begun ambushed
    static constexpr int kCounterEnemiesDefeated = 10;
    static constexpr int kCounterKnockedOut = 11;     // members kept on the field knocked out
    static constexpr uint16_t kCounterMax = 9999;
    uint16_t GetCounter(int n) const { return m_InheritBlock[n]; }
    // Adds `by` to counter n, held at kCounterMax; answers the count.
    uint16_t RaiseCounter(int n, uint32_t by = 1);

    // What the preloader reads besides: the current map's key, the
    // character-pack numbers (255 none; entry k for event character bit k of
    // 16-47, entry 32 + i for a scene character of pack index i) and the
    // first non-party entry of the character works. Not saved.
    uint32_t m_dwMapKey;
    uint16_t m_awChrPackNo[kChrPackNumbers];
    uint8_t m_btFirstNpc;
    // Script values kept in memory only (no field of the save record).
    int32_t m_BgmOverride; // the scene's BGM when not 0
    int32_t m_SysWord78;
    int32_t m_ScriptWords[3]; // system work 121-123
    // The scene's remembered event trigger and exit (255 none): a trigger
    // or exit is not started again while it stays remembered.
    uint8_t m_btLastTrigger;
    uint8_t m_btLastExit;
    // Vyrite sold at the counting exchange shop, one counter an element,
    // held at 255. Kept in memory only until their place in the game record
    // is known.
    uint8_t m_VyriteExchanged[kVyrite];
    // The police notebook's place between openings: the chapter line value
    // chosen last and the cursor and top line of that chapter's quest list,
    // and each quest's detail scroll mark (255: open at the newest step).
    // Kept in memory only.
    uint8_t m_PoliceChapter;
    uint8_t m_PoliceCursor;
    uint8_t m_PoliceTop;
    uint8_t m_QuestScrollMark[kQuests];

private:
    static uint32_t ModeTest(uint32_t word, uint32_t mask);
    // Allocates n character works and n object works from the back of the
    // arena, zeroed; false (logged, no arrays) when either cannot be had.
    bool AllocWorks(int32_t n);
    // Grows both work arrays to kWorks records, the old ones at the front.
    void GrowWorks();
};
static_assert(std::is_trivially_copyable_v<CSSaveData>);
