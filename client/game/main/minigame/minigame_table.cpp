/*
 * Maps game numbers to the operations that run them and remembers the running game's object.
 * FindMiniGameRow looks through the bindings first and the fixed rows second, so a bound row hides
 * the built-in one until UnbindMiniGame removes it. The bindings and the running object are plain
 * file-wide pointers, and nothing here owns what they point at.
 */
#include "game/main/minigame/minigame_table.h"

#include "game/main/minigame/cblackjackgame.h"
#include "game/main/minigame/cfishinggame.h"
#include "game/main/minigame/cpokergame.h"
#include "game/main/minigame/cpracticegame.h"
#include "game/main/minigame/croulettegame.h"
#include "game/main/minigame/cslotgame.h"

namespace {

constexpr stMiniGameOps kPracticeOps = MiniGameOpsOf<CPracticeGame>();
constexpr stMiniGameOps kSlotOps = MiniGameOpsOf<CSlotGame>();
constexpr stMiniGameOps kRouletteOps = MiniGameOpsOf<CRouletteGame>();
constexpr stMiniGameOps kFishingOps = MiniGameOpsOf<CFishingGame>();

// The card games' menu mode is set between the zero-fill and Init.
template <class Game> constexpr stMiniGameOps CardGameOpsOf()
{
    stMiniGameOps ops = MiniGameOpsOf<Game>();
    // Replaces only the init step; the lambda captures nothing, so it converts to the plain
    // function pointer the table needs.
    ops.init = [](void* object, intptr_t param) {
        Game* game = static_cast<Game*>(object);
        game->m_bMenuMode = 1;
        game->Init(param);
    };
    return ops;
}

constexpr stMiniGameOps kPokerOps = CardGameOpsOf<CPokerGame>();
constexpr stMiniGameOps kBlackjackOps = CardGameOpsOf<CBlackjackGame>();

// Lookup goes by the number, which can differ from the one in the tag: game 8 has the tag
// minigame10.
constexpr stMiniGameRow kRows[] = {
    {0, "minigame00", &kPracticeOps}, {3, "minigame03", &kFishingOps},
    {8, "minigame10", &kPokerOps},    {9, "minigame11", &kBlackjackOps},
    {42, "minigame42", &kSlotOps},    {43, "minigame43", &kRouletteOps},
};

constexpr int kBindings = 4;
const stMiniGameRow* g_apBound[kBindings];
void* g_pRunning = nullptr;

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
    // Removing the old binding first keeps at most one entry per game and frees its place for the
    // new row. The row must not be null. When four other games are bound, no place is free and the
    // table stays as it is.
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

void* RunningMiniGame()
{
    return g_pRunning;
}

void SetRunningMiniGame(void* object)
{
    g_pRunning = object;
}
