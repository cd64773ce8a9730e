#pragma once

// The full-screen black fade. Until the interface layer is built there is no
// fade to show: Draw and Update do nothing and say so once.
class CFade {
public:
    // Mode 0, alpha 0.
    void Clear();
    void Draw();
    // One logic step of `ms` milliseconds.
    void Update(float ms);
};
