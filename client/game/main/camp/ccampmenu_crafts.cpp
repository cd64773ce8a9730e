// The status page's crafts list and the choice of the S-Break.
#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/scenario/script_sound.h"

namespace {

constexpr int32_t kStride = 24;
constexpr int32_t kVisible = 9;
constexpr float kFadeSpeed = 1.3f;
constexpr uint8_t kStyle = 2;
constexpr int16_t kTextOffset = -11;
constexpr int32_t kX = 117;
constexpr int32_t kY = 48;
constexpr int32_t kWidth = 176;
// Every menu sound but the decide and the disabled ones: choosing plays
// the S-Break's own sound, and ordinary crafts decide silently.
constexpr uint32_t kSoundFlags = ~(0x2u | 0x8u);
constexpr int kSoundSBreak = 517;

} // namespace

void CCampMenu::OpenStatusPage()
{
    m_aPicture[0].Load();
    m_StatusWindow.m_pGlobal = m_pGlobal;
    m_StatusWindow.Open(this, nullptr, CCampStatusWindow::kPlain);
    m_wSubPage = kSubCrafts;
    OpenCraftList();
}

void CCampMenu::CloseStatusPage()
{
    m_aPicture[0].Hide();
    m_StatusWindow.Close();
    m_CraftMenu.Close();
}

// Must follow the page's picture and status window. The member id is read here for the list and
// again in FillCraftList, which stores it anew, so a change of member needs just the refill.
void CCampMenu::OpenCraftList()
{
    CGlobal& g = *m_pGlobal;
    m_CraftMenu.m_pGlobal = &g;
    // The window settings below are written through m_, so a failed Setup ends here and the list
    // is neither filled nor sized.
    if (!m_CraftMenu.Setup(CCampCraftMenu::kLines, kStride, kVisible, nullptr, g.m_adwMenuValues,
                           m_CraftMenu.m_abEnable)) {
        return;
    }
    m_CraftMenu.m_wChrId = SelectedChrId();
    m_CraftMenu.m_pCamp = this;
    CWindowWork& w = *m_CraftMenu.m_;
    w.m_Notify = {&CGlobal::NotifyHelp<&CGlobal::ShowCraftHelp>, &g};
    w.m_fFadeSpeed = kFadeSpeed;
    w.m_bStyle = kStyle;
    w.m_nTitleMargin = kTextOffset;
    w.m_dwSoundFlags = kSoundFlags;
    FillCraftList();
    m_CraftMenu.AutoSize(kX, kY, kWidth, kWidth, 1, 0);
}

void CCampMenu::FillCraftList()
{
    CGlobal& g = *m_pGlobal;
    m_aPicture[0].Load();
    const uint16_t chr = SelectedChrId();
    m_CraftMenu.m_wChrId = chr;
    // Emptied before the character check, so a member id of kCharacters or more leaves an empty
    // list instead of the former member's crafts, and the save tables are not indexed with it.
    m_CraftMenu.ClearItems();
    if (m_CraftMenu.m_ == nullptr) {
        return;
    }
    if (chr < kCharacters) {
        const CSSaveData& save = g.m_SaveData;
        // S-Crafts come first, marked 1 in the last argument; the ordinary crafts below get 0. An
        // id outside the range is passed over without ending the loop, so a gap in the table does
        // not hide later entries.
        for (const uint16_t id : save.m_SCraftList[chr]) {
            if (CItemProc::IsItemRange250(id)) {
                m_CraftMenu.AddItem(g.m_ItemProc.GetMagicName(id), id, 1);
            }
        }
        for (const uint16_t id : save.m_CraftList[chr]) {
            if (id != 0) {
                m_CraftMenu.AddItem(g.m_ItemProc.GetMagicName(id), id, 0);
            }
        }
    }
    // Plain assignments run no change callback, so the help for row 0 is asked for directly below.
    m_CraftMenu.m_->m_nCursor = 0;
    m_CraftMenu.m_->m_nTopLine = 0;
    g.ShowCraftHelp(0, 0, &m_CraftMenu);
}

void CCampMenu::SetSBreak(uint16_t chr, uint16_t craft)
{
    if (chr >= kCharacters || craft == 0 || !CItemProc::IsItemRange250(craft)) {
        return;
    }
    // A reference into the save, so the assignment below is the whole change. Choosing the stored
    // craft again returns first and stays silent.
    uint16_t& stored = m_pGlobal->m_SaveData.m_SBreakCraft[chr];
    if (stored == craft) {
        return;
    }
    stored = craft;
    ScriptSound::Current().SoundEffectPlay(kSoundSBreak, 1, 0, 100, 0, 35, 0);
}
