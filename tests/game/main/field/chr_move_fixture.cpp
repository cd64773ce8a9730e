/*
 * Initialises every character work on a fixed clock step and lets a test place one, which
 * overwrites its position and both flag words but keeps other state such as facing and animation.
 */
#include "chr_move_fixture.h"

void ChrMoveTest::SetUp()
{
    MapTest::SetUp();
    m_g->m_SaveData.InitPartyWork();
    ASSERT_EQ(m_g->m_SaveData.m_ChrWorkNum, kWorks);
    for (int i = 0; i < kWorks; ++i) {
        m_g->m_SaveData.InitChrWork(static_cast<uint16_t>(i));
    }
    m_g->m_Clock.m_fStep = 33.0f;
}

ChrWork& ChrMoveTest::Place(int i, float x, float y, float z, uint16_t chrFlags,
                            uint16_t objFlags)
{
    ChrWork& chr = Chr(i);
    chr.m_afPos[0] = x;
    chr.m_afPos[1] = y;
    chr.m_afPos[2] = z;
    chr.m_wFlags = chrFlags;
    Obj(i).m_wFlags = objFlags;
    return chr;
}
