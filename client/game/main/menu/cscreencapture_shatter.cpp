// The encounter transition (the screen breaking into shards) and the two
// screen distortions, drawn as transition types of the screen fade.
#include <cmath>
#include <cstdint>

#include "game/main/cglobal.h"
#include "game/main/effect/effect_render_state.h"
#include "game/main/gu_state.h"
#include "game/main/menu/cscreencapture.h"
#include "host/system/crt_rand.h"
#include "system/cmatrix.h"
#include "system/cpu.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/vertex2d.h"

namespace {

// The grid points span 17 by 9 cells, so there are 153 pieces. At 30 vertices a piece that makes
// 4590 vertices, the number behind the size checks in BuildShards.
constexpr int32_t kColumns = 18; // grid points across
constexpr int32_t kRows = 10;    // grid points down
constexpr int32_t kPieceColumns = kColumns - 1;
constexpr int32_t kPieces = (kRows - 1) * kPieceColumns;
// Five faces of two triangles each: four sides and the front. The back is not built.
constexpr int32_t kPieceVertices = 30;
constexpr float kCrackDepth = 0.125f;
// Height of a shard's centre at which DrawShatter stops moving and drawing it. The grid itself
// ends at 1.
constexpr float kFallenY = 1.25f;
constexpr int32_t kShatterSound = 515;
constexpr int32_t kTriangleList = 0;
constexpr float kOpaque = 255.0f;
constexpr float kDegree = 0.0174533f;
// Effect render flags: no depth test, normal blend; the distortions also
// write no depth.
constexpr uint32_t kShardRenderFlags = kEffRsNoDepthTest | kEffRsBlendNormal2;
constexpr uint32_t kDistortionRenderFlags = kEffRsNoDepthWrite | kEffRsNoDepthTest | kEffRsBlendNormal;
constexpr int32_t kScreenW = CWindow::kVirtualWidth;
constexpr int32_t kScreenH = CWindow::kVirtualHeight;

// The style byte picks the out phase in StartEncounter and the in phase in StartEncounterIn.
// Styles 4 to 14 must keep the same numbers as the quiet transition types, because
// StartEncounterIn stores the style as the type.
enum Style : uint8_t {
    kStylePlain = 0,
    kStyleShatter = 3,
    kStyleQuietFirst = 4,
    kStyleQuietLast = 14,
    kStyleBars = 15,
    kStyleVortex = 30,
};

// A piece corner: the place is relative to the piece's centre, in units where the screen runs from
// -1 to 1.
struct stCorner {
    float x;
    float y;
    float u;
    float v;
};

// One vertex of a piece face: the corner (0 P00, 1 P01, 2 P10, 3 P11) and
// whether it lies on the back.
struct stFaceVertex {
    uint8_t corner;
    bool back;
};

// Top, bottom, left, right sides, then the front face. Every face takes the
// texture coordinates of P00, P01, P10, P11, P10, P01 in that order.
constexpr stFaceVertex kFaces[kPieceVertices] = {
    {0, true},  {1, true},  {0, false}, {1, false}, {0, false}, {1, true},  {2, false}, {3, false},
    {2, true},  {3, true},  {2, true},  {3, false}, {0, true},  {0, false}, {2, true},  {2, false},
    {2, true},  {0, false}, {1, false}, {1, true},  {3, false}, {3, true},  {3, false}, {1, true},
    {0, false}, {1, false}, {2, false}, {3, false}, {2, false}, {1, false},
};
constexpr uint8_t kFaceUV[6] = {0, 1, 2, 3, 2, 1};
// The front face starts with corners 0, 1, 2, 3 in that order. DrawShatter relies on this to read
// the four corners back out of a finished piece.
constexpr int32_t kFrontFirst = 24;
constexpr int32_t kSideVertices = 24;

// Fills the 30 vertices of one piece. With backZ 0 the back corners fall onto the front ones, so
// the sides have no area and the piece is a flat picture; a larger backZ opens the sides, tinted
// 180, 64, 0, while the front keeps the picture's own colours.
void WritePiece(stVertexUVCP* out, const stCorner (&corners)[4], float backZ)
{
    for (int32_t i = 0; i < kPieceVertices; ++i) {
        const stCorner& at = corners[kFaces[i].corner];
        const stCorner& uv = corners[kFaceUV[i % 6]];
        const bool side = i < kSideVertices;
        out[i].u = uv.u;
        out[i].v = uv.v;
        out[i].r = side ? 180 : 255;
        out[i].g = side ? 64 : 255;
        out[i].b = side ? 0 : 255;
        out[i].a = 255;
        out[i].x = at.x;
        out[i].y = at.y;
        out[i].z = kFaces[i].back ? backZ : 0.0f;
    }
}

// The shard state: depth test off, depth write on, alpha blending, the
// alpha test off.
void SetShardRenderState(CWindow& window)
{
    SetEffectRenderState(kShardRenderFlags, 0, kEffRsAll);
    window.SetGuState(kGuAlphaTest, 0, 0);
}

// Answers whole milliseconds with the fraction cut: 0.15 gives 150 and 0.0005 gives 0. Callers
// must test for 0 before dividing by it.
int32_t SpeedFromTime(float seconds)
{
    return static_cast<int32_t>(seconds * 1000.0f);
}

// One of 256 even steps from 0 to 1, both ends included.
float RandUnit()
{
    return static_cast<float>(CrtRand() & 0xFF) / 255.0f;
}

// Leaves the eased progress of the fade in f and answers its complement as a grey level: f 0 gives
// 255, the picture at full brightness, and f 1 gives 0, black.
uint32_t GreyOf(float alpha, float& f)
{
    f = CYr6Calc::CosLerp(0.0f, 1.0f, alpha / kOpaque);
    return static_cast<uint32_t>((1.0f - f) * kOpaque);
}

// A grid of cells over the 480 x 272 screen, six vertices a cell, the
// texture in texels of the capture. Corners inside the margin move by
// `move`. Null when the display list has no room.
template <class Move>
stVertexUVCS* BuildDistortion(CGlobal& global, int32_t rows, uint32_t grey, Move move)
{
    constexpr int32_t kCellColumns = 20;
    // 13 rows need 1560 vertices and 27 rows 3240. The callers pass DrawVertices a third of that,
    // the triangle count, so their numbers must change together with the rows.
    const int32_t count = rows * kCellColumns * 6;
    auto* vertices = static_cast<stVertexUVCS*>(
        global.m_Window.AllocCmdData(count * static_cast<int32_t>(sizeof(stVertexUVCS))));
    if (vertices == nullptr) {
        DebugPrint("CScreenCapture: no room for %d distortion vertices, frame skipped\n", count);
        return nullptr;
    }
    static constexpr int32_t kCorner[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    const float cellW = static_cast<float>(kScreenW) / kCellColumns;
    const float cellH = static_cast<float>(kScreenH) / static_cast<float>(rows);
    const float texelsX = static_cast<float>(global.m_Window.m_width) / kScreenW;
    const float texelsY = static_cast<float>(global.m_Window.m_height) / kScreenH;
    const auto shade = static_cast<uint8_t>(grey);
    stVertexUVCS* out = vertices;
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t i = 0; i < kCellColumns; ++i) {
            for (const auto& corner : kCorner) {
                // Corners shared by neighbouring cells get the same x and y here, so a `move` that
                // depends on these two alone keeps the cells joined without gaps.
                const float x = cellW * static_cast<float>(i + corner[0]);
                const float y = cellH * static_cast<float>(j + corner[1]);
                float px = x;
                float py = y;
                // The outer border stays in place so that the picture's edge does not pull away
                // from the screen's. With 13 rows a cell is about 20.9 high, so the grid lines at
                // 0, 20.9, 251.1 and 272 are held and those from 41.8 to 230.2 move.
                if (x >= 0.1f && y > 22.0f && x <= 479.9f && y < 250.0f) {
                    move(x, y, px, py);
                }
                // The texture coordinates come from the unmoved x and y, while the vertex takes
                // the moved place. That difference is what bends the picture.
                CYr6Calc::SetVertexUVCS(out++, static_cast<int>(px), static_cast<int>(py), 0, shade,
                                        shade, shade, 0xFF, x * texelsX, y * texelsY);
            }
        }
    }
    return vertices;
}

} // namespace

