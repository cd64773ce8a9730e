/*
 * Checks the quest notebook at three depths: the free functions that cut a title and pick a status
 * icon, the lists CPoliceNote builds, and a whole notebook run driven by timed keys. The fixture
 * holds quest rows, texts and save flags in memory, points the global object at them and prepares
 * the windows in the order build, setup, reset. Tests then call the list builders directly, or set
 * the state and let Update reach them, and read the outcome from the line buffer, the line values
 * and the saved chapter.
 */
#include "game/main/notebook/cpolicenote.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/keyed_shell_fixture.h"
#include "support/quest_table_writers.h"
#include "support/temp_root.h"
#include "support/texture_writer.h"
#include "system/log_capture.h"

namespace {

// The cut keeps at most ten bytes and adds the two-byte Shift-JIS ellipsis 81 63. A title of
// exactly ten bytes gets the ellipsis too, though nothing was dropped, while the eight-byte one
// stays as it is.
TEST(PoliceLines, QuestTitlesAreCutAtTenBytesOnACharacterBoundary)
{
    struct Case {
        const char* title;
        const char* line;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJ\x81\x63"},
        {"Eight888", "Eight888"},
        {"ABCDEFGHIJ", "ABCDEFGHIJ\x81\x63"},
        // A two-byte character at bytes 9-10 is left out whole.
        {"ABCDEFGHI\x82\xA0XYZ", "ABCDEFGHI\x81\x63"},
        {"ABCDEFGH\x82\xA0XYZ", "ABCDEFGH\x82\xA0\x81\x63"},
    };
    for (const Case& c : cases) {
        char line[CPoliceNote::kLineBytes];
        MakePoliceTitleLine(line, c.title);
        EXPECT_STREQ(line, c.line) << c.title;
    }
    const std::string longTitle(40, 'x');
    char line[CPoliceNote::kLineBytes];
    Capture([&] { MakePoliceTitleLine(line, longTitle.c_str()); });
    // Ten kept bytes plus the two of the ellipsis make 12 for this title of 40.
    EXPECT_EQ(std::strlen(line), 12u);
}

// Several flags can be set at once, so precedence decides: 0x20 and 0x40 each win over 0x10, and
// 0x10 wins over 0x80. Flag 0x02 alone gives -1, no icon.
TEST(PoliceLines, TheStatusIconFollowsTheFlagsInOrder)
{
    struct Case {
        uint8_t flags;
        int icon;
    };
    const Case cases[] = {
        {0x02 | 0x20 | 0x10, 103},
        {0x02 | 0x40 | 0x10, 104},
        {0x02 | 0x10 | 0x80, 102},
        {0x02 | 0x80, 101},
        {0x02, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PoliceStatusIcon(c.flags), c.icon) << int(c.flags);
    }
}

// Quest definitions and notebook texts in memory: chapter 1 holds a normal
// quest with a 14-byte title, a timed one with the smallest order key and a
// normal one with an 8-byte title; quest 0 and quest 99 are accepted but
// never shown; chapter 2's quest is not accepted; quest 5 names chapter 9.
class PoliceNoteTest : public KeyedShellTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        KeyedShellTest::SetUp();
        m_g->m_Window.SetDataRoot("./data/");
        const std::string sheet = WriteItp(1000, MakeTexturePicture(64, 64, 4, false));
        m_temp.WriteFile("data/etc/c_note.itp", sheet);
        m_temp.WriteFile("data/etc/c_note_i.itp", sheet);
        m_temp.WriteFile("data/etc/c_note00.itp", sheet);
        std::vector<QuestDefRow> rows(100);
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].number = static_cast<uint8_t>(i);
            // The low part of kind is the chapter. The filler rows sit in chapter 6 without an
            // accepted flag, so that chapter must stay out of the list.
            rows[i].kind = 6;
            rows[i].title = "Q";
        }
        rows[0] = {0, 1, 0, "Zero", "", "", {}};
        rows[1] = {1, 1, 5, "ABCDEFGHIJKLMN", "client", "", {}};
        // Bit 0x10 in kind marks the quest as timed, here on top of chapter 1.
        rows[2] = {2, 1 | 0x10, 0, "Timed", "", "", {}};
        rows[3] = {3, 1, 9, "Eight888", "", "", {}};
        rows[4] = {4, 2, 0, "Unaccepted", "", "", {}};
        rows[5] = {5, 9, 0, "Chapter nine", "", "", {}};
        rows[6] = {6, 3, 0, "Done", "", "", {}};
        rows[99] = {99, 4, 0, "Ninety-nine", "", "", {}};
        m_quest = WriteQuestTable(rows);
        std::vector<std::string> memo(83, "");
        for (int c = 0; c < 7; ++c) {
            memo[c] = "Chapter " + std::to_string(c);
        }
        memo[7] = "Notes";
        memo[8] = "%d Notes";
        memo[10] = "First note";
        m_memo = WriteMemoTable(memo);
        // The global object gets bare pointers into the fixture's strings, so these must stay
        // unchanged until TearDown clears the pointers.
        m_g->m_pTQuest = m_quest.data();
        m_g->m_nTQuestBytes = static_cast<int32_t>(m_quest.size());
        m_g->m_pTMemo = m_memo.data();
        m_g->m_nTMemoBytes = static_cast<int32_t>(m_memo.size());
        // Bit 0x02 in byte 2 of a quest's saved entry means accepted; quest 4 is left without it.
        for (int q : {0, 1, 2, 3, 5, 99}) {
            m_g->m_SaveData.m_Quest[q][2] = 0x02;
        }
        // 0x10 marks quest 6 as done while it stays accepted, so it both lists chapter 3 and
        // counts in m_wDoneCount.
        m_g->m_SaveData.m_Quest[6][2] = 0x02 | 0x10;
        m_note = std::make_unique<CPoliceNote>();
        Capture([&] {
            m_note->BuildWindows();
            m_note->SetupWindows();
            m_note->Reset();
        });
    }
    void TearDown() override
    {
        m_note->m_Left.Destroy();
        m_note->m_Right.Destroy();
        m_note->m_Loop.Destroy();
        m_note->Release();
        m_note.reset();
        m_g->m_pTQuest = nullptr;
        m_g->m_pTMemo = nullptr;
        KeyedShellTest::TearDown();
        m_temp.Leave();
    }

    std::vector<std::string> Lines() const
    {
        return std::vector<std::string>(m_note->m_aszLine, m_note->m_aszLine + m_note->m_nLines);
    }

    TempRoot m_temp;
    std::string m_quest;
    std::string m_memo;
    std::unique_ptr<CPoliceNote> m_note;
};

