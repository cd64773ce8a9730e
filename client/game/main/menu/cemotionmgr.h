#pragma once

#include <cstdint>

#include "system/cvector.h"

class CGlobal;
struct CMatrix;

// One running emotion icon: a run of frames of the icon sheet above its
// owner, fading in, looping and fading out on the game clock's play time.
// The talk indicators use the same record without its offset y and scale.
struct stEmotionIcon {
    enum Phase : uint8_t { kAppearing, kLooping, kVanishing, kFree };

    uint32_t m_dwFrameTotal; // one pass over the frames, ms
    uint32_t m_dwStart;      // play time when the phase began
    uint16_t m_wOwner;       // character number; kNoOwner: the offset is a world point
    uint8_t m_btFirst;
    uint8_t m_btLast;
    uint8_t m_btPhase;
    uint8_t m_btPasses;
    uint8_t m_btPassLimit; // 0 endless
    uint8_t m_btHidden;    // non-zero: neither drawn nor advanced
    int32_t m_nAlpha;      // 0..255
    float m_fOffsetX;
    float m_fOffsetY;
    float m_fOffsetZ; // up
    float m_fScale;   // the quad is scale x 0.5 wide and high

    // Advances the phase to play time `now`; answers the frame shown.
    uint8_t Advance(uint32_t now);
};

// The emotion icons over the field's characters (160 of them) and the two
// talk indicators over the party leader (A) and the talk or check target
// (B), drawn as camera-facing quads into the 3D display list.
class CEmotionMgr {
public:
    static constexpr int kIcons = 160;
    static constexpr uint16_t kNoOwner = 0xFFFF;
    static constexpr int kSheetCells = 8; // 8 x 8 cells of 32 x 32 texels
    static constexpr const char* kSheetPath = "etc/c_emotio.itp";

    // Links the global object, frees every record and loads the sheet.
    void Init();
    // Drops the sheet texture.
    void Release();
    // Every icon and both indicators free.
    void Clear();
    // Starts an icon in the first free record; nothing when all are busy.
    void Add(uint16_t owner, float offsetX, float offsetZ, uint8_t first, uint8_t last,
             int32_t frameMs, uint8_t passLimit, float scale);
    // Every running icon of the owner (kNoOwner: every one) starts vanishing.
    void Stop(uint16_t owner);
    void Hide(uint16_t owner);
    void Show(uint16_t owner);
    // Keeps the indicators over owners a and b (-1 stops one), restarting
    // one whose owner or frames change.
    void SetTalkIndicators(int32_t a, int32_t b, uint8_t first, uint8_t last, int32_t frameMs);
    // Advances and draws every visible icon and indicator.
    void Draw();

    // The sheet cell of a frame: column frame mod 8, row frame / 8.
    static void CellOf(uint8_t frame, int32_t* column, int32_t* row);

    CVector m_vTalkPoint; // indicator B's world point for a look point
    stEmotionIcon m_aTalk[2];
    int32_t m_anTalkOwner[2] = {-1, -1}; // -1 none
    int32_t m_nTex = -1;                  // the sheet, -1 none
    stEmotionIcon m_aIcon[kIcons];
    CGlobal* m_pGlobal = nullptr;

private:
    void SetIndicator(int index, int32_t owner, uint8_t first, uint8_t last, int32_t frameMs,
                      uint32_t now);
    // The world position of an icon, and the factor of its owner's colour
    // and fade; false when the owner has no position to draw at.
    bool IconPosition(const stEmotionIcon& icon, CVector* position, float* alphaFactor) const;
    bool IndicatorPosition(int index, CVector* position) const;
    // Queues one quad of half size h at the billboard's position; false when
    // the display list is full.
    bool DrawQuad(const CMatrix& billboard, uint8_t frame, float h, int32_t alpha);
};
