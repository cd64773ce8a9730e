/*
 * Builds the rows that tie two quartz items to the arts they grant. A quartz's points and its
 * art's requirement both come from kPoints and stand in the same column, so the two tables made by
 * Files have to change together. AddItems and Arts only supply rows for tables that are put
 * together elsewhere.
 */
#include "support/sample_quartz.h"

#include <array>

#include "game/main/item/citemproc.h"
#include "support/item_table_writers.h"
#include "support/sample_battle.h"

namespace sample_quartz {

namespace {

constexpr uint16_t kEarth = 1;
constexpr uint16_t kWater = 2;
constexpr uint8_t kPoints = 2;
constexpr uint8_t kKindAttack = 0;
constexpr uint8_t kKindHeal = 27;
constexpr uint16_t kUsableInCamp = 1;

ItemData Quartz(uint16_t id)
{
    ItemData item{};
    item.id = id;
    item.type = CItemProc::kQuartzType;
    item.stackLimit = 99;
    item.level = 1;
    return item;
}

MagicData Art(uint8_t kind, uint16_t ep, int16_t sortKey)
{
    MagicData art{};
    art.kind1 = kind;
    art.epCost = ep;
    art.flags = kUsableInCamp;
    art.sortKey = sortKey;
    return art;
}

// Record n of t_quartz is quartz 100 + n.
int Record(uint16_t id)
{
    // With the first id at 100, quartz 120 becomes record 20 and quartz 121 record 21.
    return id - CItemProc::kFirstQuartzId;
}

} // namespace

void AddItems(ItemTableWriter& items, ItemTextWriter& texts)
{
    items.Set(Quartz(kEarthQuartz)).Set(Quartz(kWaterQuartz));
    // The help texts spell out the points and the art's name by hand, so they need editing when
    // kPoints or the names in Arts change.
    texts.Set(kEarthQuartz, "Earth Quartz", "Earth +2. Grants Stone Shot.");
    texts.Set(kWaterQuartz, "Water Quartz", "Water +2. Grants Tear.");
}

std::vector<SampleMagic> Arts()
{
    return {
        {kStoneShot, Art(kKindAttack, kStoneShotEp, 1), "Stone Shot", "Hurls stones at one enemy."},
        {kTear, Art(kKindHeal, kTearEp, 2), "Tear", "Heals one member."},
    };
}

std::vector<std::pair<std::string, std::string>> Files()
{
    QuartzTableWriter quartz;
    // Attribute numbers count from 1 but point columns from 0: earth is attribute 1 with its
    // points in column 0, water attribute 2 with its points in column 1.
    quartz.Set(Record(kEarthQuartz), kEarth, {kPoints, 0, 0, 0, 0, 0, 0});
    quartz.Set(Record(kWaterQuartz), kWater, {0, kPoints, 0, 0, 0, 0, 0});
    MagqrtWriter grants;
    grants.Add(sample_battle::kMemberArt, {0, 0, 0, 0, 0, 0, 0});
    grants.Add(kStoneShot, {kPoints, 0, 0, 0, 0, 0, 0});
    grants.Add(kTear, {0, kPoints, 0, 0, 0, 0, 0});
    return {
        {"text/t_quartz._dt", quartz.Bytes()},
        {"text/t_magqrt._dt", grants.Bytes()},
    };
}

} // namespace sample_quartz