// Styles without a case of their own, 3 and 4 to 14 among them, break the screen into shards.
void CScreenCapture::StartEncounter()
{
    switch (m_nStyle) {
    case kStylePlain:
        FadeOut(0.8f, 255, 0);
        break;
    case kStyleBars:
        // Takes the last finished frame into slot 0, unshifted, with its block from the top of the
        // arena. The same call feeds the shards and both distortions.
        Capture(0, 1, 0, 0, 512, 0);
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_Fade.StartIn();
        }
        FadeOut(0.8f, 255, 0);
        break;
    case kStyleVortex:
        StartVortex();
        break;
    default:
        StartShatter(0.15f);
        break;
    }
}

// Starts the falling fade from full alpha. The type is written after FadeIn in the quiet case
// because FadeIn resets it to plain.
void CScreenCapture::StartEncounterIn(float seconds)
{
    m_nMode = kFalling;
    m_fAlpha = kOpaque;
    // For example, 0.5 seconds gives -255 / 500 = -0.51 alpha per millisecond.
    const int32_t ms = SpeedFromTime(seconds);
    // Under a millisecond the fade finishes at once.
    m_fSpeed = ms != 0 ? -kOpaque / static_cast<float>(ms) : -kOpaque;
    m_nType = kTypeShatterIn;
    // FadeIn reads the alpha of 255 set above to work out its speed. Types 4 to 14 have no case in
    // Draw, so it paints nothing for them; UpdateFade uses the type to release slot 0 on the first
    // step.
    if (m_nStyle >= kStyleQuietFirst && m_nStyle <= kStyleQuietLast) {
        FadeIn(0.5f, 0);
        m_nType = m_nStyle;
    } else if (m_nStyle == kStyleVortex) {
        m_nType = kTypePlainIn;
    }
}

