/*
 * Decodes a raw file image into records and line texts, checking record positions and name offsets
 * against the image size first.
 */
#include "game/main/debug/debug_monster.h"

#include <cstdio>
#include <cstring>

#include "system/le_bytes.h"

stDebugMonster ReadDebugMonster(const uint8_t* image, size_t at)
{
    const uint8_t* p = image + at;
    stDebugMonster record;
    record.m_wId = ReadLE16(p);
    record.m_wNameOffset = ReadLE16(p + 2);
    record.m_dwValue1 = ReadLE32(p + 4);
    record.m_dwValue2 = ReadLE32(p + 8);
    record.m_dwBattleId = ReadLE32(p + 12);
    record.m_dwReserved = ReadLE32(p + 16);
    return record;
}

void ReadDebugMonsterList(const uint8_t* image, size_t size, stDebugMonsterList& list)
{
    list.m_nCount = 0;
    for (int n = 0; n < kDebugMonsterLines; ++n) {
        const size_t at = static_cast<size_t>(n) * kDebugMonsterBytes;
        // Testing the size first keeps the subtraction from wrapping: a 50-byte image accepts
        // offsets 0 and 20 and stops at 40, since 40 > 30.
        if (size < kDebugMonsterBytes || at > size - kDebugMonsterBytes) {
            break;
        }
        const stDebugMonster record = ReadDebugMonster(image, at);
        if (record.m_wId == kDebugMonsterEnd) {
            break;
        }
        const size_t name = record.m_wNameOffset;
        // The terminator must lie inside the image too, because the line text is used as a C
        // string.
        const bool whole = name < size && std::memchr(image + name, '\0', size - name) != nullptr;
        if (whole) {
            // Points into the image, which must therefore outlive the list.
            list.m_apszName[n] = reinterpret_cast<const char*>(image + name);
        } else {
            std::snprintf(list.m_aszPlaceholder[n], sizeof(list.m_aszPlaceholder[n]),
                          "(bad name %d)", record.m_wId);
            list.m_apszName[n] = list.m_aszPlaceholder[n];
        }
        list.m_aRecord[n] = record;
        list.m_nCount = n + 1;
    }
}
