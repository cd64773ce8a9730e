// The scene's NPC and monster sections: the character and object works of
// characters 8 up to the scene's count filled from the NPC and monster
// records of slot 0, their threads started and their names set.
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/script_alert.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Fields the NPC and monster records share.
constexpr uint32_t kRecordFacing = 0x0C;
constexpr uint32_t kRecordFlags = 0x0E;
// Fields of the NPC record.
constexpr uint32_t kNpcAnime = 0x10;
constexpr uint32_t kNpcFrame = 0x11;
constexpr uint32_t kNpcModelBase = 0x12;
constexpr uint32_t kNpcInitSlot = 0x14;
constexpr uint32_t kNpcInitFunction = 0x15;
constexpr uint32_t kNpcTalkSlot = 0x16;
constexpr uint32_t kNpcTalkFunction = 0x17;
constexpr uint32_t kNpcChr = 0x18;
// Fields of the monster record.
constexpr uint32_t kMonsterModel = 0x14;
constexpr uint32_t kMonsterInitSlot = 0x16;
constexpr uint32_t kMonsterInitFunction = 0x17;

constexpr uint8_t kNoFunction = 0xFF;
constexpr uint8_t kSceneSpriteKind = 25;
constexpr float kFirstMoveValue = 0.025f;
constexpr float kAnimeSpeed = 1.1f;
// The ground under a fresh character is not known yet.
constexpr uint8_t kMonsterSymbolState = 100;

// A CP932 lead byte: the byte after it belongs to the same character.
bool IsLeadByte(uint8_t c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Copies a name into the 32-byte field: a longer one raises the assertion
// and keeps the characters that fit into 31 bytes whole.
void CopyName(char (&field)[ChrWork::kNameBytes], const char* name)
{
    const size_t length = std::strlen(name);
    size_t keep = length;
    if (length >= ChrWork::kNameBytes) {
        ScriptAlert("CScript::PlayerSec", "PlayerSec: char name is too longer!!\n");
        keep = 0;
        while (keep < length) {
            const size_t step = IsLeadByte(static_cast<uint8_t>(name[keep])) ? 2 : 1;
            if (keep + step > ChrWork::kNameBytes - 1) {
                break;
            }
            keep += step;
        }
    }
    std::memcpy(field, name, keep);
    field[keep] = '\0';
}

// Character i fresh from an NPC or monster record: initialised, at the
// record's position (x, height, y in thousandths), with its facing (also
// the object's move yaw), its flags, the scene's sprite kind and the talk
// value.
ChrWork& PlaceSceneChr(CSSaveData& save, int i, const uint8_t* record)
{
    save.InitChrWork(static_cast<uint16_t>(i));
    ChrWork& chr = save.m_ChrWork[i];
    chr.m_afPos[0] = ReadLEThousandths(record + 0);
    chr.m_afPos[1] = ReadLEThousandths(record + 8);
    chr.m_afPos[2] = ReadLEThousandths(record + 4);
    chr.m_fFacing = static_cast<float>(ReadLE16(record + kRecordFacing));
    save.m_ObjectWork[i].m_fMoveYaw = chr.m_fFacing;
    chr.m_wFlags = ReadLE16(record + kRecordFlags);
    chr.m_btSpriteKind = kSceneSpriteKind;
    // A placed character takes part in the talk search (the attack key's
    // search too, for monsters); the object's talk function decides the rest.
    chr.m_fTalkValue = 1.0f;
    return chr;
}

// A character slot of the scene that the sections set up empty.
void ClearSceneChr(CScript& script, ChrWork& chr, ObjectWork& object)
{
    std::memset(static_cast<void*>(&chr), 0, sizeof(chr));
    std::memset(static_cast<void*>(&object), 0, sizeof(object));
    chr.m_wFlags = ChrWork::kFlagOff;
    object.m_wFlags = ObjectWork::kFlagNotInUse;
    object.m_pChrWork = &chr;
    object.m_btMapObject = ObjectWork::kNone;
    for (ScriptThread& thread : object.m_aThread) {
        script.ClearThread(&thread);
    }
}

// Thread 0 of character i starts a record's function; a slot or number of
// 0xFF starts none and the frame's float copy becomes 0.
void StartChrFunction(CScript& script, CSSaveData& save, int i, uint8_t slot, uint8_t function)
{
    if (slot == kNoFunction || function == kNoFunction) {
        save.m_ChrWork[i].m_fFramePos = 0.0f;
        return;
    }
    script.EventStart(&save.m_ObjectWork[i].m_aThread[0], slot, function, static_cast<uint16_t>(i),
                      1);
}

// The monsters' move-data indices become file offsets (once per loaded
// file); an index whose record would leave slot 0 becomes 0, none. The
// monsters lose character flag 0x40.
void ResolveMoveData(CScript& script, int base, int monsters)
{
    const uint8_t* header = script.GetHeader();
    const uint32_t moveData = header != nullptr ? ReadLE16(header + scn::kMoveData) : 0;
    if (moveData == 0) {
        return;
    }
    CSSaveData& save = g_pGlobal->m_SaveData;
    for (int i = 0; i < monsters; ++i) {
        const int chr = base + i;
        if (chr < save.m_ChrWorkNum) {
            save.m_ChrWork[chr].m_wFlags =
                static_cast<uint16_t>(save.m_ChrWork[chr].m_wFlags & ~ChrWork::kFlagNoCollision);
        }
        const uint8_t* record = script.GetMonsterDef(i);
        if (record == nullptr || script.m_bMoveDataOffsets != 0) {
            continue;
        }
        for (const uint32_t field : {scn::kMonsterMove1, scn::kMonsterMove2}) {
            uint8_t* value = const_cast<uint8_t*>(record) + field;
            const auto index = static_cast<int32_t>(ReadLE32(value));
            const int64_t at = int64_t{moveData} + int64_t{scn::kMoveDataSize} * index;
            uint32_t offset = 0;
            if (index >= 0 && at + scn::kMoveDataSize <= script.m_anScriptSize[0]) {
                offset = static_cast<uint32_t>(at);
            } else {
                DebugPrint("monster %d: move data %d lies outside the scene file, none taken\n", i,
                           index);
            }
            WriteLE32(value, offset);
        }
    }
    script.m_bMoveDataOffsets = 1;
}

} // namespace

