#pragma once

// The effect manager. Until the effects are built it holds nothing to
// release: RunDeferredRelease does nothing, and says so once.
class CEffectMngr {
public:
    // Releases the effect textures and models queued for release.
    void RunDeferredRelease();
};
