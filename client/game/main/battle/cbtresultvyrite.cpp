/*
 * Runs the result window in which the gained vyrite falls as shards into one column per kind while
 * a bar beside it grows. Open prepares the shards hidden, and StepDrop, called by each Update,
 * then releases them one after another, raises the bar counters and moves the visible shards.
 * Drawing reads the resulting positions and counters. The gains are kept as a pointer and read
 * again on every step and draw, so the caller's array has to outlive the open window.
 */
#include "game/main/battle/cbtresultvyrite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/cwindowwork.h"
#include "host/system/crt_rand.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kSizeClass = 3;
constexpr float kFirstSpawnMs = 100.0f;
constexpr float kSpawnFadeMs = 100.0f;
constexpr int kSpawnSound = 513;
constexpr float kFloor = 118.0f;
constexpr float kRest = 119.0f;
constexpr float kColumnHalf = 15.0f;
constexpr float kSettleSpeed = 0.1f;
constexpr float kFall = 9.8f * 0.75f;
constexpr float kHidden = -1000.0f;
constexpr int kTexBattle = 0;  // "battle.itp"
constexpr int kTexBattle2 = 1; // "battle2.itp"
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDimmed = 0xFF888888u;
constexpr float kHalfPi = 1.5707964f;

// The first row holds the bar colours of a normal window, the second the darker ones of a dimmed
// window.
constexpr uint32_t kFill[2][CBTResultVyrite::kKinds] = {
    {0xEEFD9B00u, 0xEE3869EEu, 0xEEFF3227u, 0xEE2BB634u, 0xEE6A6A6Au, 0xEEFECB00u, 0xEEB5B5B6u},
    {0xEE8B5500u, 0xEE203D8Au, 0xEE8B1B15u, 0xEE218A27u, 0xEE3B3B3Bu, 0xEE896D00u, 0xEE888889u},
};

CGlobal* Global(CGlobal* own)
{
    return own != nullptr ? own : g_pGlobal;
}

// A random amount from 0 to n.
float R(float n)
{
    // The low 8 bits give 256 even steps with both ends included: for n = 10, a 51 gives 2 and a
    // 255 gives 10.
    return static_cast<float>(CrtRand() & 0xFF) * n / 255.0f;
}

// -1 when the next random number is odd, else 1.
float RandomSign()
{
    return (CrtRand() & 1) != 0 ? -1.0f : 1.0f;
}

float ColumnCentre(int32_t windowX, int kind)
{
    return static_cast<float>(windowX + 52 + 57 * kind);
}

} // namespace

// A large shard stands for ten units and a small one for a single unit, so a gain of 37 asks for 3
// large and 7 small. Large shards are placed first, and the small ones get only the rows left
// over.
int32_t CBTResultVyrite::LargeShards(uint16_t gain)
{
    return std::min(gain / 10, kRows);
}

int32_t CBTResultVyrite::SmallShards(uint16_t gain)
{
    return std::min(gain % 10, kRows - LargeShards(gain));
}

// The counter runs to twice the gain, so up to 50 the bar rises two for each unit gained. Above
// that the gain itself, counter / 2, is scaled so that 999 adds 32: a counter of 400 gives 50 + 6
// = 56, and 1998 gives 82.
int32_t CBTResultVyrite::GaugeHeight(uint16_t counter)
{
    if (counter <= 50) {
        return counter;
    }
    return 50 + static_cast<int32_t>(static_cast<float>(counter / 2) / 999.0f * 32.0f);
}

uint16_t CBTResultVyrite::Gain(int kind) const
{
    return m_pGains != nullptr ? m_pGains[kind] : 0;
}

// A column is filled from row 0, first with its large shards and then with the small ones; IsLarge
// relies on the same order.
bool CBTResultVyrite::HasShard(int kind, int row) const
{
    const uint16_t gain = Gain(kind);
    return row < LargeShards(gain) + SmallShards(gain);
}

bool CBTResultVyrite::IsLarge(int kind, int row) const
{
    return row < LargeShards(Gain(kind));
}

