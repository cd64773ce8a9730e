// The arts page (page 2): the arts-or-quartz choice, the arts list, the
// corvane slots with the element points and the quartz list, with the arts
// preview over them while its button is held.
#include "game/main/camp/camp_loop_state.h"
#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/scenario/script_sound.h"

namespace {

constexpr int kSoundDecide = 1;
constexpr int kSoundSlots = 71;
constexpr int32_t kQuartzListX = 303;
constexpr int32_t kQuartzListY = 48;

void PlaySound(int sound)
{
    ScriptSound::Current().SoundEffectPlay(sound, 1, 0, 100, 0, 35, 0);
}

// The choice and the slots take no input until their window has this flag.
bool IsOpen(const CYr6Window& w)
{
    return (w.GetWorkFlags() & kWorkOpen) != 0;
}

// After a member change: the member's picture again.
void ReloadPicture(CCampMenu& camp)
{
    // Only picture 2 is loaded again; CCampMenu::Update shows both once its texture is ready.
    camp.m_aPicture[1].Clear();
    camp.m_aPicture[2].Load();
}

void ArtsOrQuartz(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    CCampAorQMenu& choice = camp.m_AorQMenu;
    if (!IsOpen(choice)) {
        return;
    }
    // A zero answer means the member was changed. The page is then refreshed and the step ends, so
    // the same press does not also reach the menu.
    if (!camp.SwitchMember(g.m_Pad)) {
        ReloadPicture(camp);
        choice.EnableEntries();
        // The cursor has not moved, so the change callback is called by hand to renew the help
        // line and the lit entry.
        CCampMenu::ShowArtsPageHelp(&g, 0, choice.GetCursorIndex(), &choice);
        return;
    }
    loop.answer = choice.Input(g.m_Pad.m_dwMenuWord);
    if (loop.answer == 0) {
        camp.SetSubPage(CCampMenu::kSubArtsList, 0, 0);
    } else if (loop.answer >= 1) {
        camp.SetSubPage(CCampMenu::kSubCorvane, 0, 0);
    } else if (loop.answer == CYr6Menu::kCancel) {
        camp.SetPage(CCampMenu::kTopPage);
    }
}

void ArtsList(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    CCampMagicMenu& list = camp.m_MagicMenu;
    if (!camp.SwitchMember(g.m_Pad)) {
        ReloadPicture(camp);
        list.ApplyQuartzPreview();
        list.BuildList(1);
        CCampMagicMenu::ShowArtsHelp(&g, 0, list.GetCursorIndex(), &list);
        return;
    }
    loop.answer = list.Input(g.m_Pad.m_dwMenuWord);
    // Both indexes into m_Arts are checked here, as the table is read directly below.
    if (loop.answer >= 0 && loop.answer < CSSaveData::kArtsPerCharacter &&
        loop.chrId < CCampBase::kCharacters) {
        // The list is hidden while the art is used, then rebuilt and shown again, so it reflects
        // what the use changed.
        list.Hide(0);
        camp.UseArtsOnMember(g.m_SaveData.m_Arts[loop.chrId][loop.answer]);
        list.BuildList(0);
        list.Open(1);
        g.BringWindowToTop(&list);
        // Raised after the list, otherwise the list would cover the preview.
        g.BringWindowToTop(&camp.m_PreviewWnd);
    } else if (loop.answer == CYr6Menu::kCancel) {
        camp.SetSubPage(CCampMenu::kSubArtsOrQuartz, 0, 0);
    }
}

void CorvaneSlots(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    CCorvaneMenu& slots = camp.m_CorvaneMenu;
    if (!IsOpen(slots)) {
        return;
    }
    if (!camp.SwitchMember(g.m_Pad)) {
        ReloadPicture(camp);
        slots.Refresh();
        g.SetHelpWindowQuartzSlot(0, slots.GetCursorIndex(), &slots);
        return;
    }
    loop.answer = slots.Input(g.m_Pad.m_dwMenuWord);
    if (loop.answer >= 0) {
        // The slots are kept, only hidden, so QuartzList can show them again as they were.
        camp.SetSubPage(CCampMenu::kSubQuartzList, 1, 0);
    } else if (loop.answer == CYr6Menu::kCancel) {
        // m_wSubPage is still the slots' during the switch, so the choice opens on its quartz
        // entry.
        camp.SetSubPage(CCampMenu::kSubArtsOrQuartz, 0, 0);
    }
}

void QuartzList(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    CCampQuartzMenu& list = camp.m_QuartzMenu;
    if (list.m_ == nullptr) {
        return;
    }
    loop.answer = list.Input(g.m_Pad.m_dwMenuWord);
    const CWindowWork& w = *list.m_;
    if (loop.answer >= 0 && loop.answer < w.m_nLineCount && w.m_pdwValues != nullptr) {
        // The line packs the count and the fit flags above the id; the
        // remove line's 0xFFFF takes the slot's quartz out.
        const auto id = static_cast<int32_t>(w.m_pdwValues[loop.answer] & 0xFFFF);
        // Zero is a refusal: the report is left pending and the sub-state stays, so the list takes
        // input again. With a value of 0x0003012C the id would be 0x012C, 300.
        if (g.m_ItemProc.SetQuartz(loop.chrId, id, camp.GetRowQuartzSlot()) == 0) {
            loop.reportPending = true;
            return;
        }
    }
    // Reached after an accepted quartz and on cancel alike. The arts are rebuilt and the inventory
    // sorted before the slots are refreshed and shown.
    if (loop.answer >= 0 || loop.answer == CYr6Menu::kCancel) {
        g.m_ItemProc.BuildChrArtsList(loop.chrId, nullptr);
        g.m_ItemProc.SortInventory();
        camp.m_CorvaneMenu.Refresh();
        camp.SetSubPage(CCampMenu::kSubCorvane, 0, 1);
    }
}

} // namespace

