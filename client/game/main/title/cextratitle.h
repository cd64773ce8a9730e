#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The extra mode's title bar: the top menu's Extra strip with the current
// section's strip sliding in below it, and "Back". The window's cursor word
// holds the current section, its previous-cursor word the previous one, and
// the fade alpha the slide.
class CExtraTitle : public CYr6Window {
public:
    // The bar from the title sheet; nothing without a work block.
    void Draw() override;
    // Shows section `section` (-1: none); the new strip slides in, or the
    // old one out, as the window fades in again. Nothing for the current one.
    void SetSection(int32_t section);
};
