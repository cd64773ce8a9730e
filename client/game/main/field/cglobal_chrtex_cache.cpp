#include <cstdio>
#include <limits>

#include "game/main/cglobal.h"
#include "system/debug_print.h"
#include "system/file_cache.h"

// Finding a frame's texture in the upload cache, uploading it when needed.

namespace {

constexpr int32_t kUseWrap = ChrTexTable::kUseMask + 1;

// Uses since the slot's last use; the counter keeps 30 bits.
int32_t AgeOf(int32_t counter, int32_t lastUse)
{
    return counter > lastUse ? counter - lastUse : counter + kUseWrap - lastUse;
}

// The statistics count up to the 32-bit limit and stay there: one lookup
// may add thousands, and a long run makes millions of lookups.
void CountStat(int32_t& counter)
{
    if (counter < std::numeric_limits<int32_t>::max()) {
        ++counter;
    }
}

// What a scan of the cache found for a frame key.
struct stSlotScan {
    int32_t hit = -1;      // a slot holding the uploaded frame
    int32_t named = -1;    // a slot naming the frame without a texture
    int32_t free = -1;     // the last free slot scanned
    int32_t candidate = 0; // the slot to evict
};

} // namespace

void CGlobal::TouchChrTexSlot(int slot)
{
    if (slot >= 0 && slot < ChrTexTable::kSlots) {
        m_ChrTex.Touch(slot);
    }
}

int16_t CGlobal::GetChrTex(int id, int kind, int x, int y, uint8_t* hint)
{
    const int32_t frame = x + 8 * y;
    if (id < 0 || frame < 0 || frame >= ChrTexTable::kFrames) {
        return -1;
    }
    ChrTexTable& t = m_ChrTex;
    const uint32_t key = ChrTexTable::FrameKey(id, kind, frame);
    const int32_t counter = t.m_useCounter = (t.m_useCounter + 1) & ChrTexTable::kUseMask;

    int32_t start = 0;
    if (hint != nullptr && *hint != 0) {
        const int32_t entry = t.m_slotEntry[*hint];
        if (entry >= 0 && t.m_key[entry] == key) {
            start = *hint;
        }
    }
    stSlotScan scan;
    int32_t oldest = ChrTexTable::kIdleUses;
    for (int32_t s = start; s < ChrTexTable::kSlots && scan.hit < 0 && scan.named < 0; ++s) {
        CountStat(t.m_statSlots);
        const int32_t entry = t.m_slotEntry[s];
        if (entry < 0) {
            scan.free = s;
            continue;
        }
        if (t.m_key[entry] == key) {
            if (t.m_cacheSlot[entry] >= 0 && t.m_slotTexture[s] >= 0) {
                scan.hit = s;
            } else {
                scan.named = s;
            }
            continue;
        }
        const int32_t age = AgeOf(counter, t.m_slotLastUse[s]);
        if (age > oldest) {
            oldest = age;
            scan.candidate = s;
        }
    }
    if (scan.hit >= 0) {
        t.m_slotLastUse[scan.hit] = counter;
        t.Touch(scan.hit);
        t.SetCurrent(t.m_slotEntry[scan.hit]);
        if (hint != nullptr) {
            *hint = static_cast<uint8_t>(scan.hit);
        }
        return t.m_slotTexture[scan.hit];
    }

    int32_t entry = -1;
    int32_t slot = -1;
    if (scan.named >= 0) {
        // The slot that still names the frame takes its upload again.
        slot = scan.named;
        entry = t.m_slotEntry[slot];
    } else {
        for (int32_t e = 0; e < ChrTexTable::kEntries; ++e) {
            CountStat(t.m_statEntries);
            // A free entry holds key 0, the key of frame 0 of character 0:
            // only an entry with frame data is that frame.
            if (t.m_key[e] != key || t.m_data[e] == nullptr) {
                continue;
            }
            const int32_t cached = t.m_cacheSlot[e];
            if (cached >= 0 && t.m_slotTexture[cached] >= 0) {
                t.m_slotLastUse[cached] = counter;
                t.Touch(cached);
                t.SetCurrent(e);
                return t.m_slotTexture[cached];
            }
            entry = e;
            break;
        }
        if (entry < 0) {
            return -1;
        }
        slot = scan.free >= 0 ? scan.free : scan.candidate;
        if (scan.free < 0) {
            t.FreeSlot(m_TexMgr, slot);
        }
    }

    t.m_cacheSlot[entry] = static_cast<int16_t>(slot);
    t.m_slotEntry[slot] = static_cast<int16_t>(entry);
    if (hint != nullptr) {
        *hint = static_cast<uint8_t>(slot);
    }
    // The texture manager reads the frame's image by its name from the
    // lending slot of the file cache: "001003.itp" for frame 3 of id 0x100.
    char name[32];
    std::snprintf(name, sizeof(name), "%s%d.itp", GetChrTexName(id) + 2, frame);
    int32_t texture = -1;
    if (ClaimFileCacheSlot(name, static_cast<uint32_t>(t.m_size[entry]), t.m_data[entry], 0) == 0) {
        texture = m_TexMgr.Load(name, 0, 0, 0, 0, 1);
        ReleaseFileCacheSlot(0);
    } else {
        DebugPrint("GetChrTex: the file cache did not take \"%s\"; not uploaded\n", name);
    }
    if (texture >= 0) {
        m_TexMgr.SetProtect(texture, ChrTexTable::kProtectLevel, 1);
    }
    t.m_slotTexture[slot] = static_cast<int16_t>(texture);
    t.m_slotLastUse[slot] = counter;
    t.Touch(slot);
    t.SetCurrent(entry);
    CountStat(t.m_statUploads);
    return static_cast<int16_t>(texture);
}

void CGlobal::FlushChrTexCache()
{
    for (int32_t s = 0; s < ChrTexTable::kSlots; ++s) {
        m_ChrTex.FreeSlot(m_TexMgr, s);
        m_ChrTex.m_slotLastUse[s] = 0;
    }
}
