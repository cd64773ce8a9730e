#include "game/main/minigame/cblackjackcard.h"

#include <cmath>
#include <iterator>

#include "game/main/minigame/cminigame.h"

namespace {

constexpr float kLayoutX = 0.75f;
constexpr float kLayoutY = 0.566667f;
constexpr float kCardScale = 0.75f;
constexpr float kSheet = 512.0f;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr uint32_t kShadow = 0x32000000u;
constexpr uint32_t kDimRgb = 0x969696u;
constexpr uint32_t kWhiteRgb = 0xFFFFFFu;
constexpr float kShadowDrop = 2.0f;
constexpr float kBodyTexels = 99.0f;

// Texels of the card sheet.
constexpr float kBackUV[4] = {0.2080078125f, 0.0107421875f, 0.3798828125f, 0.2998046875f};
constexpr float kBodyUV[4] = {0.0009765625f, 0.0009765625f, 0.1943359375f, 0.3115234375f};
constexpr float kGlyphCell = 15.0f;
constexpr float kGlyphHeight = 16.0f;
constexpr float kSuitCell = 24.0f;
constexpr float kSuitTop = 162.5f;
constexpr float kSuitHeight = 23.0f;
constexpr float kPictureWidth = 72.0f;
constexpr float kPictureHeight = 134.0f;
// The court pictures stand in one 72-texel column a suit from x 295; the
// fourth suit's column would start at the sheet's last texel and run past
// its edge (reading the edge column stretched, or with wrapped reads the
// face body and the signs that lie at the sheet's left), so it lies in the
// free column left of the first suit's.
constexpr float kCourtLeft = 295.0f;
constexpr int kCourtSuitsInRow = 3;

// Pip places in card texels from the centre (y down) and whether the pip
// is turned, the lower half being turned: 1 the centre, 2 and 3 top and
// bottom middle, 4 to 7 the corners, 8 and 9 the middle row, 10 and 11 the
// upper and lower centre of the seven and eight, 12 to 15 the inner rows
// of the nine and ten, 16 and 17 the centre pair of the ten.
struct Pip {
    float x;
    float y;
    bool turned;
};
constexpr Pip kPips[18] = {
    {0, 0, false},    {0, 0, false},   {0, -50, false},   {0, 50, true},    {-22, -50, false},
    {22, -50, false}, {-22, 50, true}, {22, 50, true},    {-22, 0, false},  {22, 0, false},
    {0, -25, false},  {0, 25, true},   {-22, -17, false}, {22, -17, false}, {-22, 17, true},
    {22, 17, true},   {0, -33, false}, {0, 33, true},
};

// The pip places of ranks 2 to 10.
constexpr int kRankPips[11][11] = {
    {},
    {},
    {2, 3},
    {1, 2, 3},
    {4, 5, 6, 7},
    {1, 4, 5, 6, 7},
    {4, 5, 6, 7, 8, 9},
    {4, 5, 6, 7, 8, 9, 10},
    {4, 5, 6, 7, 8, 9, 10, 11},
    {1, 4, 5, 6, 7, 12, 13, 14, 15},
    {4, 5, 6, 7, 12, 13, 14, 15, 16, 17},
};

} // namespace

float CBlackjackCard::FlipSquash(float degrees)
{
    const float d = std::fmod(degrees, 360.0f);
    return std::cos(d * kDegrees) / 2.0f + 0.5f;
}

void CBlackjackCard::DrawShadowAndBody(int32_t tex, float u0, float v0, float u1, float v1,
                                       uint32_t colour) const
{
    CSprite2 body = *m_pSprite;
    body.SetUV(u0, v0, u1, v1);
    body.SetScale(kCardScale * m_fSquash, kCardScale);
    body.SetRotation(m_fAngle);
    const float x = static_cast<float>(m_nX - m_nCamDX) * kLayoutX;
    const float y = static_cast<float>(m_nY - m_nCamDY);
    body.SetPos(static_cast<int16_t>(x), static_cast<int16_t>((y + kShadowDrop) * kLayoutY));
    body.SetColor(kShadow);
    body.Draw(tex);
    body.SetPos(static_cast<int16_t>(x), static_cast<int16_t>(y * kLayoutY));
    body.SetColor(colour);
    body.Draw(tex);
}

