#include "support/sample_shops.h"

#include <iterator>

#include "support/item_table_writers.h"
#include "support/party_table_writer.h"
#include "support/sample_camp.h"
#include "support/sample_canvas.h"
#include "support/sample_scene.h"
#include "support/scenario_asm.h"
#include "support/scn_file_builder.h"
#include "support/shop_table_writer.h"

namespace sample_shops {

namespace {

constexpr uint8_t kTypeItem = 14;
constexpr uint8_t kTypeWeapon = 7;
constexpr uint8_t kFlagUsable = 0x07; // in battle and from the menu; may be discarded
constexpr uint8_t kFlagSellable = 0x08;
constexpr uint8_t kHeal = 27;
constexpr int kMembers = sample_scene::kPartyMembers;
// A slot record: 52 bytes a slot, 16 a level from byte 6, a 16-bit cost
// word an element.
constexpr size_t kSlotBytes = 52;
constexpr size_t kLevelBytes = 16;
constexpr size_t kFirstCost = 6;
constexpr int kSlots = 7;
constexpr int kLevels = 3;

int32_t Thousandths(float v)
{
    return static_cast<int32_t>(v * 1000.0f);
}

std::vector<uint8_t> Code(const std::string& text, uint32_t base = 0)
{
    return AssembleScenario(text, base).bytes;
}

// The time the radar takes to fade out, ms, and a little more.
constexpr int kRadarFadeMs = 300;

// Shop `shop`, with the field's radar and status strip put away first: the
// shop's windows stand on a picture of the screen taken as it opens, so the
// talk lets them fade out before that and brings them back after.
std::string ShopVisit(int shop)
{
    return "minimap 0\nsleep " + std::to_string(kRadarFadeMs) + "\nshop " + std::to_string(shop) +
           "\nminimap 1\n";
}

// A keeper's talk: a gift on the first talk (flag `flag`), then the shop.
std::string WelcomeTalk(uint16_t flag, const std::string& gift, int shop)
{
    const std::string f = std::to_string(flag);
    return "if [f" + f + " !] given\n" + gift + "set_flag " + f + "\ngiven:\n" + ShopVisit(shop) +
           "end\n";
}

// The keeper's message about a gift, which waits for a key.
std::string GiftMessage(const char* text)
{
    return std::string("talk_begin 254\nname2 255\ntext 255 \"") + text +
           "\"\nwait_text_key\ntalk_end 254\n";
}

std::string GoodsTalk()
{
    return WelcomeTalk(kDalenFlag,
                       "add_money " + std::to_string(kWelcomeDalen) + "\n" +
                           GiftMessage(kWelcomeDalenMessage),
                       kGoodsShop);
}

std::string WorkshopTalk()
{
    return WelcomeTalk(kVyriteFlag,
                       "add_vyrite 255 " + std::to_string(kWelcomeVyrite) + "\n" +
                           GiftMessage(kWelcomeVyriteMessage),
                       kWorkshop);
}

} // namespace

int GoodsChr(int walkers)
{
    return sample_scene::GameTableChr(walkers) + 1;
}

int InnChr(int walkers)
{
    return GoodsChr(walkers) + 1;
}

int WorkshopChr(int walkers)
{
    return InnChr(walkers) + 1;
}

int32_t SlotCost(int level)
{
    return 10 * (level + 1);
}

int SlotElement(int slot)
{
    // Never element 0, whose cost word is also the level's EP bonus.
    return 1 + slot % 6;
}

void PaintNamePlate(SampleCanvas& statusSheet)
{
    // The plate's pieces lie at 0-288 x 288-352 of 512, each drawn a texel
    // of this sheet to a screen pixel: the left end (0-32), the stretched
    // middle (32-64) and the right end (64-104), drawn 3 pixels down; the
    // kind tab (112-144), drawn first, 3 pixels higher and reaching 21
    // pixels past the right end, under the kind icon at its centre. The
    // right end is rounded off and runs on behind the tab's round badge: bar
    // and badge read as one plate.
    constexpr uint32_t kOpaque = 0xFF000000u;
    statusSheet.Fill(0, 144, 88, 176, kOpaque | kPlateRgb);
    statusSheet.Disc(88, 160, 15, kOpaque | kPlateRgb);
    statusSheet.Disc(kBadgeCentre, kBadgeMiddle, kBadgeRadius, kOpaque | kBadgeRimRgb);
    statusSheet.Disc(kBadgeCentre, kBadgeMiddle, kBadgeRadius - 2, kOpaque | kPlateRgb);
    // The right end is drawn over the badge's left part: its last columns
    // repeat the badge where the badge lies under them (the tab's texel 19
    // columns right and 3 rows down of the end's), so the badge's rim stays
    // whole over the bar.
    constexpr int32_t kEndOverBadge = 93;
    constexpr int32_t kEndRight = 104;
    constexpr int32_t kTabFromEndX = 19;
    constexpr int32_t kTabFromEndY = 3;
    for (int32_t v = 144; v + kTabFromEndY < 176; ++v) {
        for (int32_t u = kEndOverBadge; u < kEndRight; ++u) {
            const uint32_t badge = statusSheet.At(u + kTabFromEndX, v + kTabFromEndY);
            if ((badge >> 24) != 0) {
                statusSheet.Fill(u, v, u + 1, v + 1, badge);
            }
        }
    }
}

void AddItems(ItemTableWriter& items, ItemTextWriter& texts)
{
    ItemData herb{};
    herb.id = kHerb;
    herb.type = kTypeItem;
    herb.flags = kFlagUsable | kFlagSellable;
    herb.stackLimit = 99;
    herb.price = kHerbPrice;
    herb.kind1 = kHeal;
    herb.str = 40;
    herb.level = sample_camp::kBattleAreaMember;
    herb.modifier3 = sample_camp::kBattleReachField;
    ItemData sword{};
    sword.id = kIronSword;
    sword.type = kTypeWeapon;
    sword.flags = 0x04 | kFlagSellable;
    sword.stackLimit = 99;
    sword.price = kIronSwordPrice;
    sword.level = 1; // a sword strikes one target
    sword.str = 16;
    items.Set(herb).Set(sword);
    texts.Set(kHerb, "Herb", "Heals 40 HP of one member.");
    texts.Set(kIronSword, "Iron Sword", "A sturdy blade. STR +16.");
}

size_t AddKeepers(ScnFileBuilder& scene, uint8_t firstModel)
{
    struct Keeper {
        float x, y;
        const char* name;
    };
    const Keeper keepers[] = {
        {kGoodsX, kGoodsY, "goods keeper"},
        {kInnX, kInnY, "inn keeper"},
        {kWorkshopX, kWorkshopY, "workshop keeper"},
    };
    const size_t first = scene.functions.size();
    scene.Function(Code(GoodsTalk()));
    scene.Function(Code(ShopVisit(kInn) + "end\n"));
    scene.Function(Code(WorkshopTalk()));
    for (size_t k = 0; k < std::size(keepers); ++k) {
        ScnNpcSpec npc;
        npc.pos = {Thousandths(keepers[k].x), 0, Thousandths(keepers[k].y)};
        npc.talkSlot = 0;
        npc.talkFunction = static_cast<uint8_t>(first + k);
        npc.modelBase = static_cast<uint8_t>(firstModel + k);
        npc.flags = sample_scene::kPersonFlags;
        npc.name = keepers[k].name;
        scene.npcs.push_back(npc);
    }
    return first;
}

void PlaceTalks(ScnFileBuilder& scene, const ScnLayout& layout, size_t first)
{
    const size_t workshop = first + 2;
    scene.functions[first].code = Code(GoodsTalk(), layout.functions[first]);
    scene.functions[workshop].code = Code(WorkshopTalk(), layout.functions[workshop]);
}

std::vector<std::pair<std::string, std::string>> Files()
{
    ShopRow goods = MakeShop(1, 1, {kHerb, kIronSword}, kGoodsName);
    goods.rates.fill(kVyriteRate);
    const ShopRow inn =
        MakeShop(2, 3, std::vector<uint16_t>(kInnFee, kHerb), kInnName); // the count is the fee
    const ShopRow workshop = MakeShop(3, 5, {}, kWorkshopName);
    std::string sltget = SlotGetTable(std::vector<SlotEpBonus>(kMembers));
    for (int chr = 0; chr < kMembers; ++chr) {
        const size_t record = static_cast<uint8_t>(sltget[2 * chr]) |
                              static_cast<size_t>(static_cast<uint8_t>(sltget[2 * chr + 1])) << 8;
        for (int slot = 0; slot < kSlots; ++slot) {
            for (int level = 0; level < kLevels; ++level) {
                PutLE16(&sltget,
                        record + kSlotBytes * slot + kLevelBytes * level + kFirstCost +
                            2 * static_cast<size_t>(SlotElement(slot)),
                        static_cast<uint16_t>(SlotCost(level)));
            }
        }
    }
    return {{"text/t_shop._dt", WriteShopTable({goods, inn, workshop})},
            {"text/t_sltget._dt", sltget}};
}

} // namespace sample_shops
