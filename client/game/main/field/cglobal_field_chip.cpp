/*
 * Draws the shadow of one character, either as the character's own sprite placed by a shadow
 * matrix or as a textured square lying on the ground. DrawFieldChip first asks FindChipGround for
 * the point under the character and draws nothing when it gets no answer. The height above that
 * point fades both kinds. FindChipGround keeps its last query and hit in the ChrWork, so a
 * character standing still on the ground needs no new mesh query, and that stored state also
 * decides what a later miss does.
 */
#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/field/field_chip.h"
#include "game/main/gu_state.h"
#include "system/cyr6calc.h"
#include "system/vertex2d.h"

namespace {

constexpr uint8_t kShadowAtFeet = 0x10;
constexpr uint16_t kObjectShadowAtFeet = 0x100;
constexpr uint16_t kFlagFixedPattern = 0x02;
constexpr uint16_t kFlagUnlit = 0x2000;
constexpr uint32_t kGroundMask = 4;
constexpr float kQueryDepth = 1000.0f;
constexpr float kStandingMove = 0.05f;
constexpr float kStandingHeight = 0.02f;
constexpr float kHeightChanged = 0.001f;
constexpr float kRequery = -10000.0f;
constexpr float kBlobHeight = 0.051f;
constexpr float kBlobLift = 0.05f;
constexpr int32_t kStripType = 1;
constexpr int kBlobVertices = 4;

void SetXYZ(float (&out)[4], const CVector& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}

} // namespace

// Answers 1 with ground filled in, or 0 with ground left untouched, so the caller must not read it
// after a 0.
int CGlobal::FindChipGround(ChrWork* chr, CMapModel* map, const CVector& position, CVector* ground)
{
    const int index = chr->m_nIndex;
    const ObjectWork* object = index >= 0 && index < m_SaveData.m_ObjectWorkNum
                                   ? &m_SaveData.m_ObjectWork[index]
                                   : nullptr;
    if ((chr->m_btSpriteKind & kShadowAtFeet) != 0 ||
        (object != nullptr && (object->m_wFlags & kObjectShadowAtFeet) != 0)) {
        *ground = position;
        return 1;
    }
    // The height is compared with the stored ground point, not with the last query, so the stored
    // hit is reused only by a character standing on it; one in the air queries again.
    if (std::fabs(position.x - chr->m_afGroundQuery[0]) +
                std::fabs(position.y - chr->m_afGroundQuery[1]) <
            kStandingMove &&
        std::fabs(position.z - chr->m_afGroundPoint[2]) < kStandingHeight) {
        *ground = CVector(chr->m_afGroundPoint[0], chr->m_afGroundPoint[1], chr->m_afGroundPoint[2],
                          chr->m_afGroundPoint[3]);
        return 1;
    }
    // A given model is searched as a list of one; list then points at the local root, which is
    // enough as the query ends within this method.
    CModelNode* root = map != nullptr ? map->m_pRoot : nullptr;
    CModelNode* const* list = map != nullptr ? &root : m_Map.m_apHitMesh;
    const int32_t count = map != nullptr ? (root != nullptr ? 1 : 0) : m_Map.m_nHitMesh;
    const CVector below(position.x, position.y, position.z - kQueryDepth);
    CVector hit;
    if (count > 0 && QueryMeshes(list, count, kGroundMask, position, below, &hit, 0, nullptr)) {
        *ground = hit;
        SetXYZ(chr->m_afGroundQuery, position);
        SetXYZ(chr->m_afGroundPoint, hit);
        return 1;
    }
    // A miss at a new height draws nothing once and stores that height; a second miss at the same
    // height takes the character's own position as ground. With 0 stored and z = 2, the first call
    // answers 0 and the next answers 1.
    if (std::fabs(position.z - chr->m_afGroundQuery[2]) >= kHeightChanged) {
        chr->m_afGroundQuery[2] = position.z;
        if (map == nullptr) {
            // An x this far off makes the standing test above fail, so the old hit point is not
            // reused after a miss.
            chr->m_afGroundQuery[0] = kRequery;
        }
        return 0;
    }
    *ground = position;
    return 1;
}

