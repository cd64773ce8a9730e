#pragma once

#include <cstdint>

#include "game/main/menu/cportrait.h"

// The ten portrait slots (slot n holds id n) and their drawing order: a
// packed list of the slots in use, the most recently created or raised
// first. Updates and draws walk the list from its end, so the first entry
// is drawn last, on top.
class CPortraitMgr {
public:
    static constexpr int kSlots = 10;
    static constexpr uint8_t kAll = 0xFF;
    // StartAnime kinds.
    enum Anime : uint8_t {
        kMove = 0,
        kScale = 1,
        kRotate = 2,
        kFade = 3,
        kRaise = 4,
        kNone = 5,
        kRelease = 6,
        kMoveEased = 7,
    };

    // Every slot cleared (its picture freed) and the order list emptied.
    void Reset();
    // Releases portrait id and loads it anew (CPortrait::Load arguments),
    // first in the order list with its layer. 1, or 0 for an id of 10 or
    // more (assertion box) or a failed load (the slot stays out of the list).
    int Create(uint8_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t x,
               int16_t y, uint16_t texWidth, uint16_t texHeight, uint16_t srcX0, uint16_t srcY0,
               uint16_t srcX1, uint16_t srcY1, uint32_t colour, uint8_t selector,
               const char* name, uint8_t layer);
    // Starts an animation of a listed portrait: positions and scales in
    // thousandths, durations in milliseconds (see Anime).
    void StartAnime(uint8_t id, uint8_t kind, int32_t value1, int32_t value2, int32_t value3);
    // 1 while the portrait (any listed one for kAll) runs a tween of kind
    // (as CAnimeSprite::IsAnimating).
    int IsAnimating(uint8_t id, uint8_t kind) const;
    // The listed portrait with that id, searched from the end, and its
    // place in the list; null when it is not listed.
    CPortrait* Find(uint8_t id, int* position = nullptr) const;
    // Puts slot id first, shifting the list back; 0 when the list is full.
    int PushFront(uint8_t id);
    // Moves the listed portrait to the front: drawn on top.
    void Raise(uint8_t id);
    // One step of `ms` milliseconds of every listed portrait's tweens.
    void Update(float ms);
    // Draws the listed portraits of a layer (kAll: every one), unless mode-2
    // bit 0x10000000 hides them.
    void Draw(uint8_t layer);
    // Clears portrait id (kAll: every one) and takes it out of the list.
    void Release(uint8_t id);
    // Unloads every slot; the order list stays.
    void UnloadAll();

    CPortrait m_aPortrait[kSlots];
    CPortrait* m_apOrder[kSlots];

private:
    void RemoveFromOrder(int position);
};
