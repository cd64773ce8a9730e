// Pack paths by kind, the pack-mode word's gate and the file-slot groups of
// the pack cache controller.
#include <cstdio>
#include <cstring>

#include "system/ccc.h"
#include "system/cyr6calc.h"
#include "system/pack_cache_link.h"

namespace {

// This bit gates the whole word: IsKindAllowed refuses all kinds without it. The bits below each
// open particular kinds on top of it.
constexpr uint32_t kPackModeOn = 0x0002;
constexpr uint32_t kPackModeMap = 0x0008;
constexpr uint32_t kPackModeMapSub = 0x0100;
constexpr uint32_t kPackModeEvent = 0x0200;
constexpr uint32_t kPackModeZz = 0x0400;
constexpr uint32_t kPackModeZp = 0x0800;

// A key with this value names no map. MapName then gives an empty string, and kind 4 switches to a
// numbered file under cclm/system.
constexpr uint32_t kNoMap = 0xFFFF;
constexpr size_t kMapNameLength = 5;

// The map name of a key: its scenario file name cut to 5 characters.
void MapName(char (&out)[16], uint32_t key)
{
    // The result is terminated before the early return, so callers can format it even when the key
    // has no map.
    out[0] = '\0';
    if (key == kNoMap) {
        return;
    }
    const stPackCacheLink& link = GetPackCacheLink();
    // Zero-filled, so that without a makeScnFileName hook the copy below yields an empty name
    // instead of stray bytes.
    char name[16] = {};
    if (link.makeScnFileName != nullptr) {
        link.makeScnFileName(key, name);
    }
    std::snprintf(out, sizeof(out), "%.*s", static_cast<int>(kMapNameLength), name);
}

// Maps a run of controller slots to the first file slot of its group, with one answer for layout 1
// and another for layout 0.
struct stGroupRange {
    int first; // controller slots first..last
    int last;
    int layout1;
    int layout0;
};

// The ranges join without gaps from 0 to 95. The layout values must be group starts listed in
// kGroupStarts of ccc_register.cpp, because Register passes them to GroupEnd to learn where the
// group stops.
constexpr stGroupRange kGroups[] = {
    {0, 3, 5, 5},      {4, 5, 6, 5},      {6, 8, 7, 5},      {9, 16, 8, 5},
    {17, 19, 10, 5},   {20, 39, 10, 6},   {40, 40, 10, 7},   {41, 41, 10, 8},
    {42, 42, 10, 28},  {43, 43, 10, 27},  {44, 48, 10, 10},  {49, 52, 27, 10},
    {53, 56, 28, 10},  {57, 60, 29, 10},  {61, 64, 30, 10},  {65, 95, 31, 31},
};

} // namespace

// Returns the start of the group, not a slot picked within it. Controller slot 50 gives 27 in
// layout 1 and 10 in layout 0; another layout, or a slot outside the table, gives kFirstFileSlot.
int CCC::GetFileSlotGroup(int slot, int layout)
{
    for (const stGroupRange& group : kGroups) {
        if (slot >= group.first && slot <= group.last) {
            if (layout == 1) {
                return group.layout1;
            }
            return layout == 0 ? group.layout0 : kFirstFileSlot;
        }
    }
    return kFirstFileSlot;
}

bool CCC::IsKindAllowed(uint32_t packMode, uint8_t kind, uint16_t subKey)
{
    if ((packMode & kPackModeOn) == 0) {
        return false;
    }
    // Kinds without a case below keep a need of 0, and the final test then passes on the On bit
    // alone.
    uint32_t need = 0;
    switch (kind) {
    case 1:
    case 2:
    case 3:
        need = kPackModeMap;
        break;
    case 4:
        // Kind 4 has two gates: the plain map pack needs 0x0008, while a pack with a sub key needs
        // 0x0100 and does not ask for 0x0008.
        need = subKey == 0 ? kPackModeMap : kPackModeMapSub;
        break;
    case 5:
        need = kPackModeEvent;
        break;
    case 7:
        need = kPackModeZp;
        break;
    case 8:
        need = kPackModeZz;
        break;
    default:
        break;
    }
    return (packMode & need) == need;
}

