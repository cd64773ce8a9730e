/*
 * Brings up the global object inside a temporary data root, writes sample files there and loads
 * them through the game's own loaders. SetUp must precede a load, and files must be written before
 * they are loaded. Both loaders keep their captured error output in m_log, which the next load
 * replaces.
 */
#include "map_fixture.h"

#include <vector>


void MapTest::SetUp()
{
    ASSERT_TRUE(m_temp.Enter());
    NullGlobalTest::SetUp();
    Make();
    ASSERT_EQ(Start(), 1) << m_startLog;
    m_g->m_Window.SetDataRoot("./data/");
    m_g->m_Window.SetModelDir(".");
    m_g->m_pCompass = &m_compass;
}

void MapTest::TearDown()
{
    // TearDown also runs after a fatal failure in SetUp, when the global object may not exist yet.
    if (m_g != nullptr) {
        m_g->ReleaseMap(&m_g->m_Map);
        m_g->m_pCompass = nullptr;
    }
    NullGlobalTest::TearDown();
    m_temp.Leave();
}

void MapTest::WriteData(const std::string& relative, const std::string& bytes)
{
    m_temp.WriteFile("data/" + relative, bytes);
}

void MapTest::WriteSampleField(const sample_field::stOptions& options)
{
    for (const auto& [path, bytes] : sample_field::Files(options)) {
        WriteData(path, bytes);
    }
}

int MapTest::LoadMap(const std::string& name)
{
    // LoadMap is handed a writable, terminated copy of the name.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    testing::internal::CaptureStderr();
    const int result = m_g->LoadMap(&m_g->m_Map, buffer.data());
    m_log = testing::internal::GetCapturedStderr();
    return result;
}

int MapTest::LoadPlacement(const std::string& name)
{
    const std::string path = m_g->m_Window.MakeDataPath(("ops/" + name).c_str());
    testing::internal::CaptureStderr();
    const int result = m_g->LoadOPS2(&m_g->m_Map.m_OPS, path.c_str());
    m_log = testing::internal::GetCapturedStderr();
    return result;
}

void MapTest::LoadSampleField()
{
    WriteSampleField();
    ASSERT_EQ(LoadMap(), 0) << m_log;
    ASSERT_EQ(LoadPlacement(), 0) << m_log;
}
