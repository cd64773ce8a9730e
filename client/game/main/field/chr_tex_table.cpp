/*
 * Keeps the links between character frames in memory and the cache slots that hold their textures.
 * An entry names its slot in m_cacheSlot and the slot names its entry in m_slotEntry, so both
 * sides have to change together. Slots also form a doubly linked chain, packed into one word each,
 * with the last touched slot at the head. The texture manager is passed in by the caller and is
 * used only when a slot's texture is released.
 */
#include "game/main/field/chr_tex_table.h"

#include "graphics/ctexmgr.h"
#include "system/cpu.h"

namespace {

constexpr uint32_t kNone16 = 0xFFFF;

uint32_t PrevOf(uint32_t links)
{
    return links >> 16;
}

uint32_t NextOf(uint32_t links)
{
    return links & kNone16;
}

} // namespace

// Images and textures still held must be released beforehand, since their handles are simply
// overwritten.
void ChrTexTable::Clear()
{
    for (int32_t e = 0; e < kEntries; ++e) {
        m_key[e] = 0;
        m_data[e] = nullptr;
        m_size[e] = 0;
        m_ownsData[e] = 0;
        m_param[e][0] = 0.0f;
        m_param[e][1] = 0.0f;
        m_param[e][2] = -1.0f;
        m_param[e][3] = -1.0f;
        m_cacheSlot[e] = -1;
    }
    for (int32_t s = 0; s < kSlots; ++s) {
        m_slotTexture[s] = -1;
        m_slotEntry[s] = -1;
        m_slotLastUse[s] = 0;
        m_slotLinks[s] = kNoLinks;
    }
    m_chainHead = -1;
    m_chainTail = -1;
    m_useCounter = 0;
    m_current[0] = 0.0f;
    m_current[1] = 0.0f;
    m_current[2] = -1.0f;
    m_current[3] = -1.0f;
}

bool ChrTexTable::HasCharacter(uint32_t chrKey) const
{
    for (int32_t s = 0; s < kSlots; ++s) {
        const int32_t entry = m_slotEntry[s];
        if (entry >= 0 && (m_key[entry] & kChrKeyMask) == chrKey) {
            return true;
        }
    }
    for (int32_t e = 0; e < kEntries; ++e) {
        // Free entries have key 0, so without the first test a character key of 0 would match
        // them.
        if (m_key[e] != 0 && (m_key[e] & kChrKeyMask) == chrKey) {
            return true;
        }
    }
    return false;
}

void ChrTexTable::DropData(int32_t entry)
{
    if (m_data[entry] != nullptr) {
        if (m_ownsData[entry] != 0) {
            CPU::DelMovable(m_data[entry]);
        } else {
            CPU::DetachMovable(&m_data[entry]);
        }
    }
    m_data[entry] = nullptr;
    m_ownsData[entry] = 0;
    m_size[entry] = 0;
}

void ChrTexTable::ReleaseSlotTexture(CTexMgr& texMgr, int32_t slot)
{
    const int32_t texture = m_slotTexture[slot];
    if (texture >= 0) {
        texMgr.SetProtect(texture, kProtectLevel, 0);
        texMgr.Release(texture, 1);
    }
    m_slotTexture[slot] = -1;
    const int32_t entry = m_slotEntry[slot];
    if (entry >= 0) {
        m_cacheSlot[entry] = -1;
    }
}

void ChrTexTable::FreeSlot(CTexMgr& texMgr, int32_t slot)
{
    // Has to run before m_slotEntry is cleared, because it finds the entry to mark as not uploaded
    // through that field.
    ReleaseSlotTexture(texMgr, slot);
    m_slotEntry[slot] = -1;
}

// Unlinks the slot, then puts it in front. With the chain 5-7-9, touching 9 ends 7's links, makes
// 7 the tail and gives 9-5-7. A slot not yet in the chain has kNoLinks, so the unlinking steps do
// nothing for it.
void ChrTexTable::Touch(int32_t slot)
{
    if (m_chainHead == slot) {
        return;
    }
    const uint32_t links = m_slotLinks[slot];
    if (m_chainHead < 0) {
        m_chainHead = slot;
        m_chainTail = slot;
        m_slotLinks[slot] = kNoLinks;
        return;
    }
    const uint32_t prev = PrevOf(links);
    const uint32_t next = NextOf(links);
    if (prev != kNone16) {
        m_slotLinks[prev] = (m_slotLinks[prev] & 0xFFFF0000u) | next;
    }
    if (next != kNone16) {
        m_slotLinks[next] = (m_slotLinks[next] & kNone16) | prev << 16;
    }
    if (m_chainTail == slot) {
        // The slot is not the head here, so a tail slot has a previous one and prev is a real
        // index.
        m_chainTail = static_cast<int32_t>(prev);
    }
    const auto head = static_cast<uint32_t>(m_chainHead);
    m_slotLinks[slot] = kNone16 << 16 | head;
    m_slotLinks[head] = (m_slotLinks[head] & kNone16) | static_cast<uint32_t>(slot) << 16;
    m_chainHead = slot;
}

void ChrTexTable::SetCurrent(int32_t entry)
{
    for (int i = 0; i < 4; ++i) {
        m_current[i] = m_param[entry][i];
    }
}
