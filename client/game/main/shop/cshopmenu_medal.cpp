// The medal exchange: medals bought for Dalen at a fixed rate, and the goods
// of the shop's list traded for medals.
#include <algorithm>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/menu/cmenunum.h"
#include "game/main/menu/message_text_code.h"
#include "game/main/shop/cshopmenu.h"
#include "game/main/shop/shop_flow.h"
#include "game/main/shop/shop_frames.h"

namespace {

constexpr int32_t kCaptureSlot = 1;
constexpr int32_t kCaptureSize = 512;
constexpr int32_t kMoneyX = -3;
constexpr int32_t kMoneyY = 176;
constexpr int32_t kMoneyKindMedals = 6;

constexpr int kEntryMedals = 0;
constexpr int kEntryGifts = 1;
constexpr int kEntryEnd = 2;

constexpr int32_t kMaxMedals = 999999;
constexpr int32_t kMostPerPurchase = 9999;
constexpr int32_t kNumX = 140;
constexpr int32_t kNumY = 64;
constexpr int kQuestionSounds = -3;

constexpr int32_t kInfoX = -3;
constexpr int32_t kInfoY = 150;
constexpr int32_t kQuantityX = 258;
constexpr int32_t kQuantityY = 52;
constexpr int32_t kLinePitch = 16;

// The medals the money buys in one purchase (at least 1, at most 9,999).
int32_t MedalsForMoney(int32_t money)
{
    // Raising the money to the price of one medal before dividing makes the quotient at least 1. A
    // party with too little Dalen therefore still gets an entry of 1, and BuyMedals refuses it on
    // confirmation.
    return std::min(std::max(money, CMenuNumExchange::kPricePerMedal) /
                        CMenuNumExchange::kPricePerMedal,
                    kMostPerPurchase);
}

// The medals that still fit under the cap; a count below 0 leaves room for
// any purchase.
int32_t MedalRoom(const CSSaveData& save)
{
    // Subtracts in 64 bits because a strongly negative count would overflow 32 bits before the
    // clamp. With 999,990 medals held the room is 9.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{kMaxMedals} - save.m_Medals, 0,
                                                    kMaxMedals));
}

// The entry back on 1 with the digit cursor on the ones.
void ResetEntry(CMenuNumExchange& entry)
{
    entry.m_nValue = 1;
    entry.m_nCursor = 0;
}

} // namespace

// Opens its own windows instead of using the common service frame, then hands each choice to
// BuyMedals or TradeMedals. Both set the top menu up again before they return, so the loop can run
// it at once.
bool CShopMenu::MedalExchange()
{
    CGlobal& g = *m_pGlobal;
    m_NameWindow.Open(this, m_szName);
    g.m_TimeWindow.Open(kMoneyX, kMoneyY, kMoneyKindMedals);
    g.SetupHelpWindow();
    g.AddWindow(&g.m_InfoWindow, 0, 0);
    g.m_InfoWindow.Open(0);
    m_TopMenu.SetupMedal(*this, kEntryMedals);
    // Remembers whether this call filled the slot; a capture that was there before is left for its
    // owner to release.
    const bool grabbed = !g.m_Capture.HasTexture(kCaptureSlot);
    if (grabbed) {
        g.m_Capture.Capture(kCaptureSlot, 1, 0, 0, kCaptureSize, 0);
    }
    while (g.m_Window.m_quit == 0) {
        const int answer = RunShownMenu(g, m_TopMenu);
        if (answer == CYr6Menu::kCancel || answer == kEntryEnd) {
            break;
        }
        // Other negative answers choose no entry, so the menu runs again without having been
        // closed.
        if (answer < 0) {
            continue;
        }
        m_TopMenu.Close();
        if (answer == kEntryMedals) {
            // With no room left the entry would have a maximum of 0 below its starting value of 1,
            // so a full purse is turned away before BuyMedals opens it.
            if (g.m_SaveData.m_Medals >= kMaxMedals) {
                shop_flow::PlaySound(shop_flow::kSoundRefusal);
                char report[96];
                std::snprintf(report, sizeof(report), "#5C%cYou can not hold any more Medals.",
                              kTextTypedOff);
                g.ShowReport(report, 0, 0, 0, 0);
                m_TopMenu.SetupMedal(*this, kEntryMedals);
                SetState(kStateTop);
            } else {
                SetState(kStateMedalBuy);
                BuyMedals();
            }
        } else if (answer == kEntryGifts) {
            SetState(kStateMedalTrade);
            TradeMedals();
        }
    }
    g.CloseHelpWindow();
    g.m_TimeWindow.Close();
    m_NameWindow.Close();
    // A menu that is still shown or open is closed and then run modally; after a service or a quit
    // it may be neither, and is then destroyed directly.
    if ((m_TopMenu.GetWorkFlags() & (kWorkShown | kWorkOpen)) != 0) {
        m_TopMenu.Close();
        g.RunWindowModal(&m_TopMenu, 0, 0, 0);
    } else {
        m_TopMenu.Destroy();
    }
    if (grabbed) {
        g.m_Capture.ReleaseTextures(kCaptureSlot);
    }
    return true;
}

