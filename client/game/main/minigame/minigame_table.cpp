#include "game/main/minigame/minigame_table.h"

#include "game/main/minigame/cpracticegame.h"
#include "game/main/minigame/croulettegame.h"
#include "game/main/minigame/cslotgame.h"

namespace {

constexpr stMiniGameOps kPracticeOps = MiniGameOpsOf<CPracticeGame>();
constexpr stMiniGameOps kSlotOps = MiniGameOpsOf<CSlotGame>();
constexpr stMiniGameOps kRouletteOps = MiniGameOpsOf<CRouletteGame>();

// Fishing (3), poker (8), blackjack (9), the slot machine (42) and roulette
// (43) have their rows; their classes join the table as they are written.
constexpr stMiniGameRow kRows[] = {
    {0, "minigame00", &kPracticeOps}, {3, "minigame03", nullptr},
    {8, "minigame10", nullptr},       {9, "minigame11", nullptr},
    {42, "minigame42", &kSlotOps},    {43, "minigame43", &kRouletteOps},
};

constexpr int kBindings = 4;
const stMiniGameRow* g_apBound[kBindings];

} // namespace

const stMiniGameRow* FindMiniGameRow(int game)
{
    for (const stMiniGameRow* bound : g_apBound) {
        if (bound != nullptr && bound->game == game) {
            return bound;
        }
    }
    for (const stMiniGameRow& row : kRows) {
        if (row.game == game) {
            return &row;
        }
    }
    return nullptr;
}

int MiniGamePackNumber(int game)
{
    return game == 9 || game == 10 || game == 11 ? 8 : game;
}

void BindMiniGame(const stMiniGameRow* row)
{
    UnbindMiniGame(row->game);
    for (const stMiniGameRow*& bound : g_apBound) {
        if (bound == nullptr) {
            bound = row;
            return;
        }
    }
}

void UnbindMiniGame(int game)
{
    for (const stMiniGameRow*& bound : g_apBound) {
        if (bound != nullptr && bound->game == game) {
            bound = nullptr;
        }
    }
}
