#pragma once

#include "map_fixture.h"

// The started global object with the party's eight character works, all off until
// placed, on a clock step of 33 ms. Tests load the sample field when they
// need walls, ground or placed objects.
class ChrMoveTest : public MapTest {
protected:
    static constexpr int kWorks = 8;

    void SetUp() override;
    ChrWork& Chr(int i) { return m_g->m_SaveData.m_ChrWork[i]; }
    ObjectWork& Obj(int i) { return m_g->m_SaveData.m_ObjectWork[i]; }
    // Character i in use at (x, y, z) with the given character and object
    // flags (radius 0.5).
    ChrWork& Place(int i, float x, float y, float z, uint16_t chrFlags = 0,
                   uint16_t objFlags = 0);
};
