// Bodies riding on a frame node of a model: another actor's model or one of
// the global object's model works. Each frame the body takes the frame's
// world position and heading. An entry keeps its source number, so that
// releasing the source detaches it before its pointers could dangle.
#include <cstdio>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/xfilework.h"
#include "graphics/cmodelnode.h"
#include "system/debug_print.h"

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr int kWorks = 2;

// "<frame> : 計算されないよ": the frame was not calculated.
constexpr char kNotCalculatedFormat[] =
    "%.*s : \x8c\x76\x8e\x5a\x82\xb3\x82\xea\x82\xc8\x82\xa2\x82\xe6";

} // namespace

bool CBattle::IsFollowingFrame(int32_t actor) const
{
    return actor >= 0 && actor < kActors && m_aFrameAttach[actor].frame != nullptr;
}

void CBattle::AttachChrToFrame(int32_t actor, int32_t source, const char* name)
{
    if (actor < 0 || actor >= kActors) {
        return;
    }
    FrameAttachment& entry = m_aFrameAttach[actor];
    if (name == nullptr || name[0] == '\0') {
        entry = FrameAttachment{};
        return;
    }
    CModelNode* model = nullptr;
    if (source >= kFrameSourceWorks) {
        const int32_t work = source - kFrameSourceWorks;
        if (work < kWorks && m_pGlobal != nullptr) {
            XFileWork& xfw = m_pGlobal->m_aXFileWork[work];
            model = xfw.GetModel();
            entry.base = &xfw.m_mWorld;
            entry.time = &xfw.m_fAnimeTime;
            entry.owner = nullptr;
            entry.source = source;
        }
    } else if (source >= 0 && source < kActors) {
        BtChrObj& owner = m_aChrObj[source];
        model = owner.m_pModelRoot;
        entry.base = &owner.m_mWorld;
        entry.time = &owner.m_fFrame;
        entry.owner = &owner;
        entry.source = source;
    }
    entry.frame = nullptr;
    entry.root = model;
    if (model == nullptr) {
        return;
    }
    entry.frame = CGlobal::FindNodeWithPrefix(model, name, "Frame");
    if (entry.frame == nullptr) {
        // "\"%s\" is not found" is formatted here and shown nowhere.
        entry = FrameAttachment{};
    }
}

void CBattle::DetachFrameSource(int32_t source)
{
    for (FrameAttachment& entry : m_aFrameAttach) {
        if (entry.frame != nullptr && entry.source == source) {
            entry = FrameAttachment{};
        }
    }
}

void CBattle::FollowChrFrame(int32_t actor)
{
    if (m_anDisplaySwitch[1] != 0 || !IsFollowingFrame(actor)) {
        return;
    }
    FrameAttachment& entry = m_aFrameAttach[actor];
    // The source's model is read again: a released or replaced model would
    // leave the frame pointing into freed nodes.
    CModelNode* root = nullptr;
    if (entry.source >= kFrameSourceWorks) {
        const int32_t work = entry.source - kFrameSourceWorks;
        root = m_pGlobal != nullptr && work < kWorks ? m_pGlobal->m_aXFileWork[work].GetModel()
                                                     : nullptr;
    } else if (entry.source >= 0 && entry.source < kActors) {
        root = m_aChrObj[entry.source].m_pModelRoot;
    }
    if (root == nullptr || root != entry.root) {
        DebugPrint("CBattle::FollowChrFrame(%d): the model of source %d is gone; detached\n", actor,
                   entry.source);
        entry = FrameAttachment{};
        return;
    }
    float time = *entry.time;
    if (entry.owner != nullptr && entry.owner->m_nBlendPos < entry.owner->m_nBlendLength) {
        time = -static_cast<float>(entry.owner->m_nBlendPos);
    }
    CMatrix world;
    entry.frame->CalcWorldMatrix(*entry.base, time, &world, 1);
    if (entry.frame->IsShown() == 0 && m_pGlobal != nullptr) {
        char line[96];
        std::snprintf(line, sizeof(line), kNotCalculatedFormat,
                      static_cast<int>(sizeof(entry.frame->m_name)), entry.frame->m_name);
        m_pGlobal->m_Debug.AddMessage(line, 0);
    }
    BtChrObj& body = m_aChrObj[actor];
    body.m_vPos = CVector(world.m[3][0], world.m[3][2], world.m[3][1], world.m[3][3]);
    body.m_fFollowYaw = GetMatrixYaw(world) * kRadToDeg - 90.0f;
}
