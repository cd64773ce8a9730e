// The game-over screen of the battle finish, until it is built: nothing is
// shown and the choice is the title (tests may set another answer). And the
// global object's lowered-difficulty mark, which the game shell keeps.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::OpenGameOver(uint8_t endKind, int32_t retry, bool mayProceed)
{
    DebugPrint("CBattle::OpenGameOver(%u, %d, %d): the game-over screen is not built yet; it "
               "answers %d without showing\n",
               endKind, retry, mayProceed ? 1 : 0, m_nGameOverAnswer);
}

int32_t CBattle::GameOverChoice()
{
    return m_nGameOverAnswer;
}

void CBattle::CloseGameOver()
{
}

void CBattle::SetLowerDifficulty(bool on)
{
    DebugPrint("CBattle::SetLowerDifficulty(%d): the global object's lowered-difficulty mark is "
               "not kept yet; nothing stored\n",
               on ? 1 : 0);
}
