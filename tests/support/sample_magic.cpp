/*
 * Gathers the sample magics from the battle, quartz and combination craft helpers into one map by
 * id, then writes them out in id order.
 */
#include "support/sample_magic.h"

#include <map>

#include "support/item_table_writers.h"
#include "support/sample_battle.h"
#include "support/sample_combo_craft.h"
#include "support/sample_quartz.h"

namespace sample_magic {

std::string Table()
{
    std::map<uint16_t, SampleMagic> records;
    records[0] = sample_battle::PlainAttack();
    for (const SampleMagic& art : sample_quartz::Arts()) {
        records[art.id] = art;
    }
    const SampleMagic battle[] = {sample_battle::Art(), sample_battle::Craft(),
                                  sample_battle::SCraft(), sample_combo_craft::Craft()};
    // Runs after the arts, so a battle magic replaces an art of the same id.
    for (const SampleMagic& magic : battle) {
        records[magic.id] = magic;
    }
    MagicTableWriter writer;
    // Record 0 is set above, so the map has a last key.
    const uint16_t last = records.rbegin()->first;
    for (uint16_t id = 0; id <= last; ++id) {
        const auto found = records.find(id);
        if (found == records.end()) {
            // Add takes no id, so gaps need fillers: with ids 0 and 3 alone, 1 and 2 come out
            // blank.
            writer.Add(MagicData{}, "", "");
        } else {
            writer.Add(found->second.data, found->second.name, found->second.help);
        }
    }
    return writer.Bytes();
}

} // namespace sample_magic
