/*
 * Draws the selected member's level, gauges, combat values and experience, and colours whatever a
 * highlighted piece of equipment or quartz would change. At each draw ShownChr picks the member
 * and ReadValues takes two snapshots, current and preview, which DrawMember compares value by
 * value. The preview is made by writing the candidate into the save data, running the status rules
 * and undoing it all before returning. Code that adds a preview must therefore restore everything
 * the rules touch within the same call.
 */
#include "game/main/camp/ccampstatuswindow.h"

#include <cstdio>

#include "game/main/camp/camp_gauges.h"
#include "game/main/camp/camp_status_colour.h"
#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"

namespace {

constexpr int32_t kHomeX = 1;
constexpr int32_t kHiddenX = -39;
constexpr int32_t kY = 44;
constexpr int32_t kColumns = 30;
constexpr int32_t kLines = 4;
constexpr int16_t kInnerWidth = 88;
constexpr int16_t kInnerHeight = 148;
constexpr float kFadeSpeed = 1.3f;
constexpr int32_t kGaugeWidth = 88;
constexpr int32_t kGaugeHeight = 3;
constexpr uint32_t kCpScale = 200;
// ANDed with the text colour, these keep its alpha: white becomes red for a lower value and cyan
// for a higher one.
constexpr uint32_t kLowerMask = 0xFFFF0000u;
constexpr uint32_t kHigherMask = 0xFF00FFFFu;
constexpr int32_t kIconLower = 53;
constexpr int32_t kIconHigher = 54;
constexpr int32_t kStripX = 200;
constexpr int32_t kStripY = 4;
// A label cell is 1/16 of the sheet wide and 1/32 high, which is 32 by 16 pixels on a 512-pixel
// sheet.
constexpr float kLabelU0 = 0.9375f;
constexpr float kLabelU1 = 1.0f;
constexpr float kLabelRow = 1.0f / 32.0f;

// A combat value's place and its label: the label's column and row, its
// cell, and where the number goes.
struct CombatRow {
    int32_t column, row, cell, valueX, valueY;
};
// In Values order: STR, DEF, ATS, ADF, DEX, AGL, MOV, SPD, the ninth value.
constexpr CombatRow kCombat[CCampStatusWindow::kCombatValues] = {
    {8, 96, 5, 37, 96},     {58, 96, 6, 87, 96},   {8, 108, 7, 37, 108},
    {58, 108, 8, 87, 108},  {8, 132, 9, 37, 132},  {8, 144, 10, 37, 144},
    {58, 120, 12, 87, 120}, {8, 120, 11, 37, 120}, {8, 156, 13, 37, 156},
};

// Copies the numbers out, because the rules recalculate the member's parameters in place. The
// first nine must keep the order of kCombat, since DrawMember uses one index for both.
CCampStatusWindow::Values ValuesOf(const PartyParameter& p)
{
    return {{p.m_nSTR, p.m_nDEF, p.m_nATS, p.m_nADF, p.m_nDEX, p.m_nAGL, p.m_nMOV, p.m_nSPD,
             p.m_nMod3},
            p.m_nMod1,
            p.m_nMod2,
            p.m_dwMaxHP,
            p.m_wMaxEP};
}

// Label cell k of the camp sheet, 32 x 16 at (x, y).
void DrawLabel(int32_t tex, int32_t x, int32_t y, int k, uint32_t colour)
{
    CYr6Calc::DrawTexRect(tex, x, y, x + 32, y + 16, kLabelU0, kLabelRow * static_cast<float>(k),
                          kLabelU1, kLabelRow * static_cast<float>(k + 1), colour, 0, 0.0f);
}

// A gauge `value` / `maximum` of 88 pixels; none for a maximum of 0.
void DrawGauge(int32_t white, int32_t x, int32_t y, uint32_t value, uint32_t maximum,
               uint32_t alpha, const uint32_t (&corner)[4])
{
    if (maximum == 0) {
        return;
    }
    const int32_t width = CCampStatusWindow::GaugeWidth(value, maximum);
    CYr6Calc::DrawTexRectGradient(white, x, y, x + width, y + kGaugeHeight, 0.0f, 0.0f, 1.0f, 1.0f,
                                  alpha | corner[0], alpha | corner[1], alpha | corner[2],
                                  alpha | corner[3], 0, 0.0f);
}

} // namespace

