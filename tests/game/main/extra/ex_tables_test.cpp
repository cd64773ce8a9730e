/*
 * Covers the path of an extra-mode table from file to use: reading it whole into a block, checking
 * its records, and numbering the versions of each character picture. The check tests build good
 * tables with the writers and then damage one thing at a time. Numbering runs in place on bytes
 * that have passed the check, and the loader tests work on real files in the fixture's temporary
 * directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/main/extra/ex_table_records.h"
#include "game/main/menu/menu_fixture.h"
#include "game/main/title/ctitlemenu.h"
#include "support/ex_table_writer.h"
#include "system/log_capture.h"

namespace {

// The pointer leads into the string's own storage, so it holds only while the string lives and is
// not resized.
const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The check runs inside Capture, which takes up what it logs about refused tables; the answer
// comes out through ok.
bool Check(ExTableKind kind, const std::string& table)
{
    bool ok = false;
    Capture([&] { ok = CheckExTable(kind, Bytes(table), static_cast<int32_t>(table.size())); });
    return ok;
}

// Low byte first: 0x1234 is stored as 34 12.
void Put16(std::string& s, size_t at, uint16_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

TEST(ExTableCheck, WrittenTablesPassAndBrokenOnesAreRefused)
{
    const std::string chr = WriteExCharTable({{}, {}, {.parent = 0}});
    const std::string vis = WriteExVisualTable({{}, {}});
    const std::string mov = WriteExMovieTable({{}, {.music = 3}});
    EXPECT_TRUE(Check(ExTableKind::Char, chr));
    EXPECT_TRUE(Check(ExTableKind::Visual, vis));
    EXPECT_TRUE(Check(ExTableKind::Movie, mov));
    EXPECT_TRUE(Check(ExTableKind::Movie, WriteExMovieTable({}))) << "only the end record";

    struct Case {
        const char* what;
        ExTableKind kind;
        std::string bytes;
    };
    std::string nameOut = chr;
    // An offset equal to the size points one past the last byte, the smallest value that must be
    // refused.
    Put16(nameOut, 12, static_cast<uint16_t>(chr.size()));
    std::string helpOut = vis;
    Put16(helpOut, 10, 0xFFFF);
    std::string laterParent = WriteExCharTable({{.parent = 1}, {}});
    // Record 2 names record 1, which itself has parent 0; versions may only hang from a base, one
    // level deep.
    std::string versionParent = WriteExCharTable({{}, {.parent = 0}, {.parent = 1}});
    std::string oddParent = WriteExCharTable({{}, {.parent = -2}});
    std::string selfParent = WriteExCharTable({{}, {.parent = 1}});
    const Case cases[] = {
        {"no bytes", ExTableKind::Char, ""},
        {"the end record cut short", ExTableKind::Visual, WriteExVisualTable({{}}).substr(0, 20)},
        {"records without an end record", ExTableKind::Char, std::string(32, '\x10')},
        {"a name offset at the size", ExTableKind::Char, nameOut},
        {"a help offset past the size", ExTableKind::Visual, helpOut},
        {"a text without its NUL", ExTableKind::Movie, mov.substr(0, mov.size() - 1)},
        {"a parent after the record", ExTableKind::Char, laterParent},
        {"a parent that is itself a version", ExTableKind::Char, versionParent},
        {"a parent below -1", ExTableKind::Char, oddParent},
        {"a record its own parent", ExTableKind::Char, selfParent},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Check(c.kind, c.bytes)) << c.what;
    }
}

TEST(ExTableCheck, VersionsAreNumberedPerBaseInTableOrder)
{
    // Bases A and B, then two versions of A.
    std::string t = WriteExCharTable({{}, {}, {.parent = 0}, {.parent = 0}});
    ASSERT_TRUE(Check(ExTableKind::Char, t));
    auto* data = reinterpret_cast<uint8_t*>(t.data());
    NumberExCharVersions(data, static_cast<int32_t>(t.size()));
    // A base holds the count of its pictures, itself included: 1 + 2 = 3. A version holds its
    // place among its base's versions, starting at 1.
    EXPECT_EQ(ReadExChar(data, 0).m_nVersion, 3) << "A counts three pictures";
    EXPECT_EQ(ReadExChar(data, 1).m_nVersion, 1) << "B counts one";
    EXPECT_EQ(ReadExChar(data, 2).m_nVersion, 1);
    EXPECT_EQ(ReadExChar(data, 3).m_nVersion, 2);
}

TEST(ExTableCheck, NumberingStopsAfterSeventyRecordsAndAtTheBytes)
{
    // 69 bases, then 11 versions of base 0: only the first 70 records count.
    std::vector<ExCharRow> rows(69);
    rows.resize(80, ExCharRow{.parent = 0});
    std::string t = WriteExCharTable(rows);
    ASSERT_TRUE(Check(ExTableKind::Char, t));
    auto* data = reinterpret_cast<uint8_t*>(t.data());
    NumberExCharVersions(data, static_cast<int32_t>(t.size()));
    EXPECT_EQ(ReadExChar(data, 0).m_nVersion, 2) << "one version within the first 70";
    EXPECT_EQ(ReadExChar(data, 69).m_nVersion, 1);
    EXPECT_EQ(ReadExChar(data, 70).m_nVersion, 0x7777) << "left as written";

    // A table without an end record is numbered only within its bytes (the
    // sanitizer build sees any read past them).
    std::vector<uint8_t> cut(Bytes(t), Bytes(t) + 3 * 16);
    NumberExCharVersions(cut.data(), static_cast<int32_t>(cut.size()));
    EXPECT_EQ(ReadExChar(cut.data(), 2).m_nVersion, 1);
}

// The table file read whole into the 8,000-byte block.
class LoadTextTableTest : public StartedWindowTest {
protected:
    // Writes the bytes as the table file, then loads it by its bare name; the loader adds the
    // folder and the extension.
    bool Load(const std::string& bytes, int32_t* size, int32_t capacity = kExDataSize)
    {
        std::filesystem::create_directories(m_temp.m_dataDir + "/text");
        m_temp.WriteFile("data/text/t_exvis._dt", bytes);
        bool ok = false;
        Capture([&] { ok = CTitleMenu::LoadTextTable(m_block.data(), capacity, "t_exvis", size); });
        return ok;
    }
    // Filled with 0xEE, a value no test writes to a file, so an untouched block can be told from a
    // read one.
    std::vector<uint8_t> m_block = std::vector<uint8_t>(kExDataSize, 0xEE);
};

TEST_F(LoadTextTableTest, ReadsUpToTheBlockSizeAndNothingLarger)
{
    m_g->m_Window.SetDataRoot("data");
    int32_t size = -1;
    EXPECT_TRUE(Load(std::string(8000, 'a'), &size));
    EXPECT_EQ(size, 8000);
    EXPECT_EQ(m_block[7999], 'a');

    m_block.assign(kExDataSize, 0xEE);
    // One byte too many refuses the whole file: the size becomes 0 and no part is copied, rather
    // than the first 8000 bytes.
    EXPECT_FALSE(Load(std::string(8001, 'b'), &size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(m_block[0], 0xEE) << "nothing read";

    EXPECT_FALSE(Load(std::string(101, 'c'), &size, 100)) << "the caller's buffer is the limit";
    EXPECT_EQ(m_block[0], 0xEE) << "nothing read";
    // A file of exactly the capacity still fits.
    EXPECT_TRUE(Load(std::string(100, 'c'), &size, 100));
    EXPECT_EQ(size, 100);

    std::filesystem::remove(m_temp.m_dataDir + "/text/t_exvis._dt");
    bool ok = true;
    // Called directly because Load would write the file again; ok starts true, so the false must
    // come from the loader.
    Capture([&] { ok = CTitleMenu::LoadTextTable(m_block.data(), kExDataSize, "t_exvis", &size); });
    EXPECT_FALSE(ok) << "missing";
}

} // namespace
