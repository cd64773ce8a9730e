// The battle's HUD pass, which calls the HUD's parts in a fixed order, and
// the bodies' screen boxes the gauges, the icons and the camera work from.

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "game/main/effect/effect_render_state.h"
#include "game/main/field/ccamera.h"
#include "game/main/gu_state.h"
#include "system/cyr6calc.h"

namespace {

constexpr uint16_t kBodyHidden = 0x80;
constexpr uint32_t kBattleInlineSetup = 0x20; // battle flag: no support slots
constexpr int32_t kScaledMode = 3;
constexpr int16_t kTransformHalf = 2;
constexpr int kBoxBodies = 20;

// The part of the 480 x 272 screen a body's box must stay in.
constexpr float kOnScreenLeft = 32.0f;
constexpr float kOnScreenRight = 480.0f;
constexpr float kOnScreenTop = 0.0f;
constexpr float kOnScreenBottom = 256.0f;

// The two support slots beside the status panels.
constexpr int kSupportSlots = 2;
constexpr int kFirstSupport = 16;
constexpr int kSupportX = 424;
constexpr int kSupportStep = 24;
constexpr int kSupportY = 238;
constexpr int kSupportSize = 32;
constexpr int kCountdownX = 420;
constexpr int kSupportCountX = 380;
constexpr int kCountersY = 260;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kHudEffectState = 0x22;

enum : int32_t {
    kPhaseOpening = 1,
    kPhaseResults = 5,
    kPhaseResultWindows = 6,
    kPhaseFinish = 11,
};

// A body-order point (x, height, depth) on the 480 x 272 screen through the
// camera's matrices.
CVector ScreenPoint(const CCamera& camera, const CVector& bodyPoint)
{
    const float screen[4] = {0.0f, 0.0f, static_cast<float>(CWindow::kVirtualWidth),
                             static_cast<float>(CWindow::kVirtualHeight)};
    CVector world;
    CopySwapYZ(world, bodyPoint);
    // A w of 1 marks a point, so the camera's translation applies to it.
    world.w = 1.0f;
    CVector out;
    CYr6Calc::WorldToScreen(out, world, screen, &camera.m_mProjection, &camera.m_mView, nullptr, 0);
    return out;
}

} // namespace

