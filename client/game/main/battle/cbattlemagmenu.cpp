// The arts, craft and item list of the acting party member: building the
// lines of a kind and tab, remembering the place within a turn, the tab row
// under the mouse and the drawing of tabs, names, costs and icons.
#include "game/main/battle/cbattlemagmenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/gu_state.h"
#include "game/main/item/citemproc.h"
#include "platform/cwindow.h"
#include "system/debug_print.h"

namespace {

// Each tab count here must match its label array below, because the drawing loop indexes the
// labels by tab number.
constexpr int kArtTabs = 4;
constexpr int kItemTabs = 3;
constexpr int kSCraftTab = 1;
constexpr int kComboTab = 2;
constexpr int kSupportCraft = 172;
constexpr int kIconNoElement = 62;
constexpr int kIconCraft = 44;
constexpr int kIconCombo = 46;
constexpr int kIconSCraft = 42;
// Only the first item tab tests this flag; the other two go by item type alone.
constexpr uint8_t kItemBattleUse = 0x1;
constexpr uint8_t kTypeHealItem = 19;
constexpr uint8_t kTypeAttackItem = 22;
constexpr int32_t kTabWeight = 900; // the shadowed style
constexpr int32_t kColourNormal = 0;
constexpr int32_t kColourCurrentTab = 1;
constexpr int32_t kColourDim = 6;
constexpr int32_t kHeader = 14;
constexpr int32_t kTabFont = 2;
constexpr int32_t kLineFont = 3;

// DrawContents centres every label of a set by the length of the first one, so the spaces inside a
// string are what shifts that single label within its tab.
const char* const kArtLabels[] = {"Attack", " Heal", "Disrupt", "Support"};
const char* const kCraftLabels[] = {" Craft ", "S-Craft", "  Combine "};
const char* const kItemLabels[] = {"Items", " Heal", "Attack"};

// The id sits in bytes 6 and 7, low byte first: 0x4A followed by 0x01 gives 0x014A, which is 330.
// Zero marks an entry without an action and ends the listing loops below.
uint16_t ActionIdOf(const BtAiEntry& entry)
{
    return static_cast<uint16_t>(entry.m_ab[6] | entry.m_ab[7] << 8);
}

// Both ends belong to the range, and the empty id 0 lies outside it, so unused entries do not
// count as combination crafts.
bool IsComboCraft(uint16_t id)
{
    return id >= 330 && id <= 349;
}

// Each channel a x b / 255.
uint32_t Modulate(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFF;
        const uint32_t y = (b >> shift) & 0xFF;
        // The product is at most 255 x 255, so nothing spills into the next channel, and the
        // division rounds down: 0x80 with 0x80 gives 16384 / 255 = 64, or 0x40. A channel of 0xFF
        // leaves the other operand unchanged, which is how the dimmed tab keeps its alpha.
        out |= (x * y / 255) << shift;
    }
    return out;
}

} // namespace

CBattleMagMenu::CBattleMagMenu() = default;

bool CBattleMagMenu::OpenList(int32_t kind, int32_t actor)
{
    // The base works directly on this object's line, value and enable arrays. The work block is
    // dereferenced below without a test, so nothing may touch it before Setup has succeeded.
    if (!Setup(kMaxLines, kLineBytes, kVisibleLines, &m_aszLines[0][0], m_adwValues, m_abEnables)) {
        return false;
    }
    stWindowLayout layout;
    layout.x = kX;
    layout.y = kY;
    layout.visibleLines = kVisibleLines;
    layout.columns = kColumns;
    layout.enable = m_abEnables;
    SetLayout(layout);
    // Start from the first line of the first tab, because RestoreCursor changes nothing when no
    // remembered place matches.
    m_->m_nTab = 0;
    m_->m_nCursor = 0;
    m_->m_nTopLine = 0;
    // The order matters: RestoreCursor compares the remembered kind with the one SetKind stores,
    // and Build lists whichever tab RestoreCursor has chosen.
    SetKind(kind);
    RestoreCursor(actor);
    Build();
    m_pGlobal->AddWindow(this, 0, 1);
    Open(1);
    return true;
}

