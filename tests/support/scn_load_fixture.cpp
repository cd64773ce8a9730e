/*
 * Puts scenario files where the file layer finds them and runs the script engine's loader on them.
 * WriteScn or PackScn places the bytes first, then Load calls ScriptLoad and hands back its result
 * and captured log. MakeWorks lends the save data arrays that the fixture owns, and TearDown takes
 * them back before the base fixture shuts down.
 */
#include "support/scn_load_fixture.h"

#include "game/main/cglobal.h"
#include "support/cclm_builder.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/log_capture.h"

namespace {

constexpr int kResidentSlot = 1;

std::string NameOf(uint32_t id)
{
    char name[16];
    return CScript::MakeScnFileName(id, name);
}

} // namespace

void ScnLoadTest::SetUp()
{
    PartyDataTest::SetUp();
    ASSERT_EQ(m_g->m_Script.Init(), 1);
}

void ScnLoadTest::TearDown()
{
    if (m_g != nullptr) {
        m_g->m_Script.ClearScript();
        // These pointers refer to m_chr and m_obj, so they and their counts are cleared while the
        // global object still exists.
        m_g->m_SaveData.m_ChrWork = nullptr;
        m_g->m_SaveData.m_ObjectWork = nullptr;
        m_g->m_SaveData.m_ChrWorkNum = 0;
        m_g->m_SaveData.m_ObjectWorkNum = 0;
    }
    PartyDataTest::TearDown();
}

void ScnLoadTest::WriteScn(uint32_t id, const std::vector<uint8_t>& bytes) const
{
    m_folder.WriteFile("data/scena/" + NameOf(id) + ".bin", std::string(bytes.begin(), bytes.end()));
}

void ScnLoadTest::PackScn(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& files)
{
    CCLmBuilder builder;
    for (const auto& [id, bytes] : files) {
        builder.Raw(NameOf(id) + ".bin", std::string(bytes.begin(), bytes.end()));
    }
    m_folder.WriteFile("data/cclm/system/sysonmem.bcc", builder.Build());
    m_pack = CSafeFile::LoadCCLm(m_g->m_Window.MakeDataPath("cclm/system/sysonmem.bcc"),
                                 CPU::kPlaceGeneral, "joutyuCCLM");
    ASSERT_NE(m_pack, nullptr);
    CSafeFile::SetCCLm(m_pack, kResidentSlot);
}

int ScnLoadTest::Load(uint32_t id, std::string* log)
{
    // Stays -1 unless the captured call runs and stores its result.
    int result = -1;
    const std::string out = Capture([&] { result = m_g->m_Script.ScriptLoad(id, 0); }).log;
    if (log != nullptr) {
        *log = out;
    }
    return result;
}

void ScnLoadTest::MakeWorks(int count)
{
    // Both vectors get their full size before any address is taken, since a later resize could
    // leave m_pChrWork and the save data pointing at freed memory.
    m_chr.assign(static_cast<size_t>(count), ChrWork{});
    m_obj.assign(static_cast<size_t>(count), ObjectWork{});
    for (int i = 0; i < count; ++i) {
        m_chr[i].m_nIndex = i;
        m_obj[i].m_pChrWork = &m_chr[i];
    }
    m_g->m_SaveData.m_ChrWork = m_chr.data();
    m_g->m_SaveData.m_ObjectWork = m_obj.data();
    m_g->m_SaveData.m_ChrWorkNum = count;
    m_g->m_SaveData.m_ObjectWorkNum = count;
}
