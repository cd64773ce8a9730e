/*
 * Drives the camp menu's background window, its header and the switching between pages and between
 * the windows of a page. SetPage closes one page and opens the next, whose opener sets the first
 * sub-state where the page has one; SetSubPage then moves the input from window to window inside
 * that page. The openers read the sub-state being left, so it is replaced only after they have
 * run. Update steps the pictures, the background and the face fades, while Draw layers the sheet,
 * the pictures and the header, whose tab follows the fade of the sub-state's window. The windows
 * are members of this object and are reached by pointer, never allocated here.
 */
#include "game/main/camp/ccampmenu.h"

#include <algorithm>

#include "game/main/camp/recreate_window.h"
#include "game/main/cglobal.h"

namespace {

constexpr float kFullAlpha = 255.0f;
constexpr int kHeaderFaceFrom = 5; // entries from the fifth on show in the header
constexpr int32_t kTimeWindowX = -3;
constexpr int32_t kTimeWindowY = 188;
constexpr int32_t kTimeWindowKind = 1;
constexpr uint8_t kTopHelpMode = 4;

// The tab rows of the camp sheet: options, records, arts list, corvane.
constexpr float kTabOptions = 0.671875f;
constexpr float kTabRecords = 0.71875f;
constexpr float kTabArts = 0.8125f;
constexpr float kTabCorvane = 0.859375f;
// With the sheet 512 texels high this is 24 rows, the height at which DrawSubPageTab draws a tab
// (y 28 to 52); kTabOptions starts at row 344.
constexpr float kTabRowHeight = 0.046875f;
constexpr uint16_t kSBreakFirst = 250;
constexpr uint16_t kSBreakLast = 299;

// Alpha sits in the top byte: 0x80FFFFFF with factor 0.5 gives 128 * 0.5 = 64, so 0x40FFFFFF. The
// cap keeps a factor above 1 from spilling out of the byte. The factor must not be negative, as
// the cast to unsigned would be undefined.
uint32_t ScaleAlpha(uint32_t colour, float factor)
{
    const auto alpha = static_cast<uint32_t>(static_cast<float>(colour >> 24) * factor);
    return (colour & 0x00FFFFFF) | (std::min<uint32_t>(alpha, 255) << 24);
}

} // namespace

void CCampMenu::Update()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    if (m_aPicture[0].RequestTexture()) {
        m_aPicture[0].Show();
    }
    // Picture 1 waits for picture 2's texture, so that the two are shown in the same step.
    if (m_aPicture[2].RequestTexture()) {
        m_aPicture[2].Show();
        m_aPicture[1].Show();
    }
    for (CCampPicture& picture : m_aPicture) {
        picture.Update();
    }
    CYr6Window::Update();
    // Tested after the base step, so a closed state set there is handled in the same update. The
    // whole word is zeroed, not just this flag.
    if (m_->m_wFlags & kWorkClosed) {
        m_->m_wFlags = 0;
    }
    // At 0.01 per millisecond a face takes 100 ms to appear: a step of 16 adds 0.16, and the
    // seventh update reaches the cap of 1.
    const float grow = static_cast<float>(m_pGlobal->m_Clock.m_wStep) * kFaceFadePerMs;
    for (int i = 0; i < m_nFacesLoaded && i < kEntries; ++i) {
        m_afFaceFade[i] = std::min(m_afFaceFade[i] + grow, 1.0f);
    }
    m_pGlobal->ASynckLoadCampPack();
}

void CCampMenu::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    // The coordinates cut the top left 480 x 272 texels from a 512 x 512 sheet (0.9375 * 512 =
    // 480, 0.53125 * 512 = 272), so it is drawn unscaled.
    CYr6Calc::DrawTexRect(m_nCampTex, 0, 0, 480, 272, 0.0f, 0.0f, 0.9375f, 0.53125f, m_->m_dwColour,
                          0, 0.0f);
    for (CCampPicture& picture : m_aPicture) {
        picture.Draw();
    }
    DrawButtonBar();
}

void CCampMenu::DrawFace(int index, int32_t x, int32_t y, uint32_t colour)
{
    // The bounds are tested before the slot is read, as m_anFaceTex has only kEntries elements.
    if (index < 0 || index >= kEntries || index >= m_nFacesLoaded || m_anFaceTex[index] < 0) {
        return;
    }
    CYr6Calc::DrawTexRect(m_anFaceTex[index], x, y, x + 128, y + 256, 0.0f, 0.0f, 1.0f, 1.0f,
                          ScaleAlpha(colour, m_afFaceFade[index]), 0, 0.0f);
}

