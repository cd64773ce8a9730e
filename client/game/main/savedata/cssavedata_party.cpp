/*
 * Keeps the party's slot list and the paired character and object works that put its members on
 * the map. Character work i and object work i belong together, so code that fills one fills the
 * other and links them by index. InitPartyWork saves the leader's position, makes sure there are
 * enough works, then has PlacePartyChrWork reset and fill one pair for each party slot. The list
 * functions keep m_Party packed, with empty slots at the end. The lookups report a bad index, and
 * most fall back to the last entry.
 */
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "game/main/savedata/cssavedata.h"
#include "system/debug_print.h"

namespace {

constexpr int kPartyWorks = 8;
constexpr uint16_t kHiddenCharacter = 50; // placed but not in use
constexpr uint8_t kPartySpriteKind = 13;
constexpr int kFightingMembers = 4;
constexpr uint8_t kLevelA = 128;
constexpr uint8_t kLevelB = 176;

// Reports an index past a work array to the debug message list and the
// assertion box.
void ReportRange(const char* format, int index, int count)
{
    char line[128];
    std::snprintf(line, sizeof(line), format, index, count);
    if (g_pGlobal != nullptr) {
        g_pGlobal->m_Debug.AddMessage(line, 1);
    }
    OutputDebugWindowAl("%s", line);
}

// An index past the end is reported and then answered with the last work, so the caller still gets
// a usable pointer: index 9 of 8 works gives work 7. Null comes back only when there is no array
// or its count is not positive.
template <class Work> Work* WorkAt(Work* works, int32_t count, uint16_t n, const char* format)
{
    if (works == nullptr || count <= 0) {
        ReportRange(format, n, count);
        return nullptr;
    }
    if (n >= count) {
        ReportRange(format, n, count);
        return &works[count - 1];
    }
    return &works[n];
}

void SetVector(float* v, const CVector& from)
{
    v[0] = from.x;
    v[1] = from.y;
    v[2] = from.z;
    v[3] = from.w;
}

} // namespace

ChrWork* CSSaveData::GetChrWork(uint16_t n)
{
    return WorkAt(m_ChrWork, m_ChrWorkNum, n, "GetChrWork %d over defined chr num %d\n");
}

ObjectWork* CSSaveData::GetObjectWork(uint16_t n)
{
    return WorkAt(m_ObjectWork, m_ObjectWorkNum, n, "GetObjectWork %d over defined chr num %d\n");
}

ChrWork* CSSaveData::GetChrWorkOfObject(const ObjectWork* object)
{
    // The index is worked out from the object's address, so a pointer from outside the array, such
    // as one kept from before GrowWorks replaced it, must be turned away before the subtraction.
    if (object == nullptr || m_ObjectWork == nullptr || object < m_ObjectWork ||
        object >= m_ObjectWork + m_ObjectWorkNum) {
        DebugPrint("CSSaveData::GetChrWorkOfObject: not one of the %d object works\n",
                   m_ObjectWorkNum);
        return nullptr;
    }
    const auto index = static_cast<int32_t>(object - m_ObjectWork);
    return index < m_ChrWorkNum && m_ChrWork != nullptr ? &m_ChrWork[index] : nullptr;
}

// Never returns null: a number outside the range is reported and gets the last character's entry,
// which a caller would then read or change.
PartyParameter* CSSaveData::GetPartyParameter(int chr)
{
    if (chr < 0 || chr >= kCharacters) {
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_Debug.AddMessage("Party Chr No hen!!\n", 1);
        }
        OutputDebugWindowAl("Party Chr No hen!!\n");
        return &m_PartyParam[kCharacters - 1];
    }
    return &m_PartyParam[chr];
}