void CBTResultVyrite::Open(const uint16_t* gains)
{
    CGlobal* g = Global(m_pGlobal);
    if (g == nullptr || Init(&g->m_Window) == 0 || m_ == nullptr) {
        DebugPrint("CBTResultVyrite::Open: no window block; the window stays closed\n");
        return;
    }
    SetFontSize(kSizeClass, 0);
    SetWindowByChars(kOpenX, 50, 57, 8);
    // Has to come before the shard loop, since HasShard and IsLarge work from the gains; a null
    // pointer counts as no gain at all.
    m_pGains = gains;
    g->AddWindow(this, 0, 0);
    CYr6Window::Open(0);
    // Whatever this first Update moves or counts is wiped by the resets below, and the window is
    // put back off-screen.
    Update();
    m_->m_nX = kOffScreenX;
    for (int kind = 0; kind < kKinds; ++kind) {
        for (int row = 0; row < kRows; ++row) {
            CAnimeSprite& shard = m_aaShard[kind][row];
            shard.Clear();
            m_afX[kind][row] = kHidden;
            m_afY[kind][row] = kHidden;
            m_afRotation[kind][row] = R(359.0f);
            m_aavVelocity[kind][row] = CVector();
            if (!HasShard(kind, row)) {
                continue;
            }
            const bool large = IsLarge(kind, row);
            const int16_t size = large ? 16 : 8;
            // The cells of the kinds lie side by side, 16 wide for large shards and 8 for small
            // ones. Kind 2 takes 112 to 128 when large and 208 to 216 when small.
            const float u =
                large ? static_cast<float>(80 + 16 * kind) : static_cast<float>(192 + 8 * kind);
            shard.Set(0, -8, size, 8, u / 256.0f, 208.0f / 256.0f,
                      (u + static_cast<float>(size)) / 256.0f, 224.0f / 256.0f, 0, 0);
            // The shard stays hidden until SpawnNext releases it; hidden shards are neither moved
            // nor drawn.
            shard.m_wFlags = static_cast<uint16_t>(shard.m_wFlags & ~CAnimeSprite::kShown);
            shard.SetScale(1.0f, 1.0f);
        }
    }
    for (uint16_t& counter : m_awCounter) {
        counter = 0;
    }
    m_byColumn = 0;
    m_byRow = 0;
    m_fSpawnTimer = kFirstSpawnMs;
}

void CBTResultVyrite::Update()
{
    SlideX(kOffScreenX, kOpenX);
    const CGlobal* g = Global(m_pGlobal);
    StepDrop(g != nullptr ? g->m_Clock.m_fStep : 0.0f);
}

// Visits one place per call once the timer has run out, across the kinds first and then on to the
// next row. A place without a shard uses up its turn as well.
void CBTResultVyrite::SpawnNext(float step)
{
    if (m_byRow >= kRows) {
        return;
    }
    m_fSpawnTimer -= step;
    if (m_fSpawnTimer > 0.0f) {
        return;
    }
    const int kind = m_byColumn;
    const int row = m_byRow;
    if (HasShard(kind, row)) {
        CAnimeSprite& shard = m_aaShard[kind][row];
        shard.m_wFlags = static_cast<uint16_t>(shard.m_wFlags | CAnimeSprite::kShown);
        m_afX[kind][row] = ColumnCentre(m_->m_nX, kind) + R(10.0f) - 5.0f;
        m_afY[kind][row] = static_cast<float>(m_->m_nY + 38) + R(10.0f) - 5.0f;
        m_aavVelocity[kind][row] = CVector(0.0f, 0.1f, 0.0f, 0.0f);
        m_afRotation[kind][row] = R(359.0f);
        m_afY[kind][row] += 0.1f;
        shard.SetColor(0);
        shard.FadeToRGBA(255, 255, 255, 255, kSpawnFadeMs);
        if (CGlobal* g = Global(m_pGlobal)) {
            g->m_Se.SoundEffectPlay(kSpawnSound, 1, 0, 100, 0, 35, 0);
        }
        // Waits about one more frame: with equal steps the next call brings the timer to exactly 0
        // and goes on at once, while a shorter step leaves a rest and delays the next shard by a
        // frame.
        m_fSpawnTimer = step;
    }
    if (++m_byColumn >= kKinds) {
        m_byColumn = 0;
        ++m_byRow;
    }
}