TEST_F(PoliceNoteTest, ChaptersAreListedForAcceptedQuestsOnly)
{
    const std::string log = Capture([&] { m_note->BuildChapterList(); }).log;
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Chapter 1", "Chapter 3", "Notes", "%d Notes"}));
    EXPECT_EQ(m_note->LineValue(0), 1);
    // A chapter's line carries the chapter number, and the last line carries 8, the index of its
    // own text in the memo table.
    EXPECT_EQ(m_note->LineValue(3), 8);
    EXPECT_EQ(m_note->m_wDoneCount, 1);
    EXPECT_NE(log.find("chapter 9"), std::string::npos) << log;
    EXPECT_EQ(m_note->m_Left.m_->m_nLineCount, 4);
}

TEST_F(PoliceNoteTest, AChapterListsNormalQuestsBeforeTimedOnes)
{
    // Order keys sort within the normal quests, 5 before 9; the timed quest comes last although
    // its key is 0.
    Capture([&] { m_note->BuildQuestList(1, -1); });
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ABCDEFGHIJ\x81\x63", "Eight888", "Timed"}));
    EXPECT_EQ(m_note->LineValue(0), 1);
    EXPECT_EQ(m_note->LineValue(2), 2);
    Capture([&] { m_note->BuildQuestList(4, -1); });
    EXPECT_TRUE(Lines().empty()) << "quest 99 is past the scanned quests";
    Capture([&] { m_note->BuildQuestList(2, -1); });
    EXPECT_TRUE(Lines().empty()) << "quest 4 is not accepted";
}

TEST_F(PoliceNoteTest, ReopeningRestoresTheChapterAndTheListCursor)
{
    CSSaveData& save = m_g->m_SaveData;
    save.m_PoliceChapter = 3;
    save.m_PoliceCursor = 2;
    save.m_PoliceTop = 0;
    Capture([&] {
        m_note->BuildChapterList();
        m_note->Update();
    });
    EXPECT_EQ(m_note->SelectedLine(), 1) << "chapter 3's line";
    EXPECT_EQ(m_note->m_wChosen, 3);
    // Back in chapter 1 the list cursor comes back.
    save.m_PoliceChapter = 1;
    m_note->m_wChosen = 1;
    // Setting the chosen chapter and the state by hand skips the key press, so a single Update
    // builds the quest list.
    m_note->m_nState = CPoliceNote::kBuildList;
    Capture([&] { m_note->Update(); });
    EXPECT_EQ(m_note->SelectedLine(), 2);
    EXPECT_EQ(m_note->m_nLines, 3);
    // Another chapter starts at the top and becomes the remembered one.
    m_note->m_wChosen = 3;
    m_note->m_nState = CPoliceNote::kBuildList;
    Capture([&] { m_note->Update(); });
    EXPECT_EQ(m_note->SelectedLine(), 0);
    EXPECT_EQ(save.m_PoliceChapter, 3);
}

TEST_F(PoliceNoteTest, TheNotebookOpensAChapterAndClosesRememberingIt)
{
    static constexpr int kDecideSlot = 8;
    static constexpr int kCancelSlot = 9;
    m_g->m_Input.m_keyCodes[kDecideSlot] = 'B';
    m_g->m_Input.m_keyCodes[kCancelSlot] = 'S';
    m_g->m_SaveData.m_PoliceChapter = 1;
    bool timedOut = true;
    const std::string log = Capture([&] {
                                // B at 60 opens the chapter, S at 160 goes back to the chapters
                                // and S at 260 closes the notebook; a run still open at 500 counts
                                // as timed out.
                                timedOut = RunWithKeys({{60, 'B'}, {160, 'S'}, {260, 'S'}}, 500,
                                                       [](CGlobal& g) { g.PoliceNote(); });
                            }).log;
    EXPECT_FALSE(timedOut) << log;
    EXPECT_EQ(m_g->m_SaveData.m_PoliceChapter, 1);
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
    EXPECT_NE(log.find("CNoteBase::Success"), std::string::npos) << "the cover picture was made";
}

} // namespace
