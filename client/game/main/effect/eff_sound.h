#pragma once

#include <cstdint>

// Where a starting effect part sends its sound: the global object's sound
// manager. Tests put a recorder in its place.
class EffSoundPlayer {
public:
    virtual ~EffSoundPlayer() = default;
    // The sound manager's effect play with its arguments unchanged.
    virtual void Play(int32_t id, int32_t restart, int32_t mode, int32_t volume, int32_t loop,
                      int32_t window, int32_t wait) = 0;

    // Null: the global object's sound manager.
    static EffSoundPlayer* sm_pPlayer;
    static EffSoundPlayer& Current();
};
