#include "support/sample_camp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "game/main/item/item_records.h"
#include "game/main/savedata/cssavedata.h"
#include "support/item_table_writers.h"
#include "support/sample_camp_pictures.h"
#include "support/sample_canvas.h"
#include "support/sample_face.h"
#include "support/sample_pixel_font.h"
#include "support/sample_fishing.h"
#include "support/sample_minimap.h"
#include "support/sample_quartz.h"
#include "support/sample_records.h"
#include "support/sample_sheets.h"
#include "support/sample_shops.h"
#include "support/sample_supplies.h"

namespace sample_camp {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kTextRgb = 0xFFFFFF;
constexpr int32_t kSheetSide = 512;
constexpr int32_t kSmallSide = 256;
constexpr int32_t kEntryWidth = 112;
constexpr int32_t kEntryHeight = 32;
constexpr int32_t kEntryTop = 272;
constexpr int32_t kEntryPlateHeight = 25;
constexpr int32_t kTextHeight = 16;

// The equipment candidates' title tags by slot kind: their widths and
// the kinds' words.
constexpr int32_t kEquipTagWidth[4] = {45, 36, 36, 65};
constexpr const char* kEquipTagNames[4] = {"Weapon", "Clothes", "Shoes", "Accessory"};

// The sub-menus' entry cells; cell 2 belongs to no menu of the camp.
constexpr int32_t kMenuCellLeft = 224;
constexpr int32_t kMenuCellTop = 272;
constexpr int32_t kMenuCellWidth = 104;
constexpr int32_t kMenuCellHeight = 24;
constexpr int32_t kMenuTextHeight = 14;
constexpr int kMenuCells = 10;
constexpr const char* kMenuCellNames[kMenuCells] = {
    "Save", "Load", nullptr, "Settings", "Records", "Title", "Arts", "Quartz", "Equip", "Crafts",
};

constexpr uint32_t kGridRgb[2] = {0x384860, 0x485870};

// The label column: sixteen cells of 32 x 16 at u 480, each a word on a
// clear ground (the numbers they name are drawn beside and over them). The
// word keeps to the cell's top six rows: the party panels' gauges run
// through rows 6 to 8 of the cell and the status window's underlines through
// rows 9 and 10. Six rows are too few for the face's outlines, so the words
// are set in whole texels of the pixel font, five rows from the cell's second
// row: the first one the screen's filter shares with the cell above.
constexpr int32_t kLabelLeft = 480;
constexpr int32_t kLabelHeight = 16;
// The combat values' labels (STR to RNG: cells 5 to 13) each follow a
// value: the status window's right column (DEF, ADF, MOV) starts its labels
// where the left column's values end, a texel before the cell, and the
// shop's member panels put each label right where the figures of the cell
// before it end. Their words all stand this far in, clear of those figures,
// and the three columns of a panel line up.
constexpr int32_t kCombatLabelFirst = 5;
constexpr int32_t kCombatLabelLast = 13;
constexpr int32_t kCombatLabelIndent = 4;
constexpr const char* kLabelNames[16] = {
    "Lv",  "HP",  "EP",  "CP",  "EXP", "STR", "DEF", "ATS",
    "ADF", "DEX", "AGL", "SPD", "MOV", "RNG", "EXP", "NEXT",
};

// The shop's top-menu entries: 96 x 24 cells at u 128 by their top texel
// (the last two entries of the shops' table share the camp's "Quartz" and
// "Equip" cells at u 224). The slots' cell reaches from its entry's row 390
// to the title tab's row 416.
struct ShopCell {
    int32_t top, bottom;
    const char* name;
};
constexpr int32_t kShopCellLeft = 128;
constexpr int32_t kShopCellWidth = 96;
constexpr ShopCell kShopCells[] = {
    {272, 296, "Buy"},     {296, 320, "Sell"},  {320, 344, "Exchange"}, {344, 368, "Leave"},
    {368, 390, "Install"}, {390, 416, "Slots"}, {416, 440, "Rest"},     {440, 464, "Medals"},
};
// A lettered entry cell starts its word this far in: the sub-page tabs that
// reuse the cells rest 16 texels left of the screen's edge.
constexpr int32_t kCellTextLeft = 22;

constexpr const char* kPageNames[6] = {"Status", "Equip", "Arts", "Items", "Formation", "System"};

// `word` in the label colour on a plate of the windows' own blue, filling
// the cell [x0, x1) x [y0, y1), its word centred on it: the windows' title
// tags, drawn texel for pixel over the top line of the window's frame they
// name, which the plate hides behind the word. The tags are ten rows tall,
// too few for the face's smoothed strokes (they blur into each other), so
// the word is set in the crisp capitals, each texel plate or ink.
void Tag(SampleCanvas& sheet, const char* word, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    sheet.Fill(x0, y0, x1, y1, kOpaque | sample_camp::kTagPlateRgb);
    std::string capitals(word);
    for (char& c : capitals) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const stCoverage letters = sample_pixel_font::Word(capitals);
    sheet.Ink(letters, x0 + (x1 - x0 - letters.width) / 2,
              y0 + (y1 - y0 - sample_pixel_font::kRows) / 2, kLabelRgb);
}

// A formation tab's label (a cell 10 texels tall, drawn over the tab's
// header from 7 pixels below the window's top): its first
// sample_sheets::kTabClearRows rows are clear, as the header's are, so that
// a gap parts the tab from the frame's top line; the plate fills the rows
// below, its word in the crisp capitals centred on it (the face's outlines
// blur at the eight rows left).
void TabLabel(SampleCanvas& sheet, const std::string& word, int32_t x0, int32_t y0, int32_t x1,
              int32_t y1)
{
    const int32_t top = y0 + sample_sheets::kTabClearRows;
    sheet.Fill(x0, y0, x1, top, 0);
    sheet.Fill(x0, top, x1, y1, kOpaque | sample_camp::kTagPlateRgb);
    const stCoverage letters = sample_pixel_font::Word(word);
    sheet.Ink(letters, x0 + (x1 - x0 - letters.width) / 2,
              top + (y1 - top - sample_pixel_font::kRows) / 2, kLabelRgb);
}

// An entry picture of the menus that stack their entries 24 pixels apart
// and slide the chosen one out to the right: a plate of its own, edged in a
// lighter blue, with a clear texel round it, so that the stacked plates stand
// apart as buttons and the chosen one steps out of the column instead of
// leaving a notch in one block. Its rows lie within [y0, y1).
void EntryPlate(SampleCanvas& sheet, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    sheet.Fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kOpaque | kMenuEntryEdgeRgb);
    sheet.Fill(x0 + 2, y0 + 2, x1 - 2, y1 - 2, kOpaque | kMenuEntryRgb);
}

} // namespace

