#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/main/extra/cextraobserver.h"

// Records what the extra mode's mascot says, the voices it plays and the
// portraits it creates, and puts itself in place while it lives.
class RecordingExtraObserver : public CExtraObserver {
public:
    RecordingExtraObserver() { sm_pObserver = this; }
    ~RecordingExtraObserver() override { sm_pObserver = nullptr; }
    RecordingExtraObserver(const RecordingExtraObserver&) = delete;
    RecordingExtraObserver& operator=(const RecordingExtraObserver&) = delete;

    void OnSpeech(const char* text) override { m_speech.emplace_back(text); }
    void OnVoice(int32_t sound) override { m_voices.push_back(sound); }
    void OnPortrait(uint8_t slot, const char* name) override
    {
        m_portraits.emplace_back(slot, name);
    }

    std::vector<std::string> m_speech;
    std::vector<int32_t> m_voices;
    std::vector<std::pair<int, std::string>> m_portraits;
};
