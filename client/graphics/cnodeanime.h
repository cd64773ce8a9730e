#pragma once

#include <cstdint>

#include "graphics/ckeyanime2s.h"
#include "system/cmatrix.h"
#include "system/cvector.h"

// A pose: position, rotation quaternion and scale.
struct stPose {
    CVector pos;
    CVector rot;
    CVector scale;
};

// A node's animation controller: its key tracks, turned into the node's
// local matrix at a time, with a cache of the last four times, tracks of
// one value folded into constants, and transitions from a saved pose.
class CNodeAnime {
public:
    static constexpr uint8_t kConstPos = 0x1;
    static constexpr uint8_t kConstRot = 0x2;
    static constexpr uint8_t kConstScale = 0x4;
    static constexpr uint8_t kUnitScale = 0x8;
    static constexpr int32_t kCacheSize = 4;

    // Flags cleared, no registry slot, tracks without owned arrays (it
    // frees only arrays a track owns), nothing shared, the cache empty.
    void Init();
    // Frees the tracks' arrays; nothing shared; the cache empty.
    void Release();
    // Folds position, rotation and scale tracks of one value (or two values
    // within 1 %) into constants. 0.
    int Optimize();
    // The position, rotation and scale at `time` (shared tracks first, then
    // constants, then the own tracks; neutral values for empty tracks).
    stPose PoseAt(float time);
    CMatrix CalcLocalMatrix(float time);
    // The matrix of the transition from `pose` (step 0) to the motion's pose
    // at `target` (step length - 1). Not cached.
    CMatrix CalcBlendMatrix(int32_t target, int32_t step, int32_t length, int32_t unused,
                            const stPose* pose);
    int GetPose(int32_t time, stPose* pose);
    // Replaces the pose by the transition's at a float step. 1.
    int BlendPose(int32_t target, float step, int32_t length, int32_t unused, stPose* pose);

    CKeyAnime2s m_pos;
    CKeyAnime2s m_rot;
    CKeyAnime2s m_scale;
    CKeyAnime2s m_coltrack;
    CKeyAnime2s m_addtrack;
    CKeyAnime2s* m_sharedpos = nullptr;
    CKeyAnime2s* m_sharedrot = nullptr;
    CKeyAnime2s* m_sharedscale = nullptr;
    CMatrix m_cachemat[kCacheSize] = {};
    CVector m_constpos;
    CVector m_constrot;
    CVector m_constscale;
    float m_cachetime[kCacheSize] = {-1.0f, -1.0f, -1.0f, -1.0f};
    uint8_t m_cachenext = 0;
    uint8_t m_constflags = 0;
    uint8_t m_hascolor = 0;
    uint8_t m_inheritcolor = 0;
    uint8_t m_hasadd = 0;
    uint8_t m_inheritadd = 0;
    uint8_t m_linearrot = 0;
    int32_t m_slot = -1;

private:
    void ClearCache();
    // The three blend tracks from the pose to the target at `length` - 1.
    void Transition(int32_t target, int32_t length, const stPose& from, stPose* blended,
                    float step, bool spline);
};
