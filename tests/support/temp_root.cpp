/*
 * Gives a test its own folder and switches the process's working directory and user folder
 * variable to it. Enter saves the old values before changing them and Leave restores them, so
 * nested roots have to leave in reverse order.
 */
#include "support/temp_root.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

bool TempRoot::Enter()
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/varnel-test-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
    if (::mkdtemp(pattern) == nullptr) {
        return false;
    }
    m_root = pattern;
    m_dataDir = m_root + "/data";
    m_userDir = m_root + "/user";
    fs::create_directories(m_dataDir);
    fs::create_directories(m_userDir);

    m_previousDir = fs::current_path().string();
    fs::current_path(m_root);
    // The value is copied because setenv below may invalidate the pointer.
    if (const char* previous = std::getenv("VARNEL_USER_DIR")) {
        m_hadUserDir = true;
        m_previousUserDir = previous;
    }
    ::setenv("VARNEL_USER_DIR", m_userDir.c_str(), 1);
    return true;
}

void TempRoot::Leave()
{
    namespace fs = std::filesystem;
    // An empty m_root means not entered, so Leave does nothing after a failed Enter or a second
    // call.
    if (m_root.empty()) {
        return;
    }
    // Moving out first keeps the process from standing in a deleted folder.
    fs::current_path(m_previousDir);
    if (m_hadUserDir) {
        ::setenv("VARNEL_USER_DIR", m_previousUserDir.c_str(), 1);
    } else {
        ::unsetenv("VARNEL_USER_DIR");
    }
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
    m_root.clear();
}

void TempRoot::WriteFile(const std::string& relative, const std::string& bytes) const
{
    namespace fs = std::filesystem;
    fs::path path = fs::path(m_root) / relative;
    fs::create_directories(path.parent_path());
    // Plain descriptor writes: tests rewrite fixtures thousands of times, and a
    // stream's heap buffer costs fresh pages on every write under the sanitizers.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ADD_FAILURE() << "cannot write " << path;
        return;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from `done`.
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) {
            ADD_FAILURE() << "short write to " << path;
            break;
        }
        done += static_cast<size_t>(wrote);
    }
    ::close(fd);
}

std::string TempRoot::ReadFile(const std::string& relative) const
{
    // A file that can't be opened reads as an empty string.
    std::ifstream in(std::filesystem::path(m_root) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void TempRootTest::SetUp()
{
    // On failure gtest skips the test body but still runs TearDown.
    ASSERT_TRUE(m_temp.Enter());
    m_root = m_temp.m_root;
    m_dataDir = m_temp.m_dataDir;
    m_userDir = m_temp.m_userDir;
}

void TempRootTest::TearDown()
{
    m_temp.Leave();
}