// Loops over entry, question and payment until the player cancels, the game quits or the medal cap
// is reached. Every way out of the loop passes the clean-up at the end, which brings back the top
// menu.
void CShopMenu::BuyMedals()
{
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    CMenuNumExchange& entry = m_MedalNum;
    int32_t most = MedalsForMoney(save.m_Money);
    // The digit count follows what the money buys, while the maximum is also held to the free
    // room. Money for 5,000 medals with room for 9 gives the digits of 5,000 and a maximum of 9.
    entry.Open(this, kNumX, kNumY, CMenuNum::DigitsOf(most), 1, std::min(most, MedalRoom(save)), 1);
    while (g.m_Window.m_quit == 0 && entry.m_ != nullptr) {
        // The entry was hidden after the last answer and has to be opened again each round. The
        // qualified name selects the plain window Open, not the entry's own one that takes the
        // position and limits.
        entry.CYr6Window::Open(1);
        const int answer = g.RunMenuModal(&entry, 1, 0, 0, 0, 0, 0);
        if (g.m_Window.m_quit != 0 || answer == CYr6Menu::kCancel) {
            break;
        }
        if (answer < 0) {
            continue;
        }
        entry.Hide(0);
        const int32_t n = entry.m_nValue;
        const int64_t cost = int64_t{CMenuNumExchange::kPricePerMedal} * n;
        char text[160];
        // The maximum never exceeds what the money buys except through the forced minimum of 1, so
        // this catches a party that cannot pay for a single medal.
        if (save.m_Money < cost) {
            shop_flow::PlaySound(shop_flow::kSoundRefusal);
            std::snprintf(text, sizeof(text), "#5C%cNot enough Dalen.", kTextTypedOff);
            g.ShowReport(text, 0, 0, 0, 0);
            ResetEntry(entry);
            continue;
        }
        std::snprintf(text, sizeof(text),
                      "Trade #3C%lld Dalen#5C for #3C%d Medals#5C. Is it all right?",
                      static_cast<long long>(cost), n);
        if (g.ConfirmYesNo(1, text, &CGlobal::DrawPlainBackdrop, kQuestionSounds, 0, 0) == 0) {
            // Declining keeps the number that was entered, unlike the refusal above, which puts it
            // back to 1.
            continue;
        }
        // The cost is known to be no more than the money held, so it fits in 32 bits.
        CItemProc::SubMoney(static_cast<int32_t>(cost));
        save.m_Medals =
            static_cast<int32_t>(std::min<int64_t>(int64_t{save.m_Medals} + n, kMaxMedals));
        std::snprintf(text, sizeof(text), "Traded #3C%lld Dalen#5C for #3C%d Medals#5C.",
                      static_cast<long long>(cost), n);
        g.ShowReport(text, 0, 0, 0, 0);
        // The purchase changed both the money and the medals, so the maximum and digit count are
        // worked out again before the entry reopens.
        most = MedalsForMoney(save.m_Money);
        entry.m_nMax = std::min(most, MedalRoom(save));
        entry.m_nDigitCount = CMenuNum::DigitsOf(most);
        ResetEntry(entry);
        // At the cap the new maximum is 0, so the loop ends before the entry could run with an
        // empty range.
        if (save.m_Medals >= kMaxMedals) {
            break;
        }
    }
    entry.Close();
    m_TopMenu.SetupMedal(*this, kEntryMedals);
    SetState(kStateTop);
}

