#pragma once

#include <cstdint>

#include "platform/cmovie.h"

// The record of a running movie (CGlobal::m_pMovie), in the zero-filled
// arena block "SAviMgr".
struct SAviMgr {
    static constexpr int16_t kStartLock = 60; // frames of ignored input at the start

    CMovie m_Player;
    void* m_pOwnerBlock; // a block of the starter's, freed after the music at the end
    int16_t m_nTexture;  // "movie_tex"
    int16_t m_nWidth;    // size of the decoded picture
    int16_t m_nHeight;
    int16_t m_nEnding; // 1 once the end or a skip has been seen
    int16_t m_nLock;   // frames left during which input is ignored
    uint8_t m_bFadeWhite; // the ending fades to white, not black
    uint8_t m_bKeepBgm;   // the music is left alone at the end
};
