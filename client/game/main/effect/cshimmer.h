#pragma once

// The heat-haze work of the effects. Until the effects are built there is no
// haze: Flip does nothing, and says so once.
class CShimmer {
public:
    // Swaps the haze's two buffers at the end of every frame.
    void Flip();
};
