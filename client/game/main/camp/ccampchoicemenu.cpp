/*
 * Opens the two-entry choices of the arts and status pages. Both Open methods go through
 * OpenChoice, which binds the menu to the camp and the global object, lays out the icons, enables
 * the entries and lists the window. The arts choice then adds its own sound mask and pointer
 * areas.
 */
#include "game/main/camp/ccampchoicemenu.h"

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"

namespace {

constexpr int32_t kChoiceX = 122;
constexpr int32_t kChoiceY = 48;
constexpr int32_t kInnerWidth = 177;
constexpr int32_t kInnerHeight = 190;
constexpr float kRise = 49.0f;
constexpr uint32_t kEnabled = 0xF0000000;
constexpr uint32_t kAllButDecide = ~0x2u;
constexpr int32_t kPointerWidth = 80;
constexpr uint16_t kArtsOrQuartzCells = 6;
constexpr uint16_t kEquipOrCraftsCells = 8;

} // namespace

void CCampChoiceMenu::EnableEntries()
{
    // The pointer is set by OpenChoice, so a call before the first opening does nothing.
    if (m_pGlobal == nullptr) {
        return;
    }
    // These words are shared: CCampEquipItemMenu::BuildList writes its lines into the same array
    // from index 0, so the entries need enabling again after it.
    m_pGlobal->m_adwMenuValues[0] = kEnabled;
    m_pGlobal->m_adwMenuValues[1] = kEnabled;
}

void CCampChoiceMenu::OpenChoice(CCampMenu& camp, int32_t cursor, uint16_t firstCell,
                                 stWindowCallback::Handler notify)
{
    CGlobal& g = *camp.m_pGlobal;
    m_pGlobal = &g;
    m_pOwner = &camp;
    SetWindow(kChoiceX, kChoiceY, kInnerWidth, kInnerHeight, 0, kEntries, cursor);
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    w.m_Notify = {notify, &g};
    w.m_pdwValues = g.m_adwMenuValues;
    w.m_nLineCount = kEntries;
    for (int i = 0; i < kEntries; ++i) {
        PlaceIcon(i, static_cast<uint16_t>(firstCell + i), kRise);
    }
    EnableEntries();
    Open(1);
    w.m_wFlags |= kWorkValueGate;
    g.AddWindow(this, 0, 1);
}

void CCampAorQMenu::Open(CCampMenu& camp, int32_t cursor)
{
    OpenChoice(camp, cursor, kArtsOrQuartzCells, &CCampMenu::ShowArtsPageHelp);
    // OpenChoice returns nothing, so a failed layout shows only in the null work block.
    if (m_ == nullptr) {
        return;
    }
    m_->m_dwSoundFlags = kAllButDecide;
    const CWindow& window = camp.m_pGlobal->m_Window;
    for (int i = 0; i < kEntries; ++i) {
        const int32_t x = m_->m_nX;
        const int32_t y = m_->m_nY + kEntryHeight * i;
        // Both edges are scaled from layout pixels, so the first area's bottom and the second's
        // top come out as the same value.
        m_aLineRect[i][0] = window.ScaleX(x);
        m_aLineRect[i][1] = window.ScaleY(y);
        m_aLineRect[i][2] = window.ScaleX(x + kPointerWidth);
        m_aLineRect[i][3] = window.ScaleY(y + kEntryHeight);
    }
}

int CCampAorQMenu::SoundOf(int32_t code, int32_t play, uint32_t soundFlags)
{
    // The -1 makes PlayMenuSound skip the effect, whatever the sound flags say.
    return code == kQuartz ? -1 : MenuSoundOf(code, play, soundFlags);
}

void CCampAorQMenu::PlayMenuSound(int32_t code, int32_t play)
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const int sound = SoundOf(code, play, m_->m_dwSoundFlags);
    if (sound >= 0) {
        m_pGlobal->m_Se.SoundEffectPlay(sound, 1, 0, 100, 0, 35, 0);
    }
}

void CCampEorCMenu::Open(CCampMenu& camp, int32_t cursor)
{
    OpenChoice(camp, cursor, kEquipOrCraftsCells, &CCampMenu::ShowStatusHelp);
}
