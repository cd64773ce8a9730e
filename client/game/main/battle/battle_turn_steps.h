#pragma once

#include <cstdint>

// The steps of the turn loop (the battle's step word while the turns run);
// the victory sequence's steps follow in battle_result_steps.h.
namespace battle_turn {

enum : int32_t {
    kStepATBonus = 9,         // the AT bar's head slot gives its bonus to the current actor
    kStepWaitAction = 10,     // the acting unit's action runs to its end
    kStepCommand = 12,        // the command ring waits for the player's choice
    kStepSelection = 13,      // the chosen command starts its target or move selection
    kStepTarget = 14,         // the target cursor is up
    kStepList = 15,           // an arts, crafts or items list is open; its line commits the command
    kStepMove = 16,           // the move cursor is up
    kStepGuest = 17,          // a guest's craft is called in
    kStepAnnounce = 18,       // the next actor is found and its turn announced
    kStepAdvance = 19,        // the AT bar's head becomes the current actor
    kStepKnockOut = 21,       // knock-outs are checked once loading is done
    kStepDeaths = 23,         // knocked-out units are processed
    kStepOwnConditions = 25,  // the actor's own conditions tick
    kStepEndOfAction = 26,    // the action ends and its volatile work is released
    kStepReflectEnd = 27,     // a reflection ends and the conditions count down
    kStepBeforeEndCheck = 28, // becomes the end check at the end of the frame
    kStepEndCheck = 29,       // the battle's end is checked
    kStepActivate = 30,       // the decided action is activated
    kStepTeamRush = 31,
    kStepChainCraft = 32,
    kStepDeferred = 33, // a deferred action waits for its loading
    kStepRetreat = 34,
    kStepTutorial = 59,   // a tutorial page holds the battle
    kStepAIReaction = 60, // each unit's AI reacts to the action
    kStepEndPending = 61, // the end waits for the support slots to load
    kStepAutomatic = 62,  // an automatic battle idles; scripted actions wait for it
};

} // namespace battle_turn
