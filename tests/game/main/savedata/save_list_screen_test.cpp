/*
 * Drives the save list screen with a fake host and real files under a temporary root. The fixture
 * points the save-file layer at that root; a test then writes slot folders, hands the layer a
 * table of slot names, calls Open and steps the screen through Update. Results are read back from
 * the screen's members, from the items of the host's last Draw and from the host's set of
 * unreleased pictures. Files, table and host answers that affect the start must be in place before
 * Open, which fixes the first selection and loads the first pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_list_screen.h"
#include "support/save_file_fakes.h"
#include "support/save_record_writer.h"
#include "support/temp_root.h"
#include "system/file_system.h"

namespace {

constexpr int kDown = 3;
constexpr int kUp = 2;

// The game as the list sees it: a pad the test holds, scripted answers to
// questions, pictures counted as they are loaded and released.
class FakeListHost : public SaveListHost {
public:
    bool IsClosing() override { return closing; }
    const CPadState& GetPad() override { return pad; }
    bool IsCarryOverChoice() override { return carryOver; }
    bool Ask(const char* question) override
    {
        asked.push_back(question);
        return answerYes;
    }
    // Numbers count up from 10 and are not reused, so a picture that was released and loaded again
    // has a new number. The scrolling test depends on that to notice a reload.
    int32_t LoadPicture(const char* path, const char* name) override
    {
        loaded.push_back(std::string(name) + " " + path);
        live.insert(next);
        return next++;
    }
    void ReleasePicture(int32_t texture) override
    {
        // A slot without a picture holds -1, so releasing a negative number is accepted. For other
        // numbers erase returns 0 when the picture is no longer live, which fails the test.
        if (texture >= 0) {
            EXPECT_EQ(live.erase(texture), 1u) << "released twice: " << texture;
        }
    }
    void Draw(const std::vector<stSaveListDraw>& items) override { drawn = items; }

    void Hold(int button) { pad.m_abHeld[button] = 1; }
    // Clears held buttons and menu bits together. Nothing in the fake clears them by itself, so a
    // press lasts through later Updates until this runs.
    void Release() { pad = CPadState{}; }
    void Press(uint32_t menuBits) { pad.m_dwMenuWord = menuBits; }

    CPadState pad;
    bool closing = false;
    bool carryOver = false;
    bool answerYes = true;
    std::vector<std::string> asked;
    std::vector<std::string> loaded;
    std::set<int32_t> live;
    int32_t next = 10;
    std::vector<stSaveListDraw> drawn;
};

class SaveList : public TempRootTest, protected SaveFileLayerReset {
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        SaveFileSetRoot(m_userDir.c_str());
        const std::string readDir = GetReadDir();
        SaveFileInit(nullptr, nullptr, "NO DATA", readDir.c_str(), nullptr);
    }

    // A used slot: its picture and info.txt.
    void UseSlot(const std::string& slot, const std::string& detail = "detail")
    {
        // The bytes need not be an image, because FakeListHost notes the path without opening the
        // file.
        WriteFile("user/savedata/" + slot + "/icon0.png", "png");
        WriteFile("user/savedata/" + slot + "/info.txt",
                  WriteInfoText("Varnel", "Chapter 1", detail, "2026/12/14 21:00"));
    }

    // The slot-name table of a save: all 100 ordinary slots.
    static void SaveTable()
    {
        // One flat block of fixed-width names, zero-filled so that shorter names end in a zero.
        // Entry 0 becomes SAV0001 and entry 99 becomes SAV0100.
        std::string names(100 * kSaveSlotNameBytes, '\0');
        for (int i = 0; i < 100; ++i) {
            std::snprintf(&names[i * kSaveSlotNameBytes], kSaveSlotNameBytes, "SAV0%03d", i + 1);
        }
        SaveFileSetNames(names.data(), 100);
    }

    static void Table(const std::vector<std::string>& slots)
    {
        std::string names(slots.size() * kSaveSlotNameBytes, '\0');
        for (size_t i = 0; i < slots.size(); ++i) {
            // Replaces as many zeros as the name has characters, so the block keeps its size and
            // later names stay at their offsets. A name must be shorter than kSaveSlotNameBytes to
            // keep its closing zero.
            names.replace(i * kSaveSlotNameBytes, slots[i].size(), slots[i]);
        }
        SaveFileSetNames(names.data(), static_cast<int>(slots.size()));
    }

    std::string Chosen()
    {
        char name[kSaveSlotNameBytes];
        m_screen.GetSelectedName(name);
        return name;
    }

    // The texts the last draw showed, in order.
    std::vector<std::string> DrawnTexts() const
    {
        std::vector<std::string> texts;
        for (const stSaveListDraw& item : m_host.drawn) {
            if (item.kind == stSaveListDraw::kText) {
                texts.push_back(item.text);
            }
        }
        return texts;
    }
    // The top of the last draw's lowest picture holding `texture`, or -999
    // when none.
    int PictureTop(int32_t texture) const
    {
        int top = -999;
        for (const stSaveListDraw& item : m_host.drawn) {
            if (item.kind == stSaveListDraw::kPicture && item.texture == texture) {
                top = std::max(top, item.y);
            }
        }
        return top;
    }

    bool ShowsPicture(int32_t texture, int top) const
    {
        for (const stSaveListDraw& item : m_host.drawn) {
            if (item.kind == stSaveListDraw::kPicture && item.texture == texture && item.y == top &&
                item.x == 26 && item.width == 144 && item.height == 80) {
                return true;
            }
        }
        return false;
    }

    // Decides in one step; the list's answer.
    int Decide()
    {
        // Drops a direction still held from an earlier loop, so the selection cannot move in the
        // step that decides. The second Release keeps the decide bit out of the next Update.
        m_host.Release();
        m_host.Press(kMenuDecide);
        const int answer = m_screen.Update(1);
        m_host.Release();
        return answer;
    }

    FakeListHost m_host;
    // Declared after m_host, which it is built on: members are destroyed in reverse order, so the
    // host outlives the screen.
    CSaveListScreen m_screen{m_host};
};

TEST_F(SaveList, SavingEndsAtTheNewSlotAndAsksOnlyBeforeOverwriting)
{
    UseSlot("SAV0001");
    UseSlot("SAV0002");
    SaveTable();
    m_screen.Open(0, 1);
    EXPECT_EQ(m_screen.m_selection, 0);
    EXPECT_EQ(m_host.loaded.front(), "newicon0 ./data/savefile/icon_new.png");

    m_host.Hold(kDown);
    // 200 frames are far more than two moves need; with the hold timing tested below they come in
    // frames 1 and 20. The selection thus has time to run past index 2 if nothing stops it.
    for (int frame = 0; frame < 200; ++frame) {
        ASSERT_EQ(m_screen.Update(1), 0);
    }
    EXPECT_EQ(m_screen.m_selection, 2) << "down stops at the new slot";
    EXPECT_STREQ(m_screen.m_slots[CSaveListScreen::kMiddle].name, "SAV0003");
    EXPECT_EQ(m_screen.m_slots[1].picture >= 0, true) << "SAV0002 above it shows its picture";

    EXPECT_EQ(Decide(), 1);
    EXPECT_EQ(Chosen(), "SAV0003");
    EXPECT_TRUE(m_host.asked.empty()) << "the new slot asks nothing";
    EXPECT_TRUE(m_host.live.empty()) << "every picture released";

    // The list starts at SAV0001 again, a used slot, so deciding now asks. Answering No returns 0
    // and leaves the list open, which is why the second Decide needs no new Open.
    m_screen.Open(0, 1);
    m_host.answerYes = false;
    EXPECT_EQ(Decide(), 0) << "No goes on choosing";
    ASSERT_EQ(m_host.asked.size(), 1u);
    EXPECT_EQ(m_host.asked[0], "Overwrite Save?");
    m_host.answerYes = true;
    EXPECT_EQ(Decide(), 1);
    EXPECT_EQ(Chosen(), "SAV0001");
    EXPECT_EQ(m_host.asked.size(), 2u);
    EXPECT_TRUE(m_host.live.empty());
}

TEST_F(SaveList, HoldingDownMovesOnTheHoldTimingAndScrollsFasterAfter60Frames)
{
    std::vector<std::string> slots;
    // Twelve entries leave room for the eight moves expected below, so the end of the list does
    // not cut the timing short.
    for (int i = 1; i <= 12; ++i) {
        char name[kSaveSlotNameBytes];
        std::snprintf(name, sizeof(name), "SAV0%03d", i);
        slots.push_back(name);
        UseSlot(name);
    }
    Table(slots);
    m_screen.Open(1, 1);
    const int32_t middle = m_screen.m_slots[CSaveListScreen::kMiddle].picture;
    const int32_t top = m_screen.m_slots[0].picture;
    EXPECT_EQ(top, -1) << "nothing above the first slot";

    m_host.Hold(kDown);
    std::vector<int> moves;
    std::vector<int> offsets(70, 0);
    int selection = m_screen.m_selection;
    for (int frame = 1; frame <= 66; ++frame) {
        ASSERT_EQ(m_screen.Update(1), 0);
        if (m_screen.m_selection != selection) {
            moves.push_back(frame);
            selection = m_screen.m_selection;
        }
        const int32_t shown = m_screen.m_slots[CSaveListScreen::kMiddle].picture;
        // The middle picture rests at 82 * 2 - 64 = 100, so 0 means at rest and a negative offset
        // means drawn higher up. The texture is read anew in each frame because scrolling changes
        // what the middle slot holds.
        offsets[frame] = PictureTop(shown) - (82 * 2 - 64);
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 20, 40, 45, 50, 55, 60, 65}));
    // Frame 9 is the ninth frame of the scroll begun in frame 1: 9 * 4.5 * 2 = 81.
    EXPECT_EQ(offsets[9], -81) << "4.5 pixels a frame, twice, while a slow scroll runs";
    EXPECT_EQ(offsets[10], 0) << "a scroll of 10 frames ends";
    EXPECT_EQ(offsets[44], -45) << "a slow scroll still runs in its fifth frame";
    // The move in frame 60 starts a quick scroll, so frame 62 is its third frame, 3 * 9 * 2 = 54,
    // and frame 63 its fourth, 72.
    EXPECT_EQ(offsets[62], -54) << "9 pixels a frame, twice, after 60 held frames";
    EXPECT_EQ(offsets[63], -72);
    EXPECT_EQ(offsets[64], 0) << "a quick scroll ends in its fifth frame";

    // Up comes back the same way; the first entry stops it.
    m_host.Release();
    m_host.Hold(kUp);
    for (int frame = 0; frame < 300; ++frame) {
        ASSERT_EQ(m_screen.Update(1), 0);
    }
    EXPECT_EQ(m_screen.m_selection, 0);
    EXPECT_NE(m_screen.m_slots[CSaveListScreen::kMiddle].picture, middle)
        << "scrolled slots load their pictures again";
    EXPECT_EQ(PictureTop(m_screen.m_slots[CSaveListScreen::kMiddle].picture), 100);
}

TEST_F(SaveList, TheDetailShowsEightLinesThenMarksTheRest)
{
    // Nine and ten lines give the same result, since one mark stands for all that follows the
    // eighth line. A line break at the end of the eighth line does not start a ninth, so no mark
    // appears there.
    const struct {
        const char* what;
        std::string detail;
        std::vector<std::string> lines;
    } cases[] = {
        {"ten lines",
         "1\n2\n3\n4\n5\n6\n7\n8\n9\n10",
         {"1", "2", "3", "4", "5", "6", "7", "8", "\x81\x44\x81\x44\x81\x44"}},
        {"nine lines",
         "1\n2\n3\n4\n5\n6\n7\n8\n9",
         {"1", "2", "3", "4", "5", "6", "7", "8", "\x81\x44\x81\x44\x81\x44"}},
        {"eight lines and a line break",
         "1\n2\n3\n4\n5\n6\n7\n8\n",
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"empty lines count", "a\n\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        UseSlot("SAV0001", c.detail);
        Table({"SAV0001"});
        m_screen.Open(1, 1);
        ASSERT_EQ(m_screen.Update(1), 0);
        // Name, title, date, sub-title, then the detail from y 121.
        std::vector<std::string> lines;
        int y = 121;
        for (const stSaveListDraw& item : m_host.drawn) {
            // Position tells the detail from the other texts. Lines are 14 apart, so "a", "" and
            // "b" lie at 121, 135 and 149; the empty one is drawn as an empty text and keeps its
            // place.
            if (item.kind == stSaveListDraw::kText && item.y >= 121 && item.x == 180) {
                EXPECT_EQ(item.y, y) << c.what;
                y += 14;
                lines.push_back(item.text);
            }
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(DrawnTexts()[1], "Varnel") << c.what;
        m_screen.ReleaseIcons();
    }
}

TEST_F(SaveList, LoadingWithoutSlotsShowsTheNewPictureAndNoData)
{
    Table({});
    m_screen.Open(1, 1);
    ASSERT_EQ(m_screen.Update(1), 0);
    EXPECT_TRUE(ShowsPicture(m_screen.m_newPicture, 100)) << "the middle slot's new picture";
    const std::vector<std::string> texts = DrawnTexts();
    EXPECT_EQ(texts, std::vector<std::string>{"NO DATA"}) << "no slot name";
    for (const stSaveListDraw& item : m_host.drawn) {
        EXPECT_FALSE(item.kind == stSaveListDraw::kRect && item.y == 258) << "no name rule";
    }
    m_host.Hold(kDown);
    ASSERT_EQ(m_screen.Update(3), 0);
    EXPECT_EQ(m_screen.m_selection, 0);
    // Deciding on an empty list still ends it with 1. The caller learns from the empty name that
    // there is nothing to load, just as after backing out.
    EXPECT_EQ(Decide(), 1);
    EXPECT_EQ(Chosen(), "") << "nothing to load";
    EXPECT_TRUE(m_host.asked.empty());
}

TEST_F(SaveList, LastTxtPicksTheStartingSlot)
{
    // Saving turns the number in last.txt into a position, so 5 gives index 4, and 150 in a table
    // of two is held to the last index, 1. Loading searches for the name instead: SAV0005 is found
    // at index 1 of its table, and a missing SAV0007 falls back to 0.
    const struct {
        const char* what;
        std::string last; // empty: no file
        int mode;
        int kinds;
        bool carryOver;
        std::vector<std::string> table;
        int selection;
    } cases[] = {
        {"no last.txt", "", 0, 1, false, {"SAV0001", "SAV0002"}, 0},
        {"saving after SAV0005",
         WriteLastText(5, 0, false),
         0,
         1,
         false,
         {"SAV0001", "SAV0002", "SAV0003", "SAV0004", "SAV0005", "SAV0006"},
         4},
        {"loading finds SAV0005",
         WriteLastText(5, 0, false),
         1,
         1,
         false,
         {"SAV0002", "SAV0005", "SAV0009"},
         1},
        {"loading a slot that is gone",
         WriteLastText(7, 0, false),
         1,
         1,
         false,
         {"SAV0002", "SAV0005"},
         0},
        {"clear data only",
         WriteLastText(5, 1003, true),
         0,
         2,
         false,
         {"SAV1001", "SAV1002", "SAV1003", "SAV1004"},
         2},
        {"a number past the table", "0150", 0, 1, false, {"SAV0001", "SAV0002"}, 1},
        {"the carry-over choice selects the clear slot",
         WriteLastText(2, 1003, true),
         1,
         1,
         true,
         {"SAV0001", "SAV0002", "SAV1003"},
         2},
        {"outside the carry-over choice the ordinary slot",
         WriteLastText(2, 1003, true),
         1,
         1,
         false,
         {"SAV0001", "SAV0002", "SAV1003"},
         1},
    };
    for (const auto& c : cases) {
        // Removes what the case before wrote, so that an empty `last` really means no file. The
        // result is ignored because the file may not exist.
        std::remove((m_userDir + "/savefile/last.txt").c_str());
        if (!c.last.empty()) {
            WriteFile("user/savefile/last.txt", c.last);
        }
        Table(c.table);
        m_host.carryOver = c.carryOver;
        m_screen.Open(c.mode, c.kinds);
        EXPECT_EQ(m_screen.m_selection, c.selection) << c.what;
        EXPECT_STREQ(m_screen.m_slots[CSaveListScreen::kMiddle].name,
                     c.table[static_cast<size_t>(c.selection)].c_str())
            << c.what;
        m_screen.ReleaseIcons();
    }
}

TEST_F(SaveList, BackingOutOrClosingReleasesThePictures)
{
    UseSlot("SAV0001");
    Table({"SAV0001"});
    m_screen.Open(1, 1);
    EXPECT_EQ(m_host.live.size(), 2u) << "the new-slot picture and SAV0001's";
    m_host.Press(kMenuCancel);
    EXPECT_EQ(m_screen.Update(1), 1);
    EXPECT_EQ(Chosen(), "");
    EXPECT_TRUE(m_host.live.empty());

    // Without this the cancel bit would still be set after the second Open, and the test could not
    // tell closing, which answers -1, from backing out, which answers 1.
    m_host.Release();
    m_screen.Open(1, 1);
    m_host.closing = true;
    EXPECT_EQ(m_screen.Update(1), -1);
    EXPECT_TRUE(m_host.live.empty());
}

} // namespace
