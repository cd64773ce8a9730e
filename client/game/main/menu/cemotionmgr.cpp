// The emotion icons and the talk indicators.
#include "game/main/menu/cemotionmgr.h"

#include <algorithm>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "system/cyr6calc.h"
#include "system/le_bytes.h"
#include "system/vertex2d.h"

namespace {

constexpr uint32_t kModeBattle = 0x40000; // mode bit: icons stand over battle actors
constexpr int32_t kChrWorks = 128;        // owners below are characters
constexpr int32_t kLookPointBase = 128;   // owners from here on are look points
constexpr int32_t kLookPointBytes = 36;
constexpr float kCellTexels = 32.0f;
constexpr float kSheetTexels = 256.0f;
constexpr float kIndicatorHalf = 0.25f;
constexpr float kIndicatorHeight = 2.1f;
constexpr float kLookPointHeight = 0.5f;
constexpr int32_t kFullAlpha = 255;
constexpr int32_t kStripType = 1;

// One pass over the frames first..last of frameMs each.
uint32_t FrameTotal(int32_t frameMs, uint8_t first, uint8_t last)
{
    // Both ends count: frames 4 to 7 at 100 ms give 400. The product is taken in 64 bits so that
    // it cannot overflow a signed 32-bit value on the way.
    return static_cast<uint32_t>(static_cast<int64_t>(frameMs) * (last - first + 1));
}

} // namespace

// Each phase measures from m_dwStart, which is reset whenever a phase or pass begins, and one call
// makes at most one phase change. The frame is returned even in the call that frees the record, so
// the caller draws it one last time at alpha 0.
uint8_t stEmotionIcon::Advance(uint32_t now)
{
    // The unsigned difference stays right when the clock wraps: a start of 0xFFFFFFFB and a time
    // of 5 give 10.
    const uint32_t elapsed = now - m_dwStart;
    switch (m_btPhase) {
    case kAppearing:
        // The alpha equals the milliseconds passed, so fading in takes 255 ms; after 100 ms the
        // alpha is 100.
        if (elapsed >= kFullAlpha) {
            m_dwStart = now;
            m_nAlpha = kFullAlpha;
            m_btPhase = kLooping;
        } else {
            m_nAlpha = static_cast<int32_t>(elapsed);
        }
        return m_btFirst;
    case kLooping: {
        const int32_t frames = m_btLast - m_btFirst + 1;
        // A zero total counts as a finished pass, which avoids dividing by zero.
        const float x = m_dwFrameTotal == 0
                            ? 1.0f
                            : static_cast<float>(elapsed) / static_cast<float>(m_dwFrameTotal);
        // With frames 4 to 7, a total of 400 ms and 250 ms passed, x is 0.625 and the frame is 4 +
        // 2 = 6. At x = 1 the sum would be 8, so the clamp holds it at 7.
        const int32_t frame =
            std::clamp(m_btFirst + static_cast<int32_t>(x * static_cast<float>(frames)),
                       static_cast<int32_t>(m_btFirst), static_cast<int32_t>(m_btLast));
        if (x >= 1.0f) {
            // The next pass, or the fade-out if this was the last one, counts from now and not
            // from the exact end of the pass, so time overshot is dropped. A late call therefore
            // finishes one pass, not several.
            m_dwStart = now;
            ++m_btPasses;
            if (m_btPassLimit != 0 && m_btPasses >= m_btPassLimit) {
                m_btPhase = kVanishing;
            }
        }
        return static_cast<uint8_t>(frame);
    }
    case kVanishing:
        if (elapsed >= kFullAlpha) {
            m_nAlpha = 0;
            // From here on Add may take the record again.
            m_btPhase = kFree;
        } else {
            m_nAlpha = kFullAlpha - static_cast<int32_t>(elapsed);
        }
        return m_btLast;
    default:
        return m_btLast;
    }
}

void CEmotionMgr::Init()
{
    m_pGlobal = g_pGlobal;
    m_anTalkOwner[0] = m_anTalkOwner[1] = -1;
    // The slot is overwritten without releasing what it held, so Release has to come before a
    // second Init.
    m_nTex = -1;
    Clear();
    if (m_pGlobal != nullptr) {
        m_nTex = m_pGlobal->LoadDataSheet(kSheetPath);
    }
}

void CEmotionMgr::Release()
{
    if (m_nTex >= 0 && m_pGlobal != nullptr) {
        m_pGlobal->m_TexMgr.Release(m_nTex, 0);
    }
    m_nTex = -1;
}