void CScreenCapture::StartShatter(float seconds)
{
    Capture(0, 1, 0, 0, 512, 0);
    if (g_pGlobal != nullptr) {
        g_pGlobal->m_Se.SoundEffectPlay(kShatterSound, 0, 0, 100, 0, 35, 0);
    }
    // If the shards can't be built the fade still runs, so the transition reaches its end without
    // them.
    m_nShardVertices = BuildShards() ? kPieces * kPieceVertices : 0;
    m_nType = kTypeShatterOut;
    m_fAlpha = 0.0f;
    m_nGoal = 255;
    m_nCounter = 0;
    const int32_t ms = SpeedFromTime(seconds);
    m_fSpeed = ms != 0 ? kOpaque / static_cast<float>(ms) : kOpaque;
    m_nMode = kRising;
}

bool CScreenCapture::BuildShards()
{
    float gridX[kRows][kColumns];
    float gridY[kRows][kColumns];
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t c = 0; c < kColumns; ++c) {
            // The jitter is a factor, so it grows with the distance from the left and top. Inner
            // points still stay on the screen: 16/17 * 1.05 is 0.988 across and 8/9 * 1.1 is 0.978
            // down.
            gridX[r][c] = (static_cast<float>(c) / 17.0f) * (0.95f + 0.1f * RandUnit());
            gridY[r][c] = (static_cast<float>(r) / 9.0f) * (0.9f + 0.2f * RandUnit());
        }
    }
    // The outer points are pinned to exactly 0 and 1, otherwise the jitter would leave ragged gaps
    // along the right and bottom edges.
    for (int32_t r = 0; r < kRows; ++r) {
        gridX[r][kColumns - 1] = 1.0f;
        gridX[r][0] = 0.0f;
    }
    for (int32_t c = 0; c < kColumns; ++c) {
        gridY[kRows - 1][c] = 1.0f;
        gridY[0][c] = 0.0f;
    }

    // Frees the blocks of an earlier transition before the pointers are overwritten.
    ReleaseFade();
    constexpr int32_t kVertexBytes = kPieces * kPieceVertices * sizeof(stVertexUVCP);
    static_assert(kVertexBytes == 110160);
    static_assert(kPieces * sizeof(CMatrix) == 9792);
    m_pShardVertices = static_cast<stVertexUVCP*>(CPU::NewBack(kVertexBytes, "EncntVtx"));
    m_pShardMatrices = static_cast<CMatrix*>(CPU::NewBack(kPieces * sizeof(CMatrix), "EncntMat"));
    m_pShardDelays = static_cast<uint8_t*>(CPU::NewBack(kPieces, "EncntAni"));
    // DrawShatter needs all three blocks, so one failure gives back the others too.
    if (m_pShardVertices == nullptr || m_pShardMatrices == nullptr || m_pShardDelays == nullptr) {
        DebugPrint("CScreenCapture::StartShatter: no room for the shards, none drawn\n");
        ReleaseFade();
        return false;
    }

    const float side = static_cast<float>(g_pGlobal->m_Window.GetOffscreenSize());
    // With a width of 480, k is 0.99, so u runs from 0 to 475.2 / side.
    const float k = static_cast<float>(g_pGlobal->m_Window.m_width) * 1.65f / 800.0f;
    for (int32_t r = 0; r < kRows - 1; ++r) {
        for (int32_t c = 0; c < kPieceColumns; ++c) {
            const int32_t index = kPieceColumns * r + c;
            stCorner corners[4];
            float cx = 0.0f;
            float cy = 0.0f;
            for (int32_t n = 0; n < 4; ++n) {
                const float x = gridX[r + n / 2][c + n % 2];
                const float y = gridY[r + n / 2][c + n % 2];
                corners[n] = {2.0f * x - 1.0f, 2.0f * y - 1.0f, x * kScreenW / side * k,
                              y * kScreenH / side * k};
                cx += corners[n].x / 4.0f;
                cy += corners[n].y / 4.0f;
            }
            // The matrix holds the piece's centre, and the corners are made relative to it below.
            // DrawShatter can then move a piece by its matrix without touching the vertices.
            m_pShardMatrices[index] = MakeTranslateMatrix(cx, cy, 0.0f);
            // The alpha below which the piece starts to fall. Row 8 gets 221 to 254, and row 0
            // never more than 128, so as alpha sinks from 255 the bottom rows drop first. Values
            // under 120, possible in rows 0 and 1, are drawn again from 95 to 128.
            int32_t delay = static_cast<int32_t>(16.666666f * static_cast<float>(r) +
                                                 static_cast<float>(CrtRand() % 34 - 17)) +
                            105;
            if (delay > 255) {
                delay = 255;
            } else if (delay < 120) {
                delay = CrtRand() % 34 + 95;
            }
            m_pShardDelays[index] = static_cast<uint8_t>(delay);
            for (stCorner& corner : corners) {
                corner.x -= cx;
                corner.y -= cy;
            }
            // Back depth 0 also marks the piece as not yet cracked for DrawShatter.
            WritePiece(&m_pShardVertices[index * kPieceVertices], corners, 0.0f);
        }
    }
    return true;
}

