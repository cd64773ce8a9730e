#pragma once

#include <vector>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"

// The started global object on the null device with a scene of 16
// characters (0-7 the party, 8-15 others), all off until placed, the
// after-images set up as the game scene's start does, and the camera
// looking down on the origin from 20 units at a pitch of 45 degrees.
class FieldChrTest : public NullGlobalTest {
protected:
    static constexpr int kCount = 16;

    void SetUp() override;
    void TearDown() override;

    std::vector<ChrWork> m_chr;
    std::vector<ObjectWork> m_obj;

private:
    ChrWork* m_savedChr = nullptr;
    ObjectWork* m_savedObj = nullptr;
    int32_t m_savedChrNum = 0;
    int32_t m_savedObjNum = 0;
};