void CEmotionMgr::Clear()
{
    stEmotionIcon free{};
    // kFree is not zero: a record that is only zero-filled would count as appearing and be drawn.
    free.m_btPhase = stEmotionIcon::kFree;
    std::fill(std::begin(m_aIcon), std::end(m_aIcon), free);
    std::fill(std::begin(m_aTalk), std::end(m_aTalk), free);
}

void CEmotionMgr::Add(uint16_t owner, float offsetX, float offsetZ, uint8_t first, uint8_t last,
                      int32_t frameMs, uint8_t passLimit, float scale)
{
    for (stEmotionIcon& icon : m_aIcon) {
        if (icon.m_btPhase != stEmotionIcon::kFree) {
            continue;
        }
        // A reused record still holds the values of its former icon; the reset clears the pass
        // count, the alpha and the hidden mark.
        icon = stEmotionIcon{};
        icon.m_wOwner = owner;
        icon.m_btFirst = first;
        icon.m_btLast = last;
        icon.m_btPassLimit = passLimit;
        icon.m_dwStart = m_pGlobal != nullptr ? m_pGlobal->m_Clock.m_dwTime : 0;
        icon.m_btPhase = stEmotionIcon::kAppearing;
        icon.m_fOffsetX = offsetX;
        icon.m_fOffsetZ = offsetZ;
        icon.m_fScale = scale;
        icon.m_dwFrameTotal = FrameTotal(frameMs, first, last);
        return;
    }
}

void CEmotionMgr::Stop(uint16_t owner)
{
    const uint32_t now = m_pGlobal != nullptr ? m_pGlobal->m_Clock.m_dwTime : 0;
    for (stEmotionIcon& icon : m_aIcon) {
        // Free records are left out, or stopping every icon would bring them back to life.
        // Vanishing ones are left out so that repeated calls do not restart their fade.
        if (icon.m_btPhase != stEmotionIcon::kFree && icon.m_btPhase != stEmotionIcon::kVanishing &&
            (owner == kNoOwner || icon.m_wOwner == owner)) {
            icon.m_btPhase = stEmotionIcon::kVanishing;
            icon.m_dwStart = now;
        }
    }
}

void CEmotionMgr::Hide(uint16_t owner)
{
    for (stEmotionIcon& icon : m_aIcon) {
        // Unlike in Stop, kNoOwner matches nothing here, so icons standing at a world point cannot
        // be hidden. Free records may be marked too, which does no harm because Add clears the
        // mark.
        if (owner != kNoOwner && icon.m_wOwner == owner) {
            icon.m_btHidden = 1;
        }
    }
}

void CEmotionMgr::Show(uint16_t owner)
{
    for (stEmotionIcon& icon : m_aIcon) {
        if (owner != kNoOwner && icon.m_wOwner == owner) {
            icon.m_btHidden = 0;
        }
    }
}

void CEmotionMgr::SetTalkIndicators(int32_t a, int32_t b, uint8_t first, uint8_t last,
                                    int32_t frameMs)
{
    const uint32_t now = m_pGlobal != nullptr ? m_pGlobal->m_Clock.m_dwTime : 0;
    SetIndicator(0, a, first, last, frameMs, now);
    SetIndicator(1, b, first, last, frameMs, now);
}

void CEmotionMgr::SetIndicator(int index, int32_t owner, uint8_t first, uint8_t last,
                               int32_t frameMs, uint32_t now)
{
    stEmotionIcon& indicator = m_aTalk[index];
    if (owner < 0) {
        // The owner is forgotten only once the fade has ended, since IndicatorPosition needs it to
        // place the vanishing indicator.
        if (indicator.m_btPhase == stEmotionIcon::kFree) {
            m_anTalkOwner[index] = -1;
        } else if (indicator.m_btPhase != stEmotionIcon::kVanishing) {
            indicator.m_btPhase = stEmotionIcon::kVanishing;
            indicator.m_dwStart = now;
        }
        return;
    }
    // An unchanged request leaves a running indicator alone, so this can be called on every step
    // without restarting the fade-in. A vanishing one starts again. A new frameMs alone is not
    // noticed.
    if (owner == m_anTalkOwner[index] && first == indicator.m_btFirst &&
        last == indicator.m_btLast && indicator.m_btPhase != stEmotionIcon::kFree &&
        indicator.m_btPhase != stEmotionIcon::kVanishing) {
        return;
    }
    indicator.m_btPasses = 0;
    indicator.m_btFirst = first;
    indicator.m_btLast = last;
    indicator.m_dwFrameTotal = FrameTotal(frameMs, first, last);
    // With no pass limit the indicator loops until a negative owner stops it.
    indicator.m_btPassLimit = 0;
    indicator.m_dwStart = now;
    indicator.m_btPhase = stEmotionIcon::kAppearing;
    indicator.m_nAlpha = 0;
    indicator.m_fOffsetX = 0.0f;
    indicator.m_fOffsetZ = kIndicatorHeight;
    m_anTalkOwner[index] = owner;
    if (index != 1 || owner < kLookPointBase || m_pGlobal == nullptr) {
        return;
    }
    const CScript& script = m_pGlobal->m_Script;
    // Owner 130 is look point 2, whose record starts at byte 72.
    const int32_t point = owner - kLookPointBase;
    // A number past the table leaves the old point in place; IndicatorPosition makes the same test
    // and draws nothing.
    if (point < script.GetLookPointCount()) {
        const uint8_t* record = script.GetLookPoints() + point * kLookPointBytes;
        const auto coordinate = [record](int word) { return ReadLEThousandths(record + word * 4); };
        // Records hold x, up, y.
        m_vTalkPoint.Set4(coordinate(0), coordinate(2), coordinate(1), 0.0f);
    }
    // Look points take a lower offset than the one set above for characters.
    indicator.m_fOffsetZ = kLookPointHeight;
}

