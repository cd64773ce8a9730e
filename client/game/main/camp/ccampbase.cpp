#include "game/main/camp/ccampbase.h"

#include <cstring>

#include "game/main/cglobal.h"

namespace {

// Save-data mode bit: the party list is the fixed cast 0, 1, 2, 3.
constexpr uint32_t kModeFixedParty = 0x10000;
constexpr uint16_t kFixedParty[CCampBase::kEntries] = {0, 1, 2, 3, 255, 255};

// Copies `name` into an entry's 16 bytes: at most 15 bytes, never half of a
// two-byte character, NUL-terminated.
void CopyName(char (&out)[CampPartyEntry::kNameBytes], const char* name)
{
    constexpr int kRoom = CampPartyEntry::kNameBytes - 1;
    int n = 0;
    if (name != nullptr) {
        while (name[n] != '\0') {
            const int width = static_cast<uint8_t>(name[n]) >= 0x80 && name[n + 1] != '\0' ? 2 : 1;
            if (n + width > kRoom) {
                break;
            }
            n += width;
        }
        std::memcpy(out, name, static_cast<size_t>(n));
    }
    std::memset(out + n, 0, sizeof(out) - static_cast<size_t>(n));
}

} // namespace

void CCampBase::ClearPartyList()
{
    m_wPartyFlags = 0;
    m_nSelected = 0;
    m_nEntryCount = 0;
    m_nCampTex = -1;
    m_nStatusTex = -1;
    m_nIconTex = -1;
    m_nNextLatch = 0;
    m_nPrevLatch = 0;
    std::memset(m_aEntry, 0, sizeof(m_aEntry));
}

void CCampBase::BuildPartyList()
{
    CGlobal& g = *g_pGlobal;
    for (CampPartyEntry& e : m_aEntry) {
        e.m_wChrId = CampPartyEntry::kEmpty;
    }
    const bool fixed = g.m_SaveData.TestMode(kModeFixedParty) != 0;
    int count = 0;
    for (int i = 0; i < kEntries && count < kEntries; ++i) {
        const uint16_t id = fixed ? kFixedParty[i] : g.m_SaveData.m_Party[i];
        if (id == CampPartyEntry::kEmpty || id >= kCharacters) {
            continue;
        }
        CampPartyEntry& e = m_aEntry[count++];
        e.m_wChrId = id;
        CopyName(e.m_szName, g.GetChrName(id));
    }
    m_nEntryCount = static_cast<int16_t>(count);
    m_nSelected = 0;
}

int CCampBase::FindChr(uint16_t chrId) const
{
    for (int i = 0; i < kEntries; ++i) {
        if (m_aEntry[i].m_wChrId != CampPartyEntry::kEmpty && m_aEntry[i].m_wChrId == chrId) {
            return i;
        }
    }
    return -1;
}
