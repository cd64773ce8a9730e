#pragma once

struct EffPartWork;

// Draws running effect parts.
class CParticleOne {
public:
    // Draws one part as its definition asks.
    static void Draw(EffPartWork* part);
};