void CBattleMagMenu::SetKind(int32_t kind)
{
    if (m_ == nullptr) {
        return;
    }
    // This only raises the height: 12 becomes 16, while 20 stays. Icons are 16 high and would
    // overlap in shorter lines.
    m_->m_nLineHeight = std::max<int16_t>(m_->m_nLineHeight, 16);
    m_->m_nKind = kind;
    m_->m_nTitleMargin = 0;
    m_->m_nJumpTab = -1;
}

void CBattleMagMenu::RestoreCursor(int32_t actor)
{
    // Kind 0 is no list kind and stands for an empty memory, so ClearMemory needs to reset only
    // that one field. Both kind and actor must match, or one member would inherit another's place.
    if (m_ == nullptr || m_nMemKind == 0 || m_nMemKind != m_->m_nKind || m_byMemActor != actor) {
        return;
    }
    m_->m_nTab = m_byMemTab;
    m_->m_nCursor = m_byMemCursor;
    m_->m_nTopLine = m_byMemTop;
}

bool CBattleMagMenu::AddLine(const char* name, uint32_t value, bool enabled, int32_t cost, int icon,
                             int index)
{
    // Taken before AddItem, so that cost, icon and list index land at the same index as the text
    // line they belong to.
    const int32_t n = m_->m_nLineCount;
    // Two limits apply: the side arrays here hold kMaxLines entries, while the base has its own
    // maximum from Setup.
    if (n >= kMaxLines || n >= m_->m_nMaxLines) {
        if (!m_bFullLogged) {
            DebugPrint("CBattleMagMenu::Build: the list holds %d lines; the rest is left out\n", n);
            m_bFullLogged = true;
        }
        return false;
    }
    AddItem(name != nullptr ? name : "", value, enabled ? 1 : 0);
    m_anCost[n] = cost;
    m_abIcon[n] = static_cast<uint8_t>(icon);
    m_abListIndex[n] = static_cast<uint8_t>(index);
    return true;
}

void CBattleMagMenu::Build()
{
    if (m_ == nullptr) {
        return;
    }
    // AddLine appends, so the old lines have to go first, and the full-list message may appear
    // again for this build.
    ClearItems();
    m_bFullLogged = false;
    CBattle* battle = g_pGlobal->m_pBattle;
    // Without a battle or with an actor index out of range, arts and crafts stay empty but still
    // get their tab count. Items come from the shared inventory and need no actor.
    const BtChrWork* actor = battle != nullptr && battle->m_nCurrentActor >= 0 &&
                                     battle->m_nCurrentActor < CBattle::kActors
                                 ? &battle->m_aChrWork[battle->m_nCurrentActor]
                                 : nullptr;
    switch (m_->m_nKind) {
    case kArts:
        m_->m_nTabCount = kArtTabs;
        if (actor != nullptr) {
            BuildArts(actor);
        }
        break;
    case kCrafts:
        m_->m_nTabCount = 2;
        if (actor != nullptr) {
            BuildCrafts(actor);
        }
        break;
    case kItems:
        m_->m_nTabCount = kItemTabs;
        BuildItems();
        break;
    default:
        break;
    }
    m_->m_Notify.Call(m_->m_nTab, m_->m_nTopLine + m_->m_nCursor, this);
}

