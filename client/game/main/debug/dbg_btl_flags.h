#pragma once

#include <cstdint>

// The developer battle switches (CDebug::m_dwDbgBtlFlag, the registry value
// "DbgBtlFlag"): each bit acts on its own, tested through
// CDebug::TestBattleFlag by the battle operation named beside it.
enum : uint32_t {
    kDbgPartyInvincible = 0x1,       // damage to a party actor is 0 (CalcDamage)
    kDbgEnemyInvincible = 0x2,       // damage to any other actor is 0 (CalcDamage)
    kDbgNoEpCost = 0x4,              // EP costs 0; the special quartz bonus is 0
    kDbgNoCpCost = 0x8,              // CP costs 0, also in the arts and crafts list
    kDbgNoCastTime = 0x10,           // every AT delay and casting delay is 0
    kDbgNoMagicWait = 0x20,          // the AT delay of action kind 4 is 0
    kDbgNoAttackWait = 0x40,         // the AT delay of action kinds 2, 6 and 7 is 0
    kDbgFullCp = 0x80,               // party actors 0-3 start with 200 CP and full EP
    kDbgPartyFirst = 0x100,          // the encounter kind becomes 2 (" First Strike! ")
    kDbgMonsterFirst = 0x200,        // no effect
    kDbgPartyStrong = 0x400,         // a party attacker's attack value x 8 (not defence)
    kDbgMissAll = 0x800,             // every miss roll misses
    kDbgMissHalf = 0x1000,           // a miss roll misses below 50 of 100
    kDbgNoMiss = 0x2000,             // every miss roll hits
    kDbgResist = 0x4000,             // conditions are resisted ("RESIST"), none added
    kDbgVyrite = 0x8000,             // every hit on an enemy drops Vyrite
    kDbgPartyHp20 = 0x10000,         // a party actor's HP becomes 20% at each tick
    kDbgMonsterHp20 = 0x20000,       // the same for each enemy
    kDbgEscape100 = 0x40000,         // the escape chance is 100 where escape is allowed
    kDbgAtReadout = 0x100000,        // the AT bar icons draw a debug line
    kDbgKillEnemies = 0x200000,      // once: enemies lose all HP after the next action
    kDbgKillParty = 0x400000,        // once: the same for the party
    kDbgInstantChain = 0x800000,     // 30 of 100 AT bonus picks are chains
    kDbgInstantSupport = 0x1000000,  // a support character arrives at the first check
    kDbgNoBonus = 0x2000000,         // result bonuses are not counted
    kDbgGridLines = 0x8000000,       // the battle grid's lines are drawn
};

// The developer encounter modes (CGlobal::m_byDbgBtlEncount, the registry
// value "DbgBtlEncount"); 2-4 act only while kDbgPartyFirst is clear.
enum : uint8_t {
    kDbgEncountNormal = 0,
    kDbgEncountDisable = 1,     // monster symbols are never touched
    kDbgEncountPartyAdvan2 = 2, // the encounter kind becomes 4 ("Surprise Atk!")
    kDbgEncountPartyAdvan1 = 3, // the encounter kind becomes 2 (" First Strike! ")
    kDbgEncountEnemyAdvan = 4,  // the encounter kind becomes 1 ("Ambushed!")
};
