// The numbered values scripts read and write besides flags and scene work:
// system work (game-wide values chosen by a byte), character work (fields of
// a scene character, exchanged in thousandths where they are lengths) and
// the eight saved work values.
#include <algorithm>
#include <bit>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "system/le_bytes.h"
#include "system/saturate.h"

namespace {

constexpr uint32_t kModeNoBgmFade = 0x2000000 | 0x800;
constexpr int kBgmFadeMs = 1000;
constexpr int kEntryAngle = 0x22;
constexpr int kSavedWorks = 8;

// Words 0-4 of the inherit block for system work 21-25.
constexpr int kInheritWord[] = {0, 4, 1, 2, 3};

// The words are stored unsigned but read as signed, so 0xFFFF comes back as -1.
int16_t InheritWord(const CSSaveData& save, int word)
{
    return static_cast<int16_t>(save.m_InheritBlock[word]);
}

// Only the low 16 bits are kept: 70000 is stored as 4464.
void SetInheritWord(CSSaveData& save, int word, int32_t v)
{
    save.m_InheritBlock[word] = static_cast<uint16_t>(v);
}

// Out-of-range values are clamped to the 32-bit limits instead of overflowing in the conversion;
// 1.5 gives 1500.
int32_t Thousandths(float value)
{
    return SaturateToInt32(value * 1000.0f);
}

float FromThousandths(int32_t v)
{
    return static_cast<float>(v) / 1000.0f;
}

} // namespace

// The number ranges are handled first and the switch takes the single values; unknown numbers read
// 0. Reading and writing cover different sets: the party in 10-17 can be read here but not set,
// while 76, 78 and 79 can be set but read as 0.
int32_t CScript::GetSystemWork(uint8_t n) const
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    const CGlobal& g = *g_pGlobal;
    if (n >= 10 && n <= 17) {
        return save.m_Party[n - 10];
    }
    if (n >= 21 && n <= 25) {
        // The words are not in number order: 22 reads word 4 and 23 reads word 1. SetSystemWork
        // uses the same table, so both sides agree.
        return InheritWord(save, kInheritWord[n - 21]);
    }
    if (n >= 101 && n <= 103) {
        // Numbers 101-103 reach elements 1-3; element 0 cannot be reached this way.
        return save.m_ChrPoints[n - 100];
    }
    if (n >= 121 && n <= 123) {
        return save.m_ScriptWords[n - 121];
    }
    switch (n) {
    case 0:
        return save.m_EntryNo;
    case 1:
        // Reads the music number from the header in memory, so it shows a value written by
        // SetSystemWork. Without a scene file it is 0.
        return static_cast<int32_t>(HeaderWord16(0, scn::kBgm));
    case 3:
        return g.m_byBattleResult;
    case 4:
        return save.m_Chapter;
    case 5:
        return GetPartyMemberNum();
    case 18:
        return save.m_Money;
    case 19:
        return save.m_LastItem;
    case 20:
        return save.m_RankPoints;
    case 26:
        return g.m_byBattleResult2;
    case 41:
        return g.m_nBattleEntryValue;
    case 45:
        // The sense is inverted: 1 means no movie is present.
        return g.m_pMovie == nullptr ? 1 : 0;
    case 47:
        return save.m_Rank;
    case 49:
        return save.m_Place;
    // A float of 1.0 reads as 0x3F800000, that is 1065353216. Scripts should treat this as an
    // opaque value to save and write back, not as an amount.
    case 54:
        // The record's first word as stored: the bits of its red component.
        return std::bit_cast<int32_t>(g.m_EffectMngr.GetLightRecord().m_pColor->x);
    case 55:
        return Thousandths(g.m_Map.m_Fog.GetNear());
    case 56:
        return Thousandths(g.m_Map.m_Fog.GetFar());
    case 69:
        return m_nResult;
    case 72:
        return save.m_LoadMarker;
    // The mask makes the last stored value wrap: stored 3 gives (3 + 1) & 3 = 0, and stored 0
    // gives 1.
    case 74:
        // Easy, Normal, Hard, Nightmare from the stored Normal, Hard,
        // Nightmare, Easy.
        return (g.GetDifficulty() + 1) & 3;
    case 75:
        return save.m_Medals;
    case 202:
        return g.m_byEventSkip;
    default:
        return 0;
    }
}