// The opening and finish phases draw nothing and the result phases draw just the popups; the
// screen boxes are not updated from here in those phases and keep their last values. Otherwise the
// depth test is set to 0, so the call order decides what covers what.
void CBattle::DrawHud()
{
    switch (m_nTopPhase) {
    case kPhaseOpening:
    case kPhaseFinish:
        return;
    case kPhaseResults:
    case kPhaseResultWindows:
        DrawPopups();
        return;
    default:
        break;
    }
    CGlobal& g = *m_pGlobal;
    CWindow& window = g.m_Window;
    window.SetGuState(kGuBlendMode, 0, 0);
    window.SetGuState(kGuAlphaTest, 1, 0);
    window.SetGuState(kGuDepthTest, 0, 0);
    window.SetGuState(kGuDepthTestAlt, 0, 0);
    window.SetGuState(kGuDepthWrite, 0, 0);

    DrawConditionIcons();
    SetEffectRenderState(kHudEffectState, 0, 0xFFFFFFFFu);
    DrawOverheadGauges(kAllActors);
    // The AT bonus is drawn between the two layers of the turn bar, over the back and under the
    // front.
    m_ActTurn.DrawBack();
    m_AtBonus.Draw();
    m_ActTurn.DrawFront();
    m_MainMenu.Draw();
    window.SetGuState(kGuFilter, 0, 0);
    DrawCutIns();
    window.SetGuState(kGuFilter, 1, 0);
    DrawStatusPanels();

    if ((m_dwFlags & kBattleInlineSetup) == 0) {
        for (int p = 0; p < kSupportSlots; ++p) {
            const int x = kSupportX + kSupportStep * p;
            // The frame comes before the empty-slot test, so a vacant slot still shows it. With a
            // step of 24 and a size of 32, the second frame, at x 448, overlaps the first by 8
            // pixels.
            CYr6Calc::DrawTexRectWH(m_anTexSlot[0], x, kSupportY, kSupportSize, kSupportSize,
                                    0.875f, 0.0f, 1.0f, 0.125f, kWhite, 0, 0.0f);
            const BtChrWork& support = m_aChrWork[kFirstSupport + p];
            float u0 = 0.0f;
            float v0 = 0.0f;
            float u1 = 0.0f;
            float v1 = 0.0f;
            if (support.IsEmptySlot() ||
                !g.GetElementIconRect(&u0, &v0, &u1, &v1, support.m_wChrNo)) {
                continue;
            }
            const uint32_t colour = (support.Conditions() & kCondKO) != 0 ? kGrey : kWhite;
            CYr6Calc::DrawTexRectWH(g.m_nTexStatus, x, kSupportY, kSupportSize, kSupportSize, u0,
                                    v0, u1, v1, colour, 0, 0.0f);
        }
        if (g.m_byDevDisplay != 0) {
            // The arrival countdown and the save's count of support actions.
            DrawNumber(m_wSupportCountdown, kCountdownX, kCountersY, 8, 12, 0, 0.0f, 0, kWhite,
                       kWhite);
            DrawNumber(g.m_SaveData.GetCounter(CSSaveData::kCounterSupports), kSupportCountX,
                       kCountersY, 8, 12, 0, 0.0f, 0, kWhite, kWhite);
        }
    }

    m_SBreakMenu.Draw();
    DrawBodyGauges();
    // Runs after the gauges and icons above, so whatever those read from the boxes stems from an
    // earlier update.
    UpdateBodyScreenBoxes();
    DrawPopups();
    DrawNextBattle();
    m_SBreakMenu.DrawOverlay();
    // Sets the depth states to 0 once more for whatever is drawn next, regardless of what the
    // calls in between did to them.
    window.SetGuState(kGuDepthTest, 0, 0);
    window.SetGuState(kGuDepthTestAlt, 0, 0);
    window.SetGuState(kGuDepthWrite, 0, 0);
}

// Turns two box corners, stored as bytes, into offsets from the body's position. As 3.4 / 255
// equals 1 / 75, x works out to (bx - left) * w / 75 and y to (top - by) * h / 75: bx 150, left 75
// and a width scale of 1 give x = 1.0.
void CBattle::CalcBodyBox(BtChrObj* body)
{
    const float w = body->m_fWidthScale;
    const float h = body->m_fHeightScale;
    const int stance = body->m_wStance & 7;
    const float left = body->m_aabStance[0][stance];
    const float top = body->m_aabStance[1][stance];
    const uint8_t* box = body->m_abFileBytes;
    for (int i = 0; i < 2; ++i) {
        const float bx = box[2 * i];
        const float by = box[2 * i + 1];
        CVector& corner = body->m_avScreenBox[i];
        corner.x = bx * w / 75.0f - left * 3.4f * w / 255.0f;
        corner.y = top * 3.4f * h / 255.0f - by * h / 75.0f;
        // Depth follows height: by of 0 gives 0.46 and by of 255 gives -0.84, so the box leans
        // rather than standing upright.
        corner.z = (255.0f - by) / 255.0f * 1.3f - 0.84f;
        corner.w = 0.0f;
    }
}

// Tests the two opposite corners kept in m_avScreenBox without recomputing them, so CalcBodyBox
// must have run for the current stance. Both have to lie inside the limits; the right and bottom
// limits themselves count as outside.
bool CBattle::IsBodyOnScreen(const BtChrObj* body)
{
    CGlobal* global = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    if (body == nullptr || global == nullptr) {
        return false;
    }
    for (const CVector& corner : body->m_avScreenBox) {
        const CVector s = ScreenPoint(global->m_Camera, body->m_vPos + corner);
        if (s.x < kOnScreenLeft || s.x >= kOnScreenRight || s.y < kOnScreenTop ||
            s.y >= kOnScreenBottom) {
            return false;
        }
    }
    return true;
}