// Formats a relative name by kind and lets PackDataPath write the final path. The buffer must hold
// kPathSize bytes, and an unknown kind returns it unchanged.
char* CCC::MakePackPath(char* buffer, uint32_t key, uint16_t subKey, uint8_t kind)
{
    char name[kPathSize];
    char map[16];
    char sub[8];
    const uint32_t low = key & 0xFFFFF;
    switch (kind) {
    case 0:
        // The upper 12 bits of the key choose the name form. Key 0x30212345 with sub key 7 gives
        // "b1234507.bcc" in cclm/battle2.
        if ((key >> 20) == 0x302) {
            std::snprintf(name, sizeof(name), "%s/b%05x%02d.bcc", "cclm/battle2", low, subKey);
        } else {
            // Sub keys 34 and 35 share one file, so both end in "034.bcc".
            std::snprintf(name, sizeof(name), "%s/%05x%03d.bcc", "cclm/battle2", low,
                          subKey == 35 ? 34 : subKey);
        }
        break;
    case 1:
    case 2:
    case 6:
        MapName(map, key);
        std::snprintf(name, sizeof(name), "%s/%s.%s", "cclm/map4", map,
                      kind == 1 ? "mc1" : kind == 2 ? "mc2" : "mcl");
        break;
    case 3: {
        MapName(map, key);
        if (subKey == 0) {
            std::snprintf(name, sizeof(name), "%s/%s.mc3", "cclm/map4", map);
            break;
        }
        // The sub key carries two characters, the low byte first: 0x6261 becomes "ab". A zero high
        // byte ends the string after one letter.
        char letters[3] = {static_cast<char>(subKey & 0xFF), static_cast<char>(subKey >> 8), '\0'};
        std::snprintf(name, sizeof(name), "%s/%s_%s.mc3", "cclm/map4", map, letters);
        break;
    }
    case 4:
        MapName(map, key);
        if (key == kNoMap) {
            std::snprintf(name, sizeof(name), "%s/chr%04d.mcc", "cclm/system", subKey);
        } else if (subKey == 0) {
            std::snprintf(name, sizeof(name), "%s/%s.mcc", "cclm/map4", map);
        } else {
            std::snprintf(name, sizeof(name), "%s/%su%s.mcc", "cclm/map4", map,
                          CYr6Calc::ToBase36(sub, subKey, 2));
        }
        break;
    case 5:
        MapName(map, key);
        std::snprintf(name, sizeof(name), "%s/%su%s.mce", "cclm/map4", map,
                      CYr6Calc::ToBase36(sub, subKey, 2));
        break;
    case 7:
        MapName(map, key);
        std::snprintf(name, sizeof(name), "%s/%s_%s.mcp", "cclm/map4", map,
                      subKey == 0 ? "zk" : "zp");
        break;
    case 8:
        MapName(map, key);
        std::snprintf(name, sizeof(name), "%s/%s_zz.mcz", "cclm/map4", map);
        break;
    case 9:
        std::snprintf(name, sizeof(name), "%s/ch%05x.bcc", "cclm/battle1", low);
        break;
    case 10:
        std::snprintf(name, sizeof(name), "%s/dt%04d.dat", "cclm/system", static_cast<int>(key));
        break;
    case 12:
        std::snprintf(name, sizeof(name), "%s/btsys2.bcc", "cclm/battle3");
        break;
    case 13:
        std::snprintf(name, sizeof(name), "%s/cc%05x.bcc", "cclm/battle1", low);
        break;
    default:
        return buffer;
    }
    PackDataPath(buffer, kPathSize, name);
    return buffer;
}