// Numbers without a case are ignored. Several fields are narrower than v and keep only its low
// bits.
void CScript::SetSystemWork(uint8_t n, int32_t v)
{
    CSSaveData& save = g_pGlobal->m_SaveData;
    CGlobal& g = *g_pGlobal;
    if (n >= 21 && n <= 25) {
        SetInheritWord(save, kInheritWord[n - 21], v);
        return;
    }
    if (n >= 101 && n <= 103) {
        // One byte is kept, so 300 is stored as 44.
        save.m_ChrPoints[n - 100] = static_cast<uint8_t>(v);
        return;
    }
    switch (n) {
    case 0:
        SetEntryFromSave(v);
        break;
    case 1:
        // The number is written into the loaded scene file itself, low byte first, so the header
        // lookup finds it later. It does not outlive a reload of that file.
        if (m_apScript[0] != nullptr) {
            uint8_t* header = const_cast<uint8_t*>(m_apScript[0]);
            header[scn::kBgm] = static_cast<uint8_t>(v);
            header[scn::kBgm + 1] = static_cast<uint8_t>(v >> 8);
        }
        // Music 0 also fades out what is playing, over one second, but only when one of the first
        // two section marks is set and the no-fade modes are clear.
        if (v == 0 && (g.m_abSectionMark[0] != 0 || g.m_abSectionMark[1] != 0) &&
            save.TestMode(kModeNoBgmFade) == 0) {
            g.m_Bgm.StopBGM(kBgmFadeMs);
        }
        break;
    case 3:
        g.m_byBattleResult = static_cast<uint8_t>(v);
        break;
    case 4:
        save.m_Chapter = v;
        // The best chapter only rises: going from chapter 5 back to 2 lowers m_Chapter and leaves
        // the best at 5.
        g.m_nBestChapter = std::max(g.m_nBestChapter, v);
        break;
    case 18:
        save.m_Money = v;
        break;
    case 20:
        save.m_RankPoints = v;
        break;
    case 48:
        g.m_Capture.SetTransitionType(static_cast<uint8_t>(v & 0xFF));
        break;
    case 49:
        save.m_Place = v;
        break;
    case 54:
        // Takes the bit pattern back exactly as GetSystemWork handed it out, so a saved value is
        // restored without rounding.
        g.m_EffectMngr.GetLightRecord().m_pColor->x = std::bit_cast<float>(v);
        break;
    case 57:
        g.DebugWarn("SetSystemWork -- m_mnCampMenuBar.SetDisable()が無い\n", __FILE__,
                    "CScript::SetSystemWork", __LINE__);
        break;
    case 75:
        save.m_Medals = v;
        break;
    case 76:
        save.m_BgmOverride = v;
        break;
    case 78:
        save.m_SysWord78 = v;
        break;
    case 79:
        save.m_KeptWord2 = v & 0xFFFF;
        break;
    case 80:
        // Raises the best chapter without touching the current one.
        g.m_nBestChapter = std::max(g.m_nBestChapter, v);
        break;
    case 202:
        g.m_byEventSkip = static_cast<uint8_t>(v);
        break;
    default:
        break;
    }
}

// Besides switching the entry, this mirrors the angle stored in its record, which is changed in
// place in the loaded scene data. Without a valid entry the number is still stored.
void CScript::SetEntryFromSave(int32_t v)
{
    g_pGlobal->m_SaveData.m_EntryNo = v;
    ReinitEntryFromSave();
    const uint8_t* entry = GetEntry();
    if (entry == nullptr) {
        return;
    }
    uint8_t* angle = const_cast<uint8_t*>(entry) + kEntryAngle;
    // Turns the angle's direction round and keeps it within 0-359: 90 becomes 270, and 450 is
    // first reduced to 90. The outer remainder is there for 0, which would otherwise become 360.
    const int wrapped = (360 - ReadLE16(angle) % 360) % 360;
    angle[0] = static_cast<uint8_t>(wrapped);
    angle[1] = static_cast<uint8_t>(wrapped >> 8);
}

// Reads one numbered field of a character. Run mode 2 reads 0 throughout; an undefined character
// is reported and also reads 0.
int32_t CScript::GetChrWorkValue(uint16_t chr, uint8_t i) const
{
    if (m_cRunMode == 2) {
        return 0;
    }
    const ChrWork* work = GetChrWork(chr);
    const ObjectWork* object = GetObjectWork(chr);
    if (work == nullptr) {
        m_ScriptFaults.Print("Get_ChrWork %d over defined chr num %d\n", chr,
                             g_pGlobal->m_SaveData.m_ChrWorkNum);
        return 0;
    }
    switch (i) {
    case 1:
        return Thousandths(work->m_afPos[0]);
    // Scripts count x, height, y, while the engine's height is the third element, so values 2 and
    // 3 are swapped here and in SetChrWorkValue.
    case 2:
        return Thousandths(work->m_afPos[2]);
    case 3:
        return Thousandths(work->m_afPos[1]);
    // The facing is exchanged in whole degrees, not in thousandths like the lengths around it.
    case 4:
        return SaturateToInt32(work->m_fFacing);
    case 5:
        // Speed lives in the object, not in the character work, so it alone needs the object and
        // reads 0 without one.
        return object != nullptr ? Thousandths(object->m_fSpeed) : 0;
    case 6:
        return Thousandths(work->m_fAnimeSpeed);
    case 7:
        return Thousandths(work->m_afScale[3]);
    // The frame position counts ten to a pattern: 30 reads as pattern 3. Writing value 8 goes
    // through SetChrAnimePattern rather than to this field.
    case 8:
        return SaturateToInt32(work->m_fFramePos / 10.0f);
    case 11:
        return work->m_wAnime;
    case 40:
        return work->m_btSpriteKind;
    case 53:
        // Two 16-bit fields share one value: 0x0012 and 0x0003 read as 0x00030012. The second is
        // widened to unsigned first so that the shift cannot overflow a signed int.
        return static_cast<int32_t>(work->m_wChrPack | (uint32_t{work->m_wMove2Spare} << 16));
    default:
        return 0;
    }
}

