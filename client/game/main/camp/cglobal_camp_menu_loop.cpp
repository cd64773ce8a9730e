// The camp menu's nested frames: which window takes the input in each pass,
// the notebook shortcut, and the end of the menu.
#include "game/main/camp/camp_loop_state.h"
#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/scenario/script_sound.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kCaptureSlot = 1;
constexpr int kSoundRefused = 3;
constexpr float kCloseFadeSeconds = 0.0f;
constexpr float kTitleFadeSeconds = 1.5f;
constexpr int kTitleMusicFadeMs = 1000;
constexpr float kReturnFadeSeconds = 0.1f;
constexpr int32_t kFullFade = 255;
constexpr uint32_t kModeGameLoaded = 0x200000;
constexpr int32_t kDirIdleSteps = 5;
constexpr char kCannotUseReport[] = "#5CIt cannot be used now.";
// The item popup: beside the list, level with the decided row.
constexpr int32_t kItemPopupX = 240;
constexpr int32_t kItemPopupY = 48;
constexpr int32_t kItemPopupPitch = 18;

// The stick directions in the order the shortcut takes them (left, down,
// up, right): their latch buttons and the notebooks they open.
constexpr int kShortcutButtons[4] = {0, 3, 2, 1};
constexpr int32_t kShortcutNotebooks[4] = {1, 3, 2, 4};

using CampPageHandler = void (*)(CGlobal& g, CCampMenu& camp, CampLoopState& loop);

void TopPage(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    loop.answer = camp.m_TopMenu.Input(g.m_Pad.m_dwMenuWord);
    if (loop.answer == CYr6Menu::kCancel) {
        loop.closing = true;
        camp.CloseAll();
        g.m_Capture.FadeOut(kCloseFadeSeconds, kFullFade, 0);
    } else if (loop.answer >= 0 && loop.answer < CCampMenu::kPages) {
        camp.SetPage(camp.m_awPageTable[loop.answer]);
    }
}

// The status page: the crafts list with member switching; a decided
// S-craft becomes the member's S-Break while the list is hidden.
void StatusPage(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    CCampCraftMenu& crafts = camp.m_CraftMenu;
    if (camp.m_wSubPage != CCampMenu::kSubCrafts || (camp.m_wPartyFlags & kCampSwitchLocked) != 0 ||
        (crafts.GetWorkFlags() & kWorkOpen) == 0) {
        return;
    }
    if (!camp.SwitchMember(g.m_Pad)) {
        camp.FillCraftList();
        return;
    }
    loop.answer = crafts.Input(g.m_Pad.m_dwMenuWord);
    const CWindowWork* w = crafts.m_;
    if (loop.answer >= 0 && w != nullptr && loop.answer < w->m_nLineCount &&
        w->m_pdwValues != nullptr) {
        const auto craft = static_cast<uint16_t>(w->m_pdwValues[loop.answer]);
        crafts.Hide(0);
        camp.SetSBreak(loop.chrId, craft);
        crafts.Open(1);
    } else if (loop.answer == CYr6Menu::kCancel) {
        camp.SetPage(CCampMenu::kTopPage);
    }
}

// The system page: the system menu's cancel leads back to the top menu, its
// settings and achievements open their screens, whose cancel leads back to
// it; a loaded game or the return to the title closes the camp.
void SystemPage(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    const uint32_t word = g.m_Pad.m_dwMenuWord;
    switch (camp.m_wSubPage) {
    case CCampMenu::kSubSystem:
        loop.answer = camp.m_SystemMenu.Input(word);
        if (loop.answer == CYr6Menu::kCancel) {
            camp.SetPage(CCampMenu::kTopPage);
        } else if (loop.answer == CCampSystemMenu::kOpenOptions) {
            camp.SetSubPage(CCampMenu::kSubOptions, 0, 0);
        } else if (loop.answer == CCampSystemMenu::kOpenRecords) {
            camp.SetSubPage(CCampMenu::kSubRecords, 0, 0);
        } else {
            CampSystemAnswer(g, loop, loop.answer);
        }
        break;
    case CCampMenu::kSubOptions:
        loop.answer = camp.m_OptionMenu.Input(word);
        if (loop.answer == CYr6Menu::kCancel) {
            camp.SetSubPage(CCampMenu::kSubSystem, 0, 0);
        }
        break;
    case CCampMenu::kSubRecords:
        loop.answer = camp.m_RecordMenu.Input(word);
        if (loop.answer == CYr6Menu::kCancel) {
            camp.SetSubPage(CCampMenu::kSubSystem, 0, 0);
        }
        break;
    default:
        break;
    }
}

