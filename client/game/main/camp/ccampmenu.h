#pragma once

#include <cstdint>

#include "game/main/camp/ccampbase.h"
#include "game/main/camp/ccampchoicemenu.h"
#include "game/main/camp/ccampchrselectmenu.h"
#include "game/main/camp/ccampcraftmenu.h"
#include "game/main/camp/ccampitemmenu.h"
#include "game/main/camp/ccampmagicmenu.h"
#include "game/main/camp/ccampoptionmenu.h"
#include "game/main/camp/ccamppicture.h"
#include "game/main/camp/ccampstatuswindow.h"
#include "game/main/camp/ccampsystemmenu.h"
#include "game/main/camp/ccamptopmenu.h"
#include "game/main/camp/ccampvyritewindow.h"
#include "game/main/camp/ccampwalkformation.h"
#include "game/main/camp/ccapanimewindow.h"
#include "game/main/menu/cyr6window.h"
#include "game/main/record/crecordmenu.h"

struct CCLmImage;

// The in-game camp menu: the party list it shares with the shop, the
// full-screen background window (this object's own window), the top menu
// and the party's face pictures. The field builds it in a block of its own
// for each opening; the global object points to it while the menu runs.
class CCampMenu : public CCampBase, public CYr6Window {
public:
    static constexpr int kPages = 6;
    static constexpr uint16_t kTopPage = 255;
    static constexpr uint16_t kStatusPage = 0;
    static constexpr uint16_t kEquipPage = 1;
    static constexpr uint16_t kArtsPage = 2;
    static constexpr uint16_t kItemPage = 3;
    static constexpr uint16_t kFormationPage = 4;
    static constexpr uint16_t kSystemPage = 5;
    static constexpr float kFaceFadePerMs = 0.01f;
    static constexpr int kPictures = 3;

    // Sub-states: the window of a page that takes the input.
    static constexpr uint16_t kSubSystem = 7;
    static constexpr uint16_t kSubOptions = 8;
    static constexpr uint16_t kSubRecords = 9;
    static constexpr uint16_t kSubEquipOrCrafts = 10;
    static constexpr uint16_t kSubEquipSlots = 11;
    static constexpr uint16_t kSubCrafts = 12;
    static constexpr uint16_t kSubEquipItems = 13;
    static constexpr uint16_t kSubArtsOrQuartz = 14;
    static constexpr uint16_t kSubArtsList = 15;
    static constexpr uint16_t kSubCorvane = 16;
    static constexpr uint16_t kSubQuartzList = 17;

    // Pictures' fades, the background's fade (a closed background clears
    // its flag word, which ends the camp loop), the faces' fade-in and the
    // camp pack's poll.
    void Update() override;
    // The camp sheet over the whole screen, then the header.
    void Draw() override;
    // The header: on the top page the reserve plate and faces of a party of
    // five or six; on a page the strip, button hints, the page title and
    // the tab of the sub-state's window.
    void DrawButtonBar();
    // Face `index` as a 128 x 256 picture at (x, y), its alpha scaled by the
    // face's fade; nothing for a face that did not load.
    void DrawFace(int index, int32_t x, int32_t y, uint32_t colour);

    // Switches to `page` (kTopPage or 0-5): closes the current page, opens
    // the new one, brings the help line to the top.
    void SetPage(uint16_t page);
    // Hands the input to the window of sub-state `sub`. The current one is
    // closed, or with `keepOld` kept listed: hidden at once (10-17) or
    // opened again (7, 8). The new one is opened by its open operation, or
    // with `reshow` shown again as it was. The current sub-state becomes
    // the previous one; the help line comes to the top.
    void SetSubPage(uint16_t sub, int keepOld, int reshow);
    // Puts the windows a page builds afresh for each opening back into
    // their constructed state.
    void ResetWindows();
    // Takes every camp window off the list and returns its work block: the
    // camp's block is freed after the menu.
    void DestroyWindows();
    // The window of sub-state `sub`; null for one that is not built.
    CYr6Window* SubPageWindow(uint16_t sub);
    // Hides (false) or shows again (true) every camp window: a hidden one
    // stays listed and keeps stepping but is not drawn.
    void SetWindowsVisible(bool show);

