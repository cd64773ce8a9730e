/*
 * Lays out the system page, turns a decided row into an action and answers the caller with what
 * should follow. Input takes a row from the base menu, maps it through m_anEntryId, hides the
 * menu, lets RunEntry do the work and opens the menu again. RunEntry deals with saving, loading
 * and the title question on the spot, while settings and achievements only come back as codes.
 * ShowHelp, hooked up as the notify callback, keeps the help line and the lit entry in step and
 * reaches the menu through the global's camp pointer.
 */
#include "game/main/camp/ccampsystemmenu.h"

#include "game/main/camp/camp_save_screens.h"
#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/scenario/script_sound.h"
#include "system/cpu.h"

namespace {

constexpr int32_t kMenuX = 10;
constexpr int32_t kMenuY = 42;
constexpr int32_t kColumns = 13;
constexpr int32_t kLines = 6;
constexpr float kRise = 40.0f;
constexpr uint8_t kTextHelp = 4;
constexpr int kSoundRefused = 3;
constexpr int kSlotsOrdinary = 1;
constexpr char kClearDataReport[] =
    "#5CThis file is clear data.\nIt can only be selected from the Title Screen.";
constexpr char kTitleQuestion[] = "#5CReturn to the Title Screen?\n(Game progress will be lost).";

constexpr const char* kHelpTexts[CCampSystemMenu::kEntries] = {
    "Save game progress.",       "Load save data.",         "Change game settings.",
    "Show earned achievements.", "Return to Title Screen.",
};

} // namespace

void CCampSystemMenu::Open(CCampMenu& camp)
{
    CGlobal& g = *camp.m_pGlobal;
    m_pGlobal = &g;
    m_pOwner = &camp;
    SetWindowByChars(kMenuX, kMenuY, kColumns, kLines);
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    w.m_nLineCount = kEntries;
    w.m_nVisibleLines = kEntries;
    w.m_nLineHeight = kEntryHeight;
    // When the camp comes from neither page, the cursor is left as the work block has it.
    if (camp.m_wSubPage == CCampMenu::kSubOptions) {
        w.m_nCursor = kSettings;
    } else if (camp.m_wSubPage == CCampMenu::kSubRecords) {
        w.m_nCursor = kAchievements;
    }
    for (int i = 0; i < kEntries; ++i) {
        // Cell 2 of the sheet is passed over: entries 0 to 4 take cells 0, 1, 3, 4 and 5.
        PlaceIcon(i, static_cast<uint16_t>(i < 2 ? i : i + 1), kRise);
        const int32_t x = w.m_nX;
        const int32_t y = w.m_nY + kEntryHeight * i;
        // The rectangles use the resting row, not the start of the rise: entry 2 covers y + 48 to
        // y + 72 before scaling, while its picture begins 40 pixels lower.
        m_aLineRect[i][0] = g.m_Window.ScaleX(x);
        m_aLineRect[i][1] = g.m_Window.ScaleY(y);
        m_aLineRect[i][2] = g.m_Window.ScaleX(x + kEntryWidth);
        m_aLineRect[i][3] = g.m_Window.ScaleY(y + kEntryHeight);
    }
    w.m_Notify = {&CCampSystemMenu::ShowHelp, &g};
    CYr6Window::Open(1);
    g.AddWindow(this, 0, 1);
}

void CCampSystemMenu::ShowHelp(void* owner, int32_t, int32_t row, CYr6Window*)
{
    CGlobal& g = *static_cast<CGlobal*>(owner);
    g.m_InfoWindow.SetHelpMode(kTextHelp);
    CCampMenu* camp = g.m_pCampMenu;
    // Without a row the function leaves before the lighting loop, so the lit entry stays as it
    // was; Input uses this to blank only the text.
    if (row < 0) {
        g.m_InfoWindow.SetText(" ");
        return;
    }
    int id = row;
    // The id also serves as the icon index below, which holds as long as m_anEntryId keeps each id
    // equal to its row.
    if (camp != nullptr && row < kEntries) {
        id = camp->m_SystemMenu.m_anEntryId[row];
    }
    g.m_InfoWindow.SetText(id >= 0 && id < kEntries ? kHelpTexts[id] : " ");
    if (camp == nullptr) {
        return;
    }
    for (int i = 0; i < kEntries; ++i) {
        if (i == id) {
            camp->m_SystemMenu.SetIconLit(i);
        } else {
            camp->m_SystemMenu.SetIconUnlit(i);
        }
    }
}

int CCampSystemMenu::RunEntry(int16_t id)
{
    CGlobal& g = *m_pGlobal;
    CampSaveScreens& screens = CampSaveScreens::Current();
    switch (id) {
    case kSave:
        screens.Save(g, 1, kSlotsOrdinary, 1, 1);
        return kStay;
    case kLoad:
        // An answer of 1 or less counts as nothing loaded.
        if (screens.Load(g, kSlotsOrdinary, 1) <= 1) {
            return kStay;
        }
        if (IsLoadedRecordClearData(g)) {
            // A clear-data record is for the title's new game only: it is
            // dropped, not left waiting for the next scene.
            CPU::Del(g.m_pSD2);
            g.m_pSD2 = nullptr;
            ScriptSound::Current().SoundEffectPlay(kSoundRefused, 1, 0, 100, 0, 35, 0);
            g.ShowReport(kClearDataReport, 0, 0, 0, 0);
            return kStay;
        }
        return kLoaded;
    case kSettings:
        return kOpenOptions;
    case kAchievements:
        return kOpenRecords;
    case kTitle:
        return g.ConfirmYesNo(1, kTitleQuestion, &CGlobal::DrawPlainBackdrop, -1, 0, 0) != 0
                   ? kToTitle
                   : kStay;
    default:
        return kStay;
    }
}

int CCampSystemMenu::Input(uint32_t word)
{
    const int answer = CYr6Menu::Input(word);
    if (answer == kCancel) {
        return kCancel;
    }
    // Any other answer means no entry was decided, and m_anEntryId must not be indexed with it.
    if (answer < 0 || answer >= kEntries || m_pGlobal == nullptr) {
        return kStay;
    }
    const int16_t id = m_anEntryId[answer];
    Hide(0);
    // The help line speaks of the hidden menu: blank it so that it does not
    // show through a save list's dimmer; the menu's reopening brings it back.
    ShowHelp(m_pGlobal, 0, -1, this);
    // The result is held until the menu has been opened again, which happens after every answer,
    // kLoaded and kToTitle included.
    const int result = RunEntry(id);
    CYr6Window::Open(1);
    return result;
}