void CBattleMagMenu::BuildArts(const BtChrWork* actor)
{
    // Dereferenced without a test: Build passes an actor only when there is a battle.
    const CBattle& battle = *g_pGlobal->m_pBattle;
    CItemProc& items = g_pGlobal->m_ItemProc;
    for (int i = 0; i < BtChrWork::kArtsAi; ++i) {
        const uint16_t id = ActionIdOf(actor->m_aArtsAi[i]);
        if (id == 0) {
            break;
        }
        MagicData art{};
        // The category number is compared with the tab number directly, so the order of the art
        // labels has to follow the category values.
        if (battle.CopyMagicData(&art, actor, id) == nullptr ||
            CGlobal::GetArtsCategory(&art, nullptr) != m_->m_nTab) {
            continue;
        }
        // The cost after the quartz bonus is used both for the comparison with the member's EP and
        // for the number shown, so the two cannot disagree.
        const int32_t cost = items.CalcQuartzBonus(actor->m_wNo, art.epCost);
        const uint8_t element = art.battle4[0];
        const int icon = element == 0 ? kIconNoElement : CGlobal::GetItemIconIndex(element);
        if (!AddLine(battle.GetMagicName(actor, id), id, cost <= actor->m_Status.m_wEP, cost, icon,
                     i)) {
            // AddLine fails only when the list is full, so no later entry could fit either.
            return;
        }
    }
}

void CBattleMagMenu::BuildCrafts(const BtChrWork* actor)
{
    CBattle& battle = *g_pGlobal->m_pBattle;
    bool combo = false;
    for (const BtAiEntry& entry : actor->m_aCraftAi) {
        combo = combo || IsComboCraft(ActionIdOf(entry));
    }
    // Replaces the count of 2 set by Build: the third tab exists only for a member who has at
    // least one combination craft.
    m_->m_nTabCount = combo ? 3 : 2;
    const bool free = g_pGlobal->m_Debug.TestBattleFlag(kDbgNoCpCost);
    if (m_->m_nTab == kSCraftTab) {
        for (int i = 0; i < BtChrWork::kSCraftAi; ++i) {
            const uint16_t id = ActionIdOf(actor->m_aSCraftAi[i]);
            if (id == 0) {
                break;
            }
            MagicData craft{};
            if (battle.CopyMagicData(&craft, actor, id) == nullptr) {
                continue;
            }
            // The record's epCost is compared with CP here, since crafts are paid from CP. The
            // cost handed to the line is 0, so DrawContents prints no number for S-crafts.
            if (!AddLine(battle.GetMagicName(actor, id), id, craft.epCost <= actor->m_Status.m_wCP,
                         0, kIconSCraft, i)) {
                return;
            }
        }
        return;
    }
    for (int i = 0; i < BtChrWork::kCraftAi; ++i) {
        const uint16_t id = ActionIdOf(actor->m_aCraftAi[i]);
        if (id == 0) {
            break;
        }
        // Keeps an entry when both sides agree: the combination tab takes id 335 and drops 172,
        // and the ordinary tab does the reverse.
        if (IsComboCraft(id) != (m_->m_nTab == kComboTab)) {
            continue;
        }
        MagicData craft{};
        if (battle.CopyMagicData(&craft, actor, id) == nullptr) {
            continue;
        }
        bool added = false;
        if (m_->m_nTab == kComboTab) {
            // The battle decides whether a combination craft is usable; the cost is passed along
            // only to be shown.
            added = AddLine(battle.GetMagicName(actor, id), id, battle.CanUseComboCraft(&craft, id),
                            craft.epCost, kIconCombo, i);
        } else {
            // With the debug flag set the cost becomes 0, which passes the CP test at any value
            // and also hides the number.
            const int32_t cost = free ? 0 : craft.epCost;
            bool enabled = cost <= actor->m_Status.m_wCP;
            // Enough CP does not suffice for this craft: the battle must also allow the support
            // call.
            if (id == kSupportCraft && battle.CanCallSupport() == 0) {
                enabled = false;
            }
            added = AddLine(battle.GetMagicName(actor, id), id, enabled, cost, kIconCraft, i);
        }
        if (!added) {
            return;
        }
    }
}