void CCampMenu::DrawButtonBar()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    SetFontSize(2, 0);
    const uint32_t colour = m_->m_dwColour;
    const int count = m_nEntryCount;
    if (m_wPage == kTopPage) {
        if (count < kHeaderFaceFrom) {
            return;
        }
        // The plate moves left as the party grows: five members put it at x 344, six at 320.
        CYr6Calc::DrawTexRect(m_nCampTex, 464 - 24 * count, 7, 464 - 24 * count + 120, 27, 0.65625f,
                              0.9609375f, 0.890625f, 1.0f, colour, 0, 0.0f);
        // Runs from the last entry at x 442 leftwards in steps of 24. With six members entry 6 is
        // at 442 and entry 5 at 418; the pieces are 32 wide, so each later one overlaps its right
        // neighbour by 8 pixels.
        for (int n = count; n >= kHeaderFaceFrom; --n) {
            const int32_t x = 442 - 24 * (count - n);
            CYr6Calc::DrawTexRect(m_nStatusTex, x, -1, x + 32, 31, 0.0f, 0.875f, 0.125f, 1.0f,
                                  colour, 0, 0.0f);
            // The qualifier is needed: this class's own DrawFace hides the base one and would take
            // the character id as a face index. GetChrIdAt counts from 0, hence n - 1.
            CCampBase::DrawFace(GetChrIdAt(n - 1), x, -1, colour);
        }
        return;
    }
    CYr6Calc::DrawTexRect(m_->m_nFrameTex, 0, 0, 480, 24, 0.78125f, 0.90625f, 0.90234375f, 1.0f,
                          colour, 0, 0.0f);
    CGlobal& g = *m_pGlobal;
    if (m_wPage == 2) {
        g.DrawIconText(3, 384, -1, colour, "Arts List");
    } else if (m_wPage == 3 || m_wPage == 4) {
        g.DrawIconText(4, 340, -1, colour, "");
        g.DrawIconText(5, 356, -1, colour, "Change Category");
    } else if (m_wSubPage == kSubCrafts && m_CraftMenu.m_ != nullptr) {
        // Only the low 16 bits of the line's value are the craft id. The hint shows for 250 to
        // 299, both included.
        const auto craft = static_cast<uint16_t>(m_CraftMenu.GetCursorValue() & 0xFFFF);
        if (craft >= kSBreakFirst && craft <= kSBreakLast) {
            g.DrawIconText(0, 370, -1, colour, "Set S-Break");
        }
    }
    // The titles lie below the 272 rows of the background, 32 rows each: page 0 uses 272 to 304,
    // page 5 uses 432 to 464. The top page has returned before this, so its 255 never gets here.
    const auto row = static_cast<float>(m_wPage * 32);
    CYr6Calc::DrawTexRect(m_nCampTex, 0, 3, 110, 35, 0.0f, (row + 272.0f) / 512.0f, 0.21484375f,
                          (row + 304.0f) / 512.0f, colour, 0, 0.0f);
    DrawSubPageTab();
}

void CCampMenu::DrawSubPageTab()
{
    CYr6Window* window = nullptr;
    float top = 0.0f;
    // Answers null for a window without a work block, because the drawing below reads the alpha
    // and colour from that block.
    const auto existing = [this](uint16_t sub) {
        CYr6Window* w = SubPageWindow(sub);
        return w != nullptr && w->m_ != nullptr ? w : nullptr;
    };
    switch (m_wSubPage) {
    case kSubSystem:
        // Back in the system menu, the options tab follows the fade of the window just left. The
        // arts-or-quartz case does the same for its two windows.
        if (m_wPrevSubPage == kSubOptions) {
            window = existing(kSubOptions);
            top = kTabOptions;
        }
        break;
    case kSubOptions:
        window = existing(kSubOptions);
        top = kTabOptions;
        break;
    case kSubRecords:
        window = existing(kSubRecords);
        top = kTabRecords;
        break;
    case kSubArtsOrQuartz:
        if (m_wPrevSubPage == kSubArtsList) {
            window = existing(kSubArtsList);
            top = kTabArts;
        } else if (m_wPrevSubPage == kSubCorvane) {
            window = existing(kSubCorvane);
            top = kTabCorvane;
        }
        break;
    case kSubArtsList:
        window = existing(kSubArtsList);
        top = kTabArts;
        break;
    case kSubCorvane:
    // The quartz list has no tab of its own and keeps the one of the slots it was opened from.
    case kSubQuartzList:
        window = existing(kSubCorvane);
        top = kTabCorvane;
        break;
    default:
        break;
    }
    if (window == nullptr) {
        return;
    }
    // The tab slides with the window's alpha: at 0 it spans x -96 to 8, at 255 it spans -16 to 88.
    const float t = window->m_->m_fAlpha / kFullAlpha;
    const auto x0 = static_cast<int32_t>(80.0f * t - 96.0f);
    const auto x1 = static_cast<int32_t>(80.0f * t + 8.0f);
    CYr6Calc::DrawTexRect(m_nCampTex, x0, 28, x1, 52, 0.4375f, top, 0.640625f, top + kTabRowHeight,
                          window->m_->m_dwColour, 0, 0.0f);
}

