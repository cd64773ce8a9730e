/*
 * Fixes the byte layout of a saved game (155,616 bytes) and of the system settings (1,284 bytes),
 * and sizes the buffers that hold each record with its check words. Most array lengths come from
 * CSSaveData and the element types from other headers, so a change made there can move fields
 * here; the asserts turn such a move into a compile error instead of unreadable saves. Unused
 * stretches are named members, which keeps the offsets explicit. A loaded game record is meant to
 * pass IsGameRecordUsable before it is restored, while HoldGameRecordCounters corrects counters in
 * place rather than refusing the record.
 */
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/main/field/camera_param.h"
#include "game/main/record/record_table.h"
#include "game/main/savedata/chrwork.h"
#include "game/main/savedata/cssavedata.h"
#include "game/scenario/script_thread.h"

// The two save records, byte for byte as the save files hold them: a saved
// game and the settings that outlive every game. Plain little-endian records
// with no pointer; each is written and read member by member.
static_assert(std::endian::native == std::endian::little,
              "the save records are stored in the machine's own byte order");

// One character of the game record: character work i and object work i.
struct stChrSlot {
    float m_afPos[3];
    float m_fFacing;
    // Named filler: it keeps m_btSymbolState at 17 and the 16-bit fields on even offsets from 18.
    uint8_t m_btUnused;
    uint8_t m_btSymbolState;
    uint16_t m_wBehaviour;
    uint16_t m_wChrFlags;
    uint16_t m_wObjectFlags;
    uint16_t m_wSpriteSlot;
    uint16_t m_wFrame;
    uint32_t m_dwColor;
    // The fields above fill 32 bytes and the threads the other 640: four threads of 160 bytes
    // each.
    ScriptThread m_aThread[ObjectWork::kThreads];
};
// The offset asserts below pin where each member starts; only the size shows that the last one,
// the thread array, has grown.
static_assert(sizeof(stChrSlot) == 672);
// Trivially copyable means the bytes can be moved to and from a raw buffer with memcpy.
static_assert(std::is_trivially_copyable_v<stChrSlot>);
static_assert(offsetof(stChrSlot, m_fFacing) == 12);
static_assert(offsetof(stChrSlot, m_btUnused) == 16);
static_assert(offsetof(stChrSlot, m_btSymbolState) == 17);
static_assert(offsetof(stChrSlot, m_wBehaviour) == 18);
static_assert(offsetof(stChrSlot, m_wChrFlags) == 20);
static_assert(offsetof(stChrSlot, m_wObjectFlags) == 22);
static_assert(offsetof(stChrSlot, m_wSpriteSlot) == 24);
static_assert(offsetof(stChrSlot, m_wFrame) == 26);
static_assert(offsetof(stChrSlot, m_dwColor) == 28);
static_assert(offsetof(stChrSlot, m_aThread) == 32);

// A saved game.
struct stGameRecord {
    // The slots take 128 x 672 = 86,016 bytes, more than half of the record, so one byte more per
    // slot would move everything behind them.
    static constexpr int kChrSlots = 128;
    // The records' unlock bits, as the global object keeps them.
    static constexpr int kRecordBitBytes = ::kRecordBitBytes;
    // Fills the record up to its full size: 127,468 + 28,148 = 155,616. A field added in front of
    // the tail has to be taken off this count.
    static constexpr int kTailZeroBytes = 28148;

