/*
 * Decides for each field character whether it is shown, fades it in or out, and prepares the world
 * matrix and the lit colours for drawing. CalcFieldChrVisibility first builds what all characters
 * share: the billboard matrix, the light position and the view box. Its loop then takes each
 * character through the view test, the fade, the matrix and the colours, and leaves early when
 * nothing is to be shown. The results stay in ChrWork, and the fade level carries over from call
 * to call, so the function is meant to run once per frame.
 */
#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/field/field_chip.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kChipScale = 4.6f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
// The billboard's tilt toward the camera, its squash and its lift.
constexpr float kTilt = -1.16937f;
constexpr float kTiltSquash = 0.8753337f;
constexpr float kTiltLift = -0.15f;
constexpr float kBillboardDrop = 0.96f;
// A chip lying in the world stands up by a quarter turn about x.
constexpr float kLyingTurn = -1.5707964f;
constexpr float kLyingDrop = -0.25f;

// Fade steps are per call, not per millisecond: five calls from nothing to full, ten calls back.
constexpr float kFadeIn = 0.2f;
constexpr float kFadeOut = 0.1f;
constexpr int kPartySlots = 8;
constexpr float kNearSide = 11.0f;
constexpr float kBoxLow = 8.0f;
constexpr float kBoxHigh = 12.0f;
constexpr float kBoxReach = 8.0f;
constexpr float kLeaderHeightRange = 2.0f;
// In units of half the screen, so a character may lie 20 percent beyond the edge and still count
// as visible.
constexpr float kScreenLimit = 1.2f;
constexpr float kScreenTestLift = 1.5f;

// These bits are tested in ChrWork's m_wFlags, while kBehaviourChasing belongs to ObjectWork's
// m_wBehaviour and kMode2ViewBillboard to TestMode2.
constexpr uint16_t kFlagWalkShown = 0x4000;
constexpr uint16_t kFlagUnlit = 0x2000;
constexpr uint16_t kFlagFacing = 0x100;
constexpr uint16_t kFlagOff = 0x80;
constexpr uint16_t kFlagHidden = 0x08;
constexpr uint16_t kBehaviourChasing = 0x2;
constexpr uint32_t kMode2ViewBillboard = 0x20000;

struct ViewBox {
    float minX;
    float maxX;
    float minY;
    float maxY;
};

// The half size of the box around the look-at point grows with the slant of
// the view; an eye level with the look-at (d.z 0) takes the largest box.
ViewBox MakeViewBox(const CVector& eye, const CVector& lookAt, float distance)
{
    const CVector d = eye - lookAt;
    float h = kBoxHigh;
    if (d.z != 0.0f) {
        // With d = (0, -12, 5) and distance 13 this is sqrt(13 * 144 * 13 * 0.1) / 5, about 9.87.
        // An eye below the look-at point gives a negative value, which the clamp turns into the
        // smallest box.
        h = std::sqrt(d.Length() * d.LengthSqXY() * distance * 0.1f) / d.z;
        h = std::clamp(h, kBoxLow, kBoxHigh);
    }
    ViewBox box{lookAt.x - h, lookAt.x + h, lookAt.y - h, lookAt.y + h};
    // The box is lengthened toward the eye, where characters stand between the camera and the
    // look-at point. In the example above d.y is -12, so minY moves out by another 8.
    if (d.x < -0.1f) {
        box.minX -= kBoxReach;
    } else if (d.x > 0.1f) {
        box.maxX += kBoxReach;
    }
    if (d.y < -0.1f) {
        box.minY -= kBoxReach;
    } else if (d.y > 0.1f) {
        box.maxY += kBoxReach;
    }
    return box;
}

bool HasScale(const ChrWork& chr)
{
    return chr.m_afScale[0] != 1.0f || chr.m_afScale[1] != 1.0f || chr.m_afScale[2] != 1.0f;
}