void CCampMenu::OpenTopPage()
{
    CGlobal& g = *m_pGlobal;
    // Setup takes no argument, so the owner has to be stored first.
    m_TopMenu.m_pCamp = this;
    m_TopMenu.Setup();
    g.m_InfoWindow.SetHelpMode(kTopHelpMode);
    g.m_TimeWindow.m_pGlobal = &g;
    g.m_TimeWindow.Open(kTimeWindowX, kTimeWindowY, kTimeWindowKind);
}

void CCampMenu::CloseTopPage()
{
    m_TopMenu.Close();
    m_pGlobal->m_TimeWindow.Close();
}

// Runs while m_wPage still holds the page being left. An id that matches no page opens nothing.
void CCampMenu::OpenPage(uint16_t page)
{
    if (page == kTopPage) {
        OpenTopPage();
        return;
    }
    if (page == kSystemPage) {
        OpenSystemMenu();
        return;
    }
    if (page == kStatusPage) {
        OpenStatusPage();
        return;
    }
    if (page == kEquipPage) {
        OpenEquipPage();
        return;
    }
    if (page == kItemPage) {
        OpenItemPage();
        return;
    }
    if (page == kArtsPage) {
        OpenArtsPage();
        return;
    }
    if (page == kFormationPage) {
        OpenFormation();
    }
}

void CCampMenu::ClosePage(uint16_t page)
{
    if (page == kTopPage) {
        CloseTopPage();
    } else if (page == kSystemPage) {
        CloseSystemMenu();
    } else if (page == kStatusPage) {
        CloseStatusPage();
    } else if (page == kEquipPage) {
        CloseEquipPage();
    } else if (page == kItemPage) {
        CloseItemPage();
    } else if (page == kArtsPage) {
        CloseArtsPage();
    } else if (page == kFormationPage) {
        CloseFormation();
    }
}

void CCampMenu::SetPage(uint16_t page)
{
    if (page == m_wPage) {
        return;
    }
    // Cleared before the opening, since openers such as OpenSystemMenu and OpenArtsPage store
    // their own first sub-state; clearing it afterwards would leave the page without input.
    m_wSubPage = 0;
    ClosePage(m_wPage);
    OpenPage(page);
    m_wPage = page;
    // Done last, so that the windows just opened do not end up over the help line.
    m_pGlobal->BringWindowToTop(&m_pGlobal->m_InfoWindow);
}

// The pointer is to a member of this object and says nothing about the window being open: callers
// that read its work must check m_ themselves. Sub-state 0, as SetPage leaves it, gives null.
CYr6Window* CCampMenu::SubPageWindow(uint16_t sub)
{
    switch (sub) {
    case kSubSystem:
        return &m_SystemMenu;
    case kSubEquipOrCrafts:
        return &m_EorCMenu;
    case kSubArtsOrQuartz:
        return &m_AorQMenu;
    case kSubOptions:
        return &m_OptionMenu;
    case kSubRecords:
        return &m_RecordMenu;
    case kSubCrafts:
        return &m_CraftMenu;
    case kSubEquipSlots:
        return &m_EquipMenu;
    case kSubEquipItems:
        return &m_EquipItemMenu;
    case kSubArtsList:
        return &m_MagicMenu;
    case kSubCorvane:
        return &m_CorvaneMenu;
    case kSubQuartzList:
        return &m_QuartzMenu;
    default:
        return nullptr;
    }
}

void CCampMenu::OpenSubPage(uint16_t sub)
{
    switch (sub) {
    case kSubSystem:
        OpenSystemMenu();
        break;
    case kSubOptions:
        OpenOptions();
        break;
    case kSubRecords:
        OpenRecordMenu();
        break;
    case kSubEquipOrCrafts:
        // m_wSubPage is still the sub-state being left, so the choice comes back on the entry it
        // was left by: from the slots 11 - 11 = 0, from the crafts 12 - 11 = 1.
        m_EorCMenu.Open(*this, m_wSubPage - 11);
        break;
    case kSubArtsOrQuartz:
        OpenArtsQuartzChoice(m_wSubPage == kSubCorvane ? CCampAorQMenu::kQuartz : 0);
        break;
    case kSubArtsList:
        OpenArtsList();
        break;
    case kSubCorvane:
        OpenCorvaneSlots();
        break;
    case kSubQuartzList:
        OpenQuartzList();
        break;
    case kSubEquipSlots:
        OpenEquipPage();
        break;
    case kSubCrafts:
        OpenCraftList();
        break;
    case kSubEquipItems:
        OpenEquipItemList();
        break;
    default:
        break;
    }
}

