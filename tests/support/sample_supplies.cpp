/*
 * Fills the item and text tables with the sample's notebooks, maps, ingredients and dishes, and
 * writes the scenario code that hands out a new game's supplies. AddItems builds its records
 * through Item or Dish and stores a name and help text under the same id. NewGameInit lists ids
 * again in its add_item lines, so a new starting item has to be put in both functions. The quartz
 * it gives get no record from AddItems.
 */
#include "support/sample_supplies.h"

#include "support/item_table_writers.h"
#include "support/sample_cooking.h"
#include "support/sample_quartz.h"

namespace sample_supplies {

namespace {

constexpr uint8_t kTypeBook = 21;
// Item flags: usable from the camp's item list.
constexpr uint8_t kUsableFromMenu = 0x02;
constexpr uint8_t kTypeMaterial = 16;
constexpr uint8_t kTypeFood = 19;
constexpr uint8_t kHeal = 27;

// Value-initialises the record first, so a caller sets just the fields that differ from the
// default.
ItemData Item(uint16_t id, uint8_t type, uint8_t stackLimit)
{
    ItemData item{};
    item.id = id;
    item.type = type;
    item.stackLimit = stackLimit;
    return item;
}

// The amount healed goes into str and has to agree with the help text in AddItems: Dish(kDish, 60)
// belongs with "Heals 60 HP.". The flags 0x06 include the kUsableFromMenu bit 0x02.
ItemData Dish(uint16_t id, int16_t heal)
{
    ItemData dish = Item(id, kTypeFood, 99);
    dish.flags = 0x06;
    dish.kind1 = kHeal;
    dish.str = heal;
    return dish;
}

} // namespace

void AddItems(ItemTableWriter& items, ItemTextWriter& texts)
{
    struct Book {
        uint16_t id;
        const char* name;
        const char* help;
    };
    const Book books[] = {
        {kCookNotebook, "Cooking Notebook", "Recipes and the dishes cooked from them."},
        {kFishNotebook, "Fishing Notebook", "The fish caught and where."},
        {kMonsterNotebook, "Monster Notebook", "The monsters met in battle."},
        {kMap, "Map", "Shows where you are."},
        {kTownMap, "Town Map", "The map of the town."},
    };
    for (const Book& book : books) {
        ItemData item = Item(book.id, kTypeBook, 1);
        item.flags = kUsableFromMenu;
        items.Set(item);
        texts.Set(book.id, book.name, book.help);
    }
    using namespace sample_cooking;
    items.Set(Item(kFirstIngredient, kTypeMaterial, 99));
    items.Set(Item(kSecondIngredient, kTypeMaterial, 99));
    texts.Set(kFirstIngredient, "Potato", "An ingredient of the stew.");
    texts.Set(kSecondIngredient, "Onion", "An ingredient of the stew.");
    items.Set(Dish(kDish, 60)).Set(Dish(kBigWinDish, 120)).Set(Dish(kSurpriseDish, 30));
    texts.Set(kDish, "Stew", "Heals 60 HP.");
    texts.Set(kBigWinDish, "Grand Stew", "Heals 120 HP.");
    texts.Set(kSurpriseDish, "Odd Stew", "Heals 30 HP.");
    for (uint16_t id : kFailureDishes) {
        items.Set(Dish(id, 5));
        texts.Set(id, "Burnt Stew", "Heals 5 HP.");
    }
}

std::string NewGameInit()
{
    // The guard and the closing set_flag share this number. Once the flag is set, the first line,
    // "if [f4000 !] given", jumps to the label and skips the gifts.
    const std::string flag = std::to_string(kGivenFlag);
    std::string code = "if [f" + flag + " !] given\n";
    for (uint16_t id : {kCookNotebook, kFishNotebook, kMonsterNotebook, kMap, kTownMap}) {
        code += "add_item " + std::to_string(id) + " 1\n";
    }
    code += "add_item " + std::to_string(sample_cooking::kFirstIngredient) + " " +
            std::to_string(kIngredients) + "\n";
    code += "add_item " + std::to_string(sample_cooking::kSecondIngredient) + " " +
            std::to_string(kIngredients) + "\n";
    for (uint16_t id : {sample_quartz::kEarthQuartz, sample_quartz::kWaterQuartz}) {
        code += "add_item " + std::to_string(id) + " 1\n";
    }
    code += "learn_recipe " + std::to_string(sample_cooking::kRecipeId) + "\n";
    code += "set_flag " + flag + "\ngiven:\nend\n";
    return code;
}

} // namespace sample_supplies
