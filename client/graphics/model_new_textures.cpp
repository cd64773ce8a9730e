/*
 * Collects distinct texture slots in one process-wide table with a fill count. ResetNewTextures
 * has to run before the first use, because the initial zeros would read as slot 0 instead of as
 * empty.
 */
#include "graphics/model_new_textures.h"

#include <algorithm>
#include <iterator>

namespace {

int16_t g_newTextures[kNewTextureSlots] = {};
int32_t g_newTextureCount = 0;

} // namespace

void ResetNewTextures()
{
    std::fill(std::begin(g_newTextures), std::end(g_newTextures), int16_t{-1});
    g_newTextureCount = 0;
}

void NoteNewTexture(int32_t slot)
{
    if (slot < 0) {
        return;
    }
    const auto value = static_cast<int16_t>(slot);
    // The search stops at the fill count, so the -1 entries behind it are not compared.
    if (std::find(g_newTextures, g_newTextures + g_newTextureCount, value) !=
        g_newTextures + g_newTextureCount) {
        return;
    }
    if (g_newTextureCount < kNewTextureSlots) {
        g_newTextures[g_newTextureCount++] = value;
    } else {
        // The count stays at the table size here, so later lookups still cover the replaced last
        // entry.
        g_newTextures[kNewTextureSlots - 1] = value;
    }
}

const int16_t* GetNewTextures()
{
    return g_newTextures;
}