void CEmotionMgr::CellOf(uint8_t frame, int32_t* column, int32_t* row)
{
    *column = frame % kSheetCells;
    *row = frame / kSheetCells;
}

bool CEmotionMgr::IconPosition(const stEmotionIcon& icon, CVector* position,
                               float* alphaFactor) const
{
    CGlobal& global = *m_pGlobal;
    *alphaFactor = 1.0f;
    const CVector offset(icon.m_fOffsetX, icon.m_fOffsetY, icon.m_fOffsetZ, 1.0f);
    if (global.m_SaveData.TestMode(kModeBattle) != 0) {
        // Over a battle actor's body, whose position keeps the height second.
        if (global.m_pBattle == nullptr || icon.m_wOwner >= CBattle::kActors) {
            return false;
        }
        const CVector& at = global.m_pBattle->m_aChrObj[icon.m_wOwner].m_vPos;
        CVector turned;
        // The offset is turned by the camera's heading before it is added, so it follows the view
        // and not the world's axes.
        CYr6Calc::TransformW(turned, offset, global.m_Camera.m_mHeading);
        // The actor's second and third coordinates change places: an actor at (1, 2, 3) stands at
        // (1, 3, 2) in the icons' space, where z is up.
        position->Set4(at.x + turned.x, at.z + turned.y, at.y + turned.z, 1.0f);
        return true;
    }
    // The offset is itself the world point here, so it is neither turned nor faded with an owner.
    if (icon.m_wOwner == kNoOwner) {
        *position = offset;
        return true;
    }
    const ChrWork* chr = icon.m_wOwner < kChrWorks && icon.m_wOwner < global.m_SaveData.m_ChrWorkNum
                             ? global.m_SaveData.GetChrWork(icon.m_wOwner)
                             : nullptr;
    if (chr == nullptr) {
        return false;
    }
    CVector turned;
    CYr6Calc::TransformW(turned, offset, global.m_Camera.m_mHeading);
    position->Set4(chr->m_afPos[0] + turned.x, chr->m_afPos[1] + turned.y,
                   chr->m_afPos[2] + turned.z, 1.0f);
    *alphaFactor = static_cast<float>(chr->m_dwColor >> 24) / 255.0f;
    // From this character number on the visibility fades the icon too: a colour alpha of 255 with
    // a visibility of 0.5 gives a factor of 0.5.
    if (icon.m_wOwner >= global.m_Script.GetMonsterChrBase()) {
        *alphaFactor *= chr->m_fVisibility;
    }
    return true;
}

bool CEmotionMgr::IndicatorPosition(int index, CVector* position) const
{
    CGlobal& global = *m_pGlobal;
    const int32_t owner = m_anTalkOwner[index];
    if (owner < 0) {
        return false;
    }
    // Owner numbers below 128 are characters and are looked up on each call, so the indicator
    // follows them; the rest use the point stored by SetIndicator.
    if (owner < kChrWorks) {
        const ChrWork* chr = owner < global.m_SaveData.m_ChrWorkNum
                                 ? global.m_SaveData.GetChrWork(static_cast<uint16_t>(owner))
                                 : nullptr;
        if (chr == nullptr) {
            return false;
        }
        *position = chr->Position();
    } else if (owner - kLookPointBase < global.m_Script.GetLookPointCount()) {
        *position = m_vTalkPoint;
    } else {
        return false;
    }
    const stEmotionIcon& indicator = m_aTalk[index];
    position->Set4(position->x + indicator.m_fOffsetX, position->y,
                   position->z + indicator.m_fOffsetZ, 1.0f);
    return true;
}

