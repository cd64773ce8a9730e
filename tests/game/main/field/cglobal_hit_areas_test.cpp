/*
 * Checks the global object's table of numbered hit areas: setting a box claims or overwrites the
 * entry with that number, flags are added and removed by mask, and a clear empties all of it.
 * Numbers outside 0 to 15 are logged and change nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"
#include "system/log_capture.h"

namespace {

class HitAreas : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        m_g->ClearHitAreas();
    }
};

TEST_F(HitAreas, ABoxIsCountedOnceItsFlagsChangeAndAClearEmptiesTheTable)
{
    m_g->SetHitAreaBox(3, 1, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    m_g->SetHitAreaBox(3, 2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 9.0f);
    // The reference points into the table itself, so it shows every later change, including the
    // clear.
    const CGlobal::stHitArea& area = m_g->m_aHitArea[3];
    EXPECT_EQ(m_g->m_nHitAreaCount, 1) << "a replaced area is not counted again";
    EXPECT_EQ(area.id, 3);
    EXPECT_EQ(area.type, 2);
    EXPECT_EQ(area.params[5], 9.0f);
    m_g->SetHitAreaFlags(3, 0x05);
    m_g->ClearHitAreaFlags(3, 0x01);
    // 0x05 without 0x01 leaves 0x04, so clearing takes away only the bits named.
    EXPECT_EQ(area.flags, 0x04);
    m_g->ClearHitAreas();
    EXPECT_EQ(m_g->m_nHitAreaCount, 0);
    // An id of -1 marks a free entry, as 0 is a valid number.
    EXPECT_EQ(area.id, -1);
    EXPECT_EQ(area.flags, 0);
}

TEST_F(HitAreas, ANumberOutsideTheTableIsRefusedWithALogLine)
{
    // The two values just outside the table, one at each end.
    for (const int n : {-1, CGlobal::kHitAreas}) {
        const std::string log = Capture([&] {
            m_g->SetHitAreaBox(n, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            m_g->SetHitAreaFlags(n, 1);
        }).log;
        EXPECT_NE(log.find("SetHitAreaBox: hit area " + std::to_string(n) + " is not one of 0-15"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("SetHitAreaFlags"), std::string::npos) << log;
    }
    EXPECT_EQ(m_g->m_nHitAreaCount, 0);
}

} // namespace
