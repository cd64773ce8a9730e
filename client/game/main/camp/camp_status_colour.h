#pragma once

#include <cstdint>

// Kinds of CampStatusColour.
enum CampStatusKind : int32_t {
    kCampStatusHp = 0,
    kCampStatusEp = 1,
    kCampStatusCp = 2,
};

// `colour` masked by the state of a member's value: full HP or EP
// 0xFFFFE35D, HP or EP at or below a fifth of its maximum 0xFFFF4444, CP of
// 100 or more 0xFFFF7E04 and CP 0 0xFFFF4444; otherwise (and for any other
// kind) the colour as it is.
uint32_t CampStatusColour(int32_t kind, int32_t chrId, uint32_t colour);
