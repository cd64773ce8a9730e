/*
 * Drives battle logic by hand for the actors a test names. LoadActors must first give them their
 * scripts; Step then runs the algos of the named actors before their scripts, so a script sees
 * what the algos did in the same step. StepUntilAlgo repeats single steps for one actor until it
 * reaches the wanted state.
 */
#include "support/battle_algo_fixture.h"

void BattleAlgoTest::SetUp()
{
    BattleEffectsTest::SetUp();
    const int32_t bounds[4] = {0, kGridCells, 0, kGridCells};
    for (int i = 0; i < 4; ++i) {
        m_battle->m_anGridBounds[i] = bounds[i];
    }
}

std::vector<std::string> BattleAlgoTest::ActorFunctions(bool counter)
{
    // The position in this list is the function number, so entries must not be dropped or
    // reordered. That is why a missing counter-attack is a marker in place 15 and not a shorter
    // list.
    return {
        "cas_end",
        "stand:\ncas_wait_set 1000\ncas_wait\ncas_jump stand",
        "walk:\ncas_wait_set 1000\ncas_wait\ncas_jump walk",
        "cas_wait_set 100\ncas_wait\ncas_end",
        "cas_wait_set 100\ncas_wait\ncas_end",
        "cas_end",
        "cas_wait_set 200\ncas_wait\ncas_signal 1\ncast:\ncas_wait_set 1000\ncas_wait\n"
        "cas_jump cast",
        "cas_end",
        "cas_wait_set 300\ncas_wait\ncas_end",
        "cas_wait_set 100\ncas_wait\ncas_end",
        "cas_end",
        "cas_end",
        "cas_end",
        "cas_end",
        "cas_end",
        counter ? "cas_wait_set 100\ncas_wait\ncas_end" : kAbsentFunction,
    };
}

void BattleAlgoTest::LoadActors(std::initializer_list<int> actors, bool counter)
{
    for (const int n : actors) {
        Load(n, ActorFunctions(counter));
    }
}

// Empty slots skip the algo but still get their script passes.
void BattleAlgoTest::Step(std::initializer_list<int> actors, int steps, float ms)
{
    for (int s = 0; s < steps; ++s) {
        m_battle->m_fFrameTime = ms;
        for (const int n : actors) {
            if (!Actor(n)->IsEmptySlot()) {
                m_battle->RunAlgo(Actor(n));
            }
        }
        // Each of the two passes gets half the step: 33.3 ms gives 16.65 ms per pass.
        m_battle->m_fSubStepTime = ms / 2.0f;
        for (int sub = 0; sub < 2; ++sub) {
            for (const int n : actors) {
                m_battle->RunChrScripts(Actor(n), n);
            }
        }
        // The frame's body fades advance by the step's time.
        if (m_battle->m_pGlobal != nullptr) {
            // Runs once per step with the full time, and for every actor with a body, named in
            // `actors` or not.
            for (int n = 0; n < 20; ++n) {
                if (Actor(n)->m_pBody != nullptr) {
                    m_battle->m_pGlobal->m_ChrFade.ChrFadeStep(Actor(n)->m_pBody, ms);
                }
            }
        }
    }
}

int BattleAlgoTest::StepUntilAlgo(int n, uint16_t algo, int limit)
{
    // The state is tested before each step, so an actor already there answers 0 without time
    // passing.
    for (int s = 0; s < limit; ++s) {
        if (Actor(n)->m_wAlgo == algo) {
            return s;
        }
        Step({n});
    }
    // One more test after the last step: reaching the state on step 300 of 300 answers 300, not
    // -1.
    return Actor(n)->m_wAlgo == algo ? limit : -1;
}

bool BattleAlgoTest::Runs(int n, int thread) const
{
    return m_battle->m_aScript[n].m_aThread[thread].IsRunning();
}
