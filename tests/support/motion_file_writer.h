#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/it3_motion_writer.h"
#include "system/cmatrix.h"

// One node's part of a motion file: its "INFO" (name, local matrix, flags)
// followed by what it brings: key tracks ("KAN6" when any track has keys),
// matrix frames ("MANI" when there are frames) and a FrameController plug
// (when segments are given).
struct stMotionNode {
    std::string name;
    CMatrix local = CMatrix().SetIdentity();
    uint32_t flags = 0;
    It3Tracks tracks;
    std::vector<CMatrix> frames;
    std::vector<stIt3Segment> segments;
};

// A motion file: an "INFO" of the root, then each node's chunks.
It3Writer MotionFile(const std::vector<stMotionNode>& nodes);

// `count` frames translating by (x, y, z) times the frame number.
std::vector<CMatrix> TranslationFrames(int32_t count, float x, float y, float z);