// Unlit characters skip only the map colour; light and brightness still count. A channel of 128
// with map colour 0.5, light 0.25 and brightness 1 gives 64 + 63.75 + 0.5, cut to 128.
uint8_t LitChannel(uint32_t colour, int shift, float mapColour, float light, float brightness,
                   bool unlit)
{
    float c = static_cast<float>((colour >> shift) & 0xFF);
    if (!unlit) {
        c *= mapColour;
    }
    const float v = static_cast<float>(static_cast<int>(light * 255.0f + c + 0.5f)) * brightness;
    // Clamp before the cast, since converting a float outside the range of uint8_t is undefined.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

void CGlobal::CalcFieldChrVisibility()
{
    const CCamera& camera = m_Camera;
    const float cameraYawDeg = camera.m_fViewAngle * kRadToDeg;

    // The chip's x axis follows the camera's right and its y axis stands up
    // whatever the view heading: the heading turns it about the vertical.
    const CMatrix heading = MakeRotateZMatrix(camera.m_fViewAngle);
    CMatrix tilt = MakeRotateXMatrix(kTilt);
    tilt.m[1][1] *= kTiltSquash;
    tilt.SetTranslation(CVector(0.0f, kTiltLift, 0.0f));
    CMatrix billboard =
        tilt.Multiply(heading.Multiply(MakeScaleMatrix(kChipScale, kChipScale, kChipScale)));
    // Taken off after the product, so this drop is in world units, while the lift inside the tilt
    // matrix is multiplied by the chip scale.
    billboard.m[3][2] -= kBillboardDrop;

    const bool chrLight = IsChrLightOn() != 0;
    if (chrLight) {
        CVector at = camera.m_vLookAt;
        const uint16_t lightChr = m_SaveData.m_ChrLightMode;
        // m_ChrLightMode serves as the index of the character who carries the light. With another
        // switch value, or an index out of range, the light stays at the look-at point.
        if (GetChrLightSwitch() == 1 && lightChr < 128 && lightChr < m_SaveData.m_ChrWorkNum) {
            at = m_SaveData.m_ChrWork[lightChr].Position();
        }
        at.z += 0.5f;
        // Set before the loop, whose CalcLightAttenuation calls need the light in place.
        m_Window.SetLightPos(at);
    }

    const ViewBox box = MakeViewBox(camera.m_vEye, camera.m_vLookAt, camera.m_fDistance);
    const CVector& lookAt = camera.m_vLookAt;
    const int count = m_SaveData.m_ChrWorkNum;
    const float leaderZ = count > 0 ? m_SaveData.m_ChrWork[0].m_afPos[2] : 0.0f;
    const OPSInfo& ops = m_Map.m_OPS;

    for (int i = 0; i < count; ++i) {
        ChrWork& chr = m_SaveData.m_ChrWork[i];
        // The fade level is not touched here, so a character switched back on resumes from the
        // level it had.
        if ((chr.m_wFlags & kFlagOff) != 0) {
            chr.m_bShown = 0;
            continue;
        }
        const ObjectWork* object =
            i < m_SaveData.m_ObjectWorkNum ? &m_SaveData.m_ObjectWork[i] : nullptr;
        const bool monster =
            object != nullptr && (object->m_wFlags & ObjectWork::kFlagMonster) != 0;
        bool inView = false;
        // Characters with this flag and chasing monsters count as in view wherever they are, and
        // so do the two cases of the next branch; none of them goes through the distance, height
        // or screen tests.
        if ((chr.m_wFlags & ChrWork::kFlagNeverCulled) != 0 ||
            (monster && (object->m_wBehaviour & kBehaviourChasing) != 0)) {
            inView = true;
        } else if ((chr.m_wFlags & kFlagWalkShown) != 0 || chr.m_pStandNode != nullptr) {
            inView = true;
        } else {
            // The character's own margin widens both the square around the look-at point and the
            // view box; lying in either is enough.
            const float margin = chr.m_fField2;
            const float x = chr.m_afPos[0];
            const float y = chr.m_afPos[1];
            const bool near = std::fabs(x - lookAt.x) <= kNearSide + margin &&
                              std::fabs(y - lookAt.y) <= kNearSide + margin;
            const bool boxed = x >= box.minX - margin && x <= box.maxX + margin &&
                               y >= box.minY - margin && y <= box.maxY + margin;
            if (near || boxed) {
                inView = true;
                // Monsters need only be near. Others must also be within 2 units of the leader's
                // height and project onto the screen, tested 1.5 above the feet.
                if (!monster) {
                    if (std::fabs(chr.m_afPos[2] - leaderZ) > kLeaderHeightRange) {
                        inView = false;
                    } else {
                        const CVector s = TransformPoint(
                            CVector(x, y, chr.m_afPos[2] + kScreenTestLift), camera.m_mViewProj);
                        // With w at zero the division is impossible, and the character stays in
                        // view.
                        if (s.w != 0.0f) {
                            inView = std::fabs(s.x / s.w) <= kScreenLimit &&
                                     std::fabs(s.y / s.w) <= kScreenLimit;
                        }
                    }
                }
            }
        }
        if (inView) {
            chr.m_btVisibilityStep = 0;
            chr.m_fVisibility = std::min(1.0f, chr.m_fVisibility + kFadeIn);
        } else {
            chr.m_btVisibilityStep = 1;
            chr.m_fVisibility = std::max(0.0f, chr.m_fVisibility - kFadeOut);
        }
        // The first eight slots skip the fade and are always at full level, whatever the view test
        // said. kFlagOff above and kFlagHidden below still apply to them.
        if (i < kPartySlots) {
            chr.m_fVisibility = 1.0f;
            chr.m_btVisibilityStep = 0;
        }
        if (chr.m_fVisibility <= 0.0f) {
            chr.m_bShown = 0;
            continue;
        }
        // A hidden character gets level 0 but still goes on to its matrix and colours with
        // m_bShown set. Outside the party slots it fades in from nothing once the flag is cleared.
        if ((chr.m_wFlags & kFlagHidden) != 0) {
            chr.m_fVisibility = 0.0f;
        }

        const int column = field_chip::ChipColumn(chr.m_fDrawFacing, cameraYawDeg);
        const float ox = static_cast<float>(chr.m_abLevelA[column]);
        const float oy = static_cast<float>(chr.m_abLevelB[column]);
        // Shifts the chip by the anchor stored for this column: 128 is centred, and 136 gives -8 /
        // 256 = -0.03125, before any chip scale.
        const float ax = (128.0f - ox) / 256.0f;
        const float az = -(256.0f - oy) / 256.0f + 0.27f;
        const CVector pos = chr.Position();
        const CVector offset(chr.m_afDispOffset[0], chr.m_afDispOffset[1], chr.m_afDispOffset[2]);
        const CVector scale(chr.m_afScale[0], chr.m_afScale[1], chr.m_afScale[2]);
        if ((chr.m_wFlags & kFlagFacing) != 0) {
            const CVector p = TransformPoint(CVector(ax, 0.0f, az), heading);
            if (m_SaveData.TestMode2(kMode2ViewBillboard) != 0) {
                const CVector at = pos + offset + billboard.GetTranslation();
                const CVector size(kChipScale, kChipScale, kChipScale);
                const CVector turn(0.0f, -90.0f, 0.0f);
                CYr6Calc::MakeBillboard(chr.m_mWorld, &at, &size, &turn, 0);
            } else {
                CMatrix m = billboard;
                if (HasScale(chr)) {
                    m = MakeScaleMatrix(scale.x, scale.y, scale.z).Multiply(billboard);
                    // Multiplying by the scale from the left leaves the translation row alone, so
                    // the row is scaled by hand to let lift and drop follow the character's size.
                    m.m[3][0] *= scale.x;
                    m.m[3][1] *= scale.y;
                    m.m[3][2] *= scale.z;
                }
                m.Translate(pos.x + offset.x + p.x, pos.y + offset.y + p.y,
                            pos.z + offset.z + p.z * scale.z * kChipScale);
                chr.m_mWorld = m;
            }
        } else {
            CMatrix turn;
            CYr6Calc::MakeRotZXY(turn, chr.m_afRot[0] * kDegToRad, chr.m_afRot[1] * kDegToRad,
                                 chr.m_afRot[2] * kDegToRad);
            if (HasScale(chr)) {
                turn = MakeScaleMatrix(scale.x, scale.y, scale.z).Multiply(turn);
            }
            const CVector o = TransformPoint(TransformDir(offset, turn), heading);
            const CVector q = TransformDir(CVector(ax, -0.1f, az), turn);
            CMatrix stand = MakeRotateXMatrix(kLyingTurn);
            // Unlike kBillboardDrop, this passes through the turn and the chip scale: without a
            // turn, -0.25 becomes -1.15 units.
            stand.m[3][2] = kLyingDrop;
            CMatrix m =
                stand.Multiply(turn).Multiply(MakeScaleMatrix(kChipScale, kChipScale, kChipScale));
            m.Translate(pos.x + o.x + q.x * scale.x * kChipScale,
                        pos.y + o.y + q.y * scale.y * kChipScale,
                        pos.z + o.z + q.z * scale.z * kChipScale);
            chr.m_mWorld = m;
        }
        chr.m_bShown = 1;

        const bool unlit = (chr.m_wFlags & kFlagUnlit) != 0;
        uint32_t lit = chr.m_dwColor;
        uint32_t lit2 = chr.m_dwColor2;
        // On a map with lights, the point light starts from white and the second colour from black
        // instead of the character's own colours; both keep their alpha.
        if (ops.m_nLight != 0) {
            lit = (chr.m_dwColor & 0xFF000000u) | 0x00FFFFFFu;
            lit2 = chr.m_dwColor2 & 0xFF000000u;
        }
        if (!unlit) {
            CalcPointLight(&ops, pos, nullptr, &lit, &lit2);
        }
        CVector light;
        if (chrLight) {
            m_Window.CalcLightAttenuation(&light, CVector(pos.x, pos.y, pos.z + 1.0f));
        }
        const float bright = m_EffectMngr.m_fChrBrightness;
        const CVector& mapColour = m_Map.m_vColor;
        // Alpha comes straight from m_dwColor. The fade level is not worked in here and stays
        // separate in m_fVisibility.
        chr.m_dwLitColor = (chr.m_dwColor & 0xFF000000u) |
                           uint32_t{LitChannel(lit, 16, mapColour.x, light.x, bright, unlit)}
                               << 16 |
                           uint32_t{LitChannel(lit, 8, mapColour.y, light.y, bright, unlit)} << 8 |
                           LitChannel(lit, 0, mapColour.z, light.z, bright, unlit);
        chr.m_dwLitColor2 = lit2;
    }
    m_AfterImage.Update(m_Clock.m_fStep);
}
