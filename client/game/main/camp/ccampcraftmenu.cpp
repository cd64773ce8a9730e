/*
 * Draws the crafts list of one member: a sliding window, a name and kind icon per visible line,
 * and a title tag. DrawText looks up the member's S-Break once and hands it to IconOf with each
 * line's craft id.
 */
#include "game/main/camp/ccampcraftmenu.h"

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"

namespace {

constexpr int32_t kHiddenY = 88;
constexpr int32_t kHomeY = 48;
constexpr int32_t kIconSBreak = 45;
constexpr int32_t kIconSCraft = 42;
constexpr int32_t kIconRange330 = 46;
constexpr int32_t kIconRange300 = 47;
constexpr int32_t kIconCraft = 44;

} // namespace

int32_t CCampCraftMenu::IconOf(uint16_t id, uint16_t sBreak)
{
    // Tested first, because an S-Break may also lie in the range checked next and would then get
    // the plain S-craft icon.
    if (id == sBreak) {
        return kIconSBreak;
    }
    if (CItemProc::IsItemRange250(id)) {
        return kIconSCraft;
    }
    if (CItemProc::IsItemRange330(id)) {
        return kIconRange330;
    }
    return CItemProc::IsItemRange300(id) ? kIconRange300 : kIconCraft;
}

void CCampCraftMenu::Update()
{
    SlideY(kHiddenY, kHomeY);
}

void CCampCraftMenu::DrawText(int32_t x, int32_t y)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_->m_pdwValues == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    // The bound guards the array index; a member outside it is treated as having S-Break 0.
    const uint16_t sBreak = m_wChrId < CCampBase::kCharacters
                                ? m_pGlobal->m_SaveData.m_SBreakCraft[m_wChrId]
                                : uint16_t{0};
    for (int32_t i = 0; i < w.m_nVisibleLines && w.m_nTopLine + i < w.m_nLineCount; ++i) {
        const int32_t line = w.m_nTopLine + i;
        // Text is fetched by list line but placed by visible row i.
        PutTextLine(x + 12, y + 1, 0, i, GetLineText(line), 0);
        const auto id = static_cast<uint16_t>(w.m_pdwValues[line] & 0xFFFF);
        DrawIconXY(-4, w.m_nTitleMargin + i * w.m_nLineHeight, IconOf(id, sBreak), 16, 16, 0);
    }
}

void CCampCraftMenu::DrawTitle(const char*)
{
    if (m_ == nullptr || m_pCamp == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const int32_t mid = w.m_nX + w.m_nOuterWidth / 2;
    // The title argument is ignored; the tag is a 45 x 10 picture in the sheet.
    CYr6Calc::DrawTexRect(m_pCamp->m_nCampTex, mid - 7, w.m_nY + 2, mid + 38, w.m_nY + 12, 0.65625f,
                          0.55078125f, 0.744140625f, 0.5703125f, w.m_dwColour, 0, 0.0f);
}
