/*
 * Sets up the game global in a temp folder and feeds it party tables through its normal start-up
 * load. SetUp has to come first, then a test calls LoadLoose or LoadPacked, which put table bytes
 * on disk, run InitGameData under log capture and hand back that log. The default tables are
 * ready-made input for those two. TearDown takes things apart in roughly the reverse order.
 */
#include "support/party_data_fixture.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "support/cclm_builder.h"
#include "support/party_table_writer.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "system/file_system.h"
#include "system/log_capture.h"

namespace {

constexpr int kResidentSlot = 1;

} // namespace

void PartyDataTest::SetUp()
{
    // Entered before the rest because the data root and the table paths are relative to the
    // working folder.
    ASSERT_TRUE(m_folder.Enter());
    NullGlobalTest::SetUp();
    FileSystemInit();
    Make();
    ASSERT_EQ(Start(), 1) << m_startLog;
    m_g->m_Window.SetDataRoot("./data");
}

void PartyDataTest::TearDown()
{
    // The slot is emptied before the pack is deleted, so that CSafeFile does not keep a pointer to
    // a deleted image.
    CSafeFile::SetCCLm(nullptr, kResidentSlot);
    if (m_pack != nullptr) {
        CSafeFile::DeleteCCLm(m_pack);
        m_pack = nullptr;
    }
    DeleteGlobal();
    ClearFileCache();
    FileBuffersRelease();
    NullGlobalTest::TearDown();
    m_folder.Leave();
}

std::string PartyDataTest::LoadLoose(const std::string& name, const std::string& sltget,
                                     const std::string& corvane)
{
    const std::pair<const char*, const std::string*> files[] = {
        {"data/text/t_name._dt", &name},
        {"data/text/t_sltget._dt", &sltget},
        {"data/text/t_corvane._dt", &corvane}};
    for (const auto& [path, bytes] : files) {
        if (!bytes->empty()) {
            m_folder.WriteFile(path, *bytes);
        }
    }
    return Capture([&] { m_g->InitGameData(); }).log;
}

std::string PartyDataTest::LoadPacked(const std::string& name, const std::string& sltget,
                                      const std::string& corvane)
{
    // One table is stored packed and two raw, so a single load goes through both kinds of entry.
    m_folder.WriteFile("data/cclm/system/sysonmem.bcc", CCLmBuilder()
                                                            .Raw("t_name._dt", name)
                                                            .Packed("t_sltget._dt", sltget)
                                                            .Raw("t_corvane._dt", corvane)
                                                            .Build());
    // The fixture owns the image through m_pack until TearDown deletes it.
    m_pack = CSafeFile::LoadCCLm(m_g->m_Window.MakeDataPath("cclm/system/sysonmem.bcc"),
                                 CPU::kPlaceGeneral, "joutyuCCLM");
    CSafeFile::SetCCLm(m_pack, kResidentSlot);
    return Capture([&] { m_g->InitGameData(); }).log;
}

std::string PartyDataTest::DefaultNames()
{
    std::vector<stNameRow> rows;
    for (uint16_t id = 0; id < 12; ++id) {
        // Id 3 gives "Chr3", 0x100003, 0x200003 and battle id 3, so a mixed-up row or field shows
        // in the value.
        rows.push_back({id, "Chr" + std::to_string(id), 0x100000u + id, 0x200000u + id, id});
    }
    return NameTable(rows);
}

std::string PartyDataTest::DefaultSlotGet()
{
    SlotEpBonus bonus{};
    for (auto& slot : bonus) {
        slot = {10, 20, 30};
    }
    return SlotGetTable({bonus, bonus, bonus});
}

std::string PartyDataTest::DefaultCorvane()
{
    stCorvaneRow row;
    row.elements = {1, 0, 0, 2, 0, 0, 0};
    row.lines = {{0, 1, 2}, {3, 4, 5, 6}};
    stCorvaneRow other = row;
    // Characters 1 and 2 differ from character 0 in the first slot's element alone, 3 against 1.
    other.elements[0] = 3;
    return CorvaneTable({row, other, other});
}
