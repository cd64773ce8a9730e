#include "support/temp_root.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

void TempRootTest::SetUp()
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/varnel-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_root = pattern;
    m_dataDir = m_root + "/data";
    m_userDir = m_root + "/user";
    fs::create_directories(m_dataDir);
    fs::create_directories(m_userDir);

    m_previousDir = fs::current_path().string();
    fs::current_path(m_root);
    if (const char* previous = std::getenv("VARNEL_USER_DIR")) {
        m_hadUserDir = true;
        m_previousUserDir = previous;
    }
    ::setenv("VARNEL_USER_DIR", m_userDir.c_str(), 1);
}

void TempRootTest::TearDown()
{
    namespace fs = std::filesystem;
    fs::current_path(m_previousDir);
    if (m_hadUserDir) {
        ::setenv("VARNEL_USER_DIR", m_previousUserDir.c_str(), 1);
    } else {
        ::unsetenv("VARNEL_USER_DIR");
    }
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

void TempRootTest::WriteFile(const std::string& relative, const std::string& bytes) const
{
    namespace fs = std::filesystem;
    fs::path path = fs::path(m_root) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempRootTest::ReadFile(const std::string& relative) const
{
    std::ifstream in(std::filesystem::path(m_root) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