// The options, records and slots need more than a plain Close (saving, child windows, a sound), so
// they go through their own closers. A sub-state without a window is skipped.
void CCampMenu::CloseSubPage(uint16_t sub)
{
    switch (sub) {
    case kSubSystem:
        CloseSystemMenu();
        break;
    case kSubOptions:
        CloseOptions();
        break;
    case kSubRecords:
        CloseRecordMenu();
        break;
    case kSubCorvane:
        CloseCorvaneSlots();
        break;
    default:
        if (CYr6Window* w = SubPageWindow(sub)) {
            w->Close();
        }
        break;
    }
}

// From the slots to the quartz list, (17, 1, 0) hides the slots and opens the list; on the way
// back (16, 0, 1) closes the list and shows the slots through Open(1), without the sound and cover
// of OpenCorvaneSlots.
void CCampMenu::SetSubPage(uint16_t sub, int keepOld, int reshow)
{
    if (sub == m_wSubPage) {
        return;
    }
    // Taken before the opening, because OpenSystemMenu overwrites m_wSubPage and the previous
    // sub-state would be lost.
    const uint16_t old = m_wSubPage;
    if (keepOld == 0) {
        CloseSubPage(old);
    } else if (CYr6Window* w = SubPageWindow(old)) {
        // Relies on the numeric order of the sub-states: a new or renumbered one must stay in the
        // right range. The records (9) fall in neither branch and are left as they are.
        if (old >= kSubEquipOrCrafts && old <= kSubQuartzList) {
            w->Hide(0);
        } else if (old == kSubSystem || old == kSubOptions) {
            w->Open(1);
        }
    }
    if (reshow == 0) {
        OpenSubPage(sub);
    } else if (CYr6Window* next = SubPageWindow(sub); next != nullptr && sub != kSubRecords) {
        next->Open(1);
    }
    m_wPrevSubPage = old;
    m_wSubPage = sub;
    m_pGlobal->BringWindowToTop(&m_pGlobal->m_InfoWindow);
}

// The top menu, crafts list, member rows, options and arts list are not reset here and keep their
// state between openings.
void CCampMenu::ResetWindows()
{
    RecreateWindow(m_AorQMenu);
    RecreateWindow(m_EorCMenu);
    RecreateWindow(m_SystemMenu);
    RecreateWindow(m_RecordMenu);
    RecreateWindow(m_StatusWindow);
    RecreateWindow(m_EquipMenu);
    RecreateWindow(m_EquipItemMenu);
    RecreateWindow(m_ItemMenu);
    RecreateWindow(m_VyriteWindow);
    RecreateWindow(m_ItemPopup);
    RecreateWindow(m_Formation);
    RecreateWindow(m_CorvaneMenu);
    RecreateWindow(m_QuartzMenu);
    RecreateWindow(m_PointWindow);
    RecreateWindow(m_CapAnime);
}

void CCampMenu::OpenSystemMenu()
{
    m_SystemMenu.Open(*this);
    // SetPage reaches this without SetSubPage, so the sub-state has to be stored here.
    m_wSubPage = kSubSystem;
}

void CCampMenu::CloseSystemMenu()
{
    m_SystemMenu.Close();
}

void CCampMenu::OpenOptions()
{
    m_OptionMenu.m_pGlobal = m_pGlobal;
    m_OptionMenu.Setup();
}

void CCampMenu::CloseOptions()
{
    m_OptionMenu.Close();
    // Saved at each closing, whether or not an option was changed.
    m_pGlobal->m_Config.Save();
}

void CCampMenu::OpenRecordMenu()
{
    m_RecordMenu.m_pGlobal = m_pGlobal;
    m_RecordMenu.Init();
}

void CCampMenu::CloseRecordMenu()
{
    // The title and point windows are windows of their own, so closing the record menu is paired
    // with closing them.
    m_RecordMenu.m_TitleWnd.Close();
    m_RecordMenu.m_PointWnd.Close();
    m_RecordMenu.Close();
}

