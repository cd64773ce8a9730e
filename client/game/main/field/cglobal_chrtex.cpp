/*
 * Keeps the frames of character textures in a table of entries, some of them uploaded to texture
 * slots, and moves chosen characters over a scene change. The order is SaveChrTex, ReleaseChrTex
 * with keepData 0, then RestoreChrTex. Saving copies the frames into m_ChrTexCarry, so the table
 * can be emptied without harming them, and restoring hands the copies to free entries. Palettes
 * are not copied: they survive by moving to a second group while the first is released.
 */
#include <cstring>

#include "game/main/cglobal.h"
#include "system/cpu.h"
#include "system/debug_print.h"

// The character texture table's life: clearing, releasing characters and
// textures, and carrying characters across a scene change.

namespace {

// Palette groups: the character palettes, and those spared by SaveChrTex.
constexpr uint8_t kChrPaletteGroup = 1;
constexpr uint8_t kCarriedPaletteGroup = 2;

// Returns null when there is no room. The zero fill matters for m_data, where a null pointer means
// that there is no copy to free.
template <class T> T* NewCarryArray(int32_t count, const char* tag)
{
    void* block = CPU::New(count * static_cast<int32_t>(sizeof(T)), tag);
    if (block != nullptr) {
        std::memset(block, 0, static_cast<size_t>(count) * sizeof(T));
    }
    return static_cast<T*>(block);
}

// Frees the carried copies not restored and the four carry blocks.
void FreeCarry(ChrTexCarry& carry)
{
    if (carry.m_data != nullptr) {
        for (int32_t i = 0; i < carry.m_count; ++i) {
            if (carry.m_data[i] != nullptr) {
                CPU::DelMovable(carry.m_data[i]);
            }
        }
    }
    for (void* block : {static_cast<void*>(carry.m_data), static_cast<void*>(carry.m_key),
                        static_cast<void*>(carry.m_size), static_cast<void*>(carry.m_param)}) {
        if (block != nullptr) {
            CPU::Del(block);
        }
    }
    // Resetting the record makes another call harmless and tells SaveChrTex that nothing is
    // pending.
    carry = ChrTexCarry{};
}

// An id or kind of -1 marks an unused place in the caller's lists.
bool Listed(int id, int kind)
{
    return id != -1 && kind != -1;
}

} // namespace

void CGlobal::InitChrTex()
{
    m_ChrTex.Clear();
}

int CGlobal::ReleaseChr(int id, int kind)
{
    const uint32_t chrKey = ChrTexTable::ChrKey(id, kind);
    const char* name = GetChrTexName(id);
    CPU::Print("ReleaseChr %s.itc %x\n", name, chrKey);
    ChrTexTable& t = m_ChrTex;
    for (int32_t e = 0; e < ChrTexTable::kEntries; ++e) {
        // Key 0 means a free entry. Comparing under the mask matches all frames of the character
        // at once.
        if (t.m_key[e] == 0 || (t.m_key[e] & ChrTexTable::kChrKeyMask) != chrKey) {
            continue;
        }
        t.DropData(e);
        t.m_key[e] = 0;
    }
    // No slot keeps naming a freed entry, uploaded or not.
    for (int32_t s = 0; s < ChrTexTable::kSlots; ++s) {
        const int32_t entry = t.m_slotEntry[s];
        if (entry >= 0 && t.m_key[entry] == 0) {
            t.FreeSlot(m_TexMgr, s);
        }
    }
    CPaletteMgr& palettes = m_TexMgr.m_paletteMgr;
    const int32_t palette = palettes.Find(name);
    if (palette >= 0) {
        CPU::Print("ReleaseChr: unload palette\n");
        palettes.Release(palette, 1);
    }
    return 0;
}

// With keepData nonzero only the uploaded textures go, while frame data and keys stay in the
// table. With 0 the table and the character palettes are emptied as well.
int CGlobal::ReleaseChrTex(int keepData)
{
    CPU::Print("ReleaseChrTex () start\n");
    ChrTexTable& t = m_ChrTex;
    for (int32_t e = 0; e < ChrTexTable::kEntries; ++e) {
        if (keepData == 0) {
            t.DropData(e);
        }
        const int32_t slot = t.m_cacheSlot[e];
        if (slot >= 0) {
            t.ReleaseSlotTexture(m_TexMgr, slot);
        }
    }
    if (keepData == 0) {
        CPaletteMgr& palettes = m_TexMgr.m_paletteMgr;
        // Release first, rename second: the other way round, the carried palettes would be
        // released with the rest.
        palettes.ReleaseGroup(kChrPaletteGroup, 1);
        palettes.RenameGroup(kCarriedPaletteGroup, kChrPaletteGroup);
        // Comes last, because the loop above still needs the slot numbers that clearing would
        // lose.
        InitChrTex();
    }
    CPU::Print("ReleaseChrTex () end\n");
    return 0;
}

