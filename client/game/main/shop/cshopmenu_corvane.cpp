// The corvane workshop's services paid in Vyrite (opening and enhancing
// slots, synthesizing quartz) and the frame every Vyrite service runs in,
// the exchange included.
#include <cstdio>

#include "game/main/camp/camp_loop_state.h"
#include "game/main/cglobal.h"
#include "game/main/shop/cmyvyritewindow.h"
#include "game/main/shop/cshopmenu.h"
#include "game/main/shop/shop_frames.h"
#include "game/scenario/script_sound.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr int kServiceSlots = 2;
constexpr int kServiceSynthesis = 4;
constexpr int kServiceExchange = 6;
constexpr int32_t kVyriteX = -3;
constexpr int32_t kSlotsVyriteY = 68;
constexpr int32_t kSynthesisVyriteY = 42;
// The owned-count box beside the synthesis list.
constexpr int32_t kInfoX = -3;
constexpr int32_t kInfoY = 162;
constexpr int kSoundRefused = 3;
constexpr int kSoundSlot = 22;
constexpr uint8_t kTextHelp = 4;
constexpr uint8_t kItemHelp = 0;
// Where a slot's costs lie in a character's slot-opening record: 52 bytes a
// slot, 16 a level from byte 6, one 16-bit word an element.
constexpr int32_t kSlotRecordStride = 52;
constexpr int32_t kLevelStride = 16;
constexpr int32_t kFirstCost = 6;
// Three cost levels, 0 to 2, fill a slot's stride exactly: the last cost of level 2 ends at byte 6
// + 32 + 14 = 52, where the next slot begins. A higher level would read the neighbouring slot's
// bytes.
constexpr int kHighestCostLevel = 2;
// The synthesis costs of a quartz record, a 16-bit word an element.
constexpr int32_t kQuartzCostRecordBytes = 28;
constexpr int32_t kQuartzFirstCost = 6;
constexpr int32_t kFirstQuartz = 100;
constexpr int32_t kSynthesisX = 113;
constexpr int32_t kSynthesisY = 43;
constexpr int32_t kSynthesisWidth = 188;
constexpr int32_t kSynthesisHeight = 144;
constexpr int32_t kSynthesisStyle = 2;
constexpr int32_t kSynthesisLines = 10;
constexpr int32_t kSynthesisSizeClass = 2;
constexpr int32_t kSynthesisSizeDelta = 2;
constexpr float kSynthesisFadeSpeed = 1.3f;

void PlaySound(int sound)
{
    ScriptSound::Current().SoundEffectPlay(sound, 1, 0, 100, 0, 35, 0);
}

void ReportInsufficient(CGlobal& g)
{
    PlaySound(kSoundRefused);
    char text[48];
    std::snprintf(text, sizeof(text), "#5C%cInsufficient Vyrite.", CShopMenu::kControlChar);
    g.ShowReport(text, 0, 0, 0, 0);
}

// Each element must cover its own cost; a surplus of one does not make up for a lack of another. A
// balance equal to the cost is enough.
bool Affordable(const CSSaveData& save, const int32_t costs[CSSaveData::kVyrite])
{
    for (int e = 0; e < CSSaveData::kVyrite; ++e) {
        if (save.m_Vyrite[e] < costs[e]) {
            return false;
        }
    }
    return true;
}

// Takes the costs without checking the balance, so callers run Affordable on the same array first.
void Spend(const int32_t costs[CSSaveData::kVyrite])
{
    for (int e = 0; e < CSSaveData::kVyrite; ++e) {
        CItemProc::SubVyrite(e, costs[e]);
    }
}

// Whether AddItem would add at least one of `id`: an inventory place and a
// stack below its limit.
bool HasRoomFor(const CItemProc& rules, const CSSaveData& save, int32_t id)
{
    ItemData item{};
    rules.CopyItemData(&item, id);
    const int index = rules.FindItemSlot(id);
    if (item.type == 0 || item.stackLimit == 0 || index < 0) {
        return false;
    }
    const stItemEntry& entry = save.m_Inventory[index];
    // A place holding another id counts as a fresh stack, so only a place that already holds this
    // id is measured against the limit. With a limit of 99, a count of 98 still has room and 99
    // does not.
    return entry.m_wId != id || entry.m_wCount < item.stackLimit;
}

} // namespace

