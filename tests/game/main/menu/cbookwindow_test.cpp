/*
 * Tests the book reader from the file on disk to the laid-out page. One group runs the whole modal
 * ShowBook loop inside a frame, with a script pressing keys by step number, and looks at how it
 * ended and which save flags it set. The other group holds a book window without that loop and
 * calls it directly: load the data, get an entry's text, open it, then lay out page after page.
 * Both write their books as real files in a temp root, so the index and length checks work on
 * bytes truly read.
 */
#include "game/main/menu/cbookwindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/shell_fixture.h"
#include "key_script.h"
#include "support/book_file_writer.h"
#include "support/fake_input_source.h"
#include "support/log_lines.h"
#include "support/temp_root.h"
#include "system/file_path_guard.h"
#include "system/log_capture.h"

namespace {

constexpr int kBook = 7;

// The started shell in a temp root with book files written through the
// real file layer and keys pressed by a script.
class BookTest : public ShellTest {
protected:
    // The key slots are set after InitKeyConfig so that slots 8 and 9 hold the scripted letters
    // whatever the configuration put there. The data root is relative and so leads into the temp
    // root.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        ShellTest::SetUp();
        m_g->m_Window.SetDataRoot("./data");
        m_g->m_Input.SetSource(&m_input);
        m_g->InitKeyConfig();
        m_g->m_Input.m_keyCodes[8] = Decide();
        m_g->m_Input.m_keyCodes[9] = Cancel();
    }
    // The data root folder is global state that outlives the shell, so it is reset here for the
    // tests that follow.
    void TearDown() override
    {
        ShellTest::TearDown();
        SetDataRootFolder(nullptr);
        m_temp.Leave();
    }
    void WriteBook(int number, const std::string& bytes)
    {
        m_temp.WriteFile(BookFileWriter::PathOf(number), bytes);
    }
    // The keys of the decide and cancel slots.
    static int Decide() { return 'B'; }
    static int Cancel() { return 'S'; }

    // Runs ShowBook in a frame with the scripted keys; answers whether it
    // ended by itself (not by the script's quit).
    bool Read(uint32_t item, int entry, int mayClose, std::map<int, int> keys)
    {
        // A book that no key closes would keep looping, so the script's quit ends it. That sets
        // m_timedOut, which is the answer "did not close by itself".
        KeyScript script(m_input, std::move(keys), 40);
        m_g->AddWindow(&script, 0, 0);
        RunInFrame([&](CGlobal& g) {
            g.ShowBook(item, kBook, entry, mayClose, 50, 8, 50, 14);
            // The quit was meant for the book's loop; clearing it keeps it from ending later
            // readings on the same shell.
            g.m_Window.m_quit = 0;
        });
        // The script lives on this stack frame, so it must be off the window list before the
        // function returns. The modal depth is reset so that a reading cut short does not weigh on
        // the next.
        m_g->RemoveWindow(&script);
        m_g->m_nModalDepth = 0;
        return !script.m_timedOut;
    }

    TempRoot m_temp;
    FakeInputSource m_input;
};

TEST_F(BookTest, PagesAndKeysCloseTheBookAndSetTheFlagsOfItsItem)
{
    BookFileWriter writer;
    const int onePage = writer.Add("One page only");
    // Byte 2 ends a page and byte 3 begins the next. A hex escape takes in all hex digits after
    // it: the S of "Second" stops it, but a page text starting with A to F or a digit would need a
    // split literal.
    const int twoPages = writer.Add("First page\x02\x03Second page");
    WriteBook(kBook, writer.Bytes());
    struct Case {
        const char* what;
        uint32_t item;
        int entry;
        int mayClose;
        std::map<int, int> keys; // step -> 'd' decide or 'c' cancel
        bool closed;
        int flag576;
        int flag577;
    };
    const Case cases[] = {
        {"the first page key closes a one-page entry", 700, onePage, 1, {{3, 'd'}}, true, 1, 0},
        {"a page key shows the second page", 700, twoPages, 1, {{3, 'd'}}, false, 0, 0},
        {"the page key at the end closes", 700, twoPages, 1, {{3, 'd'}, {6, 'd'}}, true, 1, 0},
        {"cancel closes when allowed", 701, twoPages, 1, {{3, 'c'}}, true, 0, 1},
        {"cancel is ignored with may-close 0", 701, onePage, 0, {{3, 'c'}}, false, 0, 0},
        {"may-close 0 leaves by paging", 701, onePage, 0, {{3, 'c'}, {5, 'd'}}, true, 0, 1},
        {"other items set no flag", 702, onePage, 1, {{3, 'd'}}, true, 0, 0},
    };
    for (const Case& c : cases) {
        // All cases share one shell, so flags left by the case before would spoil the check. Item
        // 700 answers to flag 576 and item 701 to 577, and they are set when the book closes, not
        // when a page turns.
        m_g->m_SaveData.ClearFlag(576);
        m_g->m_SaveData.ClearFlag(577);
        std::map<int, int> keys;
        for (const auto& [step, key] : c.keys) {
            keys[step] = key == 'd' ? Decide() : Cancel();
        }
        EXPECT_EQ(Read(c.item, c.entry, c.mayClose, keys), c.closed) << c.what;
        EXPECT_EQ(m_g->m_SaveData.TestFlag(576), c.flag576) << c.what;
        EXPECT_EQ(m_g->m_SaveData.TestFlag(577), c.flag577) << c.what;
    }
}

