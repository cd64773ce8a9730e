/*
 * Checks how the window joins directory and file names, and how its two heaps hand out memory.
 * Joined paths live in reused buffers: the texture, model and user paths share one ring of 16, the
 * data and root paths another of 8. A returned pointer therefore keeps its text only until its
 * ring comes round again. Whatever does not fit gives an empty string or a null pointer, never a
 * shortened result.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/null_window_fixture.h"

namespace {

using WindowPathsTest = NullWindowTest;

TEST_F(WindowPathsTest, DirectoriesLoseOneTrailingSeparator)
{
    const std::pair<const char*, const char*> cases[] = {
        {"./data/", "./data"}, {"./data//", "./data/"}, {"map\\texture\\", "map\\texture"},
        {"plain", "plain"},    {"", ""}};
    // Either kind of slash is removed here, but only one of them, so "./data//" keeps its first.
    for (const auto& [given, stored] : cases) {
        m_window->SetTexDir(given);
        EXPECT_STREQ(m_window->m_texDir, stored) << given;
    }
    m_window->SetUserDir("");
    // The separator is added even after an empty directory.
    EXPECT_STREQ(m_window->GetUserPath("name"), "/name");
    m_window->SetDataRoot("./data/");
    EXPECT_STREQ(m_window->m_dataRoot, "./data");
    m_window->SetDataRoot("./data\\"); // the data root keeps a backslash
    EXPECT_STREQ(m_window->m_dataRoot, "./data\\");
}

TEST_F(WindowPathsTest, JoinsUseARingThatWrapsAfterItsBuffers)
{
    m_window->SetModelDir(".");
    const char* first = m_window->GetModelPath("a.it3");
    EXPECT_STREQ(first, "./a.it3");
    // With the first join these make 16, which fills the ring without touching the first buffer.
    for (int i = 0; i < 15; ++i) {
        m_window->GetTexPath("other");
    }
    EXPECT_STREQ(first, "./a.it3");
    EXPECT_EQ(m_window->GetUserPath("data.lst"), first); // the 17th join reuses it

    m_window->SetDataRoot("./data");
    const char* data = m_window->MakeDataPath("text/t_name._dt");
    EXPECT_STREQ(data, "./data/text/t_name._dt");
    m_window->SetRoot("/root/zero", 0);
    // One data path and seven root paths use up the eight buffers, so the ninth lands in the
    // first.
    for (int i = 0; i < 7; ++i) {
        m_window->MakeRootPath("x", 0);
    }
    EXPECT_STREQ(data, "./data/text/t_name._dt");
    EXPECT_EQ(m_window->MakeDataPath("ninth"), data);
    EXPECT_STREQ(data, "./data/ninth");
}

TEST_F(WindowPathsTest, APathThatDoesNotFitIsRefusedNotCut)
{
    std::string longName(300, 'x');
    m_window->SetTexDir(".");
    EXPECT_STREQ(m_window->GetTexPath(longName.c_str()), "");
    m_window->SetTexDir(longName.c_str()); // refused: the old one stays
    EXPECT_STREQ(m_window->m_texDir, ".");

    m_window->SetDataRoot("./data");
    // "./data/" and 60 characters make 67, more than the 63 that fit.
    EXPECT_STREQ(m_window->MakeDataPath(std::string(60, 'n').c_str()), "");
    EXPECT_STREQ(m_window->MakeDataPath("fits"), "./data/fits");
    EXPECT_STREQ(m_window->MakeRootPath("x", 2), "");
}

TEST_F(WindowPathsTest, FrameAndReserveHeapsRoundTo16Bytes)
{
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(m_window->AllocFrame(0), nullptr);
    // Rounding 2147483647 up to a multiple of 16 would give 2147483648, which an int32_t cannot
    // hold.
    EXPECT_EQ(m_window->AllocFrame(INT32_MAX), nullptr) << "no 16-byte multiple";
    EXPECT_EQ(m_window->ReserveMem(INT32_MAX), nullptr);
    uint8_t* a = static_cast<uint8_t*>(m_window->AllocFrame(1));
    uint8_t* b = static_cast<uint8_t*>(m_window->AllocFrame(17));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b - a, 16);
    // The whole heap size cannot fit any more, since the two blocks above already take 16 + 32
    // bytes.
    EXPECT_EQ(m_window->AllocFrame(CWindow::kFrameHeapBytes), nullptr);

    void* block = m_window->ReserveMem(1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(m_window->ReserveMem(CWindow::kReserveHeapBytes), nullptr);
    m_window->FreeReserveMem(block);
    EXPECT_EQ(m_window->m_drawThreshold[0], 15);
    EXPECT_EQ(m_window->m_drawThreshold[1], 240);
    EXPECT_EQ(m_window->GetListStat(2), 0u);
    EXPECT_EQ(m_window->HasDrawSpace(100), -1);
}

} // namespace