void CBattleMagMenu::BuildItems()
{
    CGlobal& g = *g_pGlobal;
    const int32_t tab = m_->m_nTab;
    for (int i = 0; i < CSSaveData::kInventoryEntries; ++i) {
        const stItemEntry& entry = g.m_SaveData.m_Inventory[i];
        // The inventory may have gaps, so an empty entry is skipped and does not end the loop as
        // an id of 0 does in the action lists.
        if (entry.m_wId == 0) {
            continue;
        }
        // An id the item table lacks has no record of its own: skipped.
        ItemData record{};
        if (g.m_ItemProc.CopyItemData(&record, entry.m_wId) == nullptr ||
            record.id != entry.m_wId) {
            continue;
        }
        const ItemData* item = &record;
        // The first tab collects battle items that neither of the other two claims, so an item
        // never shows in two tabs.
        const bool inTab = tab == 0
                               ? (item->flags & kItemBattleUse) != 0 &&
                                     item->type != kTypeHealItem && item->type != kTypeAttackItem
                           : tab == 1 ? item->type == kTypeHealItem
                           : tab == 2 ? item->type == kTypeAttackItem
                                      : false;
        if (!inTab) {
            continue;
        }
        // The count travels in the cost field, and the item type doubles as the icon cell.
        if (!AddLine(g.m_ItemProc.GetItemName(entry.m_wId), entry.m_wId, true, entry.m_wCount,
                     item->type, i)) {
            return;
        }
    }
}

int CBattleMagMenu::Input(uint32_t actor)
{
    if (m_ == nullptr) {
        return kNone;
    }
    const int32_t tab = m_->m_nTab;
    const int result = CYr6Menu::Input(g_pGlobal->m_Pad.m_dwMenuWord);
    // Tested again because the base call may have closed the window and released its work block.
    if (m_ == nullptr) {
        return result;
    }
    // Done before any return below, so that the lines match the new tab even in a frame without a
    // decision.
    if (m_->m_nTab != tab) {
        Build();
    }
    // Non-negative answers and a cancel go on to be remembered; other negative answers leave the
    // stored place alone.
    if (result < 0 && result != kCancel) {
        return result;
    }
    m_nMemKind = m_->m_nKind;
    m_byMemTab = static_cast<uint8_t>(m_->m_nTab);
    // A cursor of -1 would turn into 255 in a byte, so it is stored as 0.
    m_byMemCursor = static_cast<uint8_t>(std::max(m_->m_nCursor, 0));
    m_byMemTop = static_cast<uint8_t>(m_->m_nTopLine);
    m_byMemActor = static_cast<uint8_t>(actor);
    return result;
}

int CBattleMagMenu::MouseInput(uint32_t word)
{
    const int result = CYr6Menu::MouseInput(word);
    if (m_ == nullptr || m_pContext == nullptr || (word & kMenuMouseDecide) == 0 ||
        m_->m_nTabCount <= 0) {
        return result;
    }
    CWindowWork& w = *m_;
    int32_t px = 0;
    int32_t py = 0;
    m_pContext->GetCursorClientPos(&px, &py, 0);
    // Must divide the window as evenly as the tab count says: an outer width of 360 with 3 tabs
    // gives cells of 120.
    const int32_t width = w.m_nOuterWidth / w.m_nTabCount;
    if (py < m_pContext->ScaleY(w.m_nY + 8) || py > m_pContext->ScaleY(w.m_nY + 24)) {
        return result;
    }
    for (int32_t i = 0; i < w.m_nTabCount; ++i) {
        // Both edges are inclusive, so a click exactly on a shared border goes to the left tab,
        // which the loop reaches first.
        if (px < m_pContext->ScaleX(w.m_nX + i * width) ||
            px > m_pContext->ScaleX(w.m_nX + (i + 1) * width)) {
            continue;
        }
        // A click on the current tab keeps its place. For another tab only the position changes
        // here; the lines remain those of the old tab until Build runs.
        if (i != w.m_nTab) {
            w.m_nTab = i;
            w.m_nPrevTopLine = w.m_nTopLine;
            w.m_nTopLine = 0;
            w.m_nCursor = 0;
        }
        break;
    }
    return result;
}

