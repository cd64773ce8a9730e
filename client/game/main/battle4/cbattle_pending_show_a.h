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
