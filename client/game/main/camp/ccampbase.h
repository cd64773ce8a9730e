#pragma once

#include <cstdint>

class CPadState;

#include "game/main/camp/ccampequipitemmenu.h"
#include "game/main/camp/ccampequipmenu.h"
#include "game/main/camp/ccampmagicpreviewwnd.h"
#include "game/main/camp/ccampquartzmenu.h"
#include "game/main/camp/ccampquartzpointwindow.h"
#include "game/main/camp/ccorvanemenu.h"

// One entry of the camp's party list: the member's name and character id.
struct CampPartyEntry {
    static constexpr uint16_t kEmpty = 255;
    static constexpr int kNameBytes = 16;
    char m_szName[kNameBytes];
    uint16_t m_wChrId; // kEmpty: no member
};

// What the camp menu shares with the shop: the party list every camp
// screen reads, the camp's three texture sheets, the member-switch button
// latches and where the member face strip was last drawn.
class CCampBase {
public:
    static constexpr int kEntries = 6;
    // Character ids below this have a party parameter record.
    static constexpr uint16_t kCharacters = 12;

    // Flags, selection, count, both latches and all six entries zeroed; the
    // three texture slots hold none (-1).
    void ClearPartyList();
    // The six entries from the save data's party (or characters 0 to 3
    // while mode bit 0x10000 is set): every position that holds a character
    // id below 12 gets an entry with its name, in order; the first entry is
    // selected.
    void BuildPartyList();
    // The first entry holding `chrId`, -1 when none does.
    int FindChr(uint16_t chrId) const;
    // Entry n (0 to count - 1; not range checked).
    const CampPartyEntry& GetEntry(int n) const { return m_aEntry[n]; }
    const CampPartyEntry& GetSelectedEntry() const { return m_aEntry[m_nSelected]; }
    uint16_t GetChrIdAt(int n) const { return m_aEntry[n].m_wChrId; }
    // The character id of the selected entry; kEmpty when the selection is
    // outside the list.
    uint16_t SelectedChrId() const
    {
        if (m_nSelected < 0 || m_nSelected >= m_nEntryCount || m_nSelected >= kEntries) {
            return CampPartyEntry::kEmpty;
        }
        return m_aEntry[m_nSelected].m_wChrId;
    }

    // The member switch: a click on a face of the strip last drawn, or
    // the next-member button (first) or the previous-member button, each
    // once per press, wrapping round the party. True when the selection
    // stayed (also while switching is locked); false after a change, which
    // plays sound 18.
    bool SwitchMember(const CPadState& pad);

    // A member's 32 x 32 face from the status sheet at (x, y) over its base
    // cell; a knocked-out member shows its second face, dimmed.
    void DrawFace(uint16_t chrId, int32_t x, int32_t y, uint32_t colour) const;
    // The party's faces in a row centred on x, the selected one on top in a
    // pulsing frame, with arrows either side while switching is possible;
    // the place is remembered for the pointer.
    void DrawMemberStrip(int32_t x, int32_t y, uint32_t colour);

    uint16_t m_wPartyFlags; // bit 0: member switching locked
    int16_t m_nSelected;    // the selected entry
    int16_t m_nEntryCount;  // valid entries, 0 to 6
    int16_t m_nCampTex;     // "etc/camp00.itp", -1 none
    int16_t m_nStatusTex;   // "etc/c_status.itp", -1 none
    int16_t m_nIconTex;     // "etc/c_icon2.itp", -1 none
    CampPartyEntry m_aEntry[kEntries];
    // Edge latches of the next-member and previous-member buttons: set while
    // the button is held.
    int32_t m_nNextLatch;
    int32_t m_nPrevLatch;
    // Where the member face strip was last drawn.
    int32_t m_nStripX;
    int32_t m_nStripY;
    // 1 while the arts preview's key is not held: the notebook shortcut and
    // member switching wait for it. The camp sets it at entry; the arts page
    // changes it.
    uint8_t m_bPreviewIdle;
    // The equipment page's slot list and candidate list; the shop's
    // equipment service runs them too.
    CCampEquipMenu m_EquipMenu;
    CCampEquipItemMenu m_EquipItemMenu;

    // The corvane slot menu and the slots its rows show for the selected
    // member: the slot under its cursor (0 before it has a work block), the
    // slot of row n (0 to 6) and the slot of its current row. A member
    // outside the slot order gives slot 0.
    int32_t GetCursorQuartzSlot() const;
    int32_t GetQuartzSlotAt(int32_t n) const;
    int32_t GetRowQuartzSlot() const;
    CCorvaneMenu m_CorvaneMenu;
    // The arts page's quartz list, arts preview and element points; the
    // shop's quartz service runs them too.
    CCampQuartzMenu m_QuartzMenu;
    CCampMagicPreviewWnd m_PreviewWnd;
    CCampQuartzPointWindow m_PointWindow;
};
