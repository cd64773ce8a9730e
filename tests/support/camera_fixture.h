#pragma once

#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "support/null_global_fixture.h"

// A square camera region, |x| and |y| up to a half-size, carrying one mesh
// number: a downward probe hits it inside the square, a level segment
// crosses it where the segment meets the square's border (with that side's
// outward normal).
class BoxCameraRegion : public CameraRegion {
public:
    int32_t MeshCount() const override { return m_meshes; }
    bool Query(const CVector& start, const CVector& end, Hit* hit) const override;

    float m_half = 5.0f;
    int32_t m_number = 0;
    int32_t m_meshes = 1;
    mutable int m_queries = 0;
};

// The global object on the null device (not started) with the camera
// initialised over the save data's record, the clock running at 1,000 ms
// with 33 ms steps and no mode bits set.
class CameraTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // `count` presets of the same orbit (blend time 500 ms) in the table.
    void UsePresets(uint8_t count);
    // `count` zeroed characters as the save data's character works;
    // answers the first.
    ChrWork* AddCharacters(int count);
    // Moves the clock on by `ms` and steps the channels.
    void Step(uint32_t ms);

    CCamera* m_cam = nullptr;
    CameraParam* m_param = nullptr;
    CameraNodePreset m_presets[kCameraNodePresets] = {};
    std::vector<ChrWork> m_chr;
};