// Counts the frames first, then allocates and copies. Both passes use the same test, so a
// character listed twice is counted twice and copied twice and the arrays still suffice.
int CGlobal::SaveChrTex(const int* ids, const int* kinds, int count)
{
    ChrTexCarry& carry = m_ChrTexCarry;
    if (carry.m_data != nullptr) {
        DebugPrint("SaveChrTex: %d frames carried before were not restored; they are freed\n",
                   carry.m_count);
        FreeCarry(carry);
    }
    const ChrTexTable& t = m_ChrTex;
    auto carried = [&t](int32_t e, uint32_t chrKey) {
        return t.m_key[e] != 0 && (t.m_key[e] & ChrTexTable::kChrKeyMask) == chrKey &&
               t.m_size[e] > 0 && t.m_data[e] != nullptr;
    };
    int32_t frames = 0;
    for (int i = 0; i < count; ++i) {
        if (!Listed(ids[i], kinds[i])) {
            continue;
        }
        for (int32_t e = 0; e < ChrTexTable::kEntries; ++e) {
            frames += carried(e, ChrTexTable::ChrKey(ids[i], kinds[i])) ? 1 : 0;
        }
    }
    if (frames == 0) {
        return 0;
    }
    carry.m_data = NewCarryArray<uint8_t*>(frames, "tmpchrsb");
    carry.m_key = NewCarryArray<uint32_t>(frames, "tmpchrsn");
    // One place more than there are frames, for the closing 0 that RestoreChrTex stops at.
    carry.m_size = NewCarryArray<int32_t>(frames + 1, "tmpchrss");
    // Four floats per frame: frame 3 uses places 12 to 15.
    carry.m_param = NewCarryArray<float>(frames * 4, "tmpchrsl");
    if (carry.m_data == nullptr || carry.m_key == nullptr || carry.m_size == nullptr ||
        carry.m_param == nullptr) {
        DebugPrint("SaveChrTex: no room to list %d frames; nothing is carried\n", frames);
        FreeCarry(carry);
        return 0;
    }
    CPaletteMgr& palettes = m_TexMgr.m_paletteMgr;
    for (int i = 0; i < count; ++i) {
        if (!Listed(ids[i], kinds[i])) {
            continue;
        }
        const uint32_t chrKey = ChrTexTable::ChrKey(ids[i], kinds[i]);
        for (int32_t e = 0; e < ChrTexTable::kEntries && carry.m_count < frames; ++e) {
            if (!carried(e, chrKey)) {
                continue;
            }
            const int32_t n = carry.m_count;
            if (CPU::NewMovable(&carry.m_data[n], t.m_size[e], "#tmpcsb2") == nullptr) {
                DebugPrint("SaveChrTex: no room to copy frame %08x; it is not carried\n",
                           t.m_key[e]);
                // The count has not advanced, so the next frame takes this place and the carried
                // list has no gaps.
                continue;
            }
            std::memcpy(carry.m_data[n], t.m_data[e], static_cast<size_t>(t.m_size[e]));
            carry.m_key[n] = t.m_key[e];
            carry.m_size[n] = t.m_size[e];
            std::memcpy(&carry.m_param[4 * n], t.m_param[e], sizeof(t.m_param[e]));
            ++carry.m_count;
        }
        const int32_t palette = palettes.Find(GetChrTexName(ids[i]));
        if (palette >= 0) {
            // Moves the palette out of the group that ReleaseChrTex releases.
            palettes.SetGroup(palette, kCarriedPaletteGroup);
        }
    }
    carry.m_size[carry.m_count] = 0;
    return 0;
}

// Fills free entries in carry order and may run with nothing carried: the count is then 0 and no
// array is read.
int CGlobal::RestoreChrTex()
{
    ChrTexCarry& carry = m_ChrTexCarry;
    ChrTexTable& t = m_ChrTex;
    int32_t e = 0;
    for (int32_t i = 0; i < carry.m_count && carry.m_size[i] != 0; ++i) {
        // The search never goes back, since an entry just filled has a nonzero key and is passed
        // over like any other used one.
        while (e < ChrTexTable::kEntries && t.m_key[e] != 0) {
            ++e;
        }
        if (e == ChrTexTable::kEntries) {
            DebugPrint("RestoreChrTex: the table is full; %d carried frames are dropped\n",
                       carry.m_count - i);
            // The copies left over still have their pointers, and FreeCarry frees them below.
            break;
        }
        t.m_key[e] = carry.m_key[i];
        t.m_size[e] = carry.m_size[i];
        // The block itself changes hands without a copy. Clearing the carry's pointer afterwards
        // keeps FreeCarry from deleting data that the table now owns.
        CPU::AttachMovable(&t.m_data[e], carry.m_data[i], 0, 0);
        CPU::DetachMovable(&carry.m_data[i]);
        carry.m_data[i] = nullptr;
        t.m_ownsData[e] = 1;
        std::memcpy(t.m_param[e], &carry.m_param[4 * i], sizeof(t.m_param[e]));
        // No slot yet: the frame is back in memory but not uploaded.
        t.m_cacheSlot[e] = -1;
    }
    FreeCarry(carry);
    return 0;
}