int CGlobal::DrawFieldChip(ChrWork* chr, CMapModel* map, const stShadowMatrix* shadow,
                           const CVector& position, const CVector* direction, uint8_t strength,
                           const CVector* offset)
{
    const bool projected = direction != nullptr && shadow != nullptr && map != nullptr;
    CVector ground;
    if (chr == nullptr || FindChipGround(chr, projected ? map : nullptr, position, &ground) == 0) {
        return 0;
    }
    const float height = position.z - ground.z;
    // The shadow fades out over 3 units: height 0 gives 1, 1.5 gives about 0.5, and 3 or more
    // gives nearly 0. The outer limit holds it at 1 when the position is below the ground.
    const float fade = std::min(1.0f, 1.0f - std::min(0.1f * height, 0.3f) * 3.33333f);
    const float baseAlpha = static_cast<float>(chr->m_dwColor >> 24);
    const int alpha = std::clamp(static_cast<int>(chr->m_fVisibility * fade * baseAlpha), 0, 255);
    const CCamera& camera = m_Camera;

    if (projected) {
        const float a = shadow->m_fAngle;
        int column = 0;
        int row = 0;
        const bool fixed = (chr->m_wFlags & kFlagFixedPattern) != 0;
        if (fixed) {
            // A fixed pattern packs both cells in m_wFrame: 19 is column 3, row 2.
            column = chr->m_wFrame & 7;
            row = chr->m_wFrame >> 3;
        } else {
            // Facing is turned into one of eight columns of 45 degrees, relative to the shadow's
            // angle. Facing 90 with a = 0 gives 10.5, cut to 10, plus 34 is 44, and the mask
            // leaves column 4.
            column = (static_cast<int>((chr->m_fDrawFacing + 360.0f) / 45.0f - a + 0.5f) + 34) & 7;
            row = chr->m_wFrame;
        }
        CMatrix world = shadow->m_mWorld;
        world.SetTranslation(
            field_chip::ProjectedShadowPosition(position, ground, a, shadow->m_fRatio));
        const int index = chr->m_nIndex;
        const ObjectWork* object = index >= 0 && index < m_SaveData.m_ObjectWorkNum
                                       ? &m_SaveData.m_ObjectWork[index]
                                       : nullptr;
        const field_chip::stChipSprite sprite = field_chip::SelectChipSprite(*chr, object, *this);
        const int16_t texture =
            GetChrTex(static_cast<int>(sprite.id), sprite.kind, column, row, nullptr);
        m_Window.SetGuState(kGuCulling, fixed ? 1 : 0, 0);
        // Only the alpha byte is set, so the tint is black: strength 128 with alpha 100 gives 50.
        const uint32_t shade = static_cast<uint32_t>(strength) * static_cast<uint32_t>(alpha) / 255;
        DrawChrTexColor(texture, world, camera.m_mView, camera.m_mProjection, shade << 24, 0,
                        m_Window.m_shaderSet, 1, 0, 0.0f, 1);
        return 0;
    }

    auto* strip = static_cast<stVertexUVCP*>(
        m_Window.AllocCmdData(static_cast<int32_t>(kBlobVertices * sizeof(stVertexUVCP))));
    if (strip == nullptr) {
        return 0;
    }
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
    if ((chr->m_wFlags & kFlagUnlit) == 0) {
        // The map colour is clamped before the cast, because converting an out-of-range float to a
        // byte is undefined.
        const CVector& c = m_Map.m_vColor;
        red = static_cast<uint8_t>(std::clamp(c.x * 255.0f, 0.0f, 255.0f));
        green = static_cast<uint8_t>(std::clamp(c.y * 255.0f, 0.0f, 255.0f));
        blue = static_cast<uint8_t>(std::clamp(c.z * 255.0f, 0.0f, 255.0f));
    }
    const auto a = static_cast<uint8_t>(alpha);
    const float s = chr->m_fShadowSize * 0.5f;
    CYr6Calc::SetVertexUVCP(&strip[0], -s, s, kBlobHeight, red, green, blue, a, 0.5625f, 0.75f);
    CYr6Calc::SetVertexUVCP(&strip[1], s, s, kBlobHeight, red, green, blue, a, 0.5625f, 1.0f);
    CYr6Calc::SetVertexUVCP(&strip[2], -s, -s, kBlobHeight, red, green, blue, a, 0.8125f, 0.75f);
    CYr6Calc::SetVertexUVCP(&strip[3], s, -s, kBlobHeight, red, green, blue, a, 0.8125f, 1.0f);
    // With the vertices' own height the square lies 0.101 above the ground, which keeps it from
    // fighting with the surface for depth. Only the z of offset is used.
    const float lift = kBlobLift + (offset != nullptr ? offset->z : 0.0f);
    const CMatrix world = MakeTranslateMatrix(ground.x, ground.y, ground.z + lift);
    m_TexMgr.DrawPolygons(m_nTexIcon, world, camera.m_mView, camera.m_mProjection, strip,
                          kBlobVertices, kStripType, nullptr, nullptr, nullptr,
                          m_Window.m_shaderSet);
    return 0;
}
