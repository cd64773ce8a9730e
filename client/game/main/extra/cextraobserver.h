#pragma once

#include <cstdint>

// Notes what the extra mode's mascot says, plays and shows, beside the real
// work; tests put a recorder in place while it lives.
class CExtraObserver {
public:
    virtual ~CExtraObserver() = default;
    virtual void OnSpeech(const char* text) { (void)text; }
    virtual void OnVoice(int32_t sound) { (void)sound; }
    virtual void OnPortrait(uint8_t slot, const char* name) { (void)slot, (void)name; }

    static CExtraObserver* sm_pObserver;
};
