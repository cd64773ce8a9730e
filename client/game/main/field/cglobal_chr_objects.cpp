// Field characters against the map's placed objects: obstacles, the boxes
// of their nodes, the surfaces to stand on and the doors opened at a
// scene's re-entry.
#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"

namespace {

constexpr float kStepHeight = 0.76f;
constexpr uint32_t kGroundMask = 4;
constexpr uint32_t kNoOwnFrame = 0x200;
// Objects with either of these bits never block a step.
constexpr uint32_t kNotObstacle = stObject::kDisabled | stObject::kFollowCamera;
constexpr uint32_t kSurface = 0x40;
constexpr uint32_t kModeEvent = 0x80;
constexpr uint32_t kDoorBlockMs = 150;
// A squared distance, so the reach is about 1.58 units.
constexpr float kDoorReachSq = 2.5f;
constexpr float kLeaderRaise = 1.26f;

// The box grows by r on each side and keeps its square corners: with r = 0.5, a point 0.4 outside
// in both x and y still counts, though it lies 0.57 from the corner.
bool InBox(const CModelNode& node, const CVector& q, float r)
{
    const CVector& lo = node.m_box[0];
    const CVector& hi = node.m_box[1];
    return lo.x - r <= q.x && q.x <= hi.x + r && lo.y - r <= q.y && q.y <= hi.y + r &&
           lo.z - r <= q.z && q.z <= hi.z + r;
}

bool Listed(CModelNode* const* list, int32_t count, const CModelNode* node)
{
    for (int32_t i = 0; i < count; ++i) {
        if (list[i] == node) {
            return true;
        }
    }
    return false;
}

} // namespace

// Returns 1 for a free spot and 0 at the first object in the way. MoveChrForward may call it for
// several candidates of one step, so the effects of a touch can occur more than once per step.
int CGlobal::TestObjectHit(const ChrWork* chr, float x, float y, float z)
{
    if ((chr->m_wFlags & ChrWork::kFlagNoCollision) != 0) {
        return 1;
    }
    const float r = chr->m_fRadius;
    // The same raised centre as in TestWallHit, so walls and objects are tested at one height.
    const CVector p(x, y, z + r + kStepHeight);
    const int index = chr->m_nIndex;
    const bool monster = index >= 0 && index < m_SaveData.m_ObjectWorkNum &&
                         (m_SaveData.m_ObjectWork[index].m_wFlags & ObjectWork::kFlagMonster) != 0;
    const OPSInfo& ops = m_Map.m_OPS;
    for (int i = 0; ops.m_pObject != nullptr && i < ops.m_nObject; ++i) {
        const stObject& object = ops.m_pObject[i];
        const uint32_t flags = object.m_dwFlags;
        // A door marked kPlayedBack no longer blocks. Objects off the screen are ignored for
        // everyone but monsters.
        if (object.m_pModel == nullptr || (flags & stObject::kPlayedBack) != 0 ||
            (flags & kNotObstacle) != 0 || ((flags & stObject::kOffScreen) != 0 && !monster)) {
            continue;
        }
        // A door is tested in its own turned frame unless kNoOwnFrame asks for the node by node
        // way.
        const uint8_t ownFrame = (flags & stObject::kDoor) != 0 && (flags & kNoOwnFrame) == 0;
        bool blocked = false;
        if ((flags & stObject::kOwnSpecial) != 0) {
            CModelNode* const list[1] = {object.m_pModel};
            blocked = QuerySphereMeshes(list, 1, p, r, kGroundMask) != 0;
        } else if (TestObjectBox(&object, p, r, ownFrame) != 0) {
            blocked = true;
            if ((flags & stObject::kDoor) != 0) {
                m_dwInputBlockMs = kDoorBlockMs;
                // Only character 0 opens a door, and not during an event. The step is still
                // refused this time; the door lets characters through once it carries kPlayedBack.
                if (index == 0 && m_SaveData.TestMode(kModeEvent) == 0) {
                    PlayMapObjForward(i);
                }
            }
        }
        if (blocked) {
            m_Script.RunJumpOverride(&m_Script.m_ObjectJump, i);
            return 0;
        }
    }
    return 1;
}

