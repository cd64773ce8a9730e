/*
 * Builds small item tables in memory, lets CItemProc::Init load them, and checks what the lookups
 * answer. SampleTables gives the bytes of all eleven tables; the fixture writes them as loose
 * files or mounts them as one pack, and both routes must pass the same ExpectSampleLookups. The
 * remaining tests leave tables out or damage them, and expect a log line plus a null, zero or
 * empty answer instead of a failed Init. Files have to be in place before Init runs, and Release
 * has to come before the next Init on the same object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "game/main/item/citemproc.h"
#include "support/cclm_builder.h"
#include "support/item_table_writers.h"
#include "support/log_lines.h"
#include "support/null_window_fixture.h"
#include "support/temp_root.h"
#include "system/cclm_image.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "system/file_system.h"
#include "system/le_bytes.h"
#include "system/log_capture.h"

namespace {

// Value initialisation leaves the fields not named here at zero, so a test can tell a loaded value
// from an untouched one. Callers set further fields on the returned copy, as SampleTables does
// with the book's str of -5.
ItemData Item(uint16_t id, uint8_t type, uint32_t price)
{
    ItemData item{};
    item.id = id;
    item.type = type;
    item.price = price;
    item.stackLimit = 99;
    return item;
}

// One small set of all eleven tables, by name.
std::map<std::string, std::string> SampleTables()
{
    // Ids sit on the edges of the tables: 999 is the last id of t_item, while 1000 and 1799 are
    // the first and last of t_item2. Negative values such as this str and the sortKey below show
    // that signed fields keep their sign when they are read back from bytes.
    ItemData book = Item(999, 21, 999);
    book.str = -5;
    MagicData heal{};
    heal.flags = 0x20;
    heal.kind1 = 1;
    heal.epCost = 30;
    heal.sortKey = -2;
    heal.value1 = 100;
    heal.value2 = 7;
    RecipeData stew{};
    stew.flag = 100;
    stew.dish = 7;
    stew.ingredient[0] = {1000, 2};
    // The writers take a group count and a first id, with 100 ids to a group: (10, 0) covers 0 to
    // 999 and (8, 1000) covers 1000 to 1799. Entries refer to each other across tables, so ids
    // must be changed together: recipe dish 7 takes its name from item text 7, and item 105 takes
    // its icon from quartz record 5.
    return {
        {"t_item",
         ItemTableWriter(10, 0).Set(Item(7, 7, 1200)).Set(Item(105, 18, 500)).Set(book).Bytes()},
        {"t_item2",
         ItemTableWriter(8, 1000).Set(Item(1000, 14, 10)).Set(Item(1799, 25, 1799)).Bytes()},
        {"t_ittxt", ItemTextWriter(10, 0)
                        .Set(7, "Iron Sword", "A plain sword.")
                        .Set(999, "Last Book", "#5CRead me.")
                        .Bytes()},
        {"t_ittxt2",
         ItemTextWriter(8, 1000).Set(1000, "Tea", "Heals.").Set(1799, "Final", "End.").Bytes()},
        {"t_quartz", QuartzTableWriter().Set(5, 3, {1, 0, 0, 0, 0, 0, 2}).Bytes()},
        {"t_magic", MagicTableWriter()
                        .Add(MagicData{}, "Nothing", "")
                        .Add(heal, "Heal", "Heals one.")
                        .Bytes()},
        {"t_crfget", CraftGetWriter().Add(0x10).Add(0x11).Add(0x12).Add(0x13).Bytes()},
        {"t_magqrt", MagqrtWriter().Add(1, {1, 2, 3, 4, 5, 6, 7}).Bytes()},
        {"t_town", TownTableWriter().Add("Rolent").Add("Bose").Bytes()},
        {"t_cook", CookTableWriter().Add(stew, "A warm stew.").Bytes()},
        {"t_trade", TradeTableWriter().Add(1, {1, 7, {{1000, 3}}}).Bytes()},
    };
}

// Holds one CItemProc and a temporary root directory for each test. m_pack stays null unless
// MountPacked ran, which is how TearDown knows whether there is a pack to delete.
class ItemTablesTest : public NullWindowTest {
protected:
    // The temporary directory is entered before the file system starts and before the data root is
    // set, because "./data" is relative to the current directory. A fatal failure here makes gtest
    // skip the test body, but TearDown still runs.
    void SetUp() override
    {
        NullWindowTest::SetUp();
        ASSERT_TRUE(m_temp.Enter());
        FileSystemInit();
        m_window->SetDataRoot("./data");
    }

    // Undoes the set-up from the inside out. The tables go first, then the pack is unregistered
    // from slot 0 before it is deleted, so the slot does not keep pointing at a freed image. The
    // directory is left only after the caches and file buffers are dropped.
    void TearDown() override
    {
        m_proc.Release();
        CSafeFile::SetCCLm(nullptr, 0);
        if (m_pack != nullptr) {
            CSafeFile::DeleteCCLm(m_pack);
        }
        ClearFileCache();
        FileBuffersRelease();
        m_temp.Leave();
        NullWindowTest::TearDown();
    }

    // Writing a name again replaces the earlier file, which lets the corruption test restore the
    // previous case's table simply by writing the whole set once more.
    void WriteLoose(const std::map<std::string, std::string>& tables)
    {
        for (const auto& [name, bytes] : tables) {
            m_temp.WriteFile("data/text/" + name + "._dt", bytes);
        }
    }

    // Entries are packed under the bare file name, without the data/text directory that the loose
    // files use. The ASSERT macros leave only this helper and not the calling test, so a failed
    // mount also shows up as failed lookups later on.
    void MountPacked(const std::map<std::string, std::string>& tables)
    {
        CCLmBuilder pack;
        for (const auto& [name, bytes] : tables) {
            pack.Packed(name + "._dt", bytes);
        }
        m_temp.WriteFile("data/items.bcc", pack.Build());
        m_pack = CSafeFile::LoadCCLm("data/items.bcc", 0, nullptr);
        ASSERT_NE(m_pack, nullptr);
        ASSERT_EQ(CSafeFile::SetCCLm(m_pack, 0), 1);
    }

    // Init has to answer 1 in every test that calls this, even with all the tables missing or
    // refused, so a caller learns about a bad table from the returned log or a null m_apTable
    // entry and not from the result.
    std::string Init()
    {
        int result = 0;
        std::string log = Capture([&] { result = m_proc.Init(*m_window); }).log;
        EXPECT_EQ(result, 1);
        return log;
    }

    // The record id at `record`, or -1 without one.
    static int Id(const uint8_t* record) { return record != nullptr ? ReadLE16(record) : -1; }

    // Whether `p` lies inside table `table` as loaded.
    bool Inside(const uint8_t* p, int table) const
    {
        // The base is checked for null first, since a table that did not load has no range. The
        // end is exclusive: a pointer at base plus the byte count is already outside.
        const uint8_t* base = m_proc.m_apTable[table];
        return base != nullptr && p >= base && p < base + m_proc.m_anTableBytes[table];
    }

    // Holds every expectation that both loading routes share. It relies on the exact values in
    // SampleTables, so a change there has to be matched here.
    void ExpectSampleLookups()
    {
        CItemProc& p = m_proc;
        EXPECT_EQ(p.m_nRegenTimer, 2000);
        EXPECT_EQ(p.m_pWindow, m_window.get());

        // Group 9 entry 99 of t_item; group 0 entry 0 and group 7 entry 99 of t_item2.
        EXPECT_EQ(Id(p.GetItemRecord(999)), 999);
        EXPECT_TRUE(Inside(p.GetItemRecord(999), kItemTable));
        EXPECT_EQ(Id(p.GetItemRecord(1000)), 1000);
        EXPECT_TRUE(Inside(p.GetItemRecord(1000), kItemTable2));
        EXPECT_EQ(Id(p.GetItemRecord(1799)), 1799);
        // 1800 is the first id after t_item2, 9999 lies far beyond it and -1 lies below t_item.
        // The type lookup answers 0 for them instead of reading through the null record.
        for (int32_t past : {1800, 9999, -1}) {
            EXPECT_EQ(p.GetItemRecord(past), nullptr) << past;
            EXPECT_EQ(p.GetItemType(past), 0) << past;
        }
        EXPECT_EQ(p.GetItemPrice(7), 1200u);
        EXPECT_EQ(p.GetItemType(1000), 14);
        EXPECT_EQ(p.GetItemIcon(105), 3 + 88) << "element of quartz record 5, plus 88";
        EXPECT_EQ(p.GetItemIcon(7), 7);
        EXPECT_EQ(p.FindItemRecord(999), p.GetItemRecord(999));
        EXPECT_EQ(p.FindItemRecord(1799), p.GetItemRecord(1799));

        // GetItemData hands out the same buffer on each call, so str has to be checked before the
        // next call overwrites it with item 1000. Code that needs two items at once should use
        // CopyItemData with its own storage.
        const ItemData* first = p.GetItemData(999);
        EXPECT_EQ(first->str, -5);
        const ItemData* second = p.GetItemData(1000);
        EXPECT_EQ(first, second) << "one scratch record";
        EXPECT_EQ(second->id, 1000);
        EXPECT_EQ(second->price, 10u);
        ItemData copy;
        // The buffer is filled with 0xEE so that the zeros checked below can only come from
        // CopyItemData: for an unknown id it returns null but still clears the caller's record.
        std::memset(&copy, 0xEE, sizeof(copy));
        EXPECT_EQ(p.CopyItemData(&copy, 1800), nullptr);
        EXPECT_EQ(copy.id, 0);
        EXPECT_EQ(copy.price, 0u);

        EXPECT_STREQ(p.GetItemName(7), "Iron Sword");
        EXPECT_STREQ(p.GetItemHelp(999), "#5CRead me.");
        EXPECT_STREQ(p.GetItemName(1799), "Final");
        EXPECT_STREQ(p.GetItemName(1800), "");
        const uint8_t* base = nullptr;
        // The second argument receives the start of the text table that the record belongs to. Id
        // 1000 must give the second table's base, because the first text table ends at 999.
        EXPECT_NE(p.GetItemTextRecord(1000, &base), nullptr);
        EXPECT_EQ(base, p.m_apTable[kItemTextTable2]);

        EXPECT_EQ(p.GetQuartzData(5)->elementValue[6], 2);
        EXPECT_EQ(p.GetQuartzRecord(6), nullptr);
        MagicData magic;
        EXPECT_NE(p.CopyMagicData(&magic, 1), nullptr);
        EXPECT_EQ(magic.flags, 0x20);
        EXPECT_EQ(magic.epCost, 30);
        EXPECT_EQ(magic.sortKey, -2);
        EXPECT_EQ(magic.value2, 7);
        EXPECT_STREQ(p.GetMagicName(1), "Heal");
        EXPECT_STREQ(p.GetMagicHelp(1), "Heals one.");
        // Only records 0 and 1 were written, so 2 is the first index past the end. The data lookup
        // answers null there, while the name lookup answers an empty string that can be shown as
        // it is.
        EXPECT_EQ(p.GetMagicData(2), nullptr);
        EXPECT_STREQ(p.GetMagicName(2), "");

        EXPECT_EQ(Id(p.GetMagqrtRecord(0)), 1);
        EXPECT_EQ(Id(p.GetMagqrtRecord(1)), 999) << "the end record answers";
        EXPECT_EQ(p.GetMagqrtRecord(2), nullptr);

        EXPECT_STREQ(p.GetTownName(1), "Bose");
        EXPECT_EQ(p.GetTownName(2), nullptr) << "the count itself";
        EXPECT_EQ(p.GetTownName(-1), nullptr);

        EXPECT_EQ(Id(p.GetRecipeData(0)), 100);
        EXPECT_EQ(p.GetRecipeData(1), nullptr) << "the end record";
        // A recipe has no name of its own. The stew's dish is 7, so the answer is the name of item
        // 7; the help text, in contrast, is stored in the recipe table itself.
        EXPECT_STREQ(p.GetRecipeName(0), "Iron Sword");
        EXPECT_STREQ(p.GetRecipeText(0), "A warm stew.");
        EXPECT_STREQ(p.GetRecipeText(1), "");

        // The sample puts its one trade, for item 7, in list 1. The same id must therefore be
        // found there and not in list 2, and id 8 must be found in neither sense of a near match.
        TradeEntry trade{};
        ReadTradeEntry(p.FindTradeEntry1(7), &trade);
        EXPECT_EQ(trade.material[0].item, 1000);
        EXPECT_EQ(trade.material[0].count, 3);
        EXPECT_EQ(p.FindTradeEntry1(8), nullptr);
        EXPECT_EQ(p.FindTradeEntry2(7), nullptr) << "list 2 starts with its 999 entry";
    }

    TempRoot m_temp;
    CCLmImage* m_pack = nullptr;
    CItemProc m_proc{};
};

// Checks the load order through the log lines and that a good set yields neither "failed" nor
// "refused". The order matters only for the four names listed; InOrder reports the first one it
// cannot find through `missing`.
TEST_F(ItemTablesTest, LooseTablesLoadInOrderAndAnswerEveryLookup)
{
    WriteLoose(SampleTables());
    std::string log = Init();
    std::string missing;
    EXPECT_TRUE(InOrder(log,
                        {"CItemProc::Init TextLoad ./data/text/t_item._dt",
                         "CItemProc::Init TextLoad ./data/text/t_item2._dt",
                         "CItemProc::Init TextLoad ./data/text/t_ittxt._dt",
                         "CItemProc::Init TextLoad ./data/text/t_trade._dt"},
                        &missing))
        << missing;
    EXPECT_EQ(log.find("failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    ExpectSampleLookups();
}

// No loose file is written here, so every answer has to come out of the pack. The log must stay
// free of "failed", which means that looking in the pack counts as a successful open.
TEST_F(ItemTablesTest, PackedTablesAnswerTheSameLookups)
{
    MountPacked(SampleTables());
    std::string log = Init();
    EXPECT_EQ(log.find("failed"), std::string::npos) << log;
    ExpectSampleLookups();
}

// With an empty data directory each of the eleven tables logs one failed open. Lookups that return
// records then answer null, those that return text answer "", and GetItemData and GetQuartzData
// still hand out a readable zeroed record. The timer start of 2000 does not depend on any table.
TEST_F(ItemTablesTest, MissingTablesAreLoggedAndEveryLookupAnswersNothing)
{
    std::string log = Init();
    EXPECT_EQ(CountOf(log, "._dt open failed."), 11u) << log;
    EXPECT_NE(log.find("./data/text/t_quartz._dt t_quartz._dt open failed."), std::string::npos);
    CItemProc& p = m_proc;
    EXPECT_EQ(p.m_nRegenTimer, 2000);
    EXPECT_EQ(p.GetItemRecord(7), nullptr);
    EXPECT_EQ(p.FindItemRecord(7), nullptr);
    EXPECT_EQ(p.GetItemData(7)->type, 0);
    EXPECT_EQ(p.GetItemIcon(7), 0);
    EXPECT_STREQ(p.GetItemName(7), "");
    EXPECT_STREQ(p.GetItemHelp(1000), "");
    EXPECT_EQ(p.GetQuartzData(5)->element, 0);
    EXPECT_STREQ(p.GetMagicName(1), "");
    EXPECT_EQ(p.GetMagqrtRecord(0), nullptr);
    EXPECT_EQ(p.GetTownName(0), nullptr);
    EXPECT_STREQ(p.GetRecipeName(0), "");
    EXPECT_EQ(p.FindTradeEntry1(7), nullptr);
    std::string craftLog = Capture([&] { EXPECT_EQ(p.GetCraftGet(0), nullptr); }).log;
    EXPECT_NE(craftLog.find("GetCraftGet:キャラ[0]のデータがありません。"), std::string::npos);
}

// Entries are reached by walking from the first one, so a missing entry hides those behind it.
// Character 0 is found; character 3 has a block of its own, 0x13, yet answers null because the
// walk meets the gap at entry 1.
TEST_F(ItemTablesTest, CraftGetStopsAtAMissingEntryOnTheWay)
{
    WriteLoose({{"t_crfget", CraftGetWriter().Add(0x10).Missing().Add(0x12).Add(0x13).Bytes()}});
    Init();
    const uint8_t* block = m_proc.GetCraftGet(0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[79], 0x10);
    EXPECT_EQ(std::memcmp(m_proc.m_Scratch.bytes, block, 80), 0) << "copied to scratch";
    // Three ways to end without data: 1 is the gap itself, 3 lies behind it, and 12 is past the
    // four entries written. Each has to log its own number exactly once.
    for (int32_t character : {1, 3, 12}) {
        std::string log = Capture([&] { EXPECT_EQ(m_proc.GetCraftGet(character), nullptr); }).log;
        EXPECT_EQ(CountOf(log, "GetCraftGet:キャラ[" + std::to_string(character) +
                                   "]のデータがありません。\n"),
                  1u)
            << log;
    }
}

// Bytes of `bytes` with the 16-bit word at `at` replaced.
std::string With16(std::string bytes, size_t at, uint16_t value)
{
    // The tables store words low byte first, so 900, which is 0x0384, is written as 0x84 and then
    // 0x03. `bytes` is taken by value, which leaves the caller's sample unchanged.
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
    return bytes;
}

// Damages one table at a time and expects only that table to be dropped, with its reason in the
// log.
TEST_F(ItemTablesTest, CorruptTablesAreRefusedAndTheOthersStillLoad)
{
    std::map<std::string, std::string> sample = SampleTables();
    const std::string item = sample["t_item"];
    const std::string text = sample["t_ittxt"];
    struct Case {
        const char* name;
        std::string bytes;
        int table;
        const char* why;
    };
    // Most cases miss a limit by very little. Ten group offsets take 20 bytes, so 19 cuts the last
    // one. Moving the last group to size - 199 leaves 199 bytes for 100 two-byte record offsets,
    // which need 200. The word at 20 + 2 * 999 is the record offset of item 999, and pointing it
    // at size - 27 leaves too few bytes for a record.
    const Case cases[] = {
        {"t_item", item.substr(0, 19), kItemTable, "group offsets"},
        {"t_item", With16(item, 18, static_cast<uint16_t>(item.size() - 199)), kItemTable,
         "record offsets"},
        {"t_item", With16(item, 20 + 2 * 999, static_cast<uint16_t>(item.size() - 27)), kItemTable,
         "record runs past"},
        {"t_ittxt", text.substr(0, text.size() - 1), kItemTextTable, "not ended"},
        {"t_quartz", std::string(27, '\0'), kQuartzTable, "shorter than one record"},
        {"t_magic",
         With16(sample["t_magic"], 2, static_cast<uint16_t>(sample["t_magic"].size() - 31)),
         kMagicTable, "record runs past"},
        {"t_magic", sample["t_magic"].substr(0, sample["t_magic"].size() - 1), kMagicTable,
         "not ended"},
        {"t_crfget", With16(sample["t_crfget"], 8, 0x0010), kCraftGetTable, "runs past"},
        {"t_crfget", std::string(1, '\0'), kCraftGetTable, "no end"},
        {"t_magqrt", sample["t_magqrt"].substr(0, 20), kMagqrtTable, "record runs past"},
        {"t_town", With16(sample["t_town"], 0, 3), kTownTable, "not ended"},
        {"t_town", With16(sample["t_town"], 0, 900), kTownTable, "town offsets"},
        {"t_town", sample["t_town"].substr(0, sample["t_town"].size() - 1), kTownTable,
         "shop kind"},
        {"t_cook", sample["t_cook"].substr(0, 60), kCookTable, "not ended"},
        {"t_cook", With16(sample["t_cook"], 0, static_cast<uint16_t>(sample["t_cook"].size() - 1)),
         kCookTable, "no end record"},
        {"t_trade", With16(sample["t_trade"], 2, 0xFFF0), kTradeTable, "no end record"},
        {"t_trade", std::string("\4", 1), kTradeTable, "list offsets"},
    };
    // Each pass starts from a fresh copy of the sample and rewrites all the files, so damage from
    // one case does not reach the next. Release at the end empties the object before Init fills it
    // again.
    for (const Case& c : cases) {
        std::map<std::string, std::string> tables = sample;
        tables[c.name] = c.bytes;
        WriteLoose(tables);
        std::string log = Init();
        EXPECT_EQ(m_proc.m_apTable[c.table], nullptr) << c.name << " " << c.why;
        EXPECT_NE(log.find(std::string(c.name) + "._dt refused: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << c.name << ": " << log;
        // Exactly one refusal shows that the damage did not spread. No case touches t_item2, so
        // item 1000 must be found even when t_item itself is refused.
        EXPECT_EQ(CountOf(log, "refused"), 1u) << log;
        EXPECT_NE(m_proc.GetItemRecord(1000), nullptr) << "t_item2 still loads";
        m_proc.Release();
    }
}

TEST_F(ItemTablesTest, CorruptTableLookupsAnswerNothing)
{
    std::map<std::string, std::string> tables = SampleTables();
    // Three bytes are too few for any of the eleven tables, so all of them are refused in one
    // Init. The lookups then have to behave as they do when the files are absent.
    for (auto& [name, bytes] : tables) {
        bytes = bytes.substr(0, 3);
    }
    WriteLoose(tables);
    std::string log = Init();
    EXPECT_EQ(CountOf(log, "refused"), 11u) << log;
    EXPECT_EQ(m_proc.GetItemRecord(999), nullptr);
    EXPECT_EQ(m_proc.GetItemIcon(105), 0);
    EXPECT_STREQ(m_proc.GetItemName(999), "");
    EXPECT_EQ(m_proc.GetTownName(0), nullptr);
    EXPECT_EQ(m_proc.FindTradeEntry2(0), nullptr);
    EXPECT_EQ(m_proc.GetRecipeData(0), nullptr);
}

} // namespace
