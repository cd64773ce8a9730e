#pragma once

#include <cstdint>

class CGlobal;
struct BtChrObj;
struct ChrWork;

// Moves a character's alpha between 0 and 255 over time, or through a grey
// or red tint in place of transparency (the character's fade mode).
class CChrFade {
public:
    void Init(CGlobal* global) { m_pGlobal = global; }
    // Duration 0 shows the character at once.
    void ChrFadeIn(ChrWork* chr, int32_t duration);
    // Duration 0 hides the character at once.
    void ChrFadeOut(ChrWork* chr, int32_t duration);
    bool IsChrFadeDone(const ChrWork* chr) const;
    void ChrFadeStep(ChrWork* chr, float elapsed);
    // Steps every field character that is neither off (0x80) nor paused (0x08).
    void ChrFadeUpdateField(float elapsed);
    // The same for a battle body: its alpha and fade step are body fields.
    // The battle rebuilds the body's multiply colour every frame, so the
    // step writes the alpha (or the grey or red tint) into it each time,
    // also once the fade is done.
    void ChrFadeIn(BtChrObj* body, int32_t duration);
    void ChrFadeOut(BtChrObj* body, int32_t duration);
    bool IsChrFadeDone(const BtChrObj* body) const;
    void ChrFadeStep(BtChrObj* body, float elapsed);

    CGlobal* m_pGlobal = nullptr;
};
