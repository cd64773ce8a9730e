#pragma once

#include <cstdint>

class CMiniGameSprite;

// One card record of the card games: a blackjack shoe entry or hand place,
// or a poker table place. It holds the card, its animation state and where
// it is drawn; the tables drive the animation, the card draws itself.
class CBlackjackCard {
public:
    // Card codes 1 to 52: rank 1 (ace) to 13 (king), suit 0 to 3.
    static int Rank(int code) { return (code - 1) % 13 + 1; }
    static int Suit(int code) { return (code - 1) / 13; }
    // How flat a card turned by `degrees` is drawn: 1 flat, 0 edge-on.
    static float FlipSquash(float degrees);

    // The face at (m_nX, m_nY) of the 640 x 480 table layout less the
    // camera offsets, turned by m_fAngle and squashed by m_fSquash, with
    // its shadow, corner indices and pips or picture, through m_pSprite on
    // texture `tex`. Nothing without a sprite or for a code outside 1-52.
    void DrawFace(int32_t tex) const;
    // The back, likewise.
    void DrawBack(int32_t tex) const;

    int16_t m_nWho; // 0 player, 1 dealer, 2 shared (poker)
    int16_t m_nAnim;
    int16_t m_nAfterFlip;
    int16_t m_bShown;
    int16_t m_bFaceDown;
    int16_t m_bFaceDownAtFlip;
    int16_t m_nCode; // 1-52, -1 none
    int16_t m_nPlace;
    uint32_t m_nAnimStart; // clock ms
    int16_t m_nTurns;
    int16_t m_nX;
    int16_t m_nY;
    int16_t m_nRestX;
    int16_t m_nRestY;
    int16_t m_nSlideX;
    int16_t m_nSlideY;
    float m_fAngle;
    float m_fRestAngle;
    float m_fFlipSpeed; // ms per degree of a flip
    float m_fPipScale;
    // Horizontal squash of a turning card: 1 flat, 0 edge-on.
    float m_fSquash;
    int16_t m_nAlpha;
    int16_t m_bDim;
    const CMiniGameSprite* m_pSprite;
    int16_t m_nCamDX;
    int16_t m_nCamDY;
    // Poker: part of the hand (before the draw: kept), the last move or
    // flip has ended, and the deck entry the card came from.
    int16_t m_bUsed;
    int16_t m_bTurned;
    int16_t m_nDeckEntry;

private:
    void DrawShadowAndBody(int32_t tex, float u0, float v0, float u1, float v1,
                           uint32_t colour) const;
    // A part of the card from texel (tu, tv) of w x h texels, at (ox, oy)
    // texels of the sheet's card from the centre in the card's frame,
    // scaled by sx x sy and turned a further `turn` degrees; the offsets
    // follow the body sprite's width, and so does the size when
    // `sizeFollowsBody` is set.
    void DrawPart(int32_t tex, float tu, float tv, float w, float h, float ox, float oy, float sx,
                  float sy, float turn, uint32_t colour, bool sizeFollowsBody) const;
    void DrawPip(int32_t tex, int position, uint32_t colour) const;
    void DrawPicture(int32_t tex, float tu, float tv, uint32_t colour) const;
    void DrawIndices(int32_t tex, uint32_t colour) const;
};