// Moves one shard by one step: it bounces off the floor, or off shards at rest in its column, or
// falls on. Velocities are distances per call, and step has to be above 0 because it is a divisor.
void CBTResultVyrite::MoveShard(int kind, int row, float step)
{
    float& x = m_afX[kind][row];
    float& y = m_afY[kind][row];
    CVector& v = m_aavVelocity[kind][row];
    const float floor = static_cast<float>(m_->m_nY) + kFloor;
    const float size = IsLarge(kind, row) ? 3.0f : 1.5f;
    bool settled = false;
    if (y > floor) {
        // The bounce keeps 0.3 to 0.6 of the speed, so 2.0 becomes between -0.6 and -1.2. Below
        // 0.1 the shard comes to rest, otherwise it is also thrown sideways.
        v.y = -(0.3f + R(0.3f)) * v.y;
        if (std::fabs(v.y) < kSettleSpeed) {
            v.x = v.y = 0.0f;
            settled = true;
        } else {
            v.x = (10.0f + R(5.0f)) / step * RandomSign();
            m_afRotation[kind][row] = R(359.0f);
        }
    } else {
        for (int j = 0; j < kRows; ++j) {
            // StepDrop clears the marks and then goes through the rows upwards, so only shards of
            // lower rows that came to rest in this same step can carry this one.
            if (j == row || !m_abSettled[kind][j]) {
                continue;
            }
            // The reach is the sum of both half sizes: 6 for two large shards, 4.5 for a mixed
            // pair. A mixed pair touches when the resting shard lies 4.5 to 9 below and less than
            // 4.5 to either side.
            const float f = size + (IsLarge(kind, j) ? 3.0f : 1.5f);
            const float dy = m_afY[kind][j] - y;
            const float dx = m_afX[kind][j] - x;
            if (!(f < dy && dy < 2.0f * f && -f < dx && dx < f)) {
                continue;
            }
            if (v.y > kSettleSpeed) {
                v.y = -(0.5f + R(0.3f)) * v.y;
            }
            if (std::fabs(v.y) < kSettleSpeed) {
                v.x = v.y = 0.0f;
                settled = true;
            } else {
                // Moves away from the other shard by half the sideways distance, so the shard
                // slips off instead of balancing on top.
                x -= dx / 2.0f;
                v.x = (1.0f + R(2.0f)) / step * RandomSign();
                m_afRotation[kind][row] = R(359.0f);
            }
        }
        // A shard at rest gets no fall speed; otherwise it would start to sink through the pile
        // again.
        if (!settled) {
            v.y += kFall / step;
        }
    }
    m_abSettled[kind][row] = settled;
    x += v.x;
    y += v.y;
    // The rest height is 1 past the floor line, so a lying shard takes the floor branch again in
    // the next step and renews its mark. A bounce slower than 1 cannot lift it off and dies out
    // there.
    if (y > floor) {
        y = static_cast<float>(m_->m_nY) + kRest;
    }
    // The walls follow the window's current x, so shards stay in their column while it slides.
    const float centre = ColumnCentre(m_->m_nX, kind);
    x = std::clamp(x, centre - kColumnHalf, centre + kColumnHalf);
    CAnimeSprite& shard = m_aaShard[kind][row];
    shard.SetPos(static_cast<int16_t>(x), static_cast<int16_t>(y));
    shard.SetRotation(static_cast<float>(static_cast<int32_t>(m_afRotation[kind][row])));
    shard.Update(step);
}