    // The system page's menu (sub-state 7), the options (8) and the
    // records (9).
    void OpenSystemMenu();
    void CloseSystemMenu();
    void OpenOptions();
    void CloseOptions();
    void OpenRecordMenu();
    void CloseRecordMenu();
    // Change callbacks of the two choices (owner: the global object): the
    // help line of the row and its entry lit.
    static void ShowArtsPageHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);
    static void ShowStatusHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);
    // The status page's crafts list: set up on the shared line buffer and
    // value table, filled for the selected member and opened at (117, 48).
    // The status page: the member's status window and crafts list.
    void OpenStatusPage();
    void CloseStatusPage();
    void OpenCraftList();
    // The selected member's S-crafts in 250-299 (enabled) then its other
    // crafts (disabled), cursor on the first, its help line shown.
    void FillCraftList();
    // Makes `craft` (an S-craft in 250-299) `chr`'s S-Break with sound 517;
    // nothing for another id or the current one.
    void SetSBreak(uint16_t chr, uint16_t craft);
    // The equipment page (page 1): the status window previewing the
    // candidates, the slot list (sub-state 11) and, once a slot is chosen,
    // the candidate list (sub-state 13).
    void OpenEquipPage();
    void CloseEquipPage();
    // The slot list and the candidates again for the selected member.
    void RefreshEquipment();
    // The candidates of the slot list's cursor line, active.
    void OpenEquipItemList();
    // The member rows for an item's target: opened with the cursor and top
    // line the last item use left, which closing keeps.
    void OpenChrSelect();
    void CloseChrSelect();
    // The item page (page 3): the inventory list and the Vyrite counters.
    void OpenItemPage();
    void CloseItemPage();
    // The decided item `id`: a key item (kind 21) is used at once; any
    // other offers "  Use" and "  Discard" in a popup at (x, y). Use asks
    // for the member (unless the item needs none) and uses the item on
    // them; Discard asks to confirm and removes one. The list is rebuilt
    // and clamped after a change.
    void UseOrDiscardItem(int32_t x, int32_t y, uint16_t id);
    // A field art decided in the arts list, cast by the selected member on
    // the member chosen from the rows, or on the whole party for arts of
    // the whole-party recipient kinds. The rows keep their cursor between
    // uses.
    void UseArtsOnMember(uint16_t arts);
    // The formation page (page 4): the walking order and battle layout
    // with the status window of the member under its cursor.
    void OpenFormation();
    void CloseFormation();
    // Member switching locked on the arts page's quartz list and while its
    // arts preview shows, unlocked elsewhere. True.
    bool UpdateSwitchLock();
    // Closes the background, the top menu, the help line and the time
    // window: the camp fades out.
    void CloseAll();
    void OpenTopPage();
    void CloseTopPage();
    // The arts page (page 2): the status window previewing quartz, the
    // page pictures under the cover animation, the arts-or-quartz choice
    // (sub-state 14) and the arts preview, which stays listed until the
    // page closes.
    void OpenArtsPage();
    void CloseArtsPage();
    // The choice again with the cursor on `entry`; coming back from the
    // slots (entry 1) the cover folds down.
    void OpenArtsQuartzChoice(int32_t entry);
    // The arts list (sub-state 15) with sound 1.
    void OpenArtsList();
    // The corvane slots with the element points (sub-state 16), the cover
    // folding up; sound 71 on opening and closing.
    void OpenCorvaneSlots();
    void CloseCorvaneSlots();
    // The quartz list (sub-state 17) at (303, 48).
    void OpenQuartzList();

    CCampTopMenu m_TopMenu;
    CCampAorQMenu m_AorQMenu;
    CCampEorCMenu m_EorCMenu;
    CCampCraftMenu m_CraftMenu;
    CCampOptionMenu m_OptionMenu;
    CCampSystemMenu m_SystemMenu;
    CCampPicture m_aPicture[kPictures];
    CCampStatusWindow m_StatusWindow;
    CCampChrSelectMenu m_ChrSelect;
    // The member rows' cursor and top line (top << 16 | cursor) as the
    // last item use and the last arts use left them.
    uint32_t m_dwItemUseCursor;
    uint32_t m_dwArtsUseCursor;
    CRecordMenu m_RecordMenu;
    CCampItemMenu m_ItemMenu;
    CCampVyriteWindow m_VyriteWindow;
    // The Use/Discard popup of the item page and its two lines.
    static constexpr int kPopupLines = 2;
    static constexpr int kPopupStride = 12;
    CYr6Menu m_ItemPopup;
    char m_aPopupLine[kPopupLines][kPopupStride];
    uint8_t m_abPopupEnable[kPopupLines];
    CCampWalkFormation m_Formation;
    // Face pictures by party entry: loaded count, texture slots (-1 none)
    // and fades (0 to 1).
    int32_t m_nFacesLoaded;
    int16_t m_anFaceTex[kEntries];
    float m_afFaceFade[kEntries];
    // The page each top-menu entry opens.
    uint16_t m_awPageTable[kPages];
    CCLmImage* m_pPackImage; // the camp pack while it is registered
    uint8_t m_bPackRefused;  // the camp pack is missing or unreadable: not asked again
    uint16_t m_wPage;        // kTopPage or 0-5
    uint16_t m_wSubPage;     // the window that takes the input within a page
    uint16_t m_wPrevSubPage; // the sub-state before the last SetSubPage
    // The arts page's arts list, and the cover over its caption picture;
    // while the cover runs it draws in place of the caption's right piece.
    CCampMagicMenu m_MagicMenu;
    CCapAnimeWindow m_CapAnime;

private:
    void OpenPage(uint16_t page);
    void ClosePage(uint16_t page);
    void OpenSubPage(uint16_t sub);
    void ShowChoiceHelp(CCampChoiceMenu& choice, int32_t row,
                        const char* const (&texts)[CCampChoiceMenu::kEntries]);
    void CloseSubPage(uint16_t sub);
    // The sub-page tab under the strip: slides in with its window's fade.
    void DrawSubPageTab();
};