SampleCanvas CampSheet()
{
    SampleCanvas sheet(kSheetSide, kSheetSide);
    // The background: texels 0-480 x 0-272.
    sheet.Fill(0, 0, 480, 272, kOpaque | kBackgroundRgb);
    // The six entries (and the page titles, which share their cells). A
    // page's title is drawn from 3 pixels below the screen's top and its
    // sub-page tab from 28 pixels down, over the title cell's last rows: the
    // plate ends above them, so the title reads as a whole box with the tab
    // below it (and the top menu's entries, 30 pixels apart, stand apart).
    for (int page = 0; page < 6; ++page) {
        const int32_t y = kEntryTop + kEntryHeight * page;
        sheet.Fill(0, y, kEntryWidth, y + kEntryPlateHeight, kOpaque | EntryRgb(page));
        // The entries rest 16 texels left of the screen edge: the name starts
        // right of that.
        sheet.Text(kPageNames[page], kTextHeight, 22, y + (kEntryPlateHeight - kTextHeight) / 2,
                   kTextRgb);
    }
    // The status plate (u 0.8203125-0.99609375, v 0.53125-0.9140625).
    sheet.Fill(420, 272, 510, 468, kOpaque | kPlateRgb);
    // The labels of the panels and the status window in the right column:
    // level, HP, EP, CP, experience, the combat values and the experience
    // pair of the status window.
    for (int cell = 0; cell < 16; ++cell) {
        const bool combat = cell >= kCombatLabelFirst && cell <= kCombatLabelLast;
        sheet.Ink(sample_pixel_font::Word(kLabelNames[cell]),
                  kLabelLeft + (combat ? kCombatLabelIndent : 1), kLabelHeight * cell + 1,
                  kLabelRgb);
    }
    // The reserve plate (u 0.65625-0.890625, v 0.9609375-1).
    sheet.Fill(336, 492, 456, 512, kOpaque | kReserveRgb);
    // The item list's title tag (u 0.65625-0.724609375, v 0.53125-0.55078125).
    Tag(sheet, "Item", 336, 272, 371, 282);
    // The equipment page's tags: the slot list's (v 0.5703125-0.58984375)
    // and the candidates' by slot kind, ten texels a row below it.
    Tag(sheet, "Equip", 336, 292, 371, 302);
    for (int kind = 0; kind < 4; ++kind) {
        Tag(sheet, kEquipTagNames[kind], 336, 302 + 10 * kind, 336 + kEquipTagWidth[kind],
            312 + 10 * kind);
    }
    // The arts list's title tag (v 342-352, 30 texels wide), which the arts
    // preview draws 32 wide as its header before its rule: the plate runs
    // on under those two texels.
    Tag(sheet, "Arts", 336, 342, 366, 352);
    sheet.Fill(366, 342, 368, 352, kOpaque | sample_camp::kTagPlateRgb);
    // The corvane slot menu's title tag (v 362-372, 25 texels wide) and the
    // quartz list's, over its count column (v 372-382, 45 wide).
    Tag(sheet, "Slot", 336, 362, 361, 372);
    Tag(sheet, "Owned", 336, 372, 381, 382);
    // The shop lists' title tags, ten texels a row from v 272: the buy
    // list's (row 13) and the sell list's (row 14), each 60 texels wide.
    Tag(sheet, "Buy", 336, 402, 396, 412);
    Tag(sheet, "Sell", 336, 412, 396, 422);
    // The status window's divider under the gauges (a line through the
    // middle of its 8-texel cell) and the rule under each combat value.
    sheet.Fill(336, 483, 432, 485, kOpaque | kLabelRgb);
    sheet.Fill(176, 497, 224, 499, kOpaque | kLabelRgb);
    // The pictures of the system menu's and the two choices' entries: cells
    // of 104 x 24 from (224, 272) down, each lettered with its entry.
    for (int cell = 0; cell < kMenuCells; ++cell) {
        if (kMenuCellNames[cell] == nullptr) {
            continue;
        }
        const int32_t y = kMenuCellTop + kMenuCellHeight * cell;
        EntryPlate(sheet, kMenuCellLeft, y, kMenuCellLeft + kMenuCellWidth, y + kMenuCellHeight);
        sheet.Text(kMenuCellNames[cell], kMenuTextHeight, kMenuCellLeft + kCellTextLeft, y + 5,
                   kTextRgb);
    }
    for (const ShopCell& cell : kShopCells) {
        // The menu reads 24 rows from the cell's top, the title tab 24 up
        // from its bottom: the plate keeps to the rows both read.
        EntryPlate(sheet, kShopCellLeft, std::max(cell.top, cell.bottom - kMenuCellHeight),
                   kShopCellLeft + kShopCellWidth,
                   std::min(cell.bottom, cell.top + kMenuCellHeight));
        sheet.Text(cell.name, kMenuTextHeight, kShopCellLeft + kCellTextLeft,
                   cell.bottom - kMenuCellHeight + 5, kTextRgb);
    }
    // The formation's tab labels (v 0.74609375-0.78515625), the two grid
    // cells of the checkerboard (v 0.890625-0.9375) and the layout's label
    // (u 0.875-1.0, v 0.921875-0.953125).
    TabLabel(sheet, "WALKING ORDER", 336, 382, 400, 392);
    TabLabel(sheet, "BATTLE LAYOUT", 336, 392, 399, 402);
    sheet.Fill(336, 456, 360, 480, kOpaque | kGridRgb[0]);
    sheet.Fill(368, 456, 392, 480, kOpaque | kGridRgb[1]);
    // The grid's head, above its top row, where the party faces the enemy.
    Tag(sheet, "Front", 448, 472, 512, 488);
    return sheet;
}

