/*
 * Checks the record rules of the global object: reading and refusing tables, unlocking, the banner
 * pop-up, the points left to spend and the conditions that earn records. A test installs a table,
 * unlocks records through UnlockRecord, which sets a bit and queues a banner, and then steps
 * UpdateRecordPopup by a chosen clock step. Unlock bits, pop-up and save data all live in the one
 * global object, so steps within a test build on each other and their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/menu_fixture.h"
#include "game/main/record/record_table.h"
#include "support/record_table_writer.h"
#include "system/log_capture.h"

namespace {

// The started global object with a "t_record" table of the test's choice in
// place of the loaded one.
class Records : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        // The pop-up starts idle, so pending counts and banner orders in a test come from its own
        // unlocks alone.
        m_g->ResetRecordPopup();
        m_status = m_g->m_TexMgr.CreateTexture("c_status", 256, 256, nullptr, nullptr, 0);
        ASSERT_GE(m_status, 0);
        m_g->m_nTexStatus = static_cast<int16_t>(m_status);
    }
    void TearDown() override
    {
        m_g->m_pTRecord = nullptr;
        m_g->m_nTRecordBytes = 0;
        MenuDrawTest::TearDown();
    }

    void UseTable(const std::vector<RecordRow>& rows)
    {
        m_table = WriteRecordTable(rows);
        // ASSERT leaves only this helper, not the test that called it; a refused table is then not
        // installed.
        ASSERT_TRUE(CheckRecordTable(Bytes(), Size()));
        m_g->m_pTRecord = m_table.data();
        m_g->m_nTRecordBytes = Size();
    }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(m_table.data()); }
    int32_t Size() const { return static_cast<int32_t>(m_table.size()); }

    // Steps the pop-up at 33 ms a step until it is idle; the records whose
    // banners slid in, in order.
    std::vector<int> BannersShown()
    {
        m_g->m_Clock.m_fStep = 33.0f;
        std::vector<int> shown;
        // The limit of 2000 steps, 66 seconds of pop-up time, keeps a pop-up that does not end
        // from hanging the test; the check after the loop then reports it.
        for (int step = 0; step < 2000 && m_g->IsRecordPopupShown(); ++step) {
            const uint8_t before = m_g->m_RecordPopup.state;
            m_g->UpdateRecordPopup();
            // A banner is noted on the step that leaves kStart, once for each. The queue is read
            // after that step, so the record on show must still be at its front.
            if (before == stRecordPopup::kStart) {
                shown.push_back(m_g->m_RecordPopup.queue[0]);
            }
        }
        EXPECT_FALSE(m_g->IsRecordPopupShown()) << "the pop-up ends";
        return shown;
    }

    std::string m_table;
    int32_t m_status = -1;
};

std::vector<RecordRow> Rows(int n)
{
    std::vector<RecordRow> rows;
    for (int i = 0; i < n; ++i) {
        RecordRow row;
        // Points differ from row to row, 10 for record 0 and 11 for record 1, so a read from the
        // wrong entry shows.
        row.points = static_cast<uint8_t>(10 + i);
        row.name = "Record " + std::to_string(i);
        row.help = "Help " + std::to_string(i);
        rows.push_back(row);
    }
    return rows;
}

TEST_F(Records, TheTableIsReadFieldByField)
{
    std::vector<RecordRow> rows = Rows(3);
    rows[1].flags = 3;
    // The two bytes of 0xBEEF and of 0x1234 differ, so a swapped byte order or a field cut to one
    // byte would show.
    rows[1].threshold = 0xBEEF;
    rows[1].sortKey = 0x1234;
    UseTable(rows);
    EXPECT_EQ(m_g->GetRecordNum(), 3);
    stRecordEntry entry{};
    ASSERT_TRUE(m_g->GetRecordData(0x101, &entry)) << "the low byte names the record";
    EXPECT_EQ(entry.flags, 3);
    EXPECT_EQ(entry.points, 11);
    EXPECT_EQ(entry.threshold, 0xBEEF);
    EXPECT_EQ(entry.sortKey, 0x1234);
    EXPECT_STREQ(m_g->GetRecordName(1), "Record 1");
    EXPECT_STREQ(m_g->GetRecordHelp(2), "Help 2");
    EXPECT_FALSE(m_g->GetRecordData(3, &entry)) << "the end entry is no record";
    EXPECT_STREQ(m_g->GetRecordName(3), "");
}

TEST_F(Records, SixtyFourFullEntriesNeedNoEndEntry)
{
    // With the table full, the count must stop at 64 by itself instead of looking for an end entry
    // behind the last record.
    UseTable(Rows(64));
    EXPECT_EQ(m_g->GetRecordNum(), 64);
    EXPECT_STREQ(m_g->GetRecordName(63), "Record 63");
}

TEST_F(Records, BadTablesAreRefused)
{
    const std::string good = WriteRecordTable(Rows(2));
    // The length is passed along because the bytes hold NULs of their own; a plain C string would
    // end at the first.
    auto check = [](const std::string& bytes) {
        return CheckRecordTable(reinterpret_cast<const uint8_t*>(bytes.data()),
                                static_cast<int32_t>(bytes.size()));
    };
    ASSERT_TRUE(check(good));
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string nameOutside = good;
    // Bytes 8 and 9 are a name offset, low byte first, so it becomes 0x7FFF, far past this small
    // file.
    nameOutside[8] = static_cast<char>(0xFF);
    nameOutside[9] = static_cast<char>(0x7F);
    std::string helpAtEnd = good;
    // An offset equal to the file's size is the smallest one with no byte behind it, which catches
    // a check that is off by one.
    helpAtEnd[22] = static_cast<char>(good.size() & 0xFF);
    helpAtEnd[23] = static_cast<char>(good.size() >> 8);
    std::string noNul = good.substr(0, good.size() - 1);
    std::string noEndEntry = good.substr(0, 30);
    const Case cases[] = {{"a name offset past the file", nameOutside},
                          {"a description offset at the file's end", helpAtEnd},
                          {"a last text without its NUL", noNul},
                          {"a file ending inside the entries", noEndEntry},
                          {"an empty file", ""}};
    for (const Case& c : cases) {
        EXPECT_FALSE(check(c.bytes)) << c.what;
    }
}

TEST_F(Records, UnlockFollowsTheLimitOrTheThreshold)
{
    std::vector<RecordRow> rows = Rows(12);
    rows[10].threshold = 50000;
    rows[3].threshold = 7;
    UseTable(rows);
    // 999999 is well over the table's threshold of 50000, yet it fails because a limit other than
    // 0 was passed. With limit 0, as for record 3 below, the threshold of 7 decides, and reaching
    // it exactly is enough.
    EXPECT_EQ(m_g->UnlockRecord(10, 999999, 1000000), 0);
    EXPECT_EQ(m_g->UnlockRecord(10, 1000000, 1000000), 1) << "the limit replaces the threshold";
    EXPECT_EQ(m_g->UnlockRecord(10, 1000000, 1000000), 0) << "a repeat";
    EXPECT_EQ(m_g->m_RecordPopup.pending, 1) << "a repeat queues nothing";

    EXPECT_EQ(m_g->UnlockRecord(3, 6, 0), 0);
    EXPECT_EQ(m_g->UnlockRecord(3, 7, 0), 1);
    // Record 3 is bit 3 of byte 0, and record 10 is bit 2 of byte 1.
    EXPECT_EQ(m_g->m_abRecordBits[0], 0x08);
    EXPECT_EQ(m_g->m_abRecordBits[1], 0x04);

    const uint8_t bits[kRecordBitBytes] = {0x08, 0x04};
    // The value meets the limit here, so only the record number can be the reason to refuse.
    // Record 64 is the first one past the 64 bits.
    for (uint8_t n : {64, 200, 255}) {
        EXPECT_EQ(m_g->UnlockRecord(n, 1, 1), 0) << "record " << int(n);
    }
    // The rest of the expected array is zero, so the comparison also proves that no other record's
    // bit was set.
    EXPECT_EQ(std::memcmp(m_g->m_abRecordBits, bits, sizeof(bits)), 0)
        << "nothing written past the record bits";
}

TEST_F(Records, ARecordTheTableDoesNotDefineIsNotUnlocked)
{
    // Value and limit are both 0, the same call that unlocks a defined record at the end of the
    // test, so the refusal comes from the missing entry. The log is captured to check that the
    // refusal is reported.
    const auto refused = [&](uint8_t n) {
        const std::string log = Capture([&] { EXPECT_EQ(m_g->UnlockRecord(n, 0, 0), 0); }).log;
        EXPECT_EQ(m_g->IsRecordUnlocked(n), 0) << int(n);
        EXPECT_FALSE(m_g->IsRecordPopupShown()) << "no banner without a name";
        EXPECT_NE(log.find("refused"), std::string::npos) << log;
    };
    m_g->m_pTRecord = nullptr;
    m_g->m_nTRecordBytes = 0;
    refused(2); // no table
    UseTable(Rows(3));
    refused(3);
    // Record 63 has a bit of its own, but the table of three rows does not define it; the range of
    // the bits is not enough.
    refused(63);
    EXPECT_EQ(m_g->UnlockRecord(2, 0, 0), 1) << "the last defined record";
}

TEST_F(Records, FiveUnlocksSetFiveBitsAndShowFourBanners)
{
    UseTable(Rows(12));
    for (uint8_t n : {1, 2, 3, 4, 5}) {
        EXPECT_EQ(m_g->UnlockRecord(n, 0, 0), 1);
    }
    // Bits 1 to 5 make 0x3E. The fifth unlock counts like the others, but the queue has no room
    // for its banner, so only the banner is lost.
    EXPECT_EQ(m_g->m_abRecordBits[0], 0x3E);
    EXPECT_EQ(BannersShown(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Records, ABannerForRecordZeroDoesNotHideTheOnesBehindIt)
{
    UseTable(Rows(12));
    // Record 0 stands between two others so that a queue taking the number 0 for an empty place
    // would stop after 5.
    for (uint8_t n : {5, 0, 7}) {
        EXPECT_EQ(m_g->UnlockRecord(n, 0, 0), 1);
    }
    EXPECT_EQ(BannersShown(), (std::vector<int>{5, 0, 7}));
    EXPECT_EQ(m_g->UnlockRecord(9, 0, 0), 1);
    EXPECT_EQ(BannersShown(), (std::vector<int>{9})) << "the pop-up starts again afterwards";
}

TEST_F(Records, TheBannerSlidesInHoldsAndFades)
{
    UseTable(Rows(12));
    ASSERT_EQ(m_g->UnlockRecord(2, 0, 0), 1);
    m_g->m_Clock.m_fStep = 250.0f;
    m_g->UpdateRecordPopup(); // the sound, then a quarter of the slide
    // A reference, so the checks below see the state after each later update.
    stRecordPopup& p = m_g->m_RecordPopup;
    EXPECT_EQ(p.state, stRecordPopup::kSlideIn);
    EXPECT_EQ(p.top, 4);
    // The slide lasts four steps of 250 ms. At a quarter the ease is (1 - cos 45°) / 2 = 0.146, so
    // 14 of 100.
    EXPECT_EQ(p.slide, 14) << "the cosine ease at a quarter";
    for (int i = 0; i < 3; ++i) {
        m_g->UpdateRecordPopup();
    }
    EXPECT_EQ(p.state, stRecordPopup::kHold);
    EXPECT_EQ(p.slide, 100);

    // Fully in: a bar of 7 x 8 + 48 = 104 at x 376.
    Open();
    m_g->DrawRecordPopup();
    const std::vector<stCueCommand> draws = Draws();
    ASSERT_FALSE(draws.empty());
    const Box bar = BoundsOf(Vertices2D(draws[0]));
    Close();
    EXPECT_FLOAT_EQ(bar.x0, 376.0f);
    EXPECT_FLOAT_EQ(bar.Width(), 104.0f);
    EXPECT_FLOAT_EQ(bar.y0, 4.0f);
    EXPECT_FLOAT_EQ(bar.Height(), 32.0f);

    // The hold also takes 1000 ms, four steps; the fade takes 500 ms, so one step leaves alpha at
    // 0.5 and the next ends the pop-up.
    for (int i = 0; i < 4; ++i) {
        m_g->UpdateRecordPopup();
    }
    EXPECT_EQ(p.state, stRecordPopup::kFadeOut);
    m_g->UpdateRecordPopup();
    EXPECT_FLOAT_EQ(p.alpha, 0.5f);
    m_g->UpdateRecordPopup();
    EXPECT_FALSE(m_g->IsRecordPopupShown());
}

// A cross-fade keeps the last picture, banner and all, and blends it out over
// the new frames: the banner holds still meanwhile, where the kept picture
// shows it, so that it is not seen twice; it goes on when the fade is over.
TEST_F(Records, TheBannerHoldsStillWhileTheScreenCrossFades)
{
    UseTable(Rows(12));
    ASSERT_EQ(m_g->UnlockRecord(2, 0, 0), 1);
    m_g->m_Clock.m_fStep = 250.0f;
    m_g->UpdateRecordPopup();
    stRecordPopup& p = m_g->m_RecordPopup;
    ASSERT_EQ(p.state, stRecordPopup::kSlideIn);
    // Slide and timer are copied, since p follows the live pop-up.
    const int16_t slide = p.slide;
    const float timer = p.timerMs;

    m_g->m_Window.StartCrossFade(15);
    // Three steps of 250 ms would complete the slide and reach kHold if the fade did not stop the
    // clock of the banner.
    for (int i = 0; i < 3; ++i) {
        m_g->UpdateRecordPopup();
    }
    EXPECT_EQ(p.state, stRecordPopup::kSlideIn);
    EXPECT_EQ(p.slide, slide);
    EXPECT_FLOAT_EQ(p.timerMs, timer);

    // No frame is presented in this test, so the count is cleared by hand.
    m_g->m_Window.m_crossFadeLeft = 0; // the fade has been presented
    m_g->UpdateRecordPopup();
    EXPECT_GT(p.slide, slide) << "the slide goes on";
}

// The banner's label and the record's name are both read at a glance: the
// label, wider than the icon it would start on, must not run into the name.
TEST_F(Records, TheBannersLabelAndNameDoNotOverlap)
{
    LoadFont(WriteFontFile(MakeTestFont()));
    std::vector<RecordRow> rows = Rows(3);
    rows[2].name = "Monster Hunter";
    UseTable(rows);
    ASSERT_EQ(m_g->UnlockRecord(2, 0, 0), 1);
    // Four steps bring the banner to its final place, where label and name are measured.
    m_g->m_Clock.m_fStep = 250.0f;
    for (int i = 0; i < 4; ++i) {
        m_g->UpdateRecordPopup();
    }
    ASSERT_EQ(m_g->m_RecordPopup.state, stRecordPopup::kHold);
    Open();
    m_g->DrawRecordPopup();
    const std::vector<stCueCommand> draws = Draws();
    // Draw 0 is the bar and 1 the icon, the label takes 2 to 7 and the name 8 to 13. The third
    // pass of each is measured, draws 4 and 10, so that the other passes do not widen the boxes.
    constexpr size_t kPasses = 6; // a bold text's draws, its own colour third
    constexpr size_t kPlain = 2;
    ASSERT_EQ(draws.size(), 2 + 2 * kPasses) << "bar, icon, then the label and the name";
    const Box bar = BoundsOf(Vertices2D(draws[0]));
    const Box a = BoundsOf(Vertices2D(draws[2 + kPlain]));
    const Box b = BoundsOf(Vertices2D(draws[2 + kPasses + kPlain]));
    Close();
    // A gap on one axis is enough, and boxes that only touch count as apart.
    const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
    EXPECT_TRUE(apart) << "label " << a.x0 << "," << a.y0 << "-" << a.x1 << "," << a.y1
                       << " name " << b.x0 << "," << b.y0 << "-" << b.x1 << "," << b.y1;
    EXPECT_GE(b.x0, bar.x0 + 32.0f) << "the name right of the icon";
    EXPECT_LE(b.y1, bar.y1) << "the name on the bar";
}

TEST_F(Records, PointsLeftSubtractTheBoughtExtras)
{
    std::vector<RecordRow> rows = Rows(4);
    for (RecordRow& row : rows) {
        row.points = 250;
    }
    UseTable(rows);
    for (uint8_t n : {0, 1, 2, 3}) {
        ASSERT_EQ(m_g->UnlockRecord(n, 0, 0), 1);
    }
    // Byte 5 holds records 40 to 47, which the table of four rows does not define.
    m_g->m_abRecordBits[5] = 0xFF; // undefined records count nothing
    int32_t points = 0;
    EXPECT_EQ(m_g->CountUnlockedRecords(&points), 4);
    EXPECT_EQ(points, 1000);
    m_g->m_dwExtraBought = 0x3; // extras 0 and 1
    // Extra 0 costs 500, so 200 left of 1000 means that extra 1 costs 300. Extra 5 then takes
    // another 100.
    EXPECT_EQ(m_g->GetRecordPointsLeft(), 200);
    m_g->m_dwExtraBought |= 0x40; // extra 5 sits at bit 6
    EXPECT_EQ(m_g->GetRecordPointsLeft(), 100);
    // The mask covers bits 0 to 4 and 6 to 17, which is 17 bits for the extras 0 to 16; bit 5
    // stays clear because the extras from 5 on sit one bit higher.
    m_g->m_dwExtraBought |= 0x3FFDF; // everything: never below 0
    EXPECT_EQ(m_g->GetRecordPointsLeft(), 0);
    EXPECT_EQ(CGlobal::GetExtraCost(0), 500);
    EXPECT_EQ(CGlobal::GetExtraCost(16), 200);
    EXPECT_EQ(CGlobal::GetExtraCost(17), 0);
}

TEST_F(Records, AddingMoneyPastAMillionUnlocksRecordTen)
{
    UseTable(Rows(12));
    // 999000 + 999 stops one short of the million; the next 1 reaches it exactly, which is enough
    // to unlock.
    m_g->m_SaveData.m_Money = 999000;
    EXPECT_EQ(CItemProc::AddMoney(999), 0);
    EXPECT_EQ(m_g->IsRecordUnlocked(10), 0);
    EXPECT_EQ(CItemProc::AddMoney(1), 1);
    EXPECT_NE(m_g->IsRecordUnlocked(10), 0);
}

TEST_F(Records, ConditionCounts)
{
    std::vector<RecordRow> rows = Rows(32);
    rows[6].threshold = 3;
    rows[1].threshold = 1;
    UseTable(rows);
    CSSaveData& save = m_g->m_SaveData;

    save.SetFlag(2048);
    save.SetFlag(2303);
    // Flags 2048 and 2303 are the two ends of the range and count as 2, below the threshold of 3.
    // If 2304 counted as well, the next check would already answer 1.
    save.SetFlag(2304); // past the counted range
    EXPECT_EQ(m_g->CountRecordCondition(6), 0);
    save.SetFlag(2100);
    EXPECT_EQ(m_g->CountRecordCondition(6), 1);

    save.m_RecordFail = 0x3;
    // Asking is not a plain read: the set bit makes this call answer 0 and is cleared by it, so
    // the same question then succeeds. Bit 1 is left alone.
    EXPECT_EQ(m_g->CountRecordCondition(30), 0);
    EXPECT_EQ(save.m_RecordFail, 0x2u) << "the failure bit is used up";
    EXPECT_EQ(m_g->CountRecordCondition(30), 1);

    m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = 1;
    EXPECT_EQ(m_g->CountRecordCondition(29), 0);
    EXPECT_EQ(m_g->CountRecordCondition(28), 1);

    // Level 40 is the highest that still passes; one member above it is enough to fail.
    save.m_PartyParam[11].m_wLevel = 41;
    EXPECT_EQ(m_g->CountRecordCondition(27), 0);
    save.m_PartyParam[11].m_wLevel = 40;
    EXPECT_EQ(m_g->CountRecordCondition(27), 1);

    EXPECT_EQ(m_g->CountRecordCondition(5), 0) << "the books are not all held";
    // Record 1 was given threshold 1 above, so a count of 0 lies below it.
    EXPECT_EQ(m_g->CountRecordCondition(1), 0) << "an empty monster notebook counts nothing";
}

} // namespace
