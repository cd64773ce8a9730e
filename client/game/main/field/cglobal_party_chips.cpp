// The party's walking sprites: the two field appearances of each member's
// name record, loaded from its character pack when one exists.
#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/field/field_chip.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Turns the occupied party slots into name records, sorts the members found by key, then brings in
// a member's pack, loads its two textures and writes their ids and kinds into the ChrWork of its
// party slot. A pack stays loaded just while its member's textures are being read and is unloaded
// before the next member is handled.
constexpr uint16_t kNoMember = 255;
constexpr uint16_t kAppearanceOverridden = 11; // characters 0-10 take the save's appearance id
constexpr uint32_t kChrPackKey = 0xFFFF;
constexpr uint8_t kChrPackKind = 4;
constexpr int kChipFirstSlot = 65;
constexpr int kChipLastSlot = 95;
constexpr uint16_t kPackRequestFlags = 18;
constexpr uint16_t kPackDoneFlags = 66;
constexpr uint16_t kPackLock = 32;
constexpr uint16_t kPartySprites = 64; // sprite numbers from 64 on are not party sprites

// One occupied party slot. The slot number is kept because sorting by key changes the order, while
// m_ChrWork is indexed by party position.
struct stChipMember {
    uint32_t id[2];
    int slot;
    uint16_t key;
    bool load;
};

} // namespace

int CGlobal::LoadPartyMemberTex(uint32_t id)
{
    return LoadChrTex(static_cast<int>(MapChrId(id)), GetChrIdKind(id), nullptr, 0);
}

void CGlobal::LoadPartyChipPat()
{
    DebugPrint("LoadPartyChipPat\n");
    stChipMember members[CSSaveData::kPartySlots];
    int count = 0;
    for (int p = 0; p < CSSaveData::kPartySlots; ++p) {
        uint16_t c = m_SaveData.m_Party[p];
        if (c == kNoMember) {
            continue;
        }
        if (c < kAppearanceOverridden) {
            c = m_SaveData.m_ChrDataId[c];
        }
        const uint8_t* record = GetChrNameData(c);
        if (record == nullptr) {
            DebugPrint("LoadPartyChipPat: id %d of party slot %d has no name record, its "
                       "sprites are not loaded\n",
                       c, p);
            continue;
        }
        stChipMember& m = members[count++];
        m.id[0] = ReadLE32(record + 4);
        m.id[1] = ReadLE32(record + 8);
        m.slot = p;
        m.key = c;
        bool loaded = true;
        for (uint32_t id : m.id) {
            loaded = loaded && IsChrTexLoaded(static_cast<int>(MapChrId(id)), GetChrIdKind(id));
        }
        // One missing texture is enough to want the pack. This is decided before the loading loop
        // below, so it does not see textures loaded there for earlier members.
        m.load = !loaded;
    }
    // Ascending by key; members of one key keep their party order.
    std::stable_sort(members, members + count,
                     [](const stChipMember& a, const stChipMember& b) { return a.key < b.key; });

    for (int i = 0; i < count; ++i) {
        const stChipMember& m = members[i];
        const uint32_t size = m_CCC.GetPackSize(kChrPackKey, m.key, kChrPackKind);
        int slot = -1;
        // With a pack size of 0 nothing is requested: slot stays -1 and the textures are loaded
        // without a pack.
        if (size != 0 && m.load) {
            slot = m_CCC.PickSlot(kChipFirstSlot, kChipLastSlot, kChrPackKey, m.key, kChrPackKind);
            if (slot >= 0) {
                m_CCC.Request(slot, kChrPackKey, m.key, size, true, kPackRequestFlags,
                              kChrPackKind);
                // The request has to finish before LoadPartyMemberTex below can draw on the pack.
                m_CCC.WaitSlot(slot);
            }
        }
        // A member without a ChrWork entry still gets its textures loaded; there is just nowhere
        // to record them.
        ChrWork* chr = m.slot < m_SaveData.m_ChrWorkNum && m_SaveData.m_ChrWork != nullptr
                           ? &m_SaveData.m_ChrWork[m.slot]
                           : nullptr;
        for (int j = 0; j < 2; ++j) {
            LoadPartyMemberTex(m.id[j]);
            if (chr != nullptr && chr->m_wSpriteSlot < kPartySprites) {
                chr->m_adwSpriteTex[j] = MapChrId(m.id[j]);
                chr->m_awSpriteKind[j] = static_cast<uint16_t>(GetChrIdKind(m.id[j]));
            }
        }
        if (chr != nullptr) {
            chr->m_fTouchRadius = GetChrModelScale(MapChrId(m.id[0]));
        }
        // The pack is released after both textures are loaded, and the lock goes on before the
        // unload.
        if (slot >= 0) {
            m_CCC.ClearFlags(slot, kPackDoneFlags);
            m_CCC.SetFlags(slot, kPackLock);
            m_CCC.Unload(slot);
        }
    }
    LoadFieldPartyVoice(255, 0);
}