SampleCanvas StatusSheet()
{
    SampleCanvas sheet(kSmallSide, kSmallSide);
    // The small frame (u 0-32, v 224-256) keeps its cell's first and last
    // columns clear: the field's status strip draws its columns from the
    // cell beside it, and at twice the screen's scale their left edges read
    // the frame's last column filtered.
    sheet.Border(1, 224, 31, 256, 3, kOpaque | kFrameRgb);
    // The battle-layout markers: character c in cell (c mod 5, c / 5).
    for (int chr = 0; chr < kFaces; ++chr) {
        sheet.Disc(32 * (chr % 5) + 16, 32 * (chr / 5) + 16, 12, kOpaque | FaceRgb(chr));
    }
    sample_shops::PaintNamePlate(sheet);
    sample_records::PaintBanner(sheet);
    sample_minimap::PaintRim(sheet);
    // The arrows: triangles 12 texels deep pointing left, up, right, down.
    constexpr int32_t kDepth = 12;
    for (int32_t r = 0; r < kDepth; ++r) {
        sheet.Fill(90 + r, 194 - r, 91 + r, 195 + r, kOpaque | kArrowRgb);
        sheet.Fill(128 - r, 180 + r, 129 + r, 181 + r, kOpaque | kArrowRgb);
        sheet.Fill(166 - r, 194 - r, 167 - r, 195 + r, kOpaque | kArrowRgb);
        sheet.Fill(192 - r, 208 - r, 193 + r, 209 - r, kOpaque | kArrowRgb);
    }
    return sheet;
}