// The formation page: its window answers -2 only when no pick is held.
void FormationPage(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    loop.answer = camp.m_Formation.Input(g.m_Pad.m_dwMenuWord);
    if (loop.answer == CYr6Menu::kCancel) {
        camp.SetPage(CCampMenu::kTopPage);
    }
}

constexpr CampPageHandler kPageHandlers[CCampMenu::kPages] = {
    StatusPage, CampEquipPage, CampArtsPage, CampItemPage, FormationPage, SystemPage,
};

void RunPage(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    if (camp.m_wPage == CCampMenu::kTopPage) {
        TopPage(g, camp, loop);
    } else if (camp.m_wPage < CCampMenu::kPages) {
        kPageHandlers[camp.m_wPage](g, camp, loop);
    }
}

bool IsOpenNotClosing(const CYr6Window& w)
{
    const uint16_t flags = w.GetWorkFlags();
    return (flags & kWorkOpen) != 0 && (flags & kWorkClosing) == 0;
}

bool NotebookGateOpen(CGlobal& g, CCampMenu& camp, const CampLoopState& loop)
{
    return g.IsWindowListed(&g.m_ReportWindow) == 0 && !g.m_Capture.IsFading() && !loop.closing &&
           IsOpenNotClosing(camp) &&
           (camp.m_TopMenu.m_ == nullptr || IsOpenNotClosing(camp.m_TopMenu)) &&
           field_pad::Held(g.m_Pad, field_pad::kShortcut) && camp.m_bPreviewIdle != 0;
}

// The notebook chosen by the stick while the shortcut is held; a blocked
// direction refuses with a sound when it was pressed in this step.
void NotebookShortcut(CGlobal& g)
{
    CPadState& pad = g.m_Pad;
    g.m_dwRingRequest = pad.m_nDirIdle != 0 ? 1 : 2;
    if (pad.m_nDirIdle == 0) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const int button = kShortcutButtons[i];
        if (pad.m_abHeld[button] == 0) {
            continue;
        }
        if (g.m_abNotebookDirBlock[i] != 0) {
            if (pad.m_abTrig[button] != 0) {
                ScriptSound::Current().SoundEffectPlay(kSoundRefused, 1, 0, 100, 0, 35, 0);
            }
            pad.m_nDirIdle = kDirIdleSteps;
            return;
        }
        g.m_dwRingRequest = 0;
        if (g.m_ItemProc.TryUseItem(kShortcutNotebooks[i], 0, 1) == 0) {
            g.ShowReport(kCannotUseReport, 0, 0, 0, 0);
        } else {
            g.m_bNotebookRequest = 0;
        }
        return;
    }
}

bool LoopDone(CGlobal& g, const CCampMenu& camp)
{
    return camp.GetWorkFlags() == 0 && camp.m_TopMenu.m_ == nullptr && !g.m_Capture.IsFading();
}

// The camera looks at the party leader again.
void LookAtLeader(CGlobal& g)
{
    CameraParam* param = g.m_Camera.m_pParam;
    if (param == nullptr || g.m_SaveData.m_ChrWorkNum == 0) {
        return;
    }
    CVector at = g.m_SaveData.m_ChrWork[0].Position();
    at.z += param->m_fTargetHeight;
    g.m_Camera.SetTargetVec(at);
}

} // namespace

// The equipment page: the slot list with member switching, then on a
// decided slot the candidates with switching locked; a decided candidate is
// exchanged with the slot's item and the list rebuilt from the result.
void CampEquipPage(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    const uint32_t word = g.m_Pad.m_dwMenuWord;
    switch (camp.m_wSubPage) {
    case CCampMenu::kSubEquipSlots:
        if ((camp.m_EquipMenu.GetWorkFlags() & kWorkShown) == 0) {
            break;
        }
        if (!camp.SwitchMember(g.m_Pad)) {
            camp.RefreshEquipment();
            break;
        }
        loop.answer = camp.m_EquipMenu.Input(word);
        if (loop.answer >= 0) {
            camp.m_wPartyFlags |= kCampSwitchLocked;
            camp.SetSubPage(CCampMenu::kSubEquipItems, 1, 0);
        } else if (loop.answer == CYr6Menu::kCancel) {
            camp.SetPage(CCampMenu::kTopPage);
        }
        break;
    case CCampMenu::kSubEquipItems: {
        CCampEquipItemMenu& items = camp.m_EquipItemMenu;
        loop.answer = items.Input(word);
        if (loop.answer >= 0 && items.m_ != nullptr && items.m_->m_pdwValues != nullptr &&
            loop.answer < items.m_->m_nLineCount) {
            const int32_t slot = camp.m_EquipMenu.GetCursorIndex();
            // The line packs the count above the id; 0xFFFF removes.
            const uint32_t id = items.m_->m_pdwValues[loop.answer] & 0xFFFF;
            g.m_ItemProc.ExchangeEquip(loop.chrId, static_cast<int32_t>(id),
                                       static_cast<uint8_t>(slot));
            items.BuildList(loop.chrId, slot);
        }
        if (loop.answer >= 0 || loop.answer == CYr6Menu::kCancel) {
            camp.m_wPartyFlags &= static_cast<uint16_t>(~kCampSwitchLocked);
            camp.SetSubPage(CCampMenu::kSubEquipSlots, 0, 1);
        }
        break;
    }
    default:
        break;
    }
}

