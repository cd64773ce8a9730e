/*
 * Animates and draws a gauge whose value can span up to three stacked levels, with the part being
 * gained or lost in its own colour. Init or SetChange sets the values, Update moves the shown
 * value towards the target and later shrinks a bar that is not permanent, and Draw turns the
 * current state into three quads side by side. DrawAtWorld only finds the screen position and
 * passes it to Draw.
 */
#include "game/main/battle/cbattledrawbar.h"

#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

// Three rows per kind, each with the corner colours top left, top right, bottom left, bottom right
// as 0xAARRGGBB. Row 3 * kind + level is the ground and the next row the fill, so a level's fill
// becomes the ground of the level above. Kind 1 at level 0 uses rows 3 and 4.
const uint32_t CBattleDrawBar::sm_aadwGroup[kGroups][4] = {
    {0xFF331100, 0xFF331100, 0xFF331100, 0xFF331100},
    {0xFFFF8040, 0xFFFFBF40, 0xFFFF8040, 0xFFFFBF40},
    {0, 0, 0, 0},
    {0xFF000033, 0xFF000033, 0xFF000033, 0xFF000033},
    {0xFF0080E0, 0xFF88FFFF, 0xFF0080E0, 0xFF0080E0},
    {0, 0, 0, 0},
    {0xFF002000, 0xFF002000, 0xFF002000, 0xFF002000},
    {0xFFDCD000, 0xFFDCFF00, 0xFFDCD000, 0xFFDCD000},
    {0xFF88B800, 0xFF88FF00, 0xFF88B800, 0xFF88B800},
};
const uint32_t CBattleDrawBar::sm_adwRising[kKinds] = {0xFFFF8000, 0xFF0080FF, 0xFF888800};
const uint32_t CBattleDrawBar::sm_adwFalling[kKinds] = {0xFFCC0000, 0xFFC83C80, 0xFFB45500};

namespace {

constexpr int kMaxLevel = 2;
constexpr int32_t kTriangleList = 0;
constexpr float kU0 = 32.0f;
constexpr float kUSpan = 38.0f;
constexpr float kTexels = 256.0f;
constexpr float kV0 = 76.0f / 256.0f;
constexpr float kV1 = 80.0f / 256.0f;

int KindOf(int32_t kind)
{
    return std::clamp(kind, 0, CBattleDrawBar::kKinds - 1);
}

void PutCorner(stVertexUVCS* out, float x, float y, uint32_t colour, float u, float v)
{
    CYr6Calc::SetVertexUVCS(out, static_cast<int>(x), static_cast<int>(y), 0,
                            static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 24), u, v);
}

} // namespace

void CBattleDrawBar::Init(uint32_t value, uint32_t maximum, uint32_t levelSize, int32_t kind)
{
    m_byPermanent = 1;
    m_byState = kIdle;
    m_fShown = m_fTarget = static_cast<float>(value);
    m_fMax = static_cast<float>(maximum);
    m_fLevelSize = static_cast<float>(levelSize);
    m_nKind = kind;
    m_fSize = 1.0f;
}

void CBattleDrawBar::SetChange(uint32_t from, uint32_t to, uint32_t maximum, uint32_t levelSize,
                               int32_t kind)
{
    m_byState = kSliding;
    m_fSize = 1.0f;
    m_fSlide = kSlideMs;
    m_fPhase = kPhaseMs;
    // Signed change per unit of dt, so it needs m_fSlide set first; a fall from 300 to 100 gives
    // -200 / kSlideMs.
    m_fSpeed = (static_cast<float>(to) - static_cast<float>(from)) / m_fSlide;
    m_fTarget = static_cast<float>(to);
    m_fShown = static_cast<float>(from);
    m_fMax = static_cast<float>(maximum);
    m_fLevelSize = static_cast<float>(levelSize);
    m_nKind = kind;
}

void CBattleDrawBar::SetVisible(uint8_t flag)
{
    m_byPermanent = flag;
    if (flag != 0) {
        m_byState = kSliding;
        m_fSize = 1.0f;
    } else {
        m_byState = kIdle;
        m_fSize = 0.0f;
    }
}

// Returns 1 once a bar that is not permanent has gone idle, otherwise 0.
int32_t CBattleDrawBar::Update(float dt)
{
    if (m_byPermanent == 0 && m_byState == kIdle) {
        return 1;
    }
    if (m_byState == kSliding) {
        m_fPhase -= dt;
        if (m_fPhase <= 0.0f) {
            m_byState = kSettled;
            // Both timers change meaning here: m_fSlide becomes the length of the fade and
            // m_fPhase the time spent in it, counting up from 0.
            m_fSlide = kFadeMs;
            m_fPhase = 0.0f;
        } else {
            m_fSlide -= dt;
            if (m_fSlide <= 0.0f) {
                // Sets the exact target, since the added steps need not land on it.
                m_fShown = m_fTarget;
            } else {
                m_fShown += m_fSpeed * dt;
            }
        }
    }
    if (m_byState == kSettled && m_byPermanent == 0) {
        m_fPhase += dt;
        const float f = m_fSlide != 0.0f ? m_fPhase / m_fSlide : 0.0f;
        if (f >= 1.0f) {
            m_fSize = 0.0f;
            m_byState = kIdle;
        } else {
            // The fade shrinks the bar: a quarter of the way through, the size is 0.75.
            m_fSize = 1.0f - f;
        }
    }
    return 0;
}