TEST_F(BookTest, MissingFilesAndBrokenOffsetTablesReturnAtOnce)
{
    const std::string text = "Text";
    // Entry 0's offset is byte 2-3; the file is 8 bytes with the text at 4.
    auto book = [&](uint8_t lo, uint8_t hi) {
        // The brace list keeps the zero bytes, where a plain string literal would end at the first
        // one. The offset is low byte first: (4, 0) points at the text, while (8, 0) points one
        // past the last byte, index 7.
        std::string bytes = {0, 0, static_cast<char>(lo), static_cast<char>(hi)};
        return bytes + text;
    };
    struct Case {
        const char* what;
        std::string bytes;
        int entry;
    };
    const Case cases[] = {
        {"an offset at the end of the bytes read", book(8, 0), 0},
        {"an offset far past them", book(0xFF, 0xFF), 0},
        {"an index word past them", book(4, 0), 2},
        {"a half index word", std::string("\0\0\x04", 3), 0},
        {"a negative entry", book(4, 0), -1},
        {"an empty file", std::string(), 0},
    };
    for (const Case& c : cases) {
        WriteBook(kBook, c.bytes);
        // The frame around ShowBook presents once by itself. A book that opened would present
        // further frames from its own loop, so a difference of exactly 1 shows that it was turned
        // down first.
        const uint32_t presents = m_g->m_Window.m_presentCount;
        const std::string log = Capture([&] { EXPECT_TRUE(Read(700, c.entry, 1, {})) << c.what; }).log;
        EXPECT_NE(log.find("refused"), std::string::npos) << c.what;
        EXPECT_EQ(m_g->m_Window.m_presentCount - presents, 1u) << c.what << ": no nested frame";
        EXPECT_EQ(m_g->m_SaveData.TestFlag(576), 0) << c.what;
    }
    std::remove(BookFileWriter::PathOf(kBook).c_str());
    const uint32_t presents = m_g->m_Window.m_presentCount;
    EXPECT_TRUE(Read(700, 0, 1, {}));
    EXPECT_EQ(m_g->m_Window.m_presentCount - presents, 1u) << "a missing file shows nothing";
}

// The book window itself on the started shell, without its loop.
class BookWindowTest : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        m_book = std::make_unique<CBookWindow>();
        Capture([&] { ASSERT_EQ(m_book->Init(&m_g->m_Window), 1); });
    }
    // Opening a page puts the window on the shell's list, so it is taken off before it is released
    // and destroyed. The shell goes last, since the book was set up with its main window.
    void TearDown() override
    {
        m_g->RemoveWindow(m_book.get());
        m_book->Release();
        m_book.reset();
        BookTest::TearDown();
    }
    // Writes a book with a single entry and answers its text. The pointer leads into the data held
    // by m_book, so it is good while that book stays loaded.
    const char* Load(const std::string& text)
    {
        BookFileWriter writer;
        writer.Add(text);
        WriteBook(kBook, writer.Bytes());
        EXPECT_EQ(m_book->LoadBookData(kBook), 1);
        return m_book->GetPageText(kBook, 0);
    }
    std::unique_ptr<CBookWindow> m_book;
};

TEST_F(BookWindowTest, AColourSetOnOnePageStaysOnTheNext)
{
    const char* text = Load("#3CRed page\x02\x03Next page\x02\x03Last");
    ASSERT_NE(text, nullptr);
    m_book->OpenPage(50, 8, 50, 14, text, 20);
    m_book->NextPage();
    EXPECT_EQ(m_book->m_Style.m_nColour, 3);
    // The page key makes the colour in force the next page's start colour.
    m_book->m_Style.m_nPageColour = m_book->m_Style.m_nColour;
    // The second call lays out the page after the first break. The page pointer then stands at
    // that page's opening byte 3, with the rest of the text behind it.
    m_book->NextPage();
    EXPECT_EQ(m_book->m_Style.m_nPageColour, 3);
    EXPECT_EQ(m_book->m_Style.m_nColour, 3) << "the second page starts in colour 3";
    EXPECT_STREQ(m_book->GetPagePointer(), "\x03Next page\x02\x03Last");
    EXPECT_EQ(m_book->GetState() & kMsgEnd, 0);
    m_book->NextPage();
    EXPECT_NE(m_book->GetState() & kMsgEnd, 0) << "the last page reaches the end";
}

// The code #65X puts character 65, an A, over the character that follows it, here the B. The
// change goes to the page's own buffer, so laying out the same text again starts from the bytes as
// read.
TEST_F(BookWindowTest, LayoutWritesReplacedBytesIntoThePageOnly)
{
    const char* text = Load("#65XBc");
    ASSERT_NE(text, nullptr);
    m_book->OpenPage(50, 8, 50, 14, text, 20);
    EXPECT_STREQ(m_book->GetPageBuffer(), "#65XAc");
    EXPECT_STREQ(text, "#65XBc") << "the book data is left as read";
}