// The item page: a tab change rebuilds the list; a decided item is used or
// discarded through the popup while the list is hidden.
void CampItemPage(CGlobal& g, CCampMenu& camp, CampLoopState& loop)
{
    CCampItemMenu& list = camp.m_ItemMenu;
    if (list.m_ == nullptr) {
        return;
    }
    const int32_t tab = list.m_->m_nTab;
    loop.answer = list.Input(g.m_Pad.m_dwMenuWord);
    if (list.m_ == nullptr) {
        return;
    }
    const CWindowWork& w = *list.m_;
    if (w.m_nTab != tab) {
        list.BuildList();
    }
    if (loop.answer >= 0 && loop.answer < w.m_nLineCount && w.m_pdwValues != nullptr) {
        const uint16_t id = CCampItemMenu::ItemOf(w.m_pdwValues[loop.answer]);
        const int32_t row = w.m_nCursor;
        list.Hide(0);
        camp.UseOrDiscardItem(kItemPopupX, kItemPopupY + kItemPopupPitch * row, id);
        list.Open(1);
    } else if (loop.answer == CYr6Menu::kCancel) {
        camp.SetPage(CCampMenu::kTopPage);
    }
}

void StopCampParty(CGlobal& g)
{
    const int members = CItemProc::GetPartyNum();
    for (int i = 0; i < members && i < g.m_SaveData.m_ObjectWorkNum; ++i) {
        g.m_SaveData.m_ObjectWork[i].m_fSpeed = 0.0f;
        g.ResetSymbolState(i);
    }
}

void CampSystemAnswer(CGlobal& g, CampLoopState& loop, int32_t answer)
{
    if (answer == 1) {
        g.m_SaveData.SetMode(kModeGameLoaded);
    } else if (answer != 2) {
        return;
    }
    g.m_Capture.FadeOut(kTitleFadeSeconds, kFullFade, 0);
    ScriptSound::Current().StopBGM(kTitleMusicFadeMs);
    loop.result = answer;
    loop.closing = true;
    if (g.m_pCampMenu != nullptr) {
        g.m_pCampMenu->CloseSystemMenu();
        g.m_pCampMenu->CloseAll();
    }
}

int CGlobal::CampMenuLoop(CCampMenu& camp)
{
    CampLoopState loop;
    const int enterFade = m_Capture.HasTexture(kCaptureSlot) ? 0 : 1;
    ModalBegin(enterFade);
    // The camp's pictures need the texture room the field's characters
    // hold; their frames stay loaded, so the field uploads them again when
    // it draws after the camp.
    FlushChrTexCache();
    camp.m_nCampTex = LoadDataSheet("etc/camp00.itp");
    camp.m_nStatusTex = LoadDataSheet("etc/c_status.itp");
    camp.m_nIconTex = LoadDataSheet("etc/c_icon2.itp");
    while (m_Window.m_quit == 0) {
        loop.chrId = camp.SelectedChrId();
        int steps = 1;
        const int code = ModalFrameBegin(1, nullptr, &steps, 1);
        if (code == kModalAbort) {
            break;
        }
        if (code != kModalDone) {
            ModalCalcStep(0);
            continue;
        }
        if (NotebookGateOpen(*this, camp, loop)) {
            NotebookShortcut(*this);
            OpenDrawList(1);
            DrawNotebookHeader();
            if (ModalCalcStep(1) == 0) {
                SubmitDrawList(1);
                CloseDrawList(1);
                ModalFrameEnd(0);
            }
            continue;
        }
        if (loop.reportPending) {
            if (PollReportClose() == 1) {
                loop.reportPending = false;
            }
        } else if (!loop.closing) {
            RunPage(*this, camp, loop);
        }
        if (ModalCalcStep(1) == 0) {
            ModalFrameEnd(0);
        }
        loop.answer = -1;
        if (LoopDone(*this, camp)) {
            break;
        }
    }
    ModalDrawEnd(enterFade);
    StopCampParty(*this);
    LookAtLeader(*this);
    m_Capture.FadeIn(kReturnFadeSeconds, 0);
    return loop.result;
}