void CBattleDrawBar::Draw(float x, float y, float width, float height, uint32_t border) const
{
    if (m_byPermanent == 0 && m_byState == kIdle) {
        return;
    }
    CGlobal* g = g_pGlobal;
    if (g == nullptr) {
        return;
    }
    // Without a level size the value is taken as a fraction of the width, so 0.5 fills half the
    // bar.
    float scale = width;
    int level = 0;
    if (m_fLevelSize > 0.0f) {
        scale = width / m_fLevelSize;
        level = static_cast<int>(m_fShown / m_fLevelSize);
        // Exactly one full level is shown as a full first level, not an empty second: 100 with a
        // level size of 100 gives level 0.
        if (m_fShown == m_fLevelSize) {
            --level;
        }
    }
    if (level > kMaxLevel) {
        if (m_bLevelErrorLogged != 0) {
            return;
        }
        m_bLevelErrorLogged = 1;
        DebugPrint("CBattleDrawBar::Draw() : Level Error %d[%d] %f %f\n", level, kMaxLevel,
                   static_cast<double>(m_fLevelSize), static_cast<double>(m_fShown));
        return;
    }
    level = std::max(level, 0);
    const int kind = KindOf(m_nKind);
    const float base = static_cast<float>(level) * m_fLevelSize;
    float a = 0.0f;
    float b = 0.0f;
    uint32_t change = 0;
    if (m_fShown <= m_fTarget) {
        a = std::min(width, (m_fShown - base) * scale);
        b = std::min(width, (m_fTarget - base) * scale);
        change = sm_adwRising[kind];
    } else {
        // With shown 150, target 120, level size 100 and width 200, the scale is 2 and the base
        // 100, so a is 40 and b 100: fill to 40, falling colour to 100, ground to 200. A target
        // below the base is clamped to 0.
        a = std::max(0.0f, (m_fTarget - base) * scale);
        b = std::max(0.0f, (m_fShown - base) * scale);
        change = sm_adwFalling[kind];
    }
    const float offsets[4] = {0.0f, a, b, width};
    const float w = width * m_fSize;
    const float h = height * m_fSize;

    const int32_t white = g->m_nTexWhite;
    CYr6Calc::DrawTexRect(white, static_cast<int>(x - 1.0f), static_cast<int>(y - 1.0f),
                          static_cast<int>(x + w + 1.0f), static_cast<int>(y + h + 1.0f), 0.0f,
                          0.0f, 1.0f, 1.0f, border, 0, 0.0f);
    CYr6Calc::DrawTexRect(white, static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w),
                          static_cast<int>(y + h), 0.0f, 0.0f, 1.0f, 1.0f, 0xFF000000u, 0, 0.0f);

    // Three quads of two triangles, 18 vertices. If there is no room, the border and black backing
    // already drawn remain without the coloured parts.
    auto* vertices = static_cast<stVertexUVCS*>(
        g->m_Window.AllocCmdData(static_cast<int32_t>(18 * sizeof(stVertexUVCS))));
    if (vertices == nullptr) {
        return;
    }
    // A full three-level gauge has no fill part; its quad has no width, and
    // the group past the table's end is never read.
    const int fillGroup = std::min(3 * kind + level + 1, kGroups - 1);
    const uint32_t changeCorners[4] = {change, change, change, change};
    const uint32_t* colours[3] = {sm_aadwGroup[fillGroup], changeCorners,
                                  sm_aadwGroup[3 * kind + level]};
    constexpr int kOrder[6] = {0, 1, 2, 1, 3, 2};
    stVertexUVCS* out = vertices;
    for (int quad = 0; quad < 3; ++quad) {
        const float left = offsets[quad];
        const float right = offsets[quad + 1];
        // Texture positions follow the unscaled offsets, so shrinking does not shift the pattern;
        // half the width gives (32 + 19) / 256.
        const float uLeft = (kU0 + (width > 0.0f ? kUSpan * left / width : 0.0f)) / kTexels;
        const float uRight = (kU0 + (width > 0.0f ? kUSpan * right / width : 0.0f)) / kTexels;
        const float xs[4] = {x + left * m_fSize, x + right * m_fSize, x + left * m_fSize,
                             x + right * m_fSize};
        const float ys[4] = {y, y, y + h, y + h};
        const float us[4] = {uLeft, uRight, uLeft, uRight};
        const float vs[4] = {kV0, kV0, kV1, kV1};
        for (int corner : kOrder) {
            PutCorner(out++, xs[corner], ys[corner], colours[quad][corner], us[corner], vs[corner]);
        }
    }
    g->m_TexMgr.DrawVertices(white, vertices, 6, 0, kTriangleList, 1);
}

void CBattleDrawBar::DrawAtWorld(const CVector& world, float width, float height,
                                 uint32_t border) const
{
    CGlobal* g = g_pGlobal;
    if (g == nullptr) {
        return;
    }
    CVector point = world;
    SwapYZ(point);
    CVector screen;
    CYr6Calc::ProjectToScreen(point, screen, nullptr);
    // Centres the bar on the point horizontally; the projected y becomes its top edge.
    const float x = screen.x * g->m_Window.m_invScaleX - width / 2.0f;
    const float y = screen.y * g->m_Window.m_invScaleY;
    Draw(x, y, width, height, border);
}