// Resets pair n to a blank, switched-off state and links the two works. Does nothing unless n lies
// within both arrays.
void CSSaveData::InitChrWork(uint16_t n)
{
    if (n >= m_ChrWorkNum || n >= m_ObjectWorkNum || m_ChrWork == nullptr ||
        m_ObjectWork == nullptr) {
        return;
    }
    ObjectWork& object = m_ObjectWork[n];
    ChrWork& chr = m_ChrWork[n];
    std::memset(static_cast<void*>(&object), 0, sizeof(object));
    object.m_wFlags = ObjectWork::kFlagNotInUse;
    object.m_pChrWork = &chr;
    object.ClearLinks();

    std::memset(static_cast<void*>(&chr), 0, sizeof(chr));
    chr.m_wFlags = ChrWork::kFlagOff;
    const CVector origin = g_pGlobal != nullptr ? g_pGlobal->m_vZero : CVector{};
    SetVector(chr.m_afPos, origin);
    SetVector(chr.m_afDispOffset, origin);
    const float rotation[4] = {0.0f, 20.0f, 0.0f, 0.0f};
    const float scale[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    std::memcpy(chr.m_afRot, rotation, sizeof(rotation));
    std::memcpy(chr.m_afScale, scale, sizeof(scale));
    chr.m_nIndex = n;
    chr.m_wChr = ChrWork::kNoCharacter;
    chr.m_fAnimeSpeed = 1.1f;
    chr.m_dwColor = 0xFFFFFFFFu;
    chr.m_fRadius = 0.5f;
    chr.m_fTouchRadius = 0.85f;
    // A blob shadow as wide as the body.
    chr.m_fShadowSize = 2.0f * chr.m_fRadius;
    std::memset(chr.m_abLevelA, kLevelA, sizeof(chr.m_abLevelA));
    std::memset(chr.m_abLevelB, kLevelB, sizeof(chr.m_abLevelB));
}

void CSSaveData::PlacePartyChrWork(float x, float y, float z, float facing)
{
    // Every slot is reset first, even an empty one, so that a member who has left does not stay on
    // the map in an old work.
    for (int i = 0; i < kPartySlots; ++i) {
        InitChrWork(static_cast<uint16_t>(i));
        const uint16_t member = m_Party[i];
        if (member == kNoMember || i >= m_ChrWorkNum || i >= m_ObjectWorkNum ||
            m_ChrWork == nullptr || m_ObjectWork == nullptr) {
            continue;
        }
        ChrWork& chr = m_ChrWork[i];
        ObjectWork& object = m_ObjectWork[i];
        chr.m_afPos[0] = x;
        chr.m_afPos[1] = y;
        chr.m_afPos[2] = z;
        chr.m_afPos[3] = 0.0f;
        chr.m_fFacing = facing;
        chr.m_wFlags = ChrWork::kFlagsPlaced;
        chr.m_btSpriteKind = kPartySpriteKind;
        chr.m_wSpriteSlot = static_cast<uint16_t>(2 * i);
        chr.m_wChr = member;
        object.m_wFlags = ObjectWork::kFlagPlaced;
        object.m_fMoveYaw = facing;
        // The order of these tests matters. Character 50 is caught first and gets neither the
        // guest nor the reserve flag, and a guest is never put in reserve, whichever slot it
        // stands in. Only ordinary members from the fifth slot on are switched off as reserves.
        if (member == kHiddenCharacter) {
            object.m_wFlags |= ObjectWork::kFlagNotInUse;
            chr.m_wFlags |= ChrWork::kFlagOff;
        } else if (member >= kCharacters) {
            object.m_wFlags |= ObjectWork::kFlagGuest;
        } else if (i >= kFightingMembers) {
            object.m_wFlags |= ObjectWork::kFlagReserve | ObjectWork::kFlagNotInUse;
            chr.m_wFlags |= ChrWork::kFlagOff;
        }
        const char* name = g_pGlobal != nullptr ? g_pGlobal->GetChrName(member) : nullptr;
        if (name != nullptr) {
            // The copy leaves the last byte alone; InitChrWork zeroed it, so a name that is cut
            // short still ends properly.
            std::strncpy(chr.m_szName, name, sizeof(chr.m_szName) - 1);
        }
    }
}

void CSSaveData::InitPartyWork()
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float facing = 0.0f;
    // The position must be read before anything else happens, since PlacePartyChrWork clears work
    // 0 on its way to placing the whole party at this spot.
    if (m_ChrWork != nullptr && m_ChrWorkNum > 0) {
        x = m_ChrWork[0].m_afPos[0];
        y = m_ChrWork[0].m_afPos[1];
        z = m_ChrWork[0].m_afPos[2];
        facing = m_ChrWork[0].m_fFacing;
    }
    if (m_ChrWorkNum < kPartyWorks || m_ObjectWorkNum < kPartyWorks) {
        if (!AllocWorks(kPartyWorks)) {
            return;
        }
        for (int i = 0; i < kPartyWorks; ++i) {
            InitChrWork(static_cast<uint16_t>(i));
        }
    }
    PlacePartyChrWork(x, y, z, facing);
}

// Moves guests behind the ordinary members and empty slots to the end, keeping the order within
// each group: A, guest, empty, B becomes A, B, guest, empty.
void CSSaveData::SortPartyList()
{
    uint16_t sorted[kPartySlots];
    int n = 0;
    for (uint16_t member : m_Party) {
        if (member < kCharacters) {
            sorted[n++] = member;
        }
    }
    for (uint16_t member : m_Party) {
        if (member >= kCharacters && member != kNoMember) {
            sorted[n++] = member;
        }
    }
    while (n < kPartySlots) {
        sorted[n++] = kNoMember;
    }
    std::memcpy(m_Party, sorted, sizeof(m_Party));
}

void CSSaveData::RemovePartyMember(uint16_t chr)
{
    int n = 0;
    for (int i = 0; i < kPartySlots; ++i) {
        // Packs in place: n never runs ahead of i, so no entry is overwritten before it is read.
        // Duplicates of chr go too, and passing kNoMember merely closes the gaps.
        if (m_Party[i] != chr && m_Party[i] != kNoMember) {
            m_Party[n++] = m_Party[i];
        }
    }
    while (n < kPartySlots) {
        m_Party[n++] = kNoMember;
    }
}

int CSSaveData::LinkObjectWork()
{
    if (m_ObjectWork == nullptr || m_ChrWork == nullptr) {
        return 0;
    }
    for (int i = 0; i < m_ObjectWorkNum && i < m_ChrWorkNum; ++i) {
        // The links are plain addresses and go stale when the character array is replaced, so they
        // are set again by index.
        m_ObjectWork[i].m_pChrWork = &m_ChrWork[i];
    }
    return 1;
}
