#pragma once

#include <gtest/gtest.h>

#include <string>

// A fresh folder per test holding "data/" (the data root the game reads as
// "./data/") and "user/" (the user folder). The test runs with the folder as
// its working directory and VARNEL_USER_DIR pointing at "user/"; both are
// restored and the folder removed afterwards.
class TempRootTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `bytes` to `relative` under the folder, creating folders.
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;

    std::string m_root;
    std::string m_dataDir;
    std::string m_userDir;

private:
    std::string m_previousDir;
    std::string m_previousUserDir;
    bool m_hadUserDir = false;
};
