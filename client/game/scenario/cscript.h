#pragma once

#include <cstdint>

// The scenario script engine. Until it is built it enters no scene: each
// call logs that it was not carried out.
class CScript {
public:
    // Enters the scene of a map at an entry point. Answers 0.
    int Entry(int32_t map, int32_t entry, int32_t flags);
};