namespace {

std::string IconSheet()
{
    SampleCanvas sheet(kSmallSide, kSmallSide);
    sheet.Fill(0, 0, 32, 32, kOpaque | kIconRgb);
    sample_camp_pictures::PaintDiagramCells(sheet);
    return sheet.Itp();
}

std::string FaceSheet(int chr)
{
    SampleCanvas sheet(128, 256);
    sheet.Disc(64, 72, 48, kOpaque | FaceRgb(chr));
    return sheet.Itp();
}

// The items of the item page: a healing tonic used on the member chosen
// for it, in the camp or in battle, and a meal the leader eats without a
// choice (the battle lists it under "Heal"); the equipment page's two
// swords.
std::pair<std::string, std::string> ItemTables()
{
    ItemData tonic{};
    tonic.id = kTonic;
    tonic.flags = 0x07; // usable in battle and from the menu, may be discarded
    tonic.level = kBattleAreaMember;
    tonic.modifier3 = kBattleReachField;
    tonic.stackLimit = 99;
    tonic.type = 14;
    tonic.kind1 = 27; // heals HP
    tonic.str = kTonicHeal;
    ItemData meal = tonic;
    meal.id = kMeal;
    meal.flags = 0x46;
    meal.type = 19;
    meal.level = kBattleAreaUser;
    meal.str = kTonicHeal / 2;
    ItemData bronze{};
    bronze.id = kBronzeSword;
    bronze.flags = 0x04;
    bronze.stackLimit = 99;
    bronze.type = 7;
    bronze.level = 1; // a sword strikes one target
    bronze.str = kBronzeStr;
    ItemData steel = bronze;
    steel.id = kSteelSword;
    steel.str = kBronzeStr + kSwordStep;
    // The weapon slot's mark for no weapon, which every member of a new game
    // holds: an exchange never carries it into the inventory.
    ItemData bareHands = bronze;
    bareHands.id = CSSaveData::kDefaultWeapon;
    bareHands.str = 0;
    ItemTableWriter items(10, 0);
    items.Set(tonic).Set(meal).Set(bronze).Set(steel).Set(bareHands);
    ItemTextWriter texts(10, 0);
    texts.Set(kBronzeSword, "Bronze Sword", "A plain blade. STR +10.");
    texts.Set(kSteelSword, "Steel Sword", "A keen blade. STR +22.");
    texts.Set(CSSaveData::kDefaultWeapon, kBareHands, "No weapon in hand.");
    texts.Set(kTonic, "Tonic", "Heals 100 HP of one member.");
    texts.Set(kMeal, "Meal", "Heals 50 HP of the leader.");
    sample_fishing::AddItems(items, texts);
    sample_quartz::AddItems(items, texts);
    // What a new game starts with: key items and the stew's ingredients.
    sample_supplies::AddItems(items, texts);
    // The goods the sample shop sells.
    sample_shops::AddItems(items, texts);
    return {items.Bytes(), texts.Bytes()};
}

} // namespace

uint32_t EntryRgb(int page)
{
    static constexpr uint32_t kRgb[6] = {0x405880, 0x586040, 0x604070,
                                         0x406060, 0x705840, 0x505050};
    return kRgb[page % 6];
}

uint32_t FaceRgb(int chr)
{
    static constexpr uint32_t kRgb[kFaces] = {0xE0A080, 0x90B0E0, 0xD090C0, 0xA0D090};
    return kRgb[chr % kFaces];
}

std::vector<std::pair<std::string, std::string>> Files()
{
    std::vector<std::pair<std::string, std::string>> files = {
        {"etc/camp00.itp", CampSheet().Itp()},
        {"etc/c_status.itp", StatusSheet().Itp()},
        {"etc/c_icon2.itp", IconSheet()},
    };
    auto [items, texts] = ItemTables();
    files.emplace_back("text/t_item._dt", std::move(items));
    files.emplace_back("text/t_ittxt._dt", std::move(texts));
    for (int chr = 0; chr < kFaces; ++chr) {
        char name[32];
        std::snprintf(name, sizeof(name), "etc/cface%02d.itp", chr);
        files.emplace_back(name, FaceSheet(chr));
    }
    for (auto& file : sample_camp_pictures::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_quartz::Files()) {
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace sample_camp
