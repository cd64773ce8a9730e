#pragma once

#include <gtest/gtest.h>

#include <string>

// A fresh folder holding "data/" (the data root the game reads as "./data/")
// and "user/" (the user folder). While entered, the folder is the working
// directory and VARNEL_USER_DIR points at "user/"; Leave restores both and
// removes the folder.
class TempRoot {
public:
    // False when the folder could not be made.
    bool Enter();
    void Leave();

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

// A test run inside a TempRoot.
class TempRootTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteFile(const std::string& relative, const std::string& bytes) const
    {
        m_temp.WriteFile(relative, bytes);
    }
    std::string ReadFile(const std::string& relative) const { return m_temp.ReadFile(relative); }

    std::string m_root;
    std::string m_dataDir;
    std::string m_userDir;

private:
    TempRoot m_temp;
};