TEST_F(BookWindowTest, ATextWithoutTerminatorEndsAtTheLastByteRead)
{
    // The header takes 4 bytes and the text 6, which gives the 10 bytes read. With no closing zero
    // in the file, that length is what ends the text.
    std::string bytes = {0, 0, 4, 0};
    bytes += "No end";
    WriteBook(kBook, bytes);
    ASSERT_EQ(m_book->LoadBookData(kBook), 1);
    EXPECT_EQ(m_book->GetBookBytes(), 10);
    const char* text = m_book->GetPageText(kBook, 0);
    ASSERT_NE(text, nullptr);
    m_book->OpenPage(50, 8, 50, 14, text, 20);
    EXPECT_STREQ(m_book->GetPageBuffer(), "No end");
}

TEST_F(BookWindowTest, TheWindowIsAtLeastTheMinimumSizeAndTakesTheFaceCode)
{
    const char* text = Load("#12FA face");
    ASSERT_NE(text, nullptr);
    // The text is far smaller than the 50 columns and 14 lines asked for, so these minimums decide
    // the size. The first two arguments are the position.
    m_book->OpenPage(50, 8, 50, 14, text, 20);
    const CWindowWork& w = *m_book->m_;
    EXPECT_EQ(w.m_nColumns, 50);
    EXPECT_EQ(w.m_nVisibleLines, 14);
    EXPECT_GE(w.m_nInnerHeight, 14 * w.m_nLineHeight);
    EXPECT_EQ(w.m_nOuterHeight, w.m_nInnerHeight + 32);
    EXPECT_EQ(w.m_nX, 50);
    EXPECT_EQ(w.m_nY, 8);
    EXPECT_EQ(m_book->GetWork()->m_nFace, 12);
    EXPECT_TRUE(m_g->IsWindowListed(m_book.get()));
}

// The text asks for the largest 32-bit value and its negative. Both are cut to 480 either way
// before any drawing sum uses them.
TEST_F(BookWindowTest, FaceOffsetsAreHeldToAScreenWidthAndTheFaceDrawsThere)
{
    const char* text = Load("#2147483647x#-2147483647y#3FA face");
    ASSERT_NE(text, nullptr);
    m_book->OpenPage(50, 8, 50, 14, text, 20);
    CMessageWork& work = *m_book->GetWork();
    EXPECT_EQ(work.m_nFaceX, 480);
    EXPECT_EQ(work.m_nFaceY, -480);
    // The face picture has arrived: it is drawn with the held offsets.
    work.m_nLoadedFace = work.m_nFace;
    work.m_nFaceTex = static_cast<int16_t>(m_g->m_nTexWhite);
    Capture([&] { m_book->DrawFace(); });
}

TEST_F(BookWindowTest, AFaceNameCutByALongDataRootIsLoggedOnceAndNotAskedFor)
{
    const char* text = Load("#12FA face");
    ASSERT_NE(text, nullptr);
    CAsyncMgr& async = m_g->m_aAsync[CBookWindow::kFaceAsync];
    // A root that leaves the face folder no room, and one whose folder fits
    // but not the file name.
    for (const int length : {60, 48}) {
        // With "./" the roots are 62 and 50 characters long. Against a limit of 63 they leave 1
        // and 13 for the folder and the file name.
        SCOPED_TRACE(length);
        async.DeleteBuffer();
        m_g->m_Window.SetDataRoot(("./" + std::string(length, 'd')).c_str());
        // Each length gets a new window, so a message given in the first round cannot hide the one
        // due in the second. The text still belongs to m_book, loaded under the ordinary root.
        auto book = std::make_unique<CBookWindow>();
        Capture([&] { ASSERT_EQ(book->Init(&m_g->m_Window), 1); });
        book->OpenPage(50, 8, 50, 14, text, 20);
        const CapturedOutput out = Capture([&] {
            // Two redraws give the message a chance to repeat; the count below demands just one.
            book->Redraw();
            book->Redraw();
        });
        m_g->m_Window.SetDataRoot("./data");
        m_g->RemoveWindow(book.get());
        Capture([&] { book->Release(); });
        EXPECT_EQ(CountOf(out.log, "longer than 63 bytes"), 1u) << out.log;
        EXPECT_EQ(async.GetBuffer(), nullptr) << "no read-ahead was asked for";
    }
}

TEST_F(BookWindowTest, ReleaseMarksTheFaceReadAheadForRelease)
{
    CAsyncMgr& async = m_g->m_aAsync[CBookWindow::kFaceAsync];
    async.DeleteBuffer();
    EXPECT_EQ(async.GetReleaseMark(), 0u);
    // TearDown releases the same window again, so Release must bear a second call.
    m_book->Release();
    EXPECT_EQ(async.GetReleaseMark(), 1u);
    async.DeleteBuffer();
    EXPECT_EQ(async.GetReleaseMark(), 0u) << "deleting the block clears the mark";
}

} // namespace
