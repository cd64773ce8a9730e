#pragma once

#include <cstdint>

// One entry of the camp's party list: the member's name and character id.
struct CampPartyEntry {
    static constexpr uint16_t kEmpty = 255;
    char m_szName[16];
    uint16_t m_wChrId; // kEmpty: no member
};

// What the camp menu shares with the shop: the party list every camp
// screen reads. Only the list is here until the camp menu is built.
class CCampBase {
public:
    static constexpr int kEntries = 6;

    // The character id of the selected entry; kEmpty when the selection is
    // outside the list.
    uint16_t SelectedChrId() const
    {
        if (m_nSelected < 0 || m_nSelected >= m_nEntryCount || m_nSelected >= kEntries) {
            return CampPartyEntry::kEmpty;
        }
        return m_aEntry[m_nSelected].m_wChrId;
    }

    uint16_t m_wPartyFlags; // bit 0: member switching locked
    int16_t m_nSelected;    // the selected entry
    int16_t m_nEntryCount;  // valid entries, 0 to 6
    CampPartyEntry m_aEntry[kEntries];
};
