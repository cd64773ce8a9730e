#include <gtest/gtest.h>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/play_through_fixture.h"

using namespace battle_turn;

namespace {

bool HelpShown(const CGlobal& g)
{
    const CInfoWindow& help = g.m_InfoWindow;
    return g.IsWindowListed(&help) != 0 && help.m_ != nullptr &&
           (help.m_->m_wFlags & kWorkClosing) == 0;
}

// The red monster's battle with an art decided from the Arts list, then
// the combination craft on a partner's turn: once a list is decided its
// help window closes with it, and none is left over the next command, the
// results or the field.
TEST_F(GlPlayThrough, ADecidedArtOrCraftClosesTheListsHelpWindow)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.WalkIntoMonster()) << play.m_failure << LogTail();

    play.m_castArt = true;
    bool helpWithList = false;
    int commandsWithHelp = 0;
    int commandsAfterArt = 0;
    play.m_onBattleFrame = [&] {
        const CBattle& battle = *m_g->m_pBattle;
        if (battle.m_nStep == kStepList && HelpShown(*m_g)) {
            helpWithList = true;
        }
        if (battle.m_nStep == kStepCommand && battle.m_nSubStep >= 3 && play.m_artCast) {
            ++commandsAfterArt;
            commandsWithHelp += HelpShown(*m_g) ? 1 : 0;
        }
    };
    ASSERT_TRUE(play.WinBattle([] {})) << play.m_failure << LogTail();
    play.m_onBattleFrame = nullptr;
    EXPECT_TRUE(play.m_artCast) << "an art was decided";
    EXPECT_TRUE(helpWithList) << "the list showed its help window";
    EXPECT_GT(commandsAfterArt, 0) << "a command came after the art";
    EXPECT_EQ(commandsWithHelp, 0) << "a help window stood over the next commands";
    Frames(30);
    EXPECT_FALSE(HelpShown(*m_g)) << "a help window stands on the field";
}

} // namespace