// Fills `costs` with the price of raising the slot on this menu line from its current level, and
// returns false, leaving the array untouched, when the line, the record or the level offers no
// such step. OpenSlot relies on this to refuse before anything is paid.
bool CShopMenu::SlotCosts(uint16_t chr, int32_t line, int32_t costs[7])
{
    CGlobal& g = *m_pGlobal;
    const int32_t slot = m_CorvaneMenu.SlotAt(chr, line);
    if (slot < 0 || slot >= CSSaveData::kQuartzSlots) {
        // Each of the two failures has its own flag, so it is printed once per run however often
        // the line is tried.
        static bool s_reported = false;
        if (!s_reported) {
            s_reported = true;
            DebugPrint("CShopMenu: slot line %d of character %d names no slot 0-6; no slot "
                       "service there\n",
                       line, chr);
        }
        return false;
    }
    const uint8_t* record = g.GetSlotTreeRecord(chr);
    if (record == nullptr) {
        static bool s_reported = false;
        if (!s_reported) {
            s_reported = true;
            DebugPrint("CShopMenu: character %d has no t_sltget record; no slot service for it\n",
                       chr);
        }
        return false;
    }
    const int level = g.GetQuartzSlotLevel(chr, slot);
    // A slot past level 2 has no further cost entry, so it cannot be enhanced again.
    if (level < 0 || level > kHighestCostLevel) {
        return false;
    }
    for (int e = 0; e < CSSaveData::kVyrite; ++e) {
        // For slot 2 at level 1, element 3 lies at 52 * 2 + 16 * 1 + 6 + 2 * 3 = byte 132.
        costs[e] =
            ReadLE16(record + kSlotRecordStride * slot + kLevelStride * level + kFirstCost + 2 * e);
    }
    return true;
}

// Quartz records are numbered from item id 100, so id 100 reads record 0 and id 112 record 12.
// Lower ids are turned away before the subtraction could give a negative index.
bool CShopMenu::SynthesisCosts(int32_t id, int32_t costs[7]) const
{
    if (id < kFirstQuartz || m_pGlobal == nullptr) {
        return false;
    }
    const uint8_t* record = m_pGlobal->m_ItemProc.GetQuartzRecord(id - kFirstQuartz);
    if (record == nullptr) {
        return false;
    }
    // The last of the seven costs ends at byte 6 + 14 = 20, inside the 28-byte record; the build
    // stops if either constant outgrows it.
    static_assert(kQuartzFirstCost + 2 * CSSaveData::kVyrite <= kQuartzCostRecordBytes);
    for (int e = 0; e < CSSaveData::kVyrite; ++e) {
        costs[e] = ReadLE16(record + kQuartzFirstCost + 2 * e);
    }
    return true;
}

// Runs one service from start to finish: it opens the Vyrite window in the mode that fits, loops
// on the service's menu until cancel or quit, closes what it opened and rebuilds the top menu for
// this kind of shop. An unknown kind falls straight through to that last step.
void CShopMenu::CorvaneService(int kind)
{
    CGlobal& g = *m_pGlobal;
    CMyVyriteWindow* vyrite = CMyVyriteWindow::s_pShopWindow;
    m_nServiceMode = kModeNone;
    // The top menu line to return to. Each service sets its own, but only the workshop's menu uses
    // it; the inn and the goods shop pass fixed lines.
    int cursor = 2;
    if (kind == kServiceSlots) {
        m_wPartyFlags &= static_cast<uint16_t>(~kCampSwitchLocked);
        if (vyrite != nullptr) {
            vyrite->OpenAt(kVyriteX, kSlotsVyriteY, CMyVyriteWindow::kModeSlotCosts);
        }
        m_Picture.Load();
        m_Picture.Show();
        SetupCorvaneMenu();
        while (g.m_Window.m_quit == 0) {
            const int answer = RunShownMenu(g, m_CorvaneMenu);
            if (answer == CYr6Menu::kCancel) {
                break;
            }
            // Negative answers other than cancel ask for nothing, and the loop simply runs the
            // menu again.
            if (answer >= 0) {
                OpenSlot(answer);
            }
        }
        m_Picture.Hide();
        m_CorvaneMenu.Close();
        cursor = 1;
    } else if (kind == kServiceSynthesis) {
        if (vyrite != nullptr) {
            vyrite->OpenAt(kVyriteX, kSynthesisVyriteY, CMyVyriteWindow::kModeSynthesisCosts);
        }
        m_SubWindow.OpenForBuy(this, kInfoX, kInfoY);
        OpenSynthesisList();
        while (g.m_Window.m_quit == 0) {
            const int answer = RunShownMenu(g, m_ThirdList);
            if (answer == CYr6Menu::kCancel) {
                break;
            }
            const CWindowWork* w = m_ThirdList.m_;
            if (answer >= 0 && w != nullptr && answer < w->m_nLineCount) {
                // The line's packed value carries the item id in its low 16 bits. The answer
                // cannot stand in for a stock index, because OpenSynthesisList leaves empty stock
                // places out.
                SynthesizeQuartz(static_cast<int32_t>(w->m_pdwValues[answer] & 0xFFFF));
            }
        }
        m_ThirdList.Close();
        m_SubWindow.Close();
        cursor = 0;
    } else if (kind == kServiceExchange) {
        if (vyrite != nullptr) {
            vyrite->OpenAt(kVyriteX, kSlotsVyriteY, CMyVyriteWindow::kModeRates);
        }
        OpenExchangeList();
        while (g.m_Window.m_quit == 0) {
            const int answer = RunShownMenu(g, m_ExchangeMenu);
            if (answer == CYr6Menu::kCancel) {
                break;
            }
            if (answer >= 0) {
                VyriteExchange(answer);
            }
        }
        m_ExchangeMenu.Close();
        cursor = 2;
    }
    if (vyrite != nullptr) {
        vyrite->Close();
    }
    if (m_bKind == kKindWorkshop) {
        m_TopMenu.SetupCorvane(*this, cursor);
    } else if (m_bKind == kKindInn) {
        m_TopMenu.SetupInn(*this, 1);
    } else {
        m_TopMenu.SetupGoods(*this, 2);
    }
    SetState(kStateTop);
}

