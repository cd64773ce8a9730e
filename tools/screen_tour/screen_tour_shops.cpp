// The goods shop and the inn down the field, each met from the row above
// the keepers.
#include "screen_tour.h"

#include "support/camp_key_script.h"
#include "support/sample_shops.h"

namespace {

// Frames a screen of the shops is left to come to rest before it is taken.
constexpr int kSettle = 40;
constexpr int kTap = 24;
// The row above the keepers, clear of the game table and the pond.
constexpr float kAbove = sample_shops::kGoodsY + 3.0f;

} // namespace

bool ScreenTour::GoodsShop()
{
    const int decide = m_play.DecideKey();
    const int up = m_play.Way(0);
    const int down = m_play.Way(2);
    const Beat cancel = {camp_keys::kCancel, kSettle};
    const Beat next = {down, kTap};
    // The keeper's gift on the first talk, then its top menu: Buy, a herb
    // (the yes/no cursor starts on No), the sword's comparison with the
    // party's weapons; Sell (the villager's tonics above the herb) with the
    // herb's price asked and not taken; the
    // Vyrite exchange; the equipment change with the weapon slot's
    // candidates; Leave.
    return Talk(sample_shops::GoodsChr(), sample_shops::kGoodsX, sample_shops::kGoodsY,
                {{sample_shops::kWorkshopX, kAbove}, {sample_shops::kGoodsX, kAbove}}) &&
           Play({{0, kSettle * 2, "goods_gift"},
                 {decide, kSettle * 2, "goods"},
                 {decide, kSettle, "goods_buy"},
                 {decide, kSettle, "goods_quantity"},
                 {decide, kSettle, "goods_buy_question"},
                 {up, kTap},
                 {decide, kSettle, "goods_bought"},
                 {decide, kSettle},
                 {down, kSettle, "goods_buy_sword"},
                 cancel,
                 next,
                 {decide, kSettle, "goods_sell"},
                 {down, kTap},
                 {decide, kSettle},
                 {decide, kSettle, "goods_sell_question"},
                 cancel,
                 cancel,
                 next,
                 {decide, kSettle, "goods_exchange"},
                 cancel,
                 next,
                 {decide, kSettle * 2, "goods_equip"},
                 {decide, kSettle, "goods_equip_items"},
                 cancel,
                 cancel,
                 next,
                 {decide, kSettle * 2}},
                "the goods shop");
}

bool ScreenTour::Inn()
{
    const int decide = m_play.DecideKey();
    // Its top menu, the fee question answered Yes (the cursor starts on
    // No), the screen fading to the rest and the field after it.
    return Talk(sample_shops::InnChr(), sample_shops::kInnX, sample_shops::kInnY,
                {{sample_shops::kInnX, kAbove}}) &&
           Play({{0, kSettle * 2, "inn"},
                 {decide, kSettle, "inn_question"},
                 {m_play.Way(0), kTap},
                 {decide, kTap, "inn_rest"},
                 {0, kSettle * 8, "inn_after"}},
                "the inn");
}

bool ScreenTour::WorkshopPages()
{
    const int decide = m_play.DecideKey();
    const int down = m_play.Way(2);
    const Beat cancel = {camp_keys::kCancel, kSettle};
    const Beat next = {down, kTap};
    // Back at the workshop, its menu straight away: the slots (the cursor
    // starts on the leader's open slot; two down, one that can be opened)
    // with the report of its opening, the Vyrite exchange and the quartz
    // install; Leave.
    return Talk(sample_shops::WorkshopChr(), sample_shops::kWorkshopX, sample_shops::kWorkshopY,
                {{sample_shops::kWorkshopX, kAbove}}) &&
           Play({{0, kSettle * 2},
                 next,
                 {decide, kSettle, "workshop_slots"},
                 next,
                 next,
                 {decide, kSettle, "workshop_slot_opened"},
                 {decide, kSettle},
                 cancel,
                 next,
                 {decide, kSettle, "workshop_exchange"},
                 cancel,
                 next,
                 {decide, kSettle * 2, "workshop_install"},
                 cancel,
                 next,
                 {decide, kSettle * 2}},
                "the workshop's pages");
}