    uint8_t m_abUnused0[4];
    CameraParam m_Camera;
    stFogParam m_Fog;
    float m_ChrLightRange;
    uint16_t m_ChrLightMode;
    uint8_t m_ChrLightOn;
    // Fills offset 151 so that the party block starts at 152. As a named member it can be given a
    // value, which compiler padding cannot.
    uint8_t m_btSpare;
    // Twelve characters of 52 bytes each, 624 in all. The same character count sizes many arrays
    // further down, so changing it moves fields throughout the record.
    PartyParameter m_PartyParam[CSSaveData::kCharacters];
    uint16_t m_Equip[CSSaveData::kCharacters][CSSaveData::kEquipSlots];
    uint16_t m_Arts[CSSaveData::kCharacters][CSSaveData::kArtsPerCharacter];
    uint16_t m_CraftList[CSSaveData::kCharacters][CSSaveData::kCraftsPerCharacter];
    uint16_t m_SCraftList[CSSaveData::kCharacters][CSSaveData::kSCraftsPerCharacter];
    // Twelve characters with seven slots of 4 bytes: 336 bytes. m_InheritSlotLevel has the same
    // character and slot dimensions.
    stQuartzSlot m_Quartz[CSSaveData::kCharacters][CSSaveData::kQuartzSlots];
    stItemEntry m_Inventory[CSSaveData::kInventoryEntries];
    stItemEntry m_Inventory2[CSSaveData::kInventoryEntries];
    // 200 quests of 12 raw bytes each, 2,400 in all.
    uint8_t m_Quest[CSSaveData::kQuests][12];
    uint8_t m_Formation[CSSaveData::kFormationCells][2];
    uint8_t m_FormationSpare[4];
    // A single thread outside the character slots, 160 bytes like each of theirs.
    ScriptThread m_SceneThread;
    stChrSlot m_aChr[kChrSlots];
    uint8_t m_abUnused1[8];
    uint32_t m_Mode;
    uint32_t m_Mode2;
    uint32_t m_RecordFail;
    int32_t m_MapNo;
    int32_t m_RankPoints;
    int32_t m_KeptWord1;
    int32_t m_Rank;
    int32_t m_KeptWord4;
    // The counters are signed, so a damaged record can hold negative amounts; the lower bound in
    // HoldGameRecordCounters matters as much as the upper one.
    int32_t m_Money;
    int32_t m_Money2;
    int32_t m_Medals;
    int32_t m_Medals2;
    // Seven values per set, 28 bytes; the second set follows directly.
    int32_t m_Vyrite[CSSaveData::kVyrite];
    int32_t m_Vyrite2[CSSaveData::kVyrite];
    int32_t m_EntryNo;
    int32_t m_Chapter;
    int32_t m_Place;
    int32_t m_KeptWord2;
    uint32_t m_dwPlaySeconds;
    // For example, 13:05:09 is 46,800 + 300 + 9 = 47,109; the last second of a day is 86,399. The
    // date is kept apart, in m_wSaveYear, m_btSaveMonth and m_btSaveDay.
    uint32_t m_dwSaveTimeOfDay; // hour x 3,600 + minute x 60 + second
    int32_t m_KeptWord3;
    uint8_t m_abUnused2[8];
    uint8_t m_NoteFlags[CSSaveData::kNoteFlagBytes];
    stFishRecord m_Fish[CSSaveData::kFishKinds];
    uint8_t m_abUnused3[512];
    int32_t m_SavedWork[CSSaveData::kSavedWorks];
    uint16_t m_Party[CSSaveData::kPartySlots];
    uint16_t m_anPartner[8];
    uint16_t m_TutorialSteps;
    uint16_t m_LatestQuest;
    // Year, month and day pack into 4 bytes, 2 + 1 + 1, and leave m_Flags at 109,612 without
    // padding.
    uint16_t m_wSaveYear;
    uint8_t m_btSaveMonth;
    uint8_t m_btSaveDay;
    uint8_t m_Flags[CSSaveData::kFlagBytes];
    uint8_t m_KeptBytes2[256];
    uint8_t m_KeptBytes1[12];
    uint8_t m_ChrPoints[CSSaveData::kCharacters];
    uint16_t m_SBreakCraft[CSSaveData::kCharacters];
    uint16_t m_ChrDataId[CSSaveData::kCharacters];
    uint8_t m_abNoteBlock[16384];
    // m_KeptBytes8 is stored as its bytes 1, 2, 0.
    uint8_t m_abKeptBytes8[3];
    // Rounds the three bytes before it up to four, so m_KeptBytes7 starts at 126,872.
    uint8_t m_btUnused4;
    uint8_t m_KeptBytes7[3];
    uint8_t m_btMarker;
    uint8_t m_InheritBlock[28];
    uint8_t m_abUnused5[28];
    uint8_t m_KeptBytes9[32];
    uint16_t m_KeptHalf2;
    // Brings the offset from 126,966 to 126,968, a multiple of 8.
    uint8_t m_abUnused6[2];
    uint8_t m_KeptBytes6[8];
    uint8_t m_InheritLevel[CSSaveData::kCharacters];
    uint8_t m_KeptBytes4[24];
    uint8_t m_InheritSlotLevel[CSSaveData::kCharacters][CSSaveData::kQuartzSlots];
    uint8_t m_abRecordBits[kRecordBitBytes];
    // The 10 here and the 5 below are written out rather than taken from CSSaveData; the asserts
    // on the neighbouring offsets hold them to 240 and 120 bytes.
    uint16_t m_InheritItemList[CSSaveData::kCharacters][10];
    uint16_t m_InheritItemList2[CSSaveData::kCharacters][5];
    uint8_t m_abUnused7[4];
    uint8_t m_abZero[kTailZeroBytes];
};
static_assert(std::is_trivially_copyable_v<stGameRecord>);
// The tail has no length check of its own; this total catches a wrong kTailZeroBytes.
static_assert(sizeof(stGameRecord) == 155616);
static_assert(offsetof(stGameRecord, m_Camera) == 4);
static_assert(offsetof(stGameRecord, m_Fog) == 116);
static_assert(offsetof(stGameRecord, m_ChrLightRange) == 144);
static_assert(offsetof(stGameRecord, m_ChrLightMode) == 148);
static_assert(offsetof(stGameRecord, m_ChrLightOn) == 150);
// m_btSpare has no assert, but m_ChrLightOn at 150 and this offset leave it exactly one byte.
static_assert(offsetof(stGameRecord, m_PartyParam) == 152);
static_assert(offsetof(stGameRecord, m_Equip) == 776);
static_assert(offsetof(stGameRecord, m_Arts) == 896);
static_assert(offsetof(stGameRecord, m_CraftList) == 2816);
static_assert(offsetof(stGameRecord, m_SCraftList) == 3056);
static_assert(offsetof(stGameRecord, m_Quartz) == 3176);
static_assert(offsetof(stGameRecord, m_Inventory) == 3512);
static_assert(offsetof(stGameRecord, m_Inventory2) == 10136);
static_assert(offsetof(stGameRecord, m_Quest) == 16760);
static_assert(offsetof(stGameRecord, m_Formation) == 19160);
static_assert(offsetof(stGameRecord, m_SceneThread) == 19184);
static_assert(offsetof(stGameRecord, m_aChr) == 19344);
// 19,344 + 128 x 672 = 105,360, so no padding lies between the character slots and this field.
static_assert(offsetof(stGameRecord, m_abUnused1) == 105360);
static_assert(offsetof(stGameRecord, m_Mode) == 105368);
static_assert(offsetof(stGameRecord, m_Mode2) == 105372);
static_assert(offsetof(stGameRecord, m_RecordFail) == 105376);
static_assert(offsetof(stGameRecord, m_MapNo) == 105380);
static_assert(offsetof(stGameRecord, m_RankPoints) == 105384);
static_assert(offsetof(stGameRecord, m_KeptWord1) == 105388);
static_assert(offsetof(stGameRecord, m_Rank) == 105392);
static_assert(offsetof(stGameRecord, m_KeptWord4) == 105396);
static_assert(offsetof(stGameRecord, m_Money) == 105400);
static_assert(offsetof(stGameRecord, m_Money2) == 105404);
static_assert(offsetof(stGameRecord, m_Medals) == 105408);
static_assert(offsetof(stGameRecord, m_Medals2) == 105412);
static_assert(offsetof(stGameRecord, m_Vyrite) == 105416);
static_assert(offsetof(stGameRecord, m_Vyrite2) == 105444);
static_assert(offsetof(stGameRecord, m_EntryNo) == 105472);
static_assert(offsetof(stGameRecord, m_Chapter) == 105476);
static_assert(offsetof(stGameRecord, m_Place) == 105480);
static_assert(offsetof(stGameRecord, m_KeptWord2) == 105484);
static_assert(offsetof(stGameRecord, m_dwPlaySeconds) == 105488);
static_assert(offsetof(stGameRecord, m_dwSaveTimeOfDay) == 105492);
static_assert(offsetof(stGameRecord, m_KeptWord3) == 105496);
static_assert(offsetof(stGameRecord, m_abUnused2) == 105500);
static_assert(offsetof(stGameRecord, m_NoteFlags) == 105508);
static_assert(offsetof(stGameRecord, m_Fish) == 105548);
static_assert(offsetof(stGameRecord, m_abUnused3) == 109028);
static_assert(offsetof(stGameRecord, m_SavedWork) == 109540);
static_assert(offsetof(stGameRecord, m_Party) == 109572);
static_assert(offsetof(stGameRecord, m_anPartner) == 109588);
static_assert(offsetof(stGameRecord, m_TutorialSteps) == 109604);
static_assert(offsetof(stGameRecord, m_LatestQuest) == 109606);
static_assert(offsetof(stGameRecord, m_wSaveYear) == 109608);
static_assert(offsetof(stGameRecord, m_btSaveMonth) == 109610);
static_assert(offsetof(stGameRecord, m_btSaveDay) == 109611);
static_assert(offsetof(stGameRecord, m_Flags) == 109612);
static_assert(offsetof(stGameRecord, m_KeptBytes2) == 110156);
static_assert(offsetof(stGameRecord, m_KeptBytes1) == 110412);
static_assert(offsetof(stGameRecord, m_ChrPoints) == 110424);
static_assert(offsetof(stGameRecord, m_SBreakCraft) == 110436);
static_assert(offsetof(stGameRecord, m_ChrDataId) == 110460);
static_assert(offsetof(stGameRecord, m_abNoteBlock) == 110484);
// The stored order is rotated: live bytes 10, 20, 30 are kept as 20, 30, 10, so on loading the
// third stored byte goes back to index 0.
static_assert(offsetof(stGameRecord, m_abKeptBytes8) == 126868);
static_assert(offsetof(stGameRecord, m_btUnused4) == 126871);
static_assert(offsetof(stGameRecord, m_KeptBytes7) == 126872);
static_assert(offsetof(stGameRecord, m_btMarker) == 126875);
static_assert(offsetof(stGameRecord, m_InheritBlock) == 126876);
static_assert(offsetof(stGameRecord, m_abUnused5) == 126904);
static_assert(offsetof(stGameRecord, m_KeptBytes9) == 126932);
static_assert(offsetof(stGameRecord, m_KeptHalf2) == 126964);
static_assert(offsetof(stGameRecord, m_abUnused6) == 126966);
static_assert(offsetof(stGameRecord, m_KeptBytes6) == 126968);
static_assert(offsetof(stGameRecord, m_InheritLevel) == 126976);
static_assert(offsetof(stGameRecord, m_KeptBytes4) == 126988);
static_assert(offsetof(stGameRecord, m_InheritSlotLevel) == 127012);
static_assert(offsetof(stGameRecord, m_abRecordBits) == 127096);
static_assert(offsetof(stGameRecord, m_InheritItemList) == 127104);
static_assert(offsetof(stGameRecord, m_InheritItemList2) == 127344);
static_assert(offsetof(stGameRecord, m_abUnused7) == 127464);
static_assert(offsetof(stGameRecord, m_abZero) == 127468);

