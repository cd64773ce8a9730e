/*
 * Checks CWindowList: which slot a window gets when added or brought to the top, when gaps are
 * closed, how windows are removed, and when the list counts as modal. RecordingWindow writes the
 * calls it gets to a shared log, so a test compares that log for the calls and their order, and
 * Layout() for the slots. A higher slot lies further on top, and a gap below the top window stays
 * until Compact or a later add fills it.
 */
#include "game/main/window_list.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "support/recording_window.h"
#include "system/log_capture.h"

namespace {

class WindowListTest : public ::testing::Test {
protected:
    RecordingWindow* Make(const std::string& name, bool pooled = false)
    {
        return &m_windows.emplace_back(name, &m_log, pooled);
    }

    // The names in slots 0-31, "-" for a gap, up to the last window.
    std::string Layout() const
    {
        std::string text;
        int last = -1;
        // The last window is found first so that "-" marks only gaps below it: windows in slots 0
        // and 2 read as "A-C", and an empty list as "".
        for (int slot = 0; slot < CWindowList::kSlots; ++slot) {
            if (m_list.m_apWindowList[slot]) {
                last = slot;
            }
        }
        for (int slot = 0; slot <= last; ++slot) {
            const CRedraw* w = m_list.m_apWindowList[slot];
            text += w ? static_cast<const RecordingWindow*>(w)->m_name : "-";
        }
        return text;
    }

