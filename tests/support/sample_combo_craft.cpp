/*
 * Builds the data for a two-partner combination attack: its magic record, the script text that
 * plays it, the scenario text that teaches it, and four one-colour textures. The script and the
 * record share the header's constants, so changing the craft id or hit count there carries
 * through. Nothing keeps state; each call builds its result afresh.
 */
#include "support/sample_combo_craft.h"

#include "game/main/item/item_records.h"
#include "support/sample_battle.h"
#include "support/texture_writer.h"

namespace {

// The whole sheet one opaque colour.
std::string FlatSheet(uint32_t rgb)
{
    // Every texel has index 1, so only palette bytes 4 to 7 (entry 1's red, green, blue and alpha)
    // show. 0xFF00FF gives 255, 0, 255, 255.
    TexturePicture picture;
    picture.width = 16;
    picture.height = 16;
    picture.indices.assign(16 * 16, 1);
    picture.palette[4] = static_cast<uint8_t>(rgb >> 16);
    picture.palette[5] = static_cast<uint8_t>(rgb >> 8);
    picture.palette[6] = static_cast<uint8_t>(rgb);
    picture.palette[7] = 255;
    return WriteItp(1004, picture);
}

} // namespace

namespace sample_combo_craft {

SampleMagic Craft()
{
    // The craft aims at one unit of the other side within 30 cells and deals
    // physical damage.
    MagicData combo{};
    combo.head[0] = 5; // the procedure that runs the action's function
    combo.flags = 0x10;
    combo.battle4[1] = 1;  // range kind
    combo.kind1 = 1;       // physical damage
    combo.battle8[0] = 30; // reach
    combo.epCost = kComboCost;
    combo.value1 = kComboPower;
    return {kComboCraft, combo, "Twin Strike", "Arin and Cora strike together"};
}

std::string ComboFunction()
{
    std::string text = "cas_mode 2 0x40000000\n";
    text += "cas_effect_load 256 \"" + std::string(sample_battle::kImpactEffect) + "\"\n";
    text += "cas_sub 47 0 0 0 0\n";
    text += "cas_wait_set " + std::to_string(kCutInMs) + "\ncas_wait\n";
    // The effect is loaded once above and replayed by each pass. With a 300 ms wait after every
    // hit, the set waits total 1500 + 3 * 300 = 2400 ms.
    for (int hit = 0; hit < kComboHits; ++hit) {
        text += "cas_effect_play 255 252 256 0 0 0 0 0 0 0 1000 1000 1000 0\n";
        text += "cas_hit 252 100\ndamage_anime 252 0 100\n";
        text += "cas_wait_set 300\ncas_wait\n";
    }
    // Wait for the last played effect before releasing the resource it was loaded from.
    text += "effect_wait 255 0\ncas_effect_release 256\ncas_end";
    return text;
}

std::string LearnCrafts()
{
    const std::string flag = std::to_string(kLearntFlag);
    std::string text = "if [f" + flag + " !] learnt\n";
    for (const uint16_t chr : kPartners) {
        const std::string c = std::to_string(chr);
        text += "chr_craft " + c + " " + std::to_string(kComboCraft) + "\n";
        text += "party_param " + c + " 5 " + std::to_string(kPartnerCp) + "\n";
    }
    // Setting the flag before the label keeps it inside the guarded part, so a later run changes
    // neither craft lists nor CP.
    return text + "set_flag " + flag + "\nlearnt:\n";
}

std::vector<std::pair<std::string, std::string>> Files()
{
    return {
        {"effect/texture/cti00000.itp", FlatSheet(kPortraitRgb[0])},
        {"effect/texture/cti00200.itp", FlatSheet(kPortraitRgb[1])},
        {"effect/texture/eftx000.itp", FlatSheet(kPanelRgb)},
        {"effect/texture/cti_bk00.itp", FlatSheet(kPanelRgb)},
    };
}

} // namespace sample_combo_craft