void CCampStatusWindow::Open(CCampMenu* camp, CCampBase* second, uint8_t mode)
{
    m_pCamp = camp;
    m_pSecond = second;
    if (m_pGlobal == nullptr) {
        m_pGlobal = g_pGlobal;
    }
    if (m_ == nullptr && Init(&m_pGlobal->m_Window) == 0) {
        return;
    }
    // EffectiveMode reads the mode back from the work block, so it is set only once the block
    // exists.
    SetHelpMode(mode);
    SetFontSize(1, 0);
    SetWindowByChars(kHomeX, kY, kColumns, kLines);
    CWindowWork& w = *m_;
    // The size worked out from 30 columns and 4 lines is replaced here by the fixed pixel size.
    w.m_nInnerWidth = kInnerWidth;
    w.m_nInnerHeight = kInnerHeight;
    w.m_bStyle = 0;
    w.m_fFadeSpeed = kFadeSpeed;
    CYr6Window::Open(0);
    m_pGlobal->AddWindow(this, 0, 0);
}

void CCampStatusWindow::Update()
{
    SlideX(kHiddenX, kHomeX);
}

CCampBase* CCampStatusWindow::Source() const
{
    // The camp wins when both owners were given; the result is null when neither was.
    return m_pCamp != nullptr ? static_cast<CCampBase*>(m_pCamp) : m_pSecond;
}

uint8_t CCampStatusWindow::EffectiveMode() const
{
    return m_ != nullptr ? m_->m_bHelpMode : kPlain;
}

uint16_t CCampStatusWindow::ShownChr() const
{
    const CCampBase* base = Source();
    if (base == nullptr) {
        return CampPartyEntry::kEmpty;
    }
    // On the formation page the member under that page's cursor is shown instead of the selected
    // one. An id outside the character range becomes kEmpty, so callers have one value to test
    // before indexing the save data.
    const uint16_t chr = m_pCamp != nullptr && EffectiveMode() == kFormation
                             ? m_pCamp->m_Formation.MemberUnderCursor()
                             : base->SelectedChrId();
    return chr < CCampBase::kCharacters ? chr : CampPartyEntry::kEmpty;
}

// The 64-bit parameters take both signed combat values and unsigned 32-bit HP without a wrong sign
// in the comparison.
uint32_t CCampStatusWindow::CompareColour(int64_t now, int64_t preview, uint32_t colour)
{
    if (preview < now) {
        return colour & kLowerMask;
    }
    if (preview > now) {
        return colour & kHigherMask;
    }
    return colour;
}

// The level table holds running totals: with 1000 needed for the next level and 940 earned, 60
// remain. A table value of 0 gives 0 instead of a subtraction.
uint32_t CCampStatusWindow::ExpToNext(uint16_t level, uint32_t exp)
{
    const auto next = static_cast<uint32_t>(CGlobal::GetLevelExp(level + 1));
    return next == 0 ? 0u : next - exp;
}

int32_t CCampStatusWindow::GaugeWidth(uint32_t value, uint32_t maximum)
{
    return camp_gauges::FilledWidth(kGaugeWidth, value, maximum);
}

// Returns -1 for an unchanged value, which DrawMember takes as no arrow.
int32_t CCampStatusWindow::ArrowIcon(int64_t now, int64_t preview)
{
    if (preview < now) {
        return kIconLower;
    }
    return preview > now ? kIconHigher : -1;
}

// The rules run first so that the current values are up to date. The preview starts as a copy of
// them, so each early return below leaves the two equal and nothing is coloured.
void CCampStatusWindow::ReadValues(uint16_t chr, Values* now, Values* preview)
{
    CGlobal& g = *m_pGlobal;
    CItemProc& rules = g.m_ItemProc;
    PartyParameter& p = *g.m_SaveData.GetPartyParameter(chr);
    rules.CalcChrStatus(chr);
    *now = ValuesOf(p);
    *preview = *now;
    CCampBase* base = Source();
    if (EffectiveMode() == kQuartzPreview && base != nullptr) {
        ReadQuartzPreview(*base, chr, preview);
        return;
    }
    if (EffectiveMode() != kEquipPreview || base == nullptr) {
        return;
    }
    CCampEquipMenu& slots = base->m_EquipMenu;
    CCampEquipItemMenu& items = base->m_EquipItemMenu;
    // An equipment preview needs the item list to be in use: open, focused, not closing and with
    // its values present.
    if (slots.m_ == nullptr || items.m_ == nullptr || (items.m_->m_wFlags & kWorkFocus) == 0 ||
        (items.m_->m_wFlags & kWorkClosing) != 0 || items.m_->m_pdwValues == nullptr) {
        return;
    }
    const int32_t slot = slots.GetCursorIndex();
    const int32_t line = items.GetCursorIndex();
    // The slot indexes the member's equipment and the line indexes the value table, so both are
    // checked before use.
    if (slot < 0 || slot >= CCampEquipMenu::kSlots || line < 0 || line >= items.m_->m_nLineCount) {
        return;
    }
    auto candidate = static_cast<uint16_t>(items.m_->m_pdwValues[line] & 0xFFFF);
    // Id 0 stands for an empty slot, so the remove line previews the member without that piece.
    if (candidate == CCampEquipItemMenu::kRemoveLine) {
        candidate = 0;
    }
    // The rules clamp HP and EP to lowered maxima: both are put back with
    // the slot, so the save data is as it was.
    const uint16_t held = g.m_SaveData.m_Equip[chr][slot];
    const uint32_t hp = p.m_dwHP;
    const uint16_t ep = p.m_wEP;
    const auto slotIndex = static_cast<uint8_t>(slot);
    rules.SetEquip(chr, candidate, slotIndex);
    rules.CalcChrStatus(chr);
    *preview = ValuesOf(p);
    // The order matters. The slot goes back first, the rules then rebuild the values from it, and
    // HP and EP are written last. With HP 500 and a candidate that lowers the maximum to 450, the
    // rules cut HP to 450; recalculating restores the maximum but not the lost 50.
    g.m_SaveData.m_Equip[chr][slot] = held;
    rules.CalcChrStatus(chr);
    p.m_dwHP = hp;
    p.m_wEP = ep;
}

