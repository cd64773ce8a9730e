#pragma once

#include <cstdint>
#include <new>

// How the runner drives a game: the allocation tag and size of its object,
// the pack it loads, and its five operations on the object in its block.
// Update answers nonzero while the game goes on and 0 when it is finished;
// Draw is called every frame while the object exists, also during the
// closing fade; Result is called once, frees what Init loaded and answers
// the game's result.
struct stMiniGameOps {
    int32_t bytes;
    void (*construct)(void* block);
    void (*destroy)(void* object);
    void (*init)(void* object, intptr_t param);
    int (*update)(void* object);
    void (*step)(void* object);
    void (*draw)(void* object);
    int (*result)(void* object);
};

// The operations of a game class with Init(intptr_t), Update, Step, Draw
// and Result.
template <class Game> constexpr stMiniGameOps MiniGameOpsOf()
{
    return {
        static_cast<int32_t>(sizeof(Game)),
        [](void* block) { new (block) Game(); },
        [](void* object) { static_cast<Game*>(object)->~Game(); },
        [](void* object, intptr_t param) { static_cast<Game*>(object)->Init(param); },
        [](void* object) { return static_cast<Game*>(object)->Update(); },
        [](void* object) { static_cast<Game*>(object)->Step(); },
        [](void* object) { static_cast<Game*>(object)->Draw(); },
        [](void* object) { return static_cast<Game*>(object)->Result(); },
    };
}

// One game number's row. `ops` is null for a game whose class is not in
// the program yet: the runner fades in, logs that and ends with 0.
struct stMiniGameRow {
    int game;
    const char* tag;
    const stMiniGameOps* ops;
};

// The row of `game`, or null for a number without a game. Rows bound with
// BindMiniGame come first.
const stMiniGameRow* FindMiniGameRow(int game);
// The pack number the runner loads for `game`: 8 for 9, 10 and 11, else the
// game number.
int MiniGamePackNumber(int game);

// Binds `row` to its game number in place of the fixed table's row, until
// unbound (the program's own games stay in the fixed table; tests bind
// recording games). The row must outlive the binding.
void BindMiniGame(const stMiniGameRow* row);
void UnbindMiniGame(int game);

// The object of the game the runner is running (from its Init to its
// release), or null; the end-to-end tests read the game's state through it.
void* RunningMiniGame();
void SetRunningMiniGame(void* object);
