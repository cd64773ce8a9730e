/*
 * Fixture for tests that run the sound process and read its log to see which commands arrived.
 */
#include "support/sound_process.h"

#include "host/sound/sound_link.h"

#include <cstdlib>
#include <fstream>

void SoundProcessTest::SetUp()
{
    FileSystemTest::SetUp();
    // The log path needs m_root, and the variable must be set before a test calls StartProcess.
    m_logPath = m_root + "/soundarc.log";
    ::setenv("SOUNDARC_LOG", m_logPath.c_str(), 1);
    // Sanitizer builds on a busy machine start and answer slowly; the
    // tests are about what is sent, not about the game's time limits.
    m_arc.SetStartTimeoutMs(kSlowStartMs);
    m_arc.SetRequestTimeoutMs(kSlowRequestMs);
}

void SoundProcessTest::TearDown()
{
    // The process is ended before the variable and the base fixture's files go away.
    m_arc.Exit();
    ::unsetenv("SOUNDARC_LOG");
    FileSystemTest::TearDown();
}

std::string SoundProcessTest::ProcessFolder()
{
    return VARNEL_SOUNDARC_DIR;
}

int SoundProcessTest::StartProcess()
{
    return m_arc.Init(HostSoundGameId(), ProcessFolder().c_str());
}

std::vector<std::string> SoundProcessTest::LogLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(m_logPath);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// `from` counts lines of the whole log, not matches, so an earlier LogLines().size() limits the
// search to newer lines.
std::vector<std::string> SoundProcessTest::LinesStartingWith(const std::string& prefix,
                                                             size_t from) const
{
    std::vector<std::string> lines = LogLines();
    std::vector<std::string> found;
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i].compare(0, prefix.size(), prefix) == 0) {
            found.push_back(lines[i]);
        }
    }
    return found;
}

int SoundProcessTest::CommandCount(int code) const
{
    // The space after the number keeps code 1 from also counting "cmd 12 ".
    return static_cast<int>(LinesStartingWith("cmd " + std::to_string(code) + " ").size());
}