void CScript::PlayerSec()
{
    CSSaveData& save = g_pGlobal->m_SaveData;
    const int base = SceneNpcBase();
    save.m_btFirstNpc = static_cast<uint8_t>(base);
    const int end = std::min<int>(base, std::min(save.m_ChrWorkNum, save.m_ObjectWorkNum));
    if (save.m_ChrWork == nullptr || save.m_ObjectWork == nullptr) {
        return;
    }
    for (int i = kPartyChrs; i < end; ++i) {
        ClearSceneChr(*this, save.m_ChrWork[i], save.m_ObjectWork[i]);
    }
    DebugPrint("NPC:%d Chr:%d\n", base - kPartyChrs, end);

    for (int i = kPartyChrs; i < end; ++i) {
        const uint8_t* r = GetNpcRecord(i - kPartyChrs);
        if (r == nullptr) {
            continue;
        }
        ChrWork& chr = PlaceSceneChr(save, i, r);
        ObjectWork& object = save.m_ObjectWork[i];
        chr.m_afDraw3[0] = ChrWork::kGroundUnknown;
        chr.m_wSpriteSlot =
            static_cast<uint16_t>(r[kNpcModelBase] + r[kNpcAnime] + kSceneModelSlot);
        chr.m_wChr = ReadLE16(r + kNpcChr);
        chr.m_wAnime = r[kNpcAnime];
        chr.m_wFrame = r[kNpcFrame];
        object.m_fSpeed = kFirstMoveValue;
        chr.m_fAnimeSpeed = kAnimeSpeed;
        object.m_wFlags = ObjectWork::kFlagNpc;
        chr.m_dwDrawCache = 0;
        chr.m_btField0 = 1;
        chr.m_btField1 = 0;
        SetChrModel(&chr, chr.m_wSpriteSlot - kSceneModelSlot, 0);
        chr.m_fTouchRadius = CGlobal::GetChrModelScale(chr.m_adwSpriteTex[0]);
    }

    for (int i = kPartyChrs; i < end; ++i) {
        const uint8_t* r = GetNpcRecord(i - kPartyChrs);
        if (r == nullptr) {
            continue;
        }
        StartChrFunction(*this, save, i, r[kNpcInitSlot], r[kNpcInitFunction]);
    }

    for (int i = kPartyChrs; i < end; ++i) {
        const uint8_t* r = GetNpcRecord(i - kPartyChrs);
        if (r != nullptr) {
            save.m_ObjectWork[i].m_btTalkSlot = r[kNpcTalkSlot];
            save.m_ObjectWork[i].m_btTalkFunc = r[kNpcTalkFunction];
        }
    }

    // The names: the first string is skipped, then one per NPC. The load
    // check found every one of them inside the file.
    const uint8_t* header = GetHeader();
    if (header != nullptr && end > kPartyChrs) {
        const char* text =
            reinterpret_cast<const char*>(m_apScript[0] + ReadLE32(header + scn::kNames));
        text += std::strlen(text) + 1;
        for (int i = kPartyChrs; i < end; ++i) {
            CopyName(save.m_ChrWork[i].m_szName, text);
            text += std::strlen(text) + 1;
        }
    }

    for (int i = 0; i < std::min(save.m_ChrWorkNum, save.m_ObjectWorkNum); ++i) {
        ObjectWork& object = save.m_ObjectWork[i];
        if ((object.m_wFlags & ObjectWork::kFlagNotInUse) != 0 ||
            (save.m_ChrWork[i].m_wFlags & ChrWork::kFlagNoGround) != 0) {
            continue;
        }
        save.m_ChrWork[i].m_dwColor = 0xFFFFFFFFu;
        save.m_ChrWork[i].m_dwColor2 = 0;
        CGlobal::StartJump(&object);
    }
}