void CBattle::UpdateBodyScreenBoxes()
{
    const CCamera& camera = m_pGlobal->m_Camera;
    for (int n = kBoxBodies - 1; n >= 0; --n) {
        BtChrObj& body = m_aChrObj[n];
        // A hidden body keeps the rectangle and centre of its last update.
        if ((body.m_wFlags & kBodyHidden) != 0) {
            continue;
        }
        CalcBodyBox(&body);
        const CVector& c1 = body.m_avScreenBox[0];
        const CVector& c2 = body.m_avScreenBox[1];
        // Body order: x, height, depth.
        const CVector corners[4] = {
            CVector(c1.x, c1.y, c1.z, 0.0f),
            CVector(c2.x, c1.y, c1.z, 0.0f),
            CVector(c2.x, c2.y, c2.z, 0.0f),
            CVector(c1.x, c2.y, c2.z, 0.0f),
        };
        CVector s[4];
        for (int i = 0; i < 4; ++i) {
            s[i] = ScreenPoint(camera, body.m_vPos + corners[i]);
        }
        // Taken from opposite corners and cut to whole pixels; the pairs are not sorted, so the
        // first value may be the larger.
        body.m_anScreenRect[0] = static_cast<int32_t>(s[0].x);
        body.m_anScreenRect[1] = static_cast<int32_t>(s[0].y);
        body.m_anScreenRect[2] = static_cast<int32_t>(s[2].x);
        body.m_anScreenRect[3] = static_cast<int32_t>(s[2].y);
        // The crossing of the diagonals s0-s2 and s1-s3; parallel diagonals
        // (a flat box) take the first point.
        const float dx1 = s[2].x - s[0].x;
        const float dy1 = s[2].y - s[0].y;
        const float dx2 = s[3].x - s[1].x;
        const float dy2 = s[3].y - s[1].y;
        const float denom = dx1 * dy2 - dy1 * dx2;
        float cx = s[0].x;
        float cy = s[0].y;
        if (denom != 0.0f) {
            // Finds how far along the first diagonal the second one crosses it. For corners (100,
            // 50), (140, 50), (140, 110) and (100, 110), denom is 4800 and t is 0.5, which gives
            // (120, 80). Perspective keeps straight lines straight, so the crossing is the
            // projected middle of the box, which an average of the corners could miss.
            const float t = ((s[1].x - s[0].x) * dy2 - (s[1].y - s[0].y) * dx2) / denom;
            cx = s[0].x + t * dx1;
            cy = s[0].y + t * dy1;
        }
        body.m_anScreenCentre[0] = static_cast<int32_t>(cx);
        body.m_anScreenCentre[1] = static_cast<int32_t>(cy);

        CVector centre = body.m_vBaseCentre;
        if (body.m_nScaleMode == kScaledMode) {
            // The scale is in thousandths and combines with the halving below: 1500 on a halved
            // body gives a factor of 0.75.
            centre = centre * (static_cast<float>(body.m_nScale) / 1000.0f);
        }
        BtChrWork* work = body.m_pWork;
        if (work != nullptr) {
            const BtCondition* form = FindCondition(work, kCondTransform, 0);
            if (form != nullptr && form->m_nValue == kTransformHalf) {
                centre = centre * 0.5f;
            }
        }
        float yaw = body.m_fYaw;
        if (m_abTurnMark[n] != 0) {
            yaw += body.m_fExtraYaw;
        }
        // The centre is an offset, hence a w of 0. It turns with the body's yaw, plus the extra
        // yaw while the body's turn mark is set.
        centre.w = 0.0f;
        body.m_vCentre = CYr6Calc::RotateYDeg(centre, -yaw);
    }
}
