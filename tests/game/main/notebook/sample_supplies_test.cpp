/*
 * Checks that entering the new game scene hands out the key items, the ingredients and the recipe
 * flag, and that entering it again adds nothing.
 */
#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "support/sample_camp.h"
#include "support/sample_cooking.h"
#include "support/sample_scene.h"
#include "support/sample_supplies.h"
#include "support/scene_fixture.h"

namespace {

class SampleSupplies : public SceneFixtureTest {};

TEST_F(SampleSupplies, TheNewGameSceneGivesTheKeyItemsAndIngredientsOnce)
{
    for (const auto& [name, bytes] : sample_scene::Files()) {
        WriteData(name, bytes);
    }
    for (const auto& [name, bytes] : sample_camp::Files()) {
        WriteData(name, bytes);
    }
    m_g->InitGameData();
    CItemProc& items = m_g->m_ItemProc;
    items.Init(m_g->m_Window);
    using namespace sample_supplies;
    const uint16_t keyItems[] = {kCookNotebook, kFishNotebook, kMonsterNotebook, kMap, kTownMap};
    // The second pass enters the scene again on the same save. A repeated gift would raise the
    // item counts, so expecting the same numbers both times shows that it is given once.
    for (int entry = 0; entry < 2; ++entry) {
        ASSERT_EQ(Enter(sample_scene::kNewGameScene, 0, 1), 1) << m_log;
        for (uint16_t id : keyItems) {
            EXPECT_EQ(items.GetItemNum(id, 0), 1) << "key item " << id << ", entry " << entry;
        }
        EXPECT_EQ(items.GetItemNum(sample_cooking::kFirstIngredient, 0), kIngredients);
        EXPECT_EQ(items.GetItemNum(sample_cooking::kSecondIngredient, 0), kIngredients);
        EXPECT_NE(m_g->m_SaveData.TestNoteFlag(sample_cooking::kRecipeId), 0);
    }
    items.Release();
}

} // namespace
