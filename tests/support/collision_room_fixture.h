#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/load_it3_fixture.h"
#include "support/room_writer.h"
#include "system/cmatrix.h"

// A collision room (room_writer.h) loaded through the file layer, listed,
// updated at one placement and moved to kPlace, so world points are kPlace
// plus the room's (turned) coordinates.
class CollisionRoomTest : public LoadIt3Test {
protected:
    static constexpr float kPlaceX = 100.0f;
    static constexpr float kPlaceY = 200.0f;
    static constexpr float kPlaceZ = 10.0f;

    // Loads the nodes and sets them up turned by `rotation` (none when
    // null) at kPlace. False when the load failed.
    bool LoadRoom(const stRoomOptions& options);
    bool LoadNodes(const std::vector<room::stNode>& nodes, const stRoomOptions& options,
                   const CMatrix* rotation = nullptr);
    // The room point (x, y, z) in the world.
    static CVector At(float x, float y, float z) { return {kPlaceX + x, kPlaceY + y, kPlaceZ + z}; }
    CModelNode* Node(const char* name) { return m_root->Find(name, 0); }
};

// The room with a box tree on every collision node (parameter true) or with
// collision parts only.
class CollisionRoomStorageTest : public CollisionRoomTest,
                                 public testing::WithParamInterface<bool> {
protected:
    void SetUp() override;
};

// "BoxTree" or "Parts", for the names of the storage tests.
std::string StorageName(const testing::TestParamInfo<bool>& info);
