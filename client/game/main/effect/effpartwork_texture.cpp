/*
 * Replaces a material texture of a part's model from one of two sources. The capture flag takes
 * the screen capture's texture on each call; the model-state flag takes one of the effect's own
 * textures once and then marks the definition. A definition with both flags goes through both
 * swaps in one call, capture first.
 */
#include "game/main/cglobal.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effpartwork.h"
#include "graphics/cmodelnode.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kBfCaptureTexture = 0x40000;
constexpr uint32_t kBfModelStates = 0x200;
constexpr uint8_t kColumnSwapped = 0x01;
constexpr int32_t kCaptureIdScrTex = 2; // the screen-capture slot effect models sample

} // namespace

void EffPartWork::SwapTexture()
{
    EffPartData* def = m_pDef;
    CModelNode* model = def != nullptr ? def->m_pModel : nullptr;
    if (model == nullptr) {
        return;
    }
    CGlobal* g = g_pGlobal;
    const EffData* data = m_pWork != nullptr ? m_pWork->m_pDef : nullptr;
    const char* path = data != nullptr ? data->m_szPath : "";
    if ((def->m_dwFlags & kBfCaptureTexture) != 0) {
        const int32_t tex = g->m_Capture.m_anTexture[kCaptureIdScrTex];
        // Without a captured texture the method ends here, so the second swap waits as well.
        if (tex < 0) {
            return;
        }
        model->SetMaterialTexture("Default", tex);
        DebugPrintLv(3, "%.*s (%p) : CAPTURE_ID_SCRTEX にテクスチャ張り替えた\n",
                     EffData::kPathSize, path, static_cast<void*>(model));
    }
    if ((def->m_dwFlags & kBfModelStates) != 0 && (def->m_nColumn & kColumnSwapped) == 0 &&
        data != nullptr) {
        // The mask keeps the index within 0 to 3: an index of 6 reads entry 2.
        const int32_t tex = data->m_anTexId[def->m_nTexIndex & 3];
        // Leaving before the mark is set lets a later call try again.
        if (tex < 0) {
            return;
        }
        model->SetMaterialTexture("yr_null", tex);
        def->m_nColumn = static_cast<uint8_t>(def->m_nColumn | kColumnSwapped);
        const char* name = g->m_TexMgr.GetName(tex);
        DebugPrintLv(3, "%.*s (%p) : YR_null のテクスチャを tex#%03d %.*s に張り替えた\n",
                     EffData::kPathSize, path, static_cast<void*>(model), tex, CTexMgr::kNameBytes,
                     name != nullptr ? name : "");
    }
}
