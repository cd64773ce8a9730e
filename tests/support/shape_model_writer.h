#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/it3_writer.h"
#include "system/cvector.h"

// One collision-shape node of a model file: its flags (0x200 box, 0x400
// sphere, 0x800 cylinder, plus 0x100 or 0x4000000 as needed), group, place
// below the root and bounding data.
struct stShapeNode {
    std::string name;
    uint32_t flags = 0;
    int32_t group = 0;
    CVector position;
    CVector boxMin;
    CVector boxMax;
    CVector sphere; // centre relative to the node, w the stored radius
};

// A ".it3" model whose root "root" has one child per shape node, each an
// "INFO" with its translation and a "BBOX" with its box and sphere.
It3Writer ShapeModel(const std::vector<stShapeNode>& nodes);