// Runs one handler per step. A handler that switches the sub-state ends there, and the new window
// gets its input on the next call. The lock is updated first, so the handlers' SwitchMember calls
// see the current one.
void CampArtsPage(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    camp.UpdateSwitchLock();
    switch (camp.m_wSubPage) {
    case CCampMenu::kSubArtsOrQuartz:
        ArtsOrQuartz(g, camp, loop);
        break;
    case CCampMenu::kSubArtsList:
        ArtsList(g, camp, loop);
        break;
    case CCampMenu::kSubCorvane:
        CorvaneSlots(g, camp, loop);
        break;
    case CCampMenu::kSubQuartzList:
        QuartzList(g, camp, loop);
        break;
    default:
        break;
    }
}

void CCampMenu::OpenArtsPage()
{
    CGlobal& g = *m_pGlobal;
    m_StatusWindow.m_pGlobal = &g;
    m_StatusWindow.Open(this, nullptr, CCampStatusWindow::kQuartzPreview);
    // This only starts the pictures; CCampMenu::Update shows them when picture 2's texture is
    // ready.
    m_aPicture[1].Load();
    m_aPicture[2].Load();
    m_CapAnime.m_pGlobal = &g;
    m_CapAnime.Open(&m_aPicture[2]);
    m_AorQMenu.Open(*this, 0);
    m_PreviewWnd.Open(this);
    // SetPage has cleared the sub-state, and CampArtsPage does nothing until one of its four is
    // set.
    m_wSubPage = kSubArtsOrQuartz;
}

// Of the sub-state windows only the choice is closed, so the page is to be left from there, as
// ArtsOrQuartz does on cancel.
void CCampMenu::CloseArtsPage()
{
    m_StatusWindow.Close();
    m_aPicture[1].Hide();
    m_aPicture[2].Hide();
    m_AorQMenu.Close();
    m_CapAnime.Destroy();
    m_PreviewWnd.Destroy();
    // The preview's button may still be held: the notebook shortcut and the
    // other pages' member switch must not wait for a window that is gone.
    m_bPreviewIdle = 1;
    // Clears only the lock bit and keeps the other party flags. UpdateSwitchLock runs in this
    // page's step, which no longer comes once the page is closed.
    m_wPartyFlags &= static_cast<uint16_t>(~kCampSwitchLocked);
}

void CCampMenu::OpenArtsQuartzChoice(int32_t entry)
{
    // Only a return from the slots finds the cover folded up; from the arts list (entry 0) it is
    // left alone.
    if (entry == CCampAorQMenu::kQuartz) {
        m_CapAnime.SetMode(CCapAnimeWindow::kClosing, 0);
    }
    m_StatusWindow.SetHelpMode(CCampStatusWindow::kQuartzPreview);
    m_AorQMenu.Open(*this, entry);
}

void CCampMenu::OpenArtsList()
{
    m_MagicMenu.Open(*this);
    PlaySound(kSoundDecide);
}

void CCampMenu::OpenCorvaneSlots()
{
    // The counterpart is not in CloseCorvaneSlots but in OpenArtsQuartzChoice, which folds the
    // cover down again.
    m_CapAnime.SetMode(CCapAnimeWindow::kOpening, 1);
    m_CorvaneMenu.OpenForCamp(this);
    m_PointWindow.Open(this);
    PlaySound(kSoundSlots);
}

void CCampMenu::CloseCorvaneSlots()
{
    m_CorvaneMenu.Close();
    m_PointWindow.Close();
    PlaySound(kSoundSlots);
}

void CCampMenu::OpenQuartzList()
{
    m_QuartzMenu.Open(this, kQuartzListX, kQuartzListY);
}
