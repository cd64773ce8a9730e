#pragma once

#include <cstdint>

class CEffectMngr;
struct EffData;

// The one asynchronous effect load in progress: the file read into its
// buffer, then the raw texture and model files its completion routine read.
struct EffAsyncContext {
    static constexpr int kNameSize = 16;

    uint8_t* m_apModel[16];
    uint8_t* m_apTexture[4];
    uint8_t* m_pFile; // "eff_ASyncBuf1"
    int32_t m_anModelSize[16];
    int32_t m_anTextureSize[4];
    int32_t m_nFileSize;
    int32_t m_nStatus; // 0 pending, 1 complete, -1 failed
    char m_aszModel[16][kNameSize];
    EffData* m_pDef; // registered with the arena while the read runs
    uint8_t m_bDone;
    uint8_t m_bRefused; // the file was read but refused
    char m_aszTexture[4][kNameSize];
    CEffectMngr* m_pMngr;

    // Frees the file's read buffer (nothing without one).
    void FreeFile();
};