// The option settings block of the system record. Only the option word and
// the two volume levels (each with its copy) are used; the rest stays zero.
struct stSettingsBlock {
    uint16_t m_wOption;
    // Stretches from the option word to the level copies: 2 + 1,154 = 1,156.
    uint8_t m_abZero0[1154];
    // Belongs with m_btBgmLevel, 56 bytes further on; code that changes one has to set the other
    // or the two disagree. The same holds for m_btSeStepCopy and m_btSeStep.
    uint8_t m_btBgmLevelCopy;
    uint8_t m_btSeStepCopy;
    uint8_t m_abZero1[54];
    uint8_t m_btBgmLevel;
    uint8_t m_btSeStep;
    uint8_t m_abZero2[6];
};
static_assert(sizeof(stSettingsBlock) == 1220);
static_assert(offsetof(stSettingsBlock, m_btBgmLevelCopy) == 1156);
static_assert(offsetof(stSettingsBlock, m_btSeStepCopy) == 1157);
static_assert(offsetof(stSettingsBlock, m_btBgmLevel) == 1212);
static_assert(offsetof(stSettingsBlock, m_btSeStep) == 1213);

// The settings that outlive every game.
struct stSystemRecord {
    stSettingsBlock m_Settings;
    // Takes its length from the game record, so the unlock bits have the same 8 bytes in both
    // records and can be carried across whole.
    uint8_t m_abRecordBits[stGameRecord::kRecordBitBytes];
    uint32_t m_dwStatus;
    uint32_t m_dwExtraBought;
    uint32_t m_dwZero0;
    int32_t m_nExtraMedals;
    int32_t m_nBestChapter;
    // Ends the record: 1,248 + 36 = 1,284, a multiple of 4, so no padding follows.
    uint8_t m_abZero[36];
};
static_assert(std::is_trivially_copyable_v<stSystemRecord>);
static_assert(sizeof(stSystemRecord) == 1284);
static_assert(offsetof(stSystemRecord, m_abRecordBits) == 1220);
static_assert(offsetof(stSystemRecord, m_dwStatus) == 1228);
static_assert(offsetof(stSystemRecord, m_dwExtraBought) == 1232);
static_assert(offsetof(stSystemRecord, m_dwZero0) == 1236);
static_assert(offsetof(stSystemRecord, m_nExtraMedals) == 1240);
static_assert(offsetof(stSystemRecord, m_nBestChapter) == 1244);
static_assert(offsetof(stSystemRecord, m_abZero) == 1248);

// The check words the file layer appends to every record.
constexpr int kSaveCheckBytes = 8;
// Buffers of a record and its check words.
constexpr int kGameRecordBuffer = 156640;
// An exact fit of 1,284 + 8 = 1,292 bytes that follows the struct's size. The game buffer is a
// fixed number, 1,016 bytes more than its record and check words need, and has to be checked by
// hand if that record grows.
constexpr int kSystemRecordBuffer = sizeof(stSystemRecord) + kSaveCheckBytes;

// Whether a loaded game record can be restored: every field that later code
// uses as an index is in range (party and partner entries, quartz slot
// levels, the state, slot, depth and stack counts of all threads, the
// chapter), and every position, facing, camera, fog and thread motion value
// is finite. A failing field is logged.
bool IsGameRecordUsable(const stGameRecord& record);

// Holds the counters of a loaded record to the ranges the game keeps them
// in: money and rank points 0-99,999,999, medals 0-999,999 and Vyrite
// 0-9,999 (both sets), levels at most 50.
void HoldGameRecordCounters(stGameRecord& record);
