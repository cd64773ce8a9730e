#pragma once

#include <cstdint>

class CBattle;
struct BtChrObj;
struct BtChrWork;

// Neighbours of the action-script show ops that later parts of the battle
// provide. Until they are built each logs its call and what it leaves out,
// and does nothing (cbattle_pending_show_a.cpp).

// After-images of a battle body (the battle's character drawing).
void SetBodyAfterImage(CBattle& battle, BtChrObj* body, uint16_t interval, uint16_t time);
void ClearBodyAfterImage(CBattle& battle, BtChrObj* body);

// The support character of slot 6 and its value (the support algos).
void CallSupportChr(CBattle& battle);
void SetSupportValue(CBattle& battle, BtChrWork* actor);

// The boss rules and the summons.
// 1 when a summon joined; the stand-in joins none.
int32_t JoinSummons(CBattle& battle, BtChrWork* actor, int32_t mode);
void SetStageModel(CBattle& battle, BtChrWork* actor, int32_t type, int32_t kind);
void LoadSpecialMonsterTex(CBattle& battle, BtChrWork* actor);
void InitBossRules(CBattle& battle, BtChrWork* actor);
