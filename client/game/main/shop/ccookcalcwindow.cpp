// The known recipes that use the highlighted ingredient.
#include "game/main/shop/ccookcalcwindow.h"

#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "game/main/notebook/cook_notes.h"
#include "game/main/notebook/cook_table.h"
#include "game/main/shop/cshopmenu.h"

namespace {

constexpr int kSizeClass = 1;
constexpr int kRuleClass = 0;
constexpr int kHeaderClass = 2;
constexpr int kRuleColour = 8;
constexpr int kNormal = 400;
constexpr int32_t kLineTop = 18;
constexpr int32_t kLinePitch = 13;
// A diamond, six dashes, 33 spaces, five dashes and a diamond.
constexpr char kRule[] = "\x81\x9F"
                         "\x81\x5C\x81\x5C\x81\x5C\x81\x5C\x81\x5C\x81\x5C"
                         "                                 "
                         "\x81\x5C\x81\x5C\x81\x5C\x81\x5C\x81\x5C"
                         "\x81\x9F";

// The table object is built afresh from the item data on each call. BuildLines and DrawText both
// go through here, so a recipe index stored by one means the same recipe to the other.
CCookTable Recipes()
{
    const CItemProc& items = g_pGlobal->m_ItemProc;
    return CCookTable(items.m_apTable[kCookTable], items.m_anTableBytes[kCookTable]);
}

} // namespace

void CCookCalcWindow::Open(CShopMenu* owner, int32_t id, int32_t x, int32_t y)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    // Init runs only while m_ is null, so reopening the window skips it. When it fails, the owner
    // and item stay as they were and the window is not added to the list.
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    SetFontSize(kSizeClass, 0);
    SetWindow(x, y, kInnerWidth, kInnerHeight, 0, 0, -1);
    m_pOwner = owner;
    SetItem(id);
    CYr6Window::Open(0);
    g.AddWindow(this, 0, 0);
}

void CCookCalcWindow::SetItem(int32_t id)
{
    m_nItem = id;
    BuildLines();
}

// Walks the recipes in table order and keeps the learnt ones that need m_nItem. Held amounts are
// read here and not while drawing, so after they change the colours stay as they were until this
// runs again.
void CCookCalcWindow::BuildLines()
{
    m_nLines = 0;
    const CItemProc& items = g_pGlobal->m_ItemProc;
    if (m_nItem == 0 || items.GetItemType(m_nItem) != kIngredientType) {
        return;
    }
    const CCookTable table = Recipes();
    const CSSaveData& save = g_pGlobal->m_SaveData;
    for (int n = 0; n < kRecipes && m_nLines < kMaxLines; ++n) {
        stCookRecipe r;
        if (!table.GetRecipe(n, &r)) {
            break;
        }
        if (!cook_notes::IsLearnt(save, r.id)) {
            continue;
        }
        bool uses = false;
        bool thisShort = false;
        bool otherShort = false;
        for (int k = 0; k < stCookRecipe::kPairs; ++k) {
            // An amount of 0 marks an unused pair; its item must count neither as a use nor as a
            // shortage.
            if (r.amount[k] == 0) {
                continue;
            }
            const bool shortOf = items.GetItemNum(r.item[k], 0) < r.amount[k];
            if (r.item[k] == m_nItem) {
                uses = true;
                thisShort = thisShort || shortOf;
            } else {
                otherShort = otherShort || shortOf;
            }
        }
        if (!uses) {
            continue;
        }
        // A shortage of this ingredient outranks one of another. If a recipe needs 2 of this and 3
        // of another, holding 2 and 1 gives kShortOfOther, while holding 1 and 1 gives
        // kShortOfThis.
        const int colour = thisShort ? kShortOfThis : (otherShort ? kShortOfOther : kEnough);
        // Stores the table index n, not r.id, because DrawText hands it back to GetRecipe.
        m_aLine[m_nLines++] = {static_cast<int16_t>(n), static_cast<int16_t>(colour)};
    }
}

void CCookCalcWindow::DrawText(int32_t, int32_t)
{
    if (m_ == nullptr || m_nItem == 0 ||
        m_pGlobal->m_ItemProc.GetItemType(m_nItem) != kIngredientType) {
        return;
    }
    SetFontSize(kRuleClass, 0);
    PutText(-4, 1, kRule, kRuleColour, kNormal, 1.0f);
    SetFontSize(kHeaderClass, 0);
    PutText(22, -2, "Used in these meals", kRuleColour, kNormal, 1.0f);
    const CCookTable table = Recipes();
    for (int k = 0; k < m_nLines; ++k) {
        stCookRecipe r;
        if (!table.GetRecipe(m_aLine[k].recipe, &r)) {
            // The row's height comes from k, so a skipped recipe leaves a gap and the later names
            // keep their places.
            continue;
        }
        PutText(0, kLineTop + kLinePitch * k, m_pGlobal->m_ItemProc.GetItemName(r.dish),
                m_aLine[k].colour, kNormal, 1.0f);
    }
}
