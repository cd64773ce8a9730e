// Characters on moving placed objects: those standing on a node are carried
// along with its move and turn, those a script attached to a node are put
// onto it.
#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"

namespace {

// Moves characters with the model nodes they are attached to or stand on, once per call for the
// slots that have both a ChrWork and an ObjectWork. An attached character is put at the node's
// position outright; a standing one is shifted by how far the node has moved and turned since the
// stored matrix and yaw. Attachment takes precedence over standing.
constexpr float kRadToDeg = 57.29578f;
constexpr float kDrift = 0.0001f;

void SetXYZ(float* pos, const CVector& v)
{
    pos[0] = v.x;
    pos[1] = v.y;
    pos[2] = v.z;
}

} // namespace

// On entry delta and yaw hold the old position and yaw; on return they hold the change since then.
void CGlobal::GetNodeMotion(CModelNode* node, CVector* delta, float* yaw)
{
    const CVector t = node->m_world.GetTranslation();
    delta->x = t.x - delta->x;
    delta->y = t.y - delta->y;
    delta->z = t.z - delta->z;
    *yaw = GetMatrixYaw(node->m_world) - *yaw;
}

void CGlobal::UpdateStandMapObj()
{
    const OPSInfo& ops = m_Map.m_OPS;
    const int count = std::min(m_SaveData.m_ChrWorkNum, m_SaveData.m_ObjectWorkNum);
    for (int i = 0; i < count; ++i) {
        ChrWork& chr = m_SaveData.m_ChrWork[i];
        ObjectWork& object = m_SaveData.m_ObjectWork[i];
        if ((object.m_wFlags & ObjectWork::kFlagNotInUse) != 0) {
            continue;
        }
        // Reset on each call, because the attached case adds to it and would otherwise keep
        // turning.
        chr.m_fDrawFacing = chr.m_fFacing;
        if ((object.m_wFlags & ObjectWork::kFlagOnObject) == 0) {
            continue;
        }
        CModelNode* attached = i < CScript::kAttachSlots ? m_Script.m_apAttachNode[i] : nullptr;
        if (attached != nullptr) {
            const int k = m_Script.m_awAttachObject[i];
            if (ops.m_pObject == nullptr || k >= ops.m_nObject) {
                continue;
            }
            const stObject& owner = ops.m_pObject[k];
            const float frame = owner.m_nBlend > 1 ? -1.0f : owner.m_fFrame;
            CMatrix world;
            attached->CalcWorldMatrix(owner.m_mWorld, frame, &world, 1);
            SetXYZ(chr.m_afPos, world.GetTranslation());
            // Node yaw is taken relative to 90 degrees: a node at 90 adds 0 to the character's own
            // facing.
            chr.m_fDrawFacing += GetMatrixYaw(world) * kRadToDeg - 90.0f;
            continue;
        }
        CModelNode* node = chr.m_pStandNode;
        if (node == nullptr) {
            continue;
        }
        const CVector t = chr.m_mStandNode.GetTranslation();
        CVector offset = chr.Position() - t;
        CVector delta = t;
        float turn = chr.m_fStandNodeYaw;
        GetNodeMotion(node, &delta, &turn);
        // The offset from the node's old position is turned first, so a rider away from the centre
        // swings around it.
        offset.RotateZ(-turn);
        CVector pos = t + offset;
        const bool moved = std::fabs(delta.x) > kDrift || std::fabs(delta.y) > kDrift ||
                           std::fabs(delta.z) > kDrift;
        // The matrix is stored just when the drift limit is passed, so smaller moves add up until
        // they count.
        if (moved) {
            pos += delta;
            chr.m_mStandNode = node->m_world;
        }
        SetXYZ(chr.m_afPos, pos);
        if (moved && i == 0) {
            m_PartyTrain.Push(&object, 0, 1);
        }
        const int stood = chr.m_nStandObject;
        if (ops.m_pObject != nullptr && stood >= 0 && stood < ops.m_nObject &&
            (ops.m_pObject[stood].m_dwFlags & stObject::kTurnRiders) != 0) {
            chr.m_fFacing += turn * kRadToDeg;
            object.m_fMoveYaw = chr.m_fFacing;
        }
        // Brings the stored yaw up to the node's present yaw, whether or not the rider's facing
        // turned.
        chr.m_fStandNodeYaw += turn;
    }
}