void CScreenCapture::StartVortex()
{
    m_nMode = kRising;
    m_nGoal = 255;
    m_fAlpha = 0.0f;
    // Full alpha after four seconds.
    m_fSpeed = kOpaque / 4000.0f;
    m_nType = kTypeVortex;
    Capture(0, 1, 0, 0, 512, 0);
}

void CScreenCapture::DrawShatterOut(int32_t alpha)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr) {
        return;
    }
    // Before the fade has moved, the whole picture is drawn in one go instead of 153 pieces.
    if (alpha == 0) {
        global->m_Window.SetGuState(kGuBlendMode, 0, 0);
        DrawSlot(0xFFFFFFFF, 0);
        return;
    }
    SetShardRenderState(global->m_Window);
    // The offset puts alpha 1 to 255 at 257 to 511, the range DrawShatter takes as cracking.
    DrawShatter(alpha + 256);
}

void CScreenCapture::DrawShatterIn(int32_t alpha)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr) {
        return;
    }
    SetShardRenderState(global->m_Window);
    // The black veil clears faster than the fade: alpha 255 gives 255, 155 gives 125, and from 58
    // down it is negative and skipped. It is drawn before the shards so that they stay in front of
    // it.
    const int32_t veil = 255 - (13 * (255 - alpha)) / 10;
    if (veil > 0) {
        CYr6Calc::FillRect2D(static_cast<uint32_t>(veil) << 24, 0, 0, kScreenW, kScreenH, 0.0f);
    }
    DrawShatter(alpha);
}