// Every refusal comes before Spend, so a failed attempt costs nothing. The character is checked
// first, which keeps an invalid id out of SlotCosts.
void CShopMenu::OpenSlot(int line)
{
    CGlobal& g = *m_pGlobal;
    const uint16_t chr = SelectedChrId();
    int32_t costs[CSSaveData::kVyrite] = {};
    if (chr >= kCharacters || !SlotCosts(chr, line, costs)) {
        PlaySound(kSoundRefused);
        return;
    }
    if (!Affordable(g.m_SaveData, costs)) {
        ReportInsufficient(g);
        return;
    }
    const int32_t slot = m_CorvaneMenu.SlotAt(chr, line);
    // Read before IncChrCraftLevel, since the report depends on the old level: 0 means the slot
    // has just been opened, anything higher that it was enhanced.
    const int level = g.GetQuartzSlotLevel(chr, slot);
    Spend(costs);
    g.IncChrCraftLevel(chr, slot);
    // The menu has to be refreshed after the level goes up, while it stays open for the next
    // choice.
    m_CorvaneMenu.Refresh();
    PlaySound(kSoundSlot);
    char text[48];
    std::snprintf(text, sizeof(text), level == 0 ? "#5C%cSlot opened." : "#5C%cSlot enhanced.",
                  kControlChar);
    g.ShowReport(text, 0, 0, 0, 0);
}

// Checks the record, the Vyrite and the room in the inventory, then asks, and pays only after a
// yes. It returns 0 when the costs are missing or not covered and 1 otherwise, so a full stack and
// a declined question give 1 as well; CorvaneService ignores the result.
int CShopMenu::SynthesizeQuartz(int32_t id)
{
    CGlobal& g = *m_pGlobal;
    int32_t costs[CSSaveData::kVyrite] = {};
    if (!SynthesisCosts(id, costs)) {
        DebugPrint("CShopMenu::SynthesizeQuartz: item %d has no quartz record, refused\n", id);
        PlaySound(kSoundRefused);
        return 0;
    }
    if (!Affordable(g.m_SaveData, costs)) {
        ReportInsufficient(g);
        return 0;
    }
    char text[128];
    // A full stack would take the Vyrite and give nothing: refused first.
    if (!HasRoomFor(g.m_ItemProc, g.m_SaveData, id)) {
        PlaySound(kSoundRefused);
        std::snprintf(text, sizeof(text), "#5C%cYou can not hold any more", kControlChar);
        g.ShowReport(text, 0, 0, 0, 0);
        return 1;
    }
    m_ThirdList.PlayMenuSound(0, 1);
    const char* name = g.m_ItemProc.GetItemName(id);
    std::snprintf(text, sizeof(text), "%cSynthesize #1C%s#5C?", kControlChar,
                  name != nullptr ? name : "");
    if (g.ConfirmYesNo(1, text, &CGlobal::DrawPlainBackdrop, -3, 0, 0) == 0) {
        return 1;
    }
    // Payment and item go together here, with no way out between them; HasRoomFor has already made
    // sure that AddItem can place the quartz.
    Spend(costs);
    g.m_ItemProc.AddItem(id, 1);
    std::snprintf(text, sizeof(text), "%cSynthesized #1C%s#5C.", kControlChar,
                  name != nullptr ? name : "");
    g.ShowReport(text, 0, 0, 0, 0);
    return 1;
}