void CBTResultVyrite::StepDrop(float step)
{
    if (m_ == nullptr || (m_->m_wFlags & kWorkOpen) == 0 || (m_->m_wFlags & kWorkClosing) != 0) {
        return;
    }
    // A paused clock moves nothing: the shards' speeds are divided by it.
    if (!(step > 0.0f)) {
        return;
    }
    SpawnNext(step);
    for (int kind = 0; kind < kKinds; ++kind) {
        const uint32_t goal = 2u * Gain(kind);
        uint16_t& counter = m_awCounter[kind];
        if (counter < goal) {
            // Steps of 1 up to 50, then of 50, cut off at the goal. A gain of 100 has the goal
            // 200: 50 steps reach 50, and three more pass 100 and 150 to 200.
            const uint32_t next = counter + (counter > 49 ? 50u : 1u);
            counter = static_cast<uint16_t>(std::min(next, goal));
        }
    }
    // All marks are cleared before the first shard moves, so a mark from the previous step cannot
    // hold up a shard whose support has gone.
    for (auto& column : m_abSettled) {
        std::fill(std::begin(column), std::end(column), false);
    }
    for (int kind = 0; kind < kKinds; ++kind) {
        for (int row = 0; row < kRows; ++row) {
            if ((m_aaShard[kind][row].m_wFlags & CAnimeSprite::kShown) != 0) {
                MoveShard(kind, row, step);
            }
        }
    }
}

// Closing takes two stages: the base class starts it, and a call that finds the closed flag set
// releases the window.
void CBTResultVyrite::Close()
{
    if ((GetWorkFlags() & kWorkClosed) != 0) {
        Destroy();
        return;
    }
    CYr6Window::Close();
}

void CBTResultVyrite::Destroy()
{
    for (auto& column : m_aaShard) {
        for (CAnimeSprite& shard : column) {
            shard.Clear();
        }
    }
    CYr6Window::Destroy();
}

void CBTResultVyrite::Draw()
{
    CGlobal* g = Global(m_pGlobal);
    if (m_ == nullptr || g == nullptr) {
        return;
    }
    g->m_Window.SetGuState(kGuBlendMode, 0, 0);
    DrawWindowFrame();
    DrawContents();
}

void CBTResultVyrite::DrawContents()
{
    CGlobal* g = Global(m_pGlobal);
    if (m_ == nullptr || g == nullptr) {
        return;
    }
    const int32_t x = m_->m_nX;
    const int32_t y = m_->m_nY;
    const bool dimmed = (m_->m_wFlags & kWorkDimmed) != 0;
    const uint32_t colour = dimmed ? kDimmed : kWhite;
    const int32_t* tex = g->m_pBattle != nullptr ? g->m_pBattle->m_anTexSlot : nullptr;
    const int32_t sheet = tex != nullptr ? tex[kTexBattle2] : -1;
    DrawTexRectWH(sheet, 215, y + 11, 48, 16, 0.6875f, 0.0625f, 0.875f, 0.125f, colour, 0, 0.0f);
    g->DrawStretchBar(sheet, 34, y + 21, 416, 16, 208.0f, 0.0f, colour);
    SetFontSize(1, 0);
    char text[16];
    for (int i = 0; i < kKinds; ++i) {
        DrawIconXY(8 + 57 * i, 110, CGlobal::GetItemIconIndex(i + 1), 16, 16, 0);
        std::snprintf(text, sizeof(text), "%d", g->m_SaveData.m_Vyrite[i]);
        g->DrawNumber(x + 45 + 57 * i, y + 128, text, 3, colour, 0);
        std::snprintf(text, sizeof(text), "+%3d", Gain(i));
        g->DrawNumber(x + 45 + 57 * i, y + 141, text, 3, colour, 0);
    }
    const int32_t shardSheet = tex != nullptr ? tex[kTexBattle] : -1;
    // Goes backwards so that the lower rows, released first, are painted last and lie in front.
    for (int row = kRows - 1; row >= 0; --row) {
        for (int kind = kKinds - 1; kind >= 0; --kind) {
            CAnimeSprite& shard = m_aaShard[kind][row];
            if ((shard.m_wFlags & CAnimeSprite::kShown) == 0) {
                continue;
            }
            shard.SetColor(colour);
            shard.Draw(shardSheet);
        }
    }
    for (int i = 0; i < kKinds; ++i) {
        DrawTexRectWH(sheet, x + 57 * i - 10, y + 74, 85, 16, 0.0f, 0.8046875f, 0.5f, 0.84375f,
                      colour, 0, -kHalfPi);
        const int32_t h = GaugeHeight(m_awCounter[i]);
        // The bar stands on y + 124 and grows upwards: with a height of 56 its top is at y + 68.
        FillRect2D(kFill[dimmed ? 1 : 0][i], x + 57 * i + 29, y + 124 - h, 5, h, 0.0f);
    }
}
