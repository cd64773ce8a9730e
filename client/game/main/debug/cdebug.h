#pragma once

// The debug layer: debug screens, overlays and the developer switches kept
// in the registry. Until it is built it has no switches: Init and
// LoadRegistry log that they did nothing.
class CDebug {
public:
    void Init();
    void LoadRegistry();
};