void CScript::MonsterSec(int mode)
{
    CSSaveData& save = g_pGlobal->m_SaveData;
    const int base = SceneNpcBase();
    const int count = SceneChrCount();
    const int monsters = count - base;
    const int works = std::min(save.m_ChrWorkNum, save.m_ObjectWorkNum);
    if (save.m_ChrWork == nullptr || save.m_ObjectWork == nullptr) {
        return;
    }
    if (mode == 1) {
        DebugPrint("NPC:%d Mons:%d Chr:%d\n", base - kPartyChrs, monsters, count);
        for (int i = base; i < works; ++i) {
            ClearSceneChr(*this, save.m_ChrWork[i], save.m_ObjectWork[i]);
        }
        const int end = std::min(count, works);
        for (int i = base; i < end; ++i) {
            const uint8_t* r = GetMonsterDef(i - base);
            if (r == nullptr) {
                continue;
            }
            ChrWork& chr = PlaceSceneChr(save, i, r);
            ObjectWork& object = save.m_ObjectWork[i];
            chr.m_wSpriteSlot = static_cast<uint16_t>(r[kMonsterModel] + kSceneModelSlot);
            SetChrModel(&chr, r[kMonsterModel], 0);
            SetChrModel(&chr, r[kMonsterModel] + 1, 1);
            chr.m_fTouchRadius = CGlobal::GetChrModelScale(chr.m_adwSpriteTex[0]);
            object.m_fSpeed = kFirstMoveValue;
            object.m_wFlags = ObjectWork::kFlagMonster;
            const uint8_t* battleSet = GetMonsterBattleSet(i - base);
            if (battleSet != nullptr) {
                std::memcpy(object.m_abMonster, battleSet, sizeof(object.m_abMonster));
            }
            chr.m_wAnime = 0;
            chr.m_fFramePos = 0.0f;
            chr.m_btField0 = 1;
            chr.m_dwDrawCache = 0;
            chr.m_btField1 = 0;
            chr.m_wFlags = static_cast<uint16_t>(chr.m_wFlags & ~ChrWork::kFlagNeverCulled);
            chr.m_fField2 = 0.0f;
            object.m_btSymbolState = kMonsterSymbolState;
        }
        for (int i = base; i < end; ++i) {
            const uint8_t* r = GetMonsterDef(i - base);
            if (r == nullptr) {
                continue;
            }
            StartChrFunction(*this, save, i, r[kMonsterInitSlot], r[kMonsterInitFunction]);
        }
    }
    if (mode == 1 || mode == 2) {
        ResolveMoveData(*this, base, monsters);
    }
    save.m_FieldDrawValue = count;
}