void CScreenCapture::DrawShatter(int32_t a)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr || !HasTexture(0) || m_pShardVertices == nullptr ||
        m_pShardMatrices == nullptr || m_pShardDelays == nullptr) {
        return;
    }
    CWindow& window = global->m_Window;
    const CMatrix view = MakeLookAtMatrix({0.0f, -0.001f, -10.0f, 0.0f}, global->m_vZero,
                                          {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f);
    CMatrix projection;
    CYr6Calc::MakeProjection(projection, 0.2617994f, 1.0f, 0.0f, 10.0f);
    window.SetGuState(kGuAddressing, 1, 0);
    for (int32_t index = 0; index < kPieces; ++index) {
        // A reference, not a copy: tilt, tumble and drop add up in the stored matrix from call to
        // call. Drawing twice in a frame would therefore move the shards twice.
        CMatrix& m = m_pShardMatrices[index];
        stVertexUVCP* vertices = &m_pShardVertices[index * kPieceVertices];
        const int32_t delay = m_pShardDelays[index];
        if (m.m[3][1] >= kFallenY) {
            continue;
        }
        // With delay 200 and alpha 100, t is 0.667 and the piece drops by about 0.41 in this call.
        // Odd and even delays turn opposite ways about Y.
        if (a < 255 && delay > a) {
            // The fall: a tumble and a drop that grow each frame.
            const float t = static_cast<float>(delay - a) / 150.0f;
            const float turnY = (delay & 1) != 0 ? -0.05f * t : 0.05f * t;
            const CMatrix turn = MakeRotateXMatrix(-0.03f * t).Multiply(MakeRotateYMatrix(turnY));
            m = turn.Multiply(m);
            m.m[3][1] += static_cast<float>(delay - a) * 0.0125f * 9.8f * 0.0333333f;
        }
        // Vertex 0 lies on the back, so its z tells whether the piece has been cracked: 0 before,
        // 0.125 after. The pieces go in turn by index: piece 17 passes at a 255 (1020 against
        // 1020), piece 0 first at a 383 (510 against 508).
        if (a >= 255 &&
            static_cast<uint32_t>(30 * index + 510) >= static_cast<uint32_t>(4 * (510 - a)) &&
            vertices[0].z < 0.1f) {
            // The crack, once: depth, a tilt of -5 degrees and a small shift.
            m = MakeRotateXMatrix(-0.0872665f).Multiply(m);
            m.m[3][0] += static_cast<float>(CrtRand() % 20 - 10) * 0.001f;
            m.m[3][1] += static_cast<float>(CrtRand() % 20 - 10) * 0.001f;
            // The corners are copied out first because WritePiece overwrites the vertices they are
            // read from.
            stCorner corners[4];
            for (int32_t n = 0; n < 4; ++n) {
                const stVertexUVCP& front = vertices[kFrontFirst + n];
                corners[n] = {front.x, front.y, front.u, front.v};
            }
            WritePiece(vertices, corners, kCrackDepth);
        }
        global->m_TexMgr.DrawPolygons(m_anTexture[0], m, view, projection, vertices, kPieceVertices,
                                      kTriangleList, nullptr, nullptr, nullptr, 0);
    }
    // Puts the addressing mode set before the loop back to 0 for whatever is drawn next.
    window.SetGuState(kGuAddressing, 0, 0);
    window.SetGuState(kGuCulling, 0, 0);
}