// Accepts more numbers than GetChrWorkValue reads: the two level arrays, rotation, the first three
// scales and the radius can be set here but read back as 0. The run mode is not tested.
void CScript::SetChrWorkValue(uint16_t chr, uint8_t i, int32_t v)
{
    ChrWork* work = GetChrWork(chr);
    ObjectWork* object = GetObjectWork(chr);
    if (work == nullptr) {
        m_ScriptFaults.Print("Set_ChrWork %d over defined chr num %d\n", chr,
                             g_pGlobal->m_SaveData.m_ChrWorkNum);
        return;
    }
    // Converted once for all the length cases; the others use v itself.
    const float f = FromThousandths(v);
    // Numbers 12-19 and 20-27 set one byte each of the two level arrays, while 35 and 36 further
    // down fill a whole array with one value.
    if (i >= 12 && i <= 19) {
        work->m_abLevelA[i - 12] = static_cast<uint8_t>(v);
        return;
    }
    if (i >= 20 && i <= 27) {
        work->m_abLevelB[i - 20] = static_cast<uint8_t>(v);
        return;
    }
    if (i >= 42 && i <= 44) {
        work->m_afRot[i - 42] = f;
        return;
    }
    switch (i) {
    case 1:
        work->m_afPos[0] = f;
        break;
    case 2:
        work->m_afPos[2] = f;
        break;
    case 3:
        work->m_afPos[1] = f;
        break;
    case 4:
        work->m_fFacing = static_cast<float>(static_cast<uint32_t>(v));
        break;
    case 5:
        if (object != nullptr) {
            object->m_fSpeed = f;
        }
        break;
    case 6:
        work->m_fAnimeSpeed = f;
        break;
    case 7:
        work->m_afScale[3] = f;
        break;
    case 8:
        SetChrAnimePattern(work, v);
        break;
    case 11:
        work->m_wAnime = static_cast<uint16_t>(v);
        break;
    case 35:
        std::memset(work->m_abLevelA, static_cast<uint8_t>(v), sizeof(work->m_abLevelA));
        break;
    case 36:
        std::memset(work->m_abLevelB, static_cast<uint8_t>(v), sizeof(work->m_abLevelB));
        break;
    case 40:
        work->m_btSpriteKind = static_cast<uint8_t>(v);
        break;
    // Scales follow the same x, height, y order as positions, so 46 goes to element 2 and 47 to
    // element 1.
    case 45:
        work->m_afScale[0] = f;
        break;
    case 46:
        work->m_afScale[2] = f;
        break;
    case 47:
        work->m_afScale[1] = f;
        break;
    case 51:
        work->m_fRadius = f;
        break;
    case 53:
        work->m_wChrPack = static_cast<uint16_t>(v);
        // The shift is done unsigned so that a negative v gives its upper 16 bits unchanged; this
        // undoes the packing in GetChrWorkValue.
        work->m_wMove2Spare = static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16);
        break;
    default:
        break;
    }
}

// The number is unsigned, so the upper bound is enough: 0-7 are valid, and 8 or more is reported
// and reads 0.
int32_t CScript::GetSavedWork(uint8_t n) const
{
    if (n >= kSavedWorks) {
        m_ScriptFaults.Print("GetSavedWork %d: only %d saved work values, reads 0\n", n,
                             kSavedWorks);
        return 0;
    }
    return g_pGlobal->m_SaveData.m_SavedWork[n];
}

// A number past the last value is reported and dropped, so a faulty script cannot write over the
// neighbouring save data.
void CScript::SetSavedWork(uint8_t n, int32_t v)
{
    if (n >= kSavedWorks) {
        m_ScriptFaults.Print("SetSavedWork %d: only %d saved work values, not written\n", n,
                             kSavedWorks);
        return;
    }
    g_pGlobal->m_SaveData.m_SavedWork[n] = v;
}