// Builds the list in m_ThirdList from the shop's stock. The work block is created only if the list
// has none yet, so opening the service again reuses it and replaces the lines.
void CShopMenu::OpenSynthesisList()
{
    CGlobal& g = *m_pGlobal;
    CItemMenu& list = m_ThirdList;
    list.m_pGlobal = &g;
    list.m_pShop = this;
    if (list.m_ == nullptr && list.Init(&g.m_Window) == 0) {
        DebugPrint("CShopMenu::OpenSynthesisList: the list has no work block\n");
        return;
    }
    // The goods list's frame: inner 188 x 144, which ends above the help
    // line at the screen's foot.
    list.SetWindow(kSynthesisX, kSynthesisY, kSynthesisWidth, kSynthesisHeight, kSynthesisStyle,
                   kSynthesisLines, 0);
    CWindowWork& w = *list.m_;
    // The values live in the global menu array and the enable bytes in the list itself, so the ids
    // stay readable through the work block after this method returns.
    w.m_pdwValues = g.m_adwMenuValues;
    w.m_pbEnable = list.m_abEnable;
    list.ClearItems();
    // The loop stops at the record's count or the size of the stock array, whichever comes first.
    // Stock of 101, 0, 105 becomes two lines, so answer 1 stands for item 105.
    for (int i = 0; i < m_Record.m_bCount && i < stShopEntry::kItems; ++i) {
        if (m_anItem[i] != 0) {
            list.AddItem(nullptr, static_cast<uint32_t>(m_anItem[i] & 0xFFFF), 1);
        }
    }
    list.SetHelpMode(kStateSynthesis);
    list.SetFontSize(kSynthesisSizeClass, kSynthesisSizeDelta);
    // ShowSynthesisHelp is static and gets the global object as its owner, through which it finds
    // the shop again.
    w.m_Notify = {&CShopMenu::ShowSynthesisHelp, &g};
    w.m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    w.m_fFadeSpeed = kSynthesisFadeSpeed;
    g.AddWindow(&list, 0, 1);
}

// Follows the highlight: the Vyrite window learns which quartz to show costs for, the count box
// shows how many the party owns, and the help line describes the item.
void CShopMenu::ShowSynthesisHelp(void* owner, int32_t, int32_t index, CYr6Window* list)
{
    CGlobal& g = *static_cast<CGlobal*>(owner);
    if (g.m_pShopMenu == nullptr) {
        return;
    }
    // Stays at this value when no valid line is highlighted. Ids taken from a line are masked to 0
    // to 65535, so the negative test below catches only that case.
    int32_t id = CMyVyriteWindow::kNoHighlight;
    const CWindowWork* w = list != nullptr ? list->m_ : nullptr;
    if (index >= 0 && w != nullptr && w->m_pdwValues != nullptr && index < w->m_nLineCount) {
        id = static_cast<int32_t>(w->m_pdwValues[index] & 0xFFFF);
    }
    if (CMyVyriteWindow* vyrite = CMyVyriteWindow::s_pShopWindow; vyrite != nullptr) {
        vyrite->SetHighlight(id);
    }
    if (id < 0) {
        // A workshop that offers no quartz says so; its list still takes
        // cancel.
        const bool empty = w == nullptr || w->m_nLineCount <= 0;
        g.m_InfoWindow.SetHelpMode(kTextHelp);
        g.m_InfoWindow.SetText(empty ? "There is no quartz to synthesize."
                                     : "Please select the quartz you wish to synthesiz.");
        return;
    }
    g.m_pShopMenu->m_SubWindow.SetValue(g.m_ItemProc.GetItemNum(id, 1));
    g.m_InfoWindow.SetHelpMode(kItemHelp);
    if (g.m_InfoWindow.m_ != nullptr) {
        g.m_InfoWindow.m_->m_dwHelpValue = static_cast<uint32_t>(id);
    }
}