void CCampStatusWindow::ReadQuartzPreview(CCampBase& base, uint16_t chr, Values* preview)
{
    uint32_t value = 0;
    // Without the corvane menu or a highlighted line the preview stays equal to the current
    // values.
    if (base.m_CorvaneMenu.m_ == nullptr || !base.m_QuartzMenu.HighlightedValue(&value)) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CItemProc& rules = g.m_ItemProc;
    PartyParameter& p = *g.m_SaveData.GetPartyParameter(chr);
    // HP and EP are put back with the slot, so the save data is as it was.
    uint16_t& held = g.m_SaveData.m_Quartz[chr][base.GetCursorQuartzSlot()].m_wId;
    const uint16_t kept = held;
    const uint32_t hp = p.m_dwHP;
    const uint16_t ep = p.m_wEP;
    // held refers into the save data, so this assignment changes the real slot until kept is
    // written back. The remove line writes 0.
    held = CCampQuartzMenu::QuartzOf(value);
    rules.CalcChrStatus(chr);
    *preview = ValuesOf(p);
    // Same order as for equipment: slot, rules, then HP and EP.
    held = kept;
    rules.CalcChrStatus(chr);
    p.m_dwHP = hp;
    p.m_wEP = ep;
}

void CCampStatusWindow::DrawLabels(int32_t x, int32_t y, uint32_t colour) const
{
    const CCampBase* base = Source();
    const int32_t tex = base != nullptr ? base->m_nCampTex : -1;
    // Cells 1 to 3 land at y + 26, 38 and 50, each 6 pixels above its gauge.
    for (int i = 1; i <= 3; ++i) {
        DrawLabel(tex, x + 21, y + 14 + 12 * i, i, colour);
    }
    CYr6Calc::DrawTexRect(tex, x + 11, y + 84, x + 107, y + 92, 0.65625f, 0.9375f, 0.84375f,
                          0.953125f, colour, 0, 0.0f);
    for (const CombatRow& r : kCombat) {
        CYr6Calc::DrawTexRect(tex, x + r.column + 2, y + r.row + 9, x + r.column + 50,
                              y + r.row + 11, 0.34375f, 0.970703125f, 0.4375f, 0.974609375f, colour,
                              0, 0.0f);
        DrawLabel(tex, x + r.column, y + r.row, r.cell, colour);
    }
    DrawLabel(tex, x + 20, y + 62, 14, colour);
    DrawLabel(tex, x + 20, y + 74, 15, colour);
}

void CCampStatusWindow::DrawText(int32_t, int32_t)
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const int32_t x = m_->m_nX;
    const int32_t y = m_->m_nY;
    const uint32_t colour = m_->m_dwColour;
    const int32_t white = m_pGlobal->m_nTexWhite;
    // Keeping only the alpha of the colour gives black bars that fade with the window. They are
    // drawn first so that the gauges cover their filled part.
    for (int i = 0; i < 3; ++i) {
        CYr6Calc::DrawTexRect(white, x + 20, y + 32 + 12 * i, x + 20 + kGaugeWidth,
                              y + 32 + 12 * i + kGaugeHeight, 0.0f, 0.0f, 1.0f, 1.0f,
                              colour & 0xFF000000u, 0, 0.0f);
    }
    SetFontSize(1, 0);
    DrawLabels(x, y, colour);
    const uint16_t chr = ShownChr();
    // Without a member the labels and empty bars remain, but no numbers are drawn.
    if (chr != CampPartyEntry::kEmpty) {
        DrawMember(x, y, colour, chr);
    }
    if (m_pCamp != nullptr && m_->m_bHelpMode != kFormation) {
        m_pCamp->DrawMemberStrip(kStripX, kStripY, colour);
    }
}

