#pragma once

#include <cstdint>
#include <vector>

#include "game/main/effect/eff_sound.h"

// Records the sound ids effect parts play, and puts itself in place of the
// sound manager while it lives.
class RecordingEffSound : public EffSoundPlayer {
public:
    RecordingEffSound() { sm_pPlayer = this; }
    ~RecordingEffSound() override { sm_pPlayer = nullptr; }
    RecordingEffSound(const RecordingEffSound&) = delete;
    RecordingEffSound& operator=(const RecordingEffSound&) = delete;

    void Play(int32_t id, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override
    {
        m_ids.push_back(id);
    }

    std::vector<int32_t> m_ids;
};