void CBlackjackCard::DrawPart(int32_t tex, float tu, float tv, float w, float h, float ox, float oy,
                              float sx, float sy, float turn, uint32_t colour,
                              bool sizeFollowsBody) const
{
    // Parts are laid out on the sheet's 99-texel-wide body; a body sprite
    // of another width moves them with it, and scales those whose size
    // follows the body.
    const float fit = static_cast<float>(m_pSprite->m_right - m_pSprite->m_left) / kBodyTexels;
    if (sizeFollowsBody) {
        sx *= fit;
        sy *= fit;
    }
    const float c = std::cos(m_fAngle * kDegrees);
    const float s = std::sin(m_fAngle * kDegrees);
    const float lx = ox * fit * m_fSquash * kCardScale;
    const float ly = oy * fit * kCardScale;
    const float x = static_cast<float>(m_nX - m_nCamDX) * kLayoutX + lx * c - ly * s;
    const float y = static_cast<float>(m_nY - m_nCamDY) * kLayoutY + lx * s + ly * c;
    CSprite2 part;
    part.Set(static_cast<int16_t>(-w / 2), static_cast<int16_t>(-h / 2),
             static_cast<int16_t>(w / 2), static_cast<int16_t>(h / 2), tu / kSheet, tv / kSheet,
             (tu + w) / kSheet, (tv + h) / kSheet, colour, 0);
    part.SetScale(sx * m_fSquash, sy);
    part.SetRotation(m_fAngle + turn);
    part.SetPos(static_cast<int16_t>(x), static_cast<int16_t>(y));
    part.Draw(tex);
}

void CBlackjackCard::DrawIndices(int32_t tex, uint32_t colour) const
{
    const int rank = Rank(m_nCode);
    const int suit = Suit(m_nCode);
    const float glyphU = static_cast<float>(rank - 1) * kGlyphCell;
    const float glyphV = suit == 0 || suit == 2 ? 188.0f : 204.0f;
    const float suitU = static_cast<float>(suit) * kSuitCell;
    // The upper-left pair, then the lower-right one turned round.
    for (const float turn : {0.0f, 180.0f}) {
        const float glyphAt = (140.0f + turn) * kDegrees;
        const float suitAt = (148.0f + turn) * kDegrees;
        const float rg = 65.3f * m_fPipScale;
        const float rs = 79.2f * m_fPipScale;
        // The rank keeps its own size on a small card: shrunk with the
        // body it could not be read.
        DrawPart(tex, glyphU, glyphV, kGlyphCell, kGlyphHeight, -rg * std::sin(glyphAt),
                 rg * std::cos(glyphAt), 0.6f * kCardScale, 0.45f, turn, colour, false);
        DrawPart(tex, suitU, kSuitTop, kSuitCell, kSuitHeight, -rs * std::sin(suitAt),
                 rs * std::cos(suitAt), 0.8f * kCardScale, 0.6f, turn, colour, true);
    }
}

void CBlackjackCard::DrawPip(int32_t tex, int position, uint32_t colour) const
{
    const Pip& pip = kPips[position];
    const float shift = (1.0f - m_fSquash) * 20.0f;
    DrawPart(tex, static_cast<float>(Suit(m_nCode)) * kSuitCell, kSuitTop, kSuitCell, kSuitHeight,
             pip.x * m_fPipScale + shift, pip.y * m_fPipScale, kCardScale * m_fPipScale,
             kCardScale * m_fPipScale, pip.turned ? 180.0f : 0.0f, colour, true);
}

void CBlackjackCard::DrawPicture(int32_t tex, float tu, float tv, uint32_t colour) const
{
    DrawPart(tex, tu, tv, kPictureWidth, kPictureHeight, 0.0f, 0.0f, kCardScale, kCardScale, 0.0f,
             colour, true);
}

void CBlackjackCard::DrawFace(int32_t tex) const
{
    if (m_pSprite == nullptr || m_nCode < 1 || m_nCode > 52) {
        return;
    }
    const uint32_t alpha = static_cast<uint32_t>(m_nAlpha & 0xFF) << 24;
    const uint32_t colour = alpha | (m_bDim != 0 ? kDimRgb : kWhiteRgb);
    DrawShadowAndBody(tex, kBodyUV[0], kBodyUV[1], kBodyUV[2], kBodyUV[3], colour);
    DrawIndices(tex, colour);
    const int rank = Rank(m_nCode);
    const int suit = Suit(m_nCode);
    if (rank == 1) {
        DrawPicture(tex, static_cast<float>((suit & 1) * 72 + 71),
                    static_cast<float>((suit / 2) * 134 + 245), colour);
    } else if (rank <= 10) {
        for (const int position : kRankPips[rank]) {
            if (position != 0) {
                DrawPip(tex, position, colour);
            }
        }
    } else {
        const int column = suit < kCourtSuitsInRow ? suit : -1;
        DrawPicture(tex, kCourtLeft + static_cast<float>(column) * kPictureWidth,
                    static_cast<float>((rank - 11) * 134 + 1), colour);
    }
}

void CBlackjackCard::DrawBack(int32_t tex) const
{
    if (m_pSprite == nullptr) {
        return;
    }
    const uint32_t colour = (static_cast<uint32_t>(m_nAlpha & 0xFF) << 24) | kWhiteRgb;
    DrawShadowAndBody(tex, kBackUV[0], kBackUV[1], kBackUV[2], kBackUV[3], colour);
}