void CCampStatusWindow::DrawMember(int32_t x, int32_t y, uint32_t colour, uint16_t chr)
{
    CGlobal& g = *m_pGlobal;
    Values now{};
    Values preview{};
    // Must come before the parameters are used below: it recalculates them and, after a preview,
    // puts them back, so p holds the current state from here on.
    ReadValues(chr, &now, &preview);
    const PartyParameter& p = *g.m_SaveData.GetPartyParameter(chr);
    const int32_t white = g.m_nTexWhite;
    const uint32_t alpha = colour & 0xFF000000u;
    g.DrawShortcutLabel(x + 10, y + 11, chr, colour);
    DrawGauge(white, x + 20, y + 32, p.m_dwHP, p.m_dwMaxHP, alpha,
              camp_gauges::kCorners[kCampStatusHp]);
    DrawGauge(white, x + 20, y + 44, p.m_wEP, p.m_wMaxEP, alpha,
              camp_gauges::kCorners[kCampStatusEp]);
    // CP is measured against the fixed scale of 200, not against a maximum of the member's own.
    DrawGauge(white, x + 20, y + 56, p.m_wCP, kCpScale, alpha,
              camp_gauges::kCorners[kCampStatusCp]);
    const CCampBase* base = Source();
    // Source() cannot be null here, because ShownChr answers kEmpty without an owner and DrawText
    // then skips this method.
    DrawLabel(base->m_nCampTex, x + 70, y + 11, 0, colour);
    char text[24];
    std::snprintf(text, sizeof(text), "%3u", static_cast<unsigned>(p.m_wLevel));
    g.DrawNumber(x + 88, y + 10, text, 1, colour, 0);
    std::snprintf(text, sizeof(text), "%4u", p.m_dwHP);
    g.DrawNumber(x + 52, y + 24, text, 1, CampStatusColour(kCampStatusHp, chr, colour), 0);
    g.DrawNumber(x + 76, y + 24, "/", 1, colour, 0);
    // The current HP stays as it is while the maximum beside it shows the preview; EP below works
    // the same way.
    std::snprintf(text, sizeof(text), "%4u", preview.maxHp);
    g.DrawNumber(x + 82, y + 24, text, 1, CompareColour(now.maxHp, preview.maxHp, colour), 0);
    std::snprintf(text, sizeof(text), "%4u", static_cast<unsigned>(p.m_wEP));
    g.DrawNumber(x + 52, y + 36, text, 1, CampStatusColour(kCampStatusEp, chr, colour), 0);
    g.DrawNumber(x + 76, y + 36, "/", 1, colour, 0);
    std::snprintf(text, sizeof(text), "%4u", static_cast<unsigned>(preview.maxEp));
    g.DrawNumber(x + 82, y + 36, text, 1, CompareColour(now.maxEp, preview.maxEp, colour), 0);
    std::snprintf(text, sizeof(text), "%3u", static_cast<unsigned>(p.m_wCP));
    g.DrawNumber(x + 88, y + 48, text, 1, CampStatusColour(kCampStatusCp, chr, colour), 0);
    for (int i = 0; i < kCombatValues; ++i) {
        const CombatRow& r = kCombat[i];
        std::snprintf(text, sizeof(text), "%4d", preview.combat[i]);
        // The previewed number is printed, not the difference: 120 now and 135 with the candidate
        // prints 135 in the higher colour with icon 54 beside it.
        g.DrawNumber(x + r.valueX, y + r.valueY, text, 0,
                     CompareColour(now.combat[i], preview.combat[i], colour), 0);
        const int32_t icon = ArrowIcon(now.combat[i], preview.combat[i]);
        if (icon >= 0) {
            // DrawIconXY places from the text origin, 16 pixels in.
            DrawIconXY(r.valueX - 13 - 16, r.valueY - 2 - 16, icon, 16, 16, 0);
        }
    }
    std::snprintf(text, sizeof(text), "(%d)", preview.dexRate);
    g.DrawNumber(x + 61, y + 132, text, 0, CompareColour(now.dexRate, preview.dexRate, colour), 0);
    std::snprintf(text, sizeof(text), "(%d)", preview.aglRate);
    g.DrawNumber(x + 61, y + 144, text, 0, CompareColour(now.aglRate, preview.aglRate, colour), 0);
    const auto exp = static_cast<uint32_t>(p.m_nExp);
    std::snprintf(text, sizeof(text), "%6u", exp);
    g.DrawNumber(x + 76, y + 62, text, 0, colour, 0);
    std::snprintf(text, sizeof(text), "%6u", ExpToNext(p.m_wLevel, exp));
    g.DrawNumber(x + 76, y + 74, text, 0, colour, 0);
}
