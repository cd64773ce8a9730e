#pragma once

#include "support/file_system_test.h"

#include "platform/csoundarc.h"

#include <string>
#include <vector>

// A test folder with the core and the file system started and the real
// sound process: SOUNDARC_LOG points the process's command log into the
// folder, `m_arc` is a client that the test starts with StartProcess and
// that is told to exit afterwards.
class SoundProcessTest : public FileSystemTest {
protected:
    static constexpr int kSlowStartMs = 20000;
    static constexpr int kSlowRequestMs = 10000;

    void SetUp() override;
    void TearDown() override;

    // The folder of the built sound process.
    static std::string ProcessFolder();
    // Init of `m_arc` with this process's id and the built process's folder.
    int StartProcess();

    // Every line the process has logged so far.
    std::vector<std::string> LogLines() const;
    // The logged lines from the given one on that start with `prefix`.
    std::vector<std::string> LinesStartingWith(const std::string& prefix, size_t from = 0) const;
    // How many commands with this code the process has received.
    int CommandCount(int code) const;

    CSoundArc m_arc;
    std::string m_logPath;
};
