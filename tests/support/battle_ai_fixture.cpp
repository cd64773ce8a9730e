/*
 * Prepares a battle in which tests can watch the AI choose an action. SetUp adds a generated magic
 * table and an active turn bar to the grid battle, and TearDown withdraws the table again. Tests
 * write AI entries and actor actions, let the AI decide, then compare the counter stored in the
 * turn bar's preview with one computed from the action the actor now holds. The item rules keep a
 * bare pointer into m_table, so that string must not change between SetUp and TearDown.
 */
#include "support/battle_ai_fixture.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "support/item_table_writers.h"

namespace {

constexpr int kTableIds = 24;
constexpr uint16_t kPrepareCraft = 23;

} // namespace

void BattleAiTest::SetUp()
{
    BattleGridTest::SetUp();
    m_battle->m_pGlobal = m_g;
    MagicTableWriter writer;
    for (int id = 0; id < kTableIds; ++id) {
        MagicData magic{};
        // The other 23 records stay zeroed and serve as filler, so that this craft's index in the
        // table equals its id.
        if (id == kPrepareCraft) {
            magic.flags = 0x10;
            magic.battle4[1] = 1;
            const int16_t reach = 20;
            std::memcpy(magic.battle8, &reach, sizeof(reach));
        }
        writer.Add(magic, "Magic", "");
    }
    m_table = writer.Bytes();
    m_g->m_ItemProc.m_apTable[kMagicTable] = reinterpret_cast<uint8_t*>(m_table.data());
    m_g->m_ItemProc.m_aShape[kMagicTable].count = kTableIds;
    m_battle->m_AtBonus.Reset(1, 0);
    m_battle->m_ActTurn.Reset(1);
    // Set after both Reset calls, so the bar ends up active whatever they do to the flag.
    m_battle->m_ActTurn.m_bActive = 1;
}

void BattleAiTest::TearDown()
{
    m_g->m_ItemProc.m_apTable[kMagicTable] = nullptr;
    m_g->m_ItemProc.m_aShape[kMagicTable].count = 0;
    BattleGridTest::TearDown();
}

// Packs the fields little-endian at fixed offsets: id 1000 (0x3E8) becomes 0xE8 at byte 6 and 0x03
// at byte 7. Byte 3 has no field and stays 0.
BtAiEntry BattleAiTest::Make(const Entry& e)
{
    BtAiEntry entry{};
    auto put = [&entry](int at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            entry.m_ab[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    put(0, e.kind, 1);
    put(1, e.rate, 1);
    put(2, e.target, 1);
    put(4, e.cast, 1);
    put(5, e.act, 1);
    put(6, e.id, 2);
    put(8, e.p1, 4);
    // The cast keeps the bit pattern of a negative value, so -1 is written as four 0xFF bytes.
    put(12, static_cast<uint32_t>(e.p2), 4);
    put(16, e.tp1, 4);
    put(20, e.tp2, 4);
    return entry;
}

BtMagicData& BattleAiTest::Own(int n, int k, uint16_t flags, uint8_t shape, int16_t reach,
                               int16_t size, int16_t drive, uint16_t delay, uint16_t cost)
{
    BtMagicData& m = Actor(n)->m_aMagic[k];
    // Clears what an earlier call left in slot k. The returned reference lets a test set further
    // fields.
    m = BtMagicData{};
    m.m_wId = static_cast<uint16_t>(1 + k);
    m.m_wWord2 = flags;
    m.m_byRangeKind = shape;
    m.m_awWord[0] = static_cast<uint16_t>(reach);
    m.m_awWord[1] = static_cast<uint16_t>(size);
    m.m_awWord[2] = static_cast<uint16_t>(drive);
    m.m_awWord[3] = delay;
    m.m_awWord[4] = cost;
    return m;
}

uint32_t BattleAiTest::PreviewAT(int n) const
{
    const auto& preview = m_battle->m_ActTurn.m_aPreview[n];
    // An unchanged preview answers 0, so a leftover m_dwAT is not mistaken for a new one.
    return preview.m_byChanged != 0 ? preview.m_dwAT : 0;
}

// Reads the actor's current action kind and id, so call it after the AI has decided and before
// either changes.
uint32_t BattleAiTest::ExpectedAT(int n, bool cast)
{
    BtChrWork* a = Actor(n);
    const uint16_t delay = m_battle->GetActionDelay(a, a->m_wActKind, a->m_wActId, cast);
    return static_cast<uint32_t>(a->m_nAT) + CBattle::ScaleDelayBySpeed(a, delay);
}

void BattleAiTest::Give(int n, uint32_t condition, int16_t value)
{
    m_battle->SetCondition(Actor(n), nullptr, condition, 9999, value);
}

std::vector<int> BattleAiTest::Caught(int n) const
{
    const BtChrWork& a = m_battle->m_aChrWork[n];
    return std::vector<int>(a.m_awTarget, a.m_awTarget + a.m_nTargetCount);
}