void CCampMenu::SetWindowsVisible(bool show)
{
    // The field suppresses drawing, so showing writes 0. The background itself is not in the list.
    const uint16_t hidden = show ? 0 : 1;
    CRedraw* const windows[] = {
        &m_TopMenu,
        &m_AorQMenu,
        &m_EorCMenu,
        &m_CraftMenu,
        &m_StatusWindow,
        &m_ChrSelect,
        &m_EquipMenu,
        &m_EquipItemMenu,
        &m_OptionMenu,
        &m_SystemMenu,
        &m_RecordMenu,
        &m_RecordMenu.m_TitleWnd,
        &m_RecordMenu.m_PointWnd,
        &m_ItemMenu,
        &m_VyriteWindow,
        &m_ItemPopup,
        &m_Formation,
        &m_MagicMenu,
        &m_CorvaneMenu,
        &m_QuartzMenu,
        &m_PointWindow,
        &m_CapAnime,
        &m_pGlobal->m_TimeWindow,
    };
    for (CRedraw* w : windows) {
        w->m_wSuppressed = hidden;
    }
    for (CCampMiniStatusWindow& panel : m_TopMenu.m_aPanel) {
        panel.m_wSuppressed = hidden;
    }
}

// Static so that it fits a plain callback. `owner` must really be the CGlobal, as the cast is
// unchecked; without a running camp menu nothing happens.
void CCampMenu::ShowArtsPageHelp(void* owner, int32_t, int32_t row, CYr6Window*)
{
    static constexpr const char* kTexts[CCampChoiceMenu::kEntries] = {"Use Arts.",
                                                                      "Install quartz."};
    CGlobal& g = *static_cast<CGlobal*>(owner);
    if (g.m_pCampMenu != nullptr) {
        g.m_pCampMenu->ShowChoiceHelp(g.m_pCampMenu->m_AorQMenu, row, kTexts);
    }
}

void CCampMenu::ShowStatusHelp(void* owner, int32_t, int32_t row, CYr6Window*)
{
    static constexpr const char* kTexts[CCampChoiceMenu::kEntries] = {"Change equipment.",
                                                                      "View crafts."};
    CGlobal& g = *static_cast<CGlobal*>(owner);
    if (g.m_pCampMenu != nullptr) {
        g.m_pCampMenu->ShowChoiceHelp(g.m_pCampMenu->m_EorCMenu, row, kTexts);
    }
}

void CCampMenu::ShowChoiceHelp(CCampChoiceMenu& choice, int32_t row,
                               const char* const (&texts)[CCampChoiceMenu::kEntries])
{
    CInfoWindow& help = m_pGlobal->m_InfoWindow;
    help.SetHelpMode(kTopHelpMode);
    help.SetFontSize(3, 0);
    // A row outside the texts keeps the help text as it was, and the loop below then leaves every
    // entry unlit.
    if (row >= 0 && row < CCampChoiceMenu::kEntries) {
        help.SetText(texts[row]);
    }
    for (int i = 0; i < CCampChoiceMenu::kEntries; ++i) {
        if (i == row) {
            choice.SetIconLit(i);
        } else {
            choice.SetIconUnlit(i);
        }
    }
}

// CloseArtsPage may already have destroyed the cover and the preview, so Destroy has to bear a
// second call. The background and the global object's help and time windows are not handled here.
void CCampMenu::DestroyWindows()
{
    m_TopMenu.Destroy();
    for (CCampMiniStatusWindow& panel : m_TopMenu.m_aPanel) {
        panel.Destroy();
    }
    m_AorQMenu.Destroy();
    m_EorCMenu.Destroy();
    m_CraftMenu.Destroy();
    m_StatusWindow.Destroy();
    m_ChrSelect.Destroy();
    m_EquipMenu.Destroy();
    m_EquipItemMenu.Destroy();
    m_OptionMenu.Destroy();
    m_SystemMenu.Destroy();
    m_RecordMenu.m_TitleWnd.Destroy();
    m_RecordMenu.m_PointWnd.Destroy();
    m_RecordMenu.Destroy();
    m_ItemMenu.Destroy();
    m_VyriteWindow.Destroy();
    m_ItemPopup.Destroy();
    m_Formation.Destroy();
    m_MagicMenu.Destroy();
    m_CapAnime.Destroy();
    m_CorvaneMenu.Destroy();
    m_QuartzMenu.Destroy();
    m_PreviewWnd.Destroy();
    m_PointWindow.Destroy();
}

// Of the camp's own windows only the background and the top menu are closed; those of another page
// would stay, so that page has to be closed first.
void CCampMenu::CloseAll()
{
    CGlobal& g = *m_pGlobal;
    Close();
    m_TopMenu.Close();
    g.m_InfoWindow.Close();
    g.m_TimeWindow.Close();
}
