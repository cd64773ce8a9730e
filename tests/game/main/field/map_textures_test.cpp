/*
 * Checks that newly noted texture slots join a map's list once, and what happens when the list is
 * full.
 */
#include <gtest/gtest.h>

#include "game/main/field/cmapmodel.h"
#include "game/main/field/map_textures.h"
#include "graphics/model_new_textures.h"

namespace {

TEST(MapTextures, MergesNewSlotsOnceAndOverflowsIntoTheLastEntry)
{
    CMapModel map;
    ResetNewTextures();
    NoteNewTexture(5);
    NoteNewTexture(7);
    NoteNewTexture(5);
    NoteNewTexture(-1);
    EXPECT_EQ(MergeMapTextures(&map), 2);
    EXPECT_EQ(MergeMapTextures(&map), 0); // already counted
    ASSERT_EQ(map.m_nMapTex, 2);

    ResetNewTextures();
    for (int slot = 100; slot < 170; ++slot) {
        NoteNewTexture(slot);
    }
    EXPECT_EQ(MergeMapTextures(&map), 70);
    // Slots 100 to 160 fill entries 2 to 62, so the count stops at 63 while the return value still
    // counts all 70.
    EXPECT_EQ(map.m_nMapTex, 63);
    EXPECT_EQ(map.m_awMapTex[62], 160);
    EXPECT_EQ(map.m_awMapTex[63], 169); // each later slot overwrote entry 63
}

} // namespace
