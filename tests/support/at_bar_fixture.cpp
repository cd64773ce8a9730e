/*
 * Sets up a battle whose turn bar tests can drive step by step and read back as lists of actor
 * numbers. Use and Start bring actors in, Advance performs one turn, and the query methods look
 * only at shown icons. The bar and the bonus table live in m_battle, whereas the planted magic
 * table is owned by the fixture and merely lent to the global object.
 */
#include "support/at_bar_fixture.h"

#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"

void AtBarTest::SetUp()
{
    // The base has to run first, as m_battle and m_g used below come from it.
    BattleRulesTest::SetUp();
    for (BtChrWork& actor : m_battle->m_aChrWork) {
        actor.m_wFlags |= BtChrWork::kEmptySlot;
    }
    m_battle->m_pSetup = &m_g->m_BattleSetup;
    m_battle->m_pGlobal = m_g;
    Bonus().Reset(1, 0);
    Bar().Reset(1);
}

void AtBarTest::TearDown()
{
    // The item rules still point into m_magic, which goes away with the fixture, so pointer and
    // count are cleared before the base tears down.
    if (!m_magic.empty()) {
        m_g->m_ItemProc.m_apTable[kMagicTable] = nullptr;
        m_g->m_ItemProc.m_aShape[kMagicTable].count = 0;
    }
    BattleRulesTest::TearDown();
}

BtChrWork* AtBarTest::Use(int n, int32_t at, int16_t spd)
{
    BtChrWork* actor = Actor(n);
    actor->m_wFlags = static_cast<uint16_t>(actor->m_wFlags & ~BtChrWork::kEmptySlot);
    actor->m_nAT = at;
    actor->m_Status.m_nSPD = spd;
    // Both copies of the speed are set, so current and base value agree whichever one is read.
    actor->m_FileStatus.m_nSPD = spd;
    return actor;
}

void AtBarTest::Start(const std::vector<std::pair<int, int32_t>>& actors)
{
    for (auto [n, at] : actors) {
        Use(n, at);
    }
    Bar().Initialize();
    Settle();
}

void AtBarTest::Advance()
{
    Bar().BeginStep();
    Bar().Rearrange(0);
    // Read after Rearrange, so that the new head becomes the current actor; the snapshot is taken
    // once the icons have settled.
    m_battle->m_nCurrentActor = Bar().GetHeadChr();
    Settle();
    Bar().PushSnapshot(CActTurnWindow::kAllSnapshots);
}

void AtBarTest::Settle()
{
    // A fixed 20 steps of 100, 2000 in all, with no test for the end; an animation longer than
    // that needs more steps here.
    for (int i = 0; i < 20; ++i) {
        Bar().Update(100.0f);
        Bonus().Update(100.0f);
    }
}

std::vector<int> AtBarTest::Order() const
{
    std::vector<int> order;
    for (const CActTurnIcon* icon : m_battle->m_ActTurn.m_apList) {
        if (icon != nullptr && icon->IsShown() && icon->m_pChr != nullptr) {
            order.push_back(icon->m_pChr->m_wNo);
        }
    }
    return order;
}

std::vector<int> AtBarTest::Ranked() const
{
    std::vector<int> order;
    for (const CActTurnIcon* icon : m_battle->m_ActTurn.m_apList) {
        if (icon != nullptr && icon->IsShown() && icon->m_pChr != nullptr &&
            !icon->Test(CActTurnIcon::kSuperseded)) {
            order.push_back(icon->m_pChr->m_wNo);
        }
    }
    return order;
}

std::vector<const CActTurnIcon*> AtBarTest::IconsOf(int n, bool preview) const
{
    std::vector<const CActTurnIcon*> icons;
    // Walks the icon array rather than the list Order reads, so results come in storage order. The
    // pointers lead into m_battle and last no longer than it.
    for (const CActTurnIcon& icon : m_battle->m_ActTurn.m_aIcon) {
        if (icon.IsShown() && icon.m_pChr == &m_battle->m_aChrWork[n] &&
            icon.Test(CActTurnIcon::kPreview) == preview) {
            icons.push_back(&icon);
        }
    }
    return icons;
}

void AtBarTest::PlantMagic(int32_t id, uint16_t delay, uint16_t drive, uint8_t type0,
                           uint16_t param0, uint8_t type1, uint16_t param1)
{
    constexpr size_t kRecord = 32;
    constexpr size_t kIndex = kMagicIds * 2;
    // The first call builds the table: eight 16-bit offsets take 16 bytes and 32-byte records
    // follow, so record 1 starts at 48. Later calls write into the same buffer without resizing
    // it, which keeps the pointer handed out below valid. The id has to be 0 to 7.
    if (m_magic.empty()) {
        m_magic.assign(kIndex + kMagicIds * kRecord, 0);
        for (int i = 0; i < kMagicIds; ++i) {
            const size_t at = kIndex + static_cast<size_t>(i) * kRecord;
            m_magic[static_cast<size_t>(i) * 2] = static_cast<uint8_t>(at);
            m_magic[static_cast<size_t>(i) * 2 + 1] = static_cast<uint8_t>(at >> 8);
        }
        m_g->m_ItemProc.m_apTable[kMagicTable] = m_magic.data();
        m_g->m_ItemProc.m_aShape[kMagicTable].count = kMagicIds;
    }
    uint8_t* record = m_magic.data() + kIndex + static_cast<size_t>(id) * kRecord;
    auto put16 = [record](size_t at, uint16_t v) {
        record[at] = static_cast<uint8_t>(v);
        record[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    record[6] = type0;
    record[7] = type1;
    put16(12, drive);
    put16(14, delay);
    put16(20, param0);
    put16(24, param1);
}

void AtBarTest::SetWeights(const std::vector<uint8_t>& weights)
{
    uint8_t* row = m_battle->GetSetupRow();
    // Weights not given become 0; the list may hold at most kWeightBytes values.
    std::fill(row + BattleSetupArea::kWeights,
              row + BattleSetupArea::kWeights + BattleSetupArea::kWeightBytes, 0);
    std::copy(weights.begin(), weights.end(), row + BattleSetupArea::kWeights);
}
