#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"

namespace {

using ChrCopiesTest = NullGlobalTest;

// Whatever the ring held, the reset leaves eight empty copies, each actor
// linked to its own character and every character off, so none is drawn.
TEST_F(ChrCopiesTest, TheResetHidesEveryCopyAndLinksItsActor)
{
    Make();
    CDebug& debug = m_g->m_Debug;
    debug.m_nChrCopyRing = 5;
    for (int i = 0; i < CDebug::kChrCopies; ++i) {
        debug.m_aChrCopy[i].m_wFlags = 0x1;
        debug.m_aChrCopy[i].m_afPos[0] = 7.0f;
        debug.m_aObjCopy[i].m_pChrWork = &debug.m_aChrCopy[0];
        debug.m_aObjCopy[i].m_wFlags = 0x4020;
    }
    debug.ResetChrCopies();
    EXPECT_EQ(debug.m_nChrCopyRing, 0);
    for (int i = 0; i < CDebug::kChrCopies; ++i) {
        EXPECT_EQ(debug.m_aChrCopy[i].m_wFlags, ChrWork::kFlagOff) << i;
        EXPECT_EQ(debug.m_aChrCopy[i].m_afPos[0], 0.0f) << i;
        EXPECT_EQ(debug.m_aObjCopy[i].m_pChrWork, &debug.m_aChrCopy[i]) << i;
        EXPECT_EQ(debug.m_aObjCopy[i].m_wFlags, 0) << i;
    }
}

} // namespace