void CScreenCapture::DrawVortex(float alpha)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr) {
        return;
    }
    float f = 0.0f;
    const uint32_t grey = GreyOf(alpha, f);
    // Distance from the screen's centre to a corner, about 275.9, where the twist weight reaches
    // 0.
    const float maxR = std::sqrt(240.0f * 240.0f + 136.0f * 136.0f);
    const float amplitude = 8.0f * f;
    const float twist = 720.0f * f;
    const float q = 0.2f * f;
    // UpdateFade counts its settle steps in the same field, so once two frames have been drawn the
    // rising fade ends on its first step at the goal.
    ++m_nCounter;
    stVertexUVCS* vertices =
        BuildDistortion(*global, 13, grey, [&](float x, float y, float& outX, float& outY) {
            const float dx = x - 240.0f;
            // One ripple offset is added to both axes, so points shift diagonally by up to 8
            // pixels; the centre column, with dx 0, does not ripple.
            const float s = std::sin(q * dx) * amplitude;
            const float px = dx + s;
            const float py = (y - 136.0f) + s;
            const float d = std::hypot(x - 240.0f, y - 136.0f);
            // The weight is 1 at the centre and drops steeply. At full progress the centre turns
            // 720 degrees, but a point halfway to the corner only 0.0625 * 720 = 45.
            const float w = std::pow(1.0f - d / maxR, 4.0f);
            const float angle = w * twist * kDegree;
            outX = px * std::cos(angle) - py * std::sin(angle) + 240.0f;
            outY = px * std::sin(angle) + py * std::cos(angle) + 136.0f;
        });
    if (vertices == nullptr) {
        return;
    }
    SetEffectRenderState(kDistortionRenderFlags, 0, kEffRsAll);
    global->m_TexMgr.DrawVertices(m_anTexture[0], vertices, 520, 0, kTriangleList, 1);
}

void CScreenCapture::DrawWave(float alpha)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr) {
        return;
    }
    float f = 0.0f;
    const uint32_t grey = GreyOf(alpha, f);
    const float phase = 720.0f * f;
    const float amplitude = 45.0f * f;
    ++m_nCounter;
    // The first two frames only darken the screen with a black rectangle. The third captures slot
    // 0, and from then on the bent capture is drawn in its place.
    if (m_nCounter < 3) {
        CYr6Calc::FillRect2D((255u - grey) << 24, 0, 0, global->m_Window.m_width,
                             global->m_Window.m_height, 0.0f);
        return;
    }
    if (m_nCounter == 3) {
        Capture(0, 1, 0, 0, 512, 0);
    }
    stVertexUVCS* vertices =
        BuildDistortion(*global, 27, grey, [&](float x, float y, float& outX, float& outY) {
            // Each axis is pushed by a sine of the other, 360 pixels to a wave. At progress 0.5
            // the push reaches 22.5 pixels and the phase has run through 360 degrees.
            outX = x + std::sin((y + phase) * kDegree) * amplitude;
            outY = y + std::sin((x + phase) * kDegree) * amplitude;
        });
    if (vertices == nullptr) {
        return;
    }
    SetEffectRenderState(kDistortionRenderFlags, 0, kEffRsAll);
    global->m_TexMgr.DrawVertices(m_anTexture[0], vertices, 1080, 0, kTriangleList, 1);
}