    // Declared before the windows, which hold its address, so it is destroyed after them.
    std::vector<std::string> m_log;
    // A deque keeps earlier elements in place as it grows; the list and the tests hold pointers to
    // them.
    std::deque<RecordingWindow> m_windows;
    CWindowList m_list;
};

TEST_F(WindowListTest, ReAddingMovesAWindowToTheTopUntilCompaction)
{
    RecordingWindow* a = Make("A");
    Make("B");
    Make("C");
    for (RecordingWindow& w : m_windows) {
        m_list.Add(&w, 0, 0);
    }
    m_list.m_bWindowListDirty = 0;
    // A leaves slot 0 and takes slot 3 above C, and both flags are taken from this call, though
    // its first add gave 0.
    EXPECT_EQ(m_list.Add(a, 1, 1), 3);
    EXPECT_EQ(Layout(), "-BCA");
    EXPECT_EQ(m_list.m_bWindowListDirty, 1);
    EXPECT_EQ(a->IsAutoRemove(), 1);
    EXPECT_EQ(a->IsCancelEnabled(), 1);
    m_list.Compact();
    EXPECT_EQ(Layout(), "BCA");
    EXPECT_EQ(m_list.m_bWindowListDirty, 0);
    EXPECT_TRUE(m_log.empty()) << "moving a window does not release it";
}

TEST_F(WindowListTest, SlotRuleTakesTheLowestSlotOfTheTopmostGap)
{
    for (int i = 0; i < CWindowList::kSlots; ++i) {
        m_list.Add(Make(std::string(1, static_cast<char>('a' + i % 26))), 0, 0);
    }
    RecordingWindow* extra = Make("X");
    std::string full = Layout();
    EXPECT_EQ(m_list.Add(extra, 0, 0), -1) << "a full list drops the window";
    EXPECT_EQ(Layout(), full);

    CRedraw* top = m_list.m_apWindowList[31];
    // The gap 29-30 lies below the still used slot 31, and its lowest slot is the one given.
    m_list.Remove(m_list.m_apWindowList[29]);
    m_list.Remove(m_list.m_apWindowList[30]);
    EXPECT_EQ(m_list.Add(extra, 0, 0), 29) << "slots 0-28 and 31 in use";

    for (int slot = 0; slot < 31; ++slot) {
        m_list.Remove(m_list.m_apWindowList[slot]);
    }
    ASSERT_EQ(m_list.m_apWindowList[31], top);
    EXPECT_EQ(m_list.Add(extra, 0, 0), 0) << "only slot 31 in use: the gap below it";
    // The window leaves slot 0, but slot 31 is still taken, so the gap below it is 0-30 and the
    // answer is 0 again.
    EXPECT_EQ(m_list.BringToTop(extra), 0);

    CRedraw* moved = m_list.m_apWindowList[31];
    m_list.Remove(moved);
    EXPECT_EQ(m_list.Add(moved, 0, 0), 1) << "a compact list grows at the top";
}

TEST_F(WindowListTest, BringToTopMovesOnlyListedWindows)
{
    RecordingWindow* a = Make("A");
    RecordingWindow* b = Make("B");
    m_list.Add(a, 0, 0);
    m_list.Add(b, 0, 0);
    m_list.Compact();
    EXPECT_EQ(m_list.BringToTop(a), 2);
    EXPECT_EQ(Layout(), "-BA");
    EXPECT_EQ(m_list.m_bWindowListDirty, 1);
    EXPECT_EQ(m_list.BringToTop(Make("C")), -1);
    EXPECT_EQ(m_list.BringToTop(nullptr), -1);
    EXPECT_EQ(Layout(), "-BA");
}

TEST_F(WindowListTest, RemoveReleasesAndFreesPooledWindows)
{
    RecordingWindow* plain = Make("P");
    RecordingWindow* pooled = Make("Q", true);
    m_list.Add(plain, 0, 0);
    m_list.Add(pooled, 0, 0);
    m_list.m_bWindowListDirty = 0;
    EXPECT_EQ(m_list.IsListed(pooled), 1);

    m_list.Remove(pooled);
    m_list.Remove(plain);
    m_list.Remove(nullptr);
    EXPECT_EQ(m_log, (std::vector<std::string>{"Q.Release", "P.Release"}));
    EXPECT_EQ(pooled->m_bFree, 1);
    EXPECT_EQ(plain->m_bFree, 0);
    EXPECT_EQ(m_list.m_bWindowListDirty, 0) << "removal leaves a gap for the next compaction";
    EXPECT_EQ(m_list.IsListed(plain), 0);
    EXPECT_EQ(m_list.IsListed(nullptr), 0);

    m_list.m_apWindowList[5] = pooled; // still in a slot but marked free
    EXPECT_EQ(m_list.IsListed(pooled), 0);
}

TEST_F(WindowListTest, RemoveFinishedTakesOnlyAutoRemoveWindows)
{
    m_list.Add(Make("A"), 1, 0);
    m_list.Add(Make("B"), 0, 0);
    m_list.Add(Make("C"), 1, 0);
    m_list.RemoveFinished();
    EXPECT_EQ(Layout(), "-B");
    EXPECT_EQ(m_log, (std::vector<std::string>{"A.Release", "C.Release"}));
    // Takes B too, which is not marked for auto-removal.
    m_list.RemoveAll();
    EXPECT_EQ(Layout(), "");
}

TEST_F(WindowListTest, ReAddingAClosedWindowReopensIt)
{
    RecordingWindow* w = Make("W");
    for (uint16_t flags : {kWorkClosed, kWorkClosing}) {
        // The extra bit 0x8000 shows that reopening swaps the closed or closing bit for kWorkShown
        // and keeps the rest. The stepped mark goes back to 0, so UpdateUnstepped will take the
        // window.
        w->m_work.m_wFlags = static_cast<uint16_t>(flags | 0x8000);
        w->m_wStepped = 1;
        m_list.Add(w, 0, 0);
        EXPECT_EQ(w->m_work.m_wFlags, kWorkShown | 0x8000);
        EXPECT_EQ(w->m_wStepped, 0);
    }
    w->m_work.m_wFlags = kWorkOpen;
    m_list.Add(w, 0, 0);
    EXPECT_EQ(w->m_work.m_wFlags, kWorkOpen) << "an open window stays as it is";

    w->m_ = nullptr;
    EXPECT_GE(m_list.Add(w, 0, 0), 0) << "a window without a work block is listed";
}

TEST_F(WindowListTest, ModalTestQualifiesFadingClosingAndClosedWindows)
{
    RecordingWindow* report = Make("R");
    RecordingWindow* w = Make("W");
    m_list.Add(report, 0, 0);
    m_list.Add(w, 0, 0);
    struct Case {
        uint16_t flags;
        int modal;
    } cases[] = {
        {0, 0},
        {kWorkShown | kWorkOpen, 0},
        {kWorkShown, 1}, // fading in
        {kWorkShown | kWorkOpen | kWorkClosing, 1},
        {kWorkFadingIn | kWorkOpen, 1},
    };
    // A window counts while it is shown but not yet open, or has the closing or fading-in bit set,
    // even with the open bit. Flags of 0 and shown with open do not count.
    for (const Case& c : cases) {
        w->m_work.m_wFlags = c.flags;
        EXPECT_EQ(m_list.IsModalOpen(100, report), c.modal) << c.flags;
    }
    // With w at rest, the report alone decides: passing it as the ignored window excuses its
    // fade-in, not its closing.
    w->m_work.m_wFlags = 0;
    report->m_work.m_wFlags = kWorkShown;
    EXPECT_EQ(m_list.IsModalOpen(100, report), 0) << "the ignored window fading in";
    EXPECT_EQ(m_list.IsModalOpen(100, nullptr), 1);
    report->m_work.m_wFlags = kWorkClosing;
    EXPECT_EQ(m_list.IsModalOpen(100, report), 1) << "but not while it closes";
}

TEST_F(WindowListTest, ClosedWindowKeepsTheModalAnswerForTheRestOfTheFrame)
{
    RecordingWindow* w = Make("W");
    m_list.Add(w, 0, 0);
    w->m_work.m_wFlags = kWorkClosed;
    EXPECT_EQ(m_list.IsModalOpen(41, nullptr), 1);
    // A closed window holds the answer up to the next frame: 41 + 1 = 42 is stored, calls in frame
    // 41 still answer 1 with the window gone, and the call in frame 42 answers 0 and clears the
    // mark.
    EXPECT_EQ(m_list.m_dwModalDelayFrame, 42u);
    m_list.Remove(w);
    EXPECT_EQ(m_list.IsModalOpen(41, nullptr), 1) << "it left the list in frame 41";
    EXPECT_EQ(m_list.IsModalOpen(42, nullptr), 0);
    EXPECT_EQ(m_list.m_dwModalDelayFrame, 0u);

    m_list.Add(w, 0, 0); // reopened: no delay once it stops qualifying
    w->m_work.m_wFlags = kWorkShown;
    EXPECT_EQ(m_list.IsModalOpen(50, nullptr), 1);
    w->m_work.m_wFlags = kWorkShown | kWorkOpen;
    EXPECT_EQ(m_list.IsModalOpen(50, nullptr), 0);
}

TEST_F(WindowListTest, PassesRunInSlotOrderAndSkipGaps)
{
    RecordingWindow* a = Make("A");
    RecordingWindow* b = Make("B");
    RecordingWindow* c = Make("C");
    m_list.Add(a, 0, 0);
    m_list.Add(b, 0, 0);
    m_list.Add(c, 0, 0);
    m_list.Remove(b);
    m_log.clear();

    m_list.UpdateAll();
    // The window passed in is left out of the redraw, hence no C.Redraw below.
    m_list.RedrawAll(c);
    m_list.ControlAll();
    EXPECT_EQ(m_log, (std::vector<std::string>{"A.Update", "C.Update", "A.Redraw", "A.Control",
                                               "C.Control"}));
    m_log.clear();
    RecordingWindow* late = Make("L");
    m_list.Add(late, 0, 0);
    // A and C carry the stepped mark from the passes above. This pass leaves the mark alone, so L
    // is updated again by the second call.
    m_list.UpdateUnstepped();
    EXPECT_EQ(m_log, std::vector<std::string>{"L.Update"}) << "only windows added since the step";
    m_list.UpdateUnstepped();
    EXPECT_EQ(m_log.size(), 2u) << "the mark is set only by the clock step";

    m_log.clear();
    c->m_restoreAnswer = 0;
    // C answers 0 and the pass stops there: L, listed above C in slot 3, gets no Restore.
    EXPECT_EQ(m_list.RestoreAll(), 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"A.Restore", "C.Restore"}));
    m_list.SetFlag(7);
    EXPECT_EQ(a->m_wSuppressed, 1);
    EXPECT_EQ(b->m_wSuppressed, 0) << "unlisted windows are untouched";
    m_list.SetFlag(0);
    EXPECT_EQ(c->m_wSuppressed, 0);
}

TEST_F(WindowListTest, FullListLogsTheDrop)
{
    for (int i = 0; i < CWindowList::kSlots; ++i) {
        m_list.Add(Make("w"), 0, 0);
    }
    CapturedOutput out = Capture([&] { m_list.Add(Make("X"), 0, 0); });
    EXPECT_NE(out.log.find("window list is full"), std::string::npos) << out.log;
}

} // namespace
