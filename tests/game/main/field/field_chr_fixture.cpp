/*
 * Swaps the save data's character and object arrays for ones the fixture owns, so a test can fill
 * them freely, and puts the old pointers and counts back at the end. The base fixture and the
 * start of the global come first, because the swap needs a live save data.
 */
#include "field_chr_fixture.h"

void FieldChrTest::SetUp()
{
    NullGlobalTest::SetUp();
    Make();
    ASSERT_EQ(Start(), 1) << m_startLog;
    CSSaveData& save = m_g->m_SaveData;
    m_savedChr = save.m_ChrWork;
    m_savedObj = save.m_ObjectWork;
    m_savedChrNum = save.m_ChrWorkNum;
    m_savedObjNum = save.m_ObjectWorkNum;
    m_chr.assign(kCount, ChrWork{});
    m_obj.assign(kCount, ObjectWork{});
    save.m_ChrWork = m_chr.data();
    save.m_ObjectWork = m_obj.data();
    save.m_ChrWorkNum = kCount;
    save.m_ObjectWorkNum = kCount;
    for (int i = 0; i < kCount; ++i) {
        save.InitChrWork(static_cast<uint16_t>(i));
    }
    m_g->m_Clock.m_fStep = 33.0f;
    m_g->m_AfterImage.Init(m_g);
    CCamera& camera = m_g->m_Camera;
    camera.SetTarget(0.0f, 0.0f, 0.0f);
    camera.SetAngles(0.0f, 45.0f, 0.0f);
    camera.SetDistance(20.0f);
    camera.Update(0, 0);
}

void FieldChrTest::TearDown()
{
    // The arrays are members of the fixture, so the global must let go of them before they are
    // destroyed. This also runs after a failed set-up, when there may be no global.
    if (m_g != nullptr) {
        CSSaveData& save = m_g->m_SaveData;
        save.m_ChrWork = m_savedChr;
        save.m_ObjectWork = m_savedObj;
        save.m_ChrWorkNum = m_savedChrNum;
        save.m_ObjectWorkNum = m_savedObjNum;
    }
    NullGlobalTest::TearDown();
}