void CBattleMagMenu::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    m_pGlobal->m_Window.SetGuState(kGuBlendMode, 0, 0);
    DrawWindowFrame();
    DrawSeparators();
    DrawHighlight();
    DrawContents();
    DrawScroll();
}

// The tab row is drawn over an empty tab too, so that the window names the
// tab it shows and the tabs beside it; only the lines need entries.
void CBattleMagMenu::DrawContents()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    CGlobal& g = *m_pGlobal;
    const int32_t width = w.m_nOuterWidth;
    DrawSideArrows(-8, -10, width - 32);
    // PutText adds this margin to its y, so it is zero while the tab labels are drawn above the
    // lines and returns to kHeader before the lines.
    w.m_nTitleMargin = 0;
    SetFontSize(kTabFont, 0);

    const char* const* labels = w.m_nKind == kArts     ? kArtLabels
                                : w.m_nKind == kCrafts ? kCraftLabels
                                                       : kItemLabels;
    // An unknown kind can leave the count at 0, which would divide by zero in the next line.
    const int32_t tabs = std::max(1, w.m_nTabCount);
    const int32_t c = (width - 48) / tabs;
    const int32_t g6 = 6 * static_cast<int32_t>(std::strlen(labels[0]));
    for (int32_t i = 0; i < tabs && i < 4; ++i) {
        const bool current = i == w.m_nTab;
        const uint32_t colour = current ? w.m_dwColour : Modulate(w.m_dwColour, 0xFF808080);
        g.DrawStretchBar(w.m_nFrameTex, w.m_nX + 24 + c * i, w.m_nY + 7 + (current ? 0 : 1), c + 2,
                         16, 192.0f, 32.0f, colour);
        // The 8 and the text inset of 16 add up to the 24 at which the bars start. With c = 100
        // and "Items" (5 x 6 = 30) the label begins 35 into its tab.
        PutText(i * c + (c - g6) / 2 + 8, current ? -8 : -7, labels[i],
                current ? kColourCurrentTab : kColourDim, kTabWeight, 1.0f);
    }

    SetFontSize(kLineFont, 0);
    w.m_nTitleMargin = kHeader;
    // A line the member cannot pay for greys its name; its cost keeps the
    // window's colour.
    const int32_t lh = w.m_nLineHeight;
    for (int32_t row = 0; row < w.m_nVisibleLines && w.m_nTopLine + row < w.m_nLineCount; ++row) {
        const int32_t item = w.m_nTopLine + row;
        const bool disabled = IsItemDisabled(item);
        // PutText adds the text inset (16) and the header: the name sits
        // at (x + glyph width + 20, y + header + row + 16) of the window.
        PutText(w.m_nGlyphWidth + 4, lh * row, GetItemText(item),
                disabled ? kColourDim : kColourNormal, 400, 1.0f);
        if (item < kMaxLines && m_anCost[item] != 0) {
            char text[16];
            const bool isItem = w.m_nKind == kItems;
            std::snprintf(text, sizeof(text), isItem ? "x%d" : "%d", m_anCost[item]);
            g.DrawNumber(w.m_nX + 200, w.m_nY + kHeader + lh * row + 18, text,
                         isItem               ? 0
                         : w.m_nKind == kArts ? 2
                                              : 1,
                         w.m_dwColour, 0);
        }
        if (item < kMaxLines) {
            // Centres the 16-high icon in the line and lifts it by 2: row 1 at line height 20
            // gives 20 + 14 + 2 - 2 = 34.
            DrawIconXY(0, lh * row + kHeader + (lh - 16) / 2 - 2, m_abIcon[item], 16, 16, 0);
        }
    }
}