// Each round takes a row, a count and a confirmation, and changes goods and medals only after all
// checks have passed. A refusal or a declined question goes back to the list with nothing changed.
void CShopMenu::TradeMedals()
{
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    const CItemProc& rules = g.m_ItemProc;
    m_SubWindow.OpenForBuy(this, kInfoX, kInfoY);
    OpenGoodsList();
    m_GoodsList.SetHelpMode(kStateMedalTrade);
    while (g.m_Window.m_quit == 0 && m_GoodsList.m_ != nullptr) {
        m_GoodsList.Open(1);
        const int row = g.RunMenuModal(&m_GoodsList, 1, 0, 0, 0, 0, 0);
        if (g.m_Window.m_quit != 0 || row == CYr6Menu::kCancel) {
            break;
        }
        // The row indexes the item array of the shop, whose filled length is the record's count
        // byte.
        if (row < 0 || row >= m_Record.m_bCount) {
            continue;
        }
        const int32_t id = m_anItem[row];
        const char* name = rules.GetItemName(id);
        char report[256];
        const int32_t room = GoodsCapacity(id);
        if (room <= 0) {
            shop_flow::PlaySound(shop_flow::kSoundRefusal);
            std::snprintf(report, sizeof(report), "%cYou can not hold any more #1C%s#5C.",
                          kTextTypedOff, name);
            g.ShowReport(report, 0, 0, 0, 0);
            continue;
        }
        const uint32_t price = rules.GetItemPrice(id);
        // The stored unit price is signed and is capped to fit. The cost below uses the full
        // unsigned price, so the cap does not change what is paid.
        m_nUnitPrice = static_cast<int32_t>(std::min<uint32_t>(price, 0x7FFFFFFF));
        // The quantity box lines up with the chosen row: cursor 3 puts it at 52 + 3 * 16 = 100.
        const int32_t n = shop_flow::AskCount(
            *this, kQuantityX, kQuantityY + kLinePitch * m_GoodsList.m_->m_nCursor, room,
            &shop_flow::ToShop<&CShopMenu::OnQuantityChange>);
        if (n <= 0) {
            continue;
        }
        // Widened before multiplying, since a price of 3,000,000,000 times 2 would not fit in 32
        // bits. The medals are compared only now because the count decides the cost.
        const int64_t cost = int64_t{price} * n;
        if (save.m_Medals < cost) {
            shop_flow::PlaySound(shop_flow::kSoundRefusal);
            std::snprintf(report, sizeof(report), "#5C%cNot enough Medals.", kTextTypedOff);
            g.ShowReport(report, 0, 0, 0, 0);
            continue;
        }
        char question[256];
        std::snprintf(question, sizeof(question),
                      "%cReceive #1C%s#5C x %d in exchange for %lld medals?", kTextTypedOff, name,
                      n, static_cast<long long>(cost));
        if (g.ConfirmYesNo(1, question, &CGlobal::DrawPlainBackdrop, kQuestionSounds, 0, 0) == 0) {
            continue;
        }
        AddGoods(id, n);
        // The check above ensures that the cost is no more than the medals held, so the count
        // cannot drop below 0.
        save.m_Medals = static_cast<int32_t>(save.m_Medals - cost);
        std::snprintf(report, sizeof(report),
                      "%cReceived #1C%s#5C x %d in exchange for %lld medals.", kTextTypedOff, name,
                      n, static_cast<long long>(cost));
        g.ShowReport(report, 0, 0, 0, 0);
    }
    CloseGoodsWindows();
    m_TopMenu.SetupMedal(*this, kEntryGifts);
    SetState(kStateTop);
}
