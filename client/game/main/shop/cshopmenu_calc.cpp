// The shop's comparison windows: which kind shows for the highlighted goods,
// the equipment preview behind the equipment windows, and their pages.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/shop/cshopmenu.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_sound.h"

namespace {

constexpr int32_t kCalcX = 316;
constexpr int32_t kCalcY = 11;
constexpr int32_t kPageWidth = 200;
constexpr int32_t kWindowPitch = 54;
constexpr int kPerPage = 4;
constexpr uint8_t kFirstAccessory = 3;
constexpr uint8_t kSecondAccessory = 4;
constexpr int kPageSound = 18;
constexpr uint32_t kPageButton = 0x1;

// A window that is already closing counts as not shown, as does one without a work block, so the
// Show methods open it afresh instead of refilling it.
bool IsShown(const CYr6Window& window)
{
    return window.m_ != nullptr && (window.m_->m_wFlags & kWorkShown) &&
           !(window.m_->m_wFlags & kWorkClosing);
}

// Places run down a page first and then one page to the right: place 5 gives x = 316 + 200 * 1 =
// 516 and y = 11 + 54 * 1 = 65.
void PlaceWindow(CYr6Window& window, int place)
{
    if (window.m_ != nullptr) {
        window.m_->m_nX = static_cast<int16_t>(kCalcX + kPageWidth * (place / kPerPage));
        window.m_->m_nY = static_cast<int16_t>(kCalcY + kWindowPitch * (place % kPerPage));
    }
}

// The pad's trigger array is indexed by a button's position in kButtonBits, not by its bit, hence
// this search; -1 means that no entry matches.
int PageButtonIndex()
{
    for (int i = 0; i < CPadState::kButtons; ++i) {
        if (CPadState::kButtonBits[i] == kPageButton) {
            return i;
        }
    }
    return -1;
}

} // namespace

// Both page flags are cleared along with the windows, so the next equipment comparison does not
// inherit a flipped page.
void CShopMenu::CloseCalcWindows()
{
    for (CEquipCalcWindow& window : m_EquipCalc) {
        window.Close();
    }
    m_CookCalc.Close();
    m_TradeCalc.Close();
    m_bCalcPaging = 0;
    m_bCalcFlipped = 0;
}

void CShopMenu::ShowTradeCalc(int item)
{
    m_CookCalc.Close();
    if (IsShown(m_EquipCalc[0])) {
        for (CEquipCalcWindow& window : m_EquipCalc) {
            window.Close();
        }
    }
    m_bCalcPaging = 0;
    m_bCalcFlipped = 0;
    // A window still on screen only takes the new item, so moving the highlight does not open it
    // again.
    if (IsShown(m_TradeCalc)) {
        m_TradeCalc.SetItem(item);
    } else {
        m_TradeCalc.Open(this, item, kCalcX, kCalcY);
    }
}

void CShopMenu::ShowCookCalc(int item)
{
    m_TradeCalc.Close();
    if (IsShown(m_EquipCalc[0])) {
        for (CEquipCalcWindow& window : m_EquipCalc) {
            window.Close();
        }
    }
    m_bCalcPaging = 0;
    m_bCalcFlipped = 0;
    if (IsShown(m_CookCalc)) {
        m_CookCalc.SetItem(item);
    } else {
        m_CookCalc.Open(this, item, kCalcX, kCalcY);
    }
}

// The windows are opened only when the first is not showing; later calls keep them where they are,
// flipped or not, and just refill them. Window i belongs to party entry i, and m_nValid marks
// those whose character can wear the item.
void CShopMenu::ShowEquipCalc(int item)
{
    CGlobal& g = *m_pGlobal;
    m_CookCalc.Close();
    m_TradeCalc.Close();
    const int entries = std::min<int>(m_nEntryCount, kEntries);
    if (!IsShown(m_EquipCalc[0])) {
        for (int i = 0; i < entries; ++i) {
            m_EquipCalc[i].Open(this, i, kCalcX + kPageWidth * (i / kPerPage),
                                kCalcY + kWindowPitch * (i % kPerPage));
        }
        m_bCalcPaging = entries > kPerPage ? 1 : 0;
    }
    CItemProc& items = g.m_ItemProc;
    CSSaveData& save = g.m_SaveData;
    ItemData data;
    items.CopyItemData(&data, item);
    const uint8_t itemSlot = CItemProc::GetEquipSlot(data.type);
    for (int i = 0; i < entries; ++i) {
        CEquipCalcWindow& window = m_EquipCalc[i];
        window.m_nValid = 0;
        const uint16_t chr = GetChrIdAt(i);
        if (!CScript::IsMainPartyChrNo(chr)) {
            continue;
        }
        PartyParameter* record = save.GetPartyParameter(chr);
        if (record == nullptr) {
            continue;
        }
        // The slot check also guards the array accesses below: past this point itemSlot is a valid
        // index into the character's m_Equip row.
        if (items.CanEquip(chr, item) == 0 || itemSlot >= CSSaveData::kEquipSlots) {
            window.SetBefore(*record);
            continue;
        }
        uint8_t slot = itemSlot;
        // An accessory is tried in the second accessory slot when the first is taken, so the
        // preview adds to the worn one instead of replacing it.
        if (slot == kFirstAccessory && save.m_Equip[chr][kFirstAccessory] != 0) {
            slot = kSecondAccessory;
        }
        window.m_nValid = 1;
        // Try the item on and take everything back afterwards: the slots,
        // and the whole record with its HP and EP, which the recount may
        // have cut to a lower maximum.
        uint16_t worn[CSSaveData::kEquipSlots];
        std::memcpy(worn, save.m_Equip[chr], sizeof(worn));
        const PartyParameter saved = *record;
        window.SetBefore(*record);
        items.SetEquip(chr, item, slot);
        items.CalcChrStatus(chr);
        // The after values have to be read here, between the recount and the restore, because the
        // recount writes them into the live party record.
        window.SetAfter(*record);
        std::memcpy(save.m_Equip[chr], worn, sizeof(worn));
        CEquipCalcWindow::RestoreParameter(*record, saved);
    }
}

// Flipping swaps the two pages of four: entry 0 goes to place 4 at x 516, while entry 4 comes to
// place 0 at x 316. Each window keeps its entry and only its position changes.
void CShopMenu::PlaceCalcWindows(int flipped)
{
    for (int i = 0; i < kEntries; ++i) {
        PlaceWindow(m_EquipCalc[i], flipped != 0 ? (i + kPerPage) % (2 * kPerPage) : i);
    }
}

bool CShopMenu::FlipCalcPage(const CPadState& pad)
{
    // The lookup runs once, on the first call; the check for a negative result below keeps -1 from
    // being used as an index.
    static const int s_button = PageButtonIndex();
    if (s_button >= 0 && pad.m_abTrig[s_button] == CPadState::kPressed && m_bCalcPaging != 0) {
        m_bCalcFlipped = m_bCalcFlipped != 0 ? 0 : 1;
        PlaceCalcWindows(m_bCalcFlipped);
        ScriptSound::Current().SoundEffectPlay(kPageSound, 1, 0, 100, 0, 35, 0);
    }
    return true;
}
