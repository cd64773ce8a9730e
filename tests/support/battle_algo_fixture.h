#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "support/battle_effects_fixture.h"

// The battle of BattleEffectsTest on the whole 17 x 17 grid with actor
// scripts for the algos: every listed actor's record holds the functions of
// ActorFunctions(), and Step runs logic steps as the battle core does (each
// actor's algo, then two sub-steps of its four threads).
class BattleAlgoTest : public BattleEffectsTest {
protected:
    static constexpr float kStepMs = 33.3f;

    void SetUp() override;

    // Functions 0-15 of an actor script: 1 stands (a loop), 2 walks (a
    // loop), 3 flinches for 100 ms, 4 falls for 100 ms, 6 casts for 200 ms,
    // signals 1 and keeps casting, 8 poses for 300 ms, 9 is the start motion
    // (100 ms), 15 a counter-attack of 100 ms; the others end at once.
    // Without `counter` function 15 is absent.
    static std::vector<std::string> ActorFunctions(bool counter = true);
    // Loads ActorFunctions into the records of `actors`.
    void LoadActors(std::initializer_list<int> actors, bool counter = true);
    // `steps` logic steps of `ms` for `actors`, the body fades advancing
    // with them as in the battle's frame.
    void Step(std::initializer_list<int> actors, int steps = 1, float ms = kStepMs);
    // Steps until actor n's algo is `algo` (at most `limit` steps); answers
    // the steps taken, or -1.
    int StepUntilAlgo(int n, uint16_t algo, int limit = 300);
    // Whether thread `thread` of actor n's record runs.
    bool Runs(int n, int thread) const;
};