// Returns 1 on a hit, the reverse of TestObjectHit. With ownFrame set, one point in the object's
// frame serves all the nodes; otherwise the point is taken back through each node's own position,
// yaw and tilt.
int CGlobal::TestObjectBox(const stObject* object, const CVector& point, float r, uint8_t ownFrame)
{
    CModelNode* root = object->m_pModel;
    if (root == nullptr || root->m_haslists == 0) {
        return 0;
    }
    CVector q = point;
    if (ownFrame != 0) {
        // Back through the turn about z that its world matrix gives it.
        q = point - object->m_mWorld.GetTranslation();
        q.RotateZ(object->m_vRot.z);
    }
    // The cells are brought up to date before the node lists below are walked.
    if (root->m_cdlo != nullptr) {
        root->UpdateVisibleCells();
        m_bObjectCellsUpdated = 1;
    }
    const auto hits = [&](const CModelNode* node) {
        if (node == nullptr) {
            return false;
        }
        const CVector local =
            ownFrame != 0 ? q : UndoYawAndTilt(*node, point - node->m_world.GetTranslation());
        return InBox(*node, local, r);
    };
    for (int32_t i = 0; i < root->m_numlist0; ++i) {
        if (hits(root->m_list0[i])) {
            return 1;
        }
    }
    for (int32_t i = 0; i < root->m_numlist1; ++i) {
        const CModelNode* node = root->m_list1[i];
        // A node that is also in the first list has been tested already and is skipped.
        if (!Listed(root->m_list0, root->m_numlist0, node) && hits(node)) {
            return 1;
        }
    }
    return 0;
}

// Finds the highest surface between bottom and just above top, for characters flagged as being on
// an object. When it returns 0, out is zero and the stand fields of the character keep their
// former values.
int CGlobal::QueryObjectGround(ChrWork* chr, const CVector& top, const CVector& bottom,
                               CVector* out)
{
    *out = CVector(0.0f, 0.0f, 0.0f);
    const int index = chr->m_nIndex;
    if (index < 0 || index >= m_SaveData.m_ObjectWorkNum ||
        (m_SaveData.m_ObjectWork[index].m_wFlags & ObjectWork::kFlagOnObject) == 0) {
        return 0;
    }
    CVector upper = top;
    // The small lift lets a surface exactly level with top still be met.
    upper.z += 0.1f;
    const OPSInfo& ops = m_Map.m_OPS;
    bool found = false;
    for (int i = 0; ops.m_pObject != nullptr && i < ops.m_nObject; ++i) {
        const stObject& object = ops.m_pObject[i];
        if (object.m_pModel == nullptr || object.m_fAlpha <= 0.0f ||
            (object.m_dwFlags & kSurface) == 0 || (object.m_dwFlags & stObject::kDisabled) != 0) {
            continue;
        }
        CModelNode* const list[1] = {object.m_pModel};
        CVector point;
        CollisionHit hit;
        if (QueryMeshes(list, 1, kGroundMask, bottom, upper, &point, 0, &hit) == 0 ||
            (found && point.z <= out->z)) {
            continue;
        }
        // The node's matrix and yaw are copied as they are now, beside the pointer to the live
        // node. CalcFieldChrVisibility treats a character with a stand node as in view.
        if ((object.m_dwFlags & stObject::kNoCarry) == 0 && hit.node != nullptr) {
            chr->m_pStandNode = hit.node;
            chr->m_mStandNode = hit.node->m_world;
            chr->m_nStandObject = static_cast<int16_t>(i);
            chr->m_fStandNodeYaw = GetMatrixYaw(hit.node->m_world);
        }
        *out = point;
        found = true;
    }
    return found ? 1 : 0;
}

// Handles just the doors that TestObjectHit lets through, those already marked kPlayedBack, and
// puts the ones near the leader straight into their end position.
void CGlobal::TouchNearObjects()
{
    if (m_SaveData.m_ChrWorkNum <= 0) {
        return;
    }
    CVector p = m_SaveData.m_ChrWork[0].Position();
    p.z += kLeaderRaise;
    const OPSInfo& ops = m_Map.m_OPS;
    for (int i = 0; ops.m_pObject != nullptr && i < ops.m_nObject; ++i) {
        const stObject& object = ops.m_pObject[i];
        const uint32_t flags = object.m_dwFlags;
        if ((flags & stObject::kPlayedBack) == 0 || (flags & stObject::kDoor) == 0 ||
            (flags & stObject::kDisabled) != 0 || object.m_pModel == nullptr) {
            continue;
        }
        const CVector d = object.m_vPos - p;
        // The distance includes height, measured from 1.26 above the leader's feet: a door 1.5
        // away gives 2.25 and is taken, one 1.6 away gives 2.56 and is not.
        if (d.x * d.x + d.y * d.y + d.z * d.z < kDoorReachSq) {
            JumpMapObjToEnd(i);
        }
    }
}
