/*
 * Appends usable slots of the new-texture table to a map's texture list.
 */
#include "game/main/field/map_textures.h"

#include <algorithm>

#include "game/main/field/cmapmodel.h"
#include "graphics/model_new_textures.h"

int32_t MergeMapTextures(CMapModel* map)
{
    const int16_t* table = GetNewTextures();
    int32_t added = 0;
    for (int32_t i = 0; i < kNewTextureSlots; ++i) {
        const int16_t slot = table[i];
        const int16_t* counted = map->m_awMapTex;
        if (slot < 0 || std::find(counted, counted + map->m_nMapTex, slot) != counted + map->m_nMapTex) {
            continue;
        }
        map->m_awMapTex[map->m_nMapTex] = slot;
        ++added;
        // The count falls back by one at the limit, so the last entry stays writable but
        // uncounted; each slot written there still adds to the answer.
        if (++map->m_nMapTex >= CMapModel::kMapTextures) {
            map->m_nMapTex = CMapModel::kMapTextures - 1;
        }
    }
    return added;
}
