/*
 * Checks how crafts and arts enter a character's lists through CItemProc and the global, and how
 * chapter texts are chosen. Adding calls report through their return value: a craft comes back as
 * its id, or as 0 when refused, and an arts entry as its index, or as -1 when the list is full.
 * Some tests also read the save's arrays, so position and order matter there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "support/item_rules_fixture.h"

namespace {

using ArtsLists = ItemRulesTest;

TEST_F(ArtsLists, UpgradedCraftsNameTheirBase)
{
    EXPECT_EQ(CItemProc::GetBaseCraftId(2, 181), 176);
    EXPECT_EQ(CItemProc::GetBaseCraftId(2, 174), 174);
    EXPECT_EQ(CItemProc::GetBaseCraftId(0, 345), 335);
    EXPECT_EQ(CItemProc::GetBaseCraftId(7, 345), 335);
}

TEST_F(ArtsLists, AnUpgradeReplacesItsBaseCraft)
{
    EXPECT_EQ(m_proc->AddChrItemList(2, 176), 176);
    EXPECT_EQ(m_proc->AddChrItemList(2, 176), 0);
    EXPECT_EQ(m_proc->AddChrItemList(2, 181), 181);
    EXPECT_EQ(m_g->HasChrCraft(2, 176), 0);
    EXPECT_EQ(m_g->HasChrCraft(2, 181), 1);
    // 181 takes over slot 0 from its base 176 rather than being added behind it.
    EXPECT_EQ(m_save->m_CraftList[2][0], 181);
}

TEST_F(ArtsLists, AFullCraftListTakesOnlySCrafts)
{
    for (int i = 0; i < CSSaveData::kCraftsPerCharacter; ++i) {
        ASSERT_EQ(m_proc->AddChrItemList(1, 150 + i), 150 + i);
    }
    EXPECT_EQ(m_proc->AddChrItemList(1, 300), 0);
    // 260 is an S-craft and needs no place in the full list, yet HasChrCraft finds it as well.
    EXPECT_EQ(m_proc->AddChrItemList(1, 260), 260);
    EXPECT_EQ(m_g->HasChrSCraft(1, 260), 1);
    EXPECT_EQ(m_g->HasChrCraft(1, 260), 1);
}

TEST_F(ArtsLists, ChapterTextsWaitForTheStory)
{
    EXPECT_STREQ(CItemProc::GetChapterLabel(3), "Prologue");
    EXPECT_STREQ(CItemProc::GetChapterTitle(3), "Beginning");
    // Flag 513 turns the label of chapter 3 from Prologue into Chap 3.
    m_save->SetFlag(513);
    EXPECT_STREQ(CItemProc::GetChapterLabel(3), "Chap 3");
    EXPECT_STREQ(CItemProc::GetChapterLabel(6), "Ending");
    EXPECT_STREQ(CItemProc::GetChapterLabel(7), "Ending");
    EXPECT_STREQ(CItemProc::GetChapterTitle(0), "The New Unit");
    EXPECT_STREQ(CItemProc::GetChapterLabel(9), "");
}

TEST_F(ArtsLists, ALineGrantsTheArtsItsElementsReach)
{
    // Character 0's first line holds slots 0, 1 and 2: fire 2 from quartz
    // 105 and earth 1 from quartz 107 (slot 1 opened by hand).
    m_save->m_Quartz[0][0] = {105, 1};
    m_save->m_Quartz[0][1] = {107, 1};
    int32_t sums[CItemProc::kElementSums] = {};
    m_proc->BuildChrArtsList(0, sums);
    // Art 3 (sort key -5) before art 2 (sort key 5); art 9 needs water.
    EXPECT_EQ(m_save->m_Arts[0][0], 3);
    EXPECT_EQ(m_save->m_Arts[0][1], 2);
    EXPECT_EQ(CItemProc::CountChrArts(0), 2);
}

TEST_F(ArtsLists, ArtsEntriesAreFoundOrAdded)
{
    m_g->ClearChrMagicList(4);
    EXPECT_EQ(m_g->AddChrMagic(4, 30), 0);
    EXPECT_EQ(m_g->AddChrMagic(4, 31), 1);
    // 30 is already in slot 0, so its index comes back and the list does not grow.
    EXPECT_EQ(m_g->AddChrMagic(4, 30), 0);
    // Places 0 and 1 are taken, so the loop adds ids 102 to 179 and fills the 80 places; a new id
    // then finds none.
    for (int i = 2; i < CSSaveData::kArtsPerCharacter; ++i) {
        m_g->AddChrMagic(4, static_cast<uint16_t>(100 + i));
    }
    EXPECT_EQ(CItemProc::CountChrArts(4), 80);
    EXPECT_EQ(m_g->AddChrMagic(4, 999), -1);
}

} // namespace
