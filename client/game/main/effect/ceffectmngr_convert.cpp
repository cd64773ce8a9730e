/*
 * Turns a raw track record into a part definition and corrects settings that cannot be used
 * together. ConvertTrack works on one part as its record is read, while CheckUvWidths needs the
 * texture widths and so takes a definition whose parts are already filled in. Corrections go
 * straight into the part's own fields, and the invalid cases also post a message with the file
 * path and track number.
 */
#include <cmath>
#include <initializer_list>

#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/eff_file.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effect_links.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kRenderHidden = 0x1;
constexpr uint32_t kRenderBlend2 = 0x2;
constexpr uint32_t kRenderAdd = 0x4;
constexpr uint32_t kRenderBlend40 = 0x40;
constexpr uint32_t kRenderNoZWrite = 0x400;
constexpr uint32_t kRenderNoCull = 0x800;
constexpr uint32_t kRenderHaze = 0x2000;
constexpr uint32_t kRenderCullReverse = 0x8000;
constexpr uint32_t kBehaviourScreenLock = 0x10000;
constexpr uint8_t kHazeLayer = 2;
constexpr float kUvInset = 1.0f / 256.0f;

// Moves a pair of texture coordinates one texel of 256 towards each other
// when they lie further apart than two.
void InsetPair(float& first, float& second)
{
    // Closer pairs stay as they are, because moving both ends inwards would make them meet or
    // cross. A pair of 0 and 1 becomes 1/256 and 255/256, and a mirrored pair of 1 and 0 stays
    // mirrored.
    if (std::fabs(second - first) <= 2.0f * kUvInset) {
        return;
    }
    if (second > first) {
        first += kUvInset;
        second -= kUvInset;
    } else {
        first -= kUvInset;
        second += kUvInset;
    }
}

} // namespace

void CEffectMngr::ConvertTrack(EffPartData* part, const uint8_t* record, const EffData* def,
                               int32_t track)
{
    ReadEffTrack(record, part);
    uint32_t& render = part->m_dwRenderFlags;
    if ((render & kRenderHaze) != 0) {
        part->m_nLayer = kHazeLayer;
    }
    if ((render & kRenderNoCull) != 0 && (render & kRenderCullReverse) != 0) {
        render &= ~kRenderCullReverse;
        PostEffectMessage("%s : スレッド%d カリング設定が不正\n", def->m_szPath, track);
    }
    bool blendCleared = false;
    bool blendSeen = false;
    // The first blend bit found in this order wins and later ones are cleared: flags of 0x46 hold
    // all three and end as 0x02.
    for (uint32_t bit : {kRenderBlend2, kRenderAdd, kRenderBlend40}) {
        if ((render & bit) == 0) {
            continue;
        }
        if (blendSeen) {
            render &= ~bit;
            blendCleared = true;
        }
        blendSeen = true;
    }
    if (blendCleared) {
        PostEffectMessage("%s : スレッド%d ブレンドモード設定が不正\n", def->m_szPath, track);
    }
    // A visible part that is not a model needs a texture name, so without one it is hidden. The
    // mask keeps the index within 0 to 3.
    if ((render & kRenderHidden) == 0 && part->polyType != EffPartData::kShapeModel &&
        def->m_aszTexName[part->m_nTexIndex & 3][0] == '\0') {
        PostEffectMessage("%s : スレッド%d テクスチャ名指定なし\n", def->m_szPath, track);
        render |= kRenderHidden;
    }
    if (part->m_wUvMode == 0) {
        InsetPair(part->m_afUV[0], part->m_afUV[2]);
        InsetPair(part->m_afUV[1], part->m_afUV[3]);
    }
    if ((part->m_dwFlags & kBehaviourScreenLock) != 0 || (def->m_wFlags & EffData::kAlwaysCalc) != 0) {
        render |= kRenderNoZWrite;
    }
}

void CEffectMngr::CheckUvWidths(EffData* def, const int32_t (&widths)[EffData::kTextures])
{
    for (EffPartData* part : def->m_apPart) {
        if (part == nullptr || (part->m_dwRenderFlags & kRenderHidden) != 0) {
            continue;
        }
        // Only the horizontal range is measured, in texels. With u from 1/256 to 255/256, a
        // texture 256 wide gives 254 and sets 0x04, while one 128 wide gives 127 and sets 0x02.
        const float span = std::fabs(part->m_afUV[2] - part->m_afUV[0]) *
                           static_cast<float>(widths[part->m_nTexIndex & 3]);
        if (span > 128.0f) {
            part->m_nColumn |= 0x04;
            DebugPrint("%s スレッド%d UV参照幅128超\n", def->m_szPath, part->m_nTrack);
        } else if (span > 64.0f) {
            part->m_nColumn |= 0x02;
            DebugPrint("%s スレッド%d UV参照幅64超\n", def->m_szPath, part->m_nTrack);
        }
    }
}
