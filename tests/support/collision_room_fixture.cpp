/*
 * Loads a generated room model and brings it to a fixed world position for collision tests.
 * LoadRoom makes the nodes and passes them to LoadNodes, which loads, lists, updates and moves
 * them in that order. The storage fixture takes the same path from SetUp, its parameter choosing
 * the box tree.
 */
#include "support/collision_room_fixture.h"

bool CollisionRoomTest::LoadRoom(const stRoomOptions& options)
{
    return LoadNodes(room::RoomNodes(options), options);
}

bool CollisionRoomTest::LoadNodes(const std::vector<room::stNode>& nodes,
                                  const stRoomOptions& options, const CMatrix* rotation)
{
    if (Load("room.it3", room::Write(nodes, options)) != 1 ||
        m_root->BuildNodeLists(nullptr, 0, 0, 0) != 1) {
        return false;
    }
    // Placed elsewhere first, then moved to kPlace as a static map is.
    const CMatrix first = (rotation != nullptr ? *rotation : MakeIdentityMatrix())
                              .Multiply(MakeTranslateMatrix(-7.0f, 3.0f, 1.0f));
    m_root->Update(first, nullptr, nullptr, 0, nullptr, 0);
    m_root->MoveWorldTo(kPlaceX, kPlaceY, kPlaceZ, nullptr);
    return true;
}

void CollisionRoomStorageTest::SetUp()
{
    CollisionRoomTest::SetUp();
    stRoomOptions options;
    options.boxTree = GetParam();
    // A fatal failure here keeps the test body from running without a room.
    ASSERT_TRUE(LoadRoom(options));
}

std::string StorageName(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "BoxTree" : "Parts";
}