bool CEmotionMgr::DrawQuad(const CMatrix& billboard, uint8_t frame, float h, int32_t alpha)
{
    CGlobal& global = *m_pGlobal;
    auto* strip = static_cast<stVertexUVCP*>(
        global.m_Window.AllocCmdData(static_cast<int32_t>(4 * sizeof(stVertexUVCP))));
    if (strip == nullptr) {
        return false;
    }
    int32_t column = 0;
    int32_t row = 0;
    CellOf(frame, &column, &row);
    const float cellX = static_cast<float>(column) * kCellTexels;
    const float cellY = static_cast<float>(row) * kCellTexels;
    // Half a texel is left out at each edge so that filtering does not pick up the neighbouring
    // cell. Frame 10 is column 2, row 1: u runs from 64.5 / 256 to 95.5 / 256.
    const float u0 = (cellX + 0.5f) / kSheetTexels;
    const float v0 = (cellY + 0.5f) / kSheetTexels;
    const float u1 = (cellX + 31.5f) / kSheetTexels;
    const float v1 = (cellY + 31.5f) / kSheetTexels;
    const auto a = static_cast<uint8_t>(std::clamp(alpha, 0, kFullAlpha));
    // The corners go top left, top right, bottom left, bottom right, which makes two triangles as
    // a strip.
    CYr6Calc::SetVertexUVCP(&strip[0], -h, h, 0.0f, 255, 255, 255, a, u0, v0);
    CYr6Calc::SetVertexUVCP(&strip[1], h, h, 0.0f, 255, 255, 255, a, u1, v0);
    CYr6Calc::SetVertexUVCP(&strip[2], -h, -h, 0.0f, 255, 255, 255, a, u0, v1);
    CYr6Calc::SetVertexUVCP(&strip[3], h, -h, 0.0f, 255, 255, 255, a, u1, v1);
    const CCamera& camera = global.m_Camera;
    global.m_TexMgr.DrawPolygons(m_nTex, billboard, camera.m_mView, camera.m_mProjection, strip, 4,
                                 kStripType, nullptr, nullptr, nullptr, 0);
    return true;
}

void CEmotionMgr::Draw()
{
    if (m_pGlobal == nullptr) {
        return;
    }
    CGlobal& global = *m_pGlobal;
    CWindow& window = global.m_Window;
    window.SetGuState(kGuDepthWrite, 0, 0);
    window.SetGuState(kGuDepthTestAlt, 0, 0);
    window.SetGuState(kGuDepthTest, 0, 0);
    const uint32_t now = global.m_Clock.m_dwTime;
    // Points are row vectors: the transposed view rotation turns the quad
    // to face the camera, row 3 carries each icon's position.
    CMatrix billboard = global.m_mIdentity;
    billboard.SetTranspose3x3(global.m_Camera.m_mView);
    for (stEmotionIcon& icon : m_aIcon) {
        // A hidden icon's start time is not moved on, so the hidden time counts as passed when it
        // is shown again.
        if (icon.m_btPhase == stEmotionIcon::kFree || icon.m_btHidden != 0) {
            continue;
        }
        // Advancing comes before the position test, so an icon whose owner cannot be placed still
        // runs out and frees its record.
        const uint8_t frame = icon.Advance(now);
        CVector position;
        float alphaFactor = 1.0f;
        if (!IconPosition(icon, &position, &alphaFactor)) {
            continue;
        }
        billboard.SetTranslation(position);
        const auto alpha = static_cast<int32_t>(static_cast<float>(icon.m_nAlpha) * alphaFactor);
        // When the display list is full the remaining icons and the indicators are neither drawn
        // nor advanced in this call.
        if (!DrawQuad(billboard, frame, icon.m_fScale * 0.25f, alpha)) {
            return;
        }
    }
    for (int index = 0; index < 2; ++index) {
        stEmotionIcon& indicator = m_aTalk[index];
        if (indicator.m_btPhase == stEmotionIcon::kFree || indicator.m_btHidden != 0) {
            continue;
        }
        const uint8_t frame = indicator.Advance(now);
        CVector position;
        if (!IndicatorPosition(index, &position)) {
            continue;
        }
        billboard.SetTranslation(position);
        if (!DrawQuad(billboard, frame, kIndicatorHalf, indicator.m_nAlpha)) {
            return;
        }
    }
}
