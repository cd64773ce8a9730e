/*
 * Zeroes the whole state, then marks the cheer and pose histories empty with 255, because 0 is a
 * valid cheer and pose.
 */
#include "game/main/extra/cextrastate.h"

void CExtraState::Init()
{
    *this = CExtraState{};
    for (uint8_t& cheer : m_anLastCheer) {
        cheer = kNone;
    }
    m_nPrevPose = kNone;
    m_nMascotSlot = 3;
}
