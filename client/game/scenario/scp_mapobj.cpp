// The placed-object commands: frames, plays with a pose cross-fade, flag
// words (or, inside the scene's pre-init function, the object-hide mask),
// play rates, characters linked to objects, the wait for a play's end,
// fades, node flags and animations, and pose blends.
#include <algorithm>
#include <cstring>
#include <limits>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/script_thread.h"
#include "graphics/cmodelnode.h"

namespace {

constexpr uint32_t kLoopBit = stObject::kLoop;
// As the start frame of mapobj_play this means no jump: the play goes on from the frame the object
// is at.
constexpr uint16_t kNoFrame = 0xFFFF;
constexpr uint16_t kChrFlagLinkCleared = 0x1;
constexpr uint32_t kModelFlag2Linked = 32;
constexpr uint8_t kFadeOut = 1;
constexpr uint8_t kFadeIn = 2;
// Not a fade: this command of scp_mapobj_fade refreshes the ground of characters standing on the
// object.
constexpr uint8_t kGroundRiders = 4;
constexpr int kNodeNameBytes = 64;
constexpr int kAnimeNameBytes = 16;
constexpr uint8_t kNodeSet = 0;
constexpr uint8_t kNodeClear = 1;
constexpr uint8_t kNodeAnime = 2;
// The three options are selector numbers, not masks: 0 picks bit 32 of the second flag word, 1 bit
// 32 of the first, and 2 bit 4 of the first.
constexpr uint32_t kOptionFlags2Bit32 = 0;
constexpr uint32_t kOptionFlagsBit32 = 1;
constexpr uint32_t kOptionFlagsBit4 = 2;
constexpr uint32_t kNodeBit32 = 32;
constexpr uint32_t kNodeBit4 = 4;

// Placed object n of the field's map when it has a model; else null.
stObject* ObjectWithModel(int n)
{
    OPSInfo& ops = g_pGlobal->m_Map.m_OPS;
    // The tests run from left to right, so the array is indexed only once the number and the array
    // pointer have passed. The number has no lower check; callers pass unsigned operands.
    if (n >= ops.m_nObject || ops.m_pObject == nullptr || ops.m_pObject[n].m_pModel == nullptr) {
        return nullptr;
    }
    return &ops.m_pObject[n];
}

// Blend frames of a lerp time in milliseconds: three a tenth of a second,
// and one for each further 33 ms.
int32_t BlendFrames(uint16_t lerpMs)
{
    // 250 ms gives 50 / 33 = 1 plus 2 * 3 = 7 frames. Anything below 33 ms gives 0, which the
    // callers treat as no blend.
    return (lerpMs % 100) / 33 + (lerpMs / 100) * 3;
}

} // namespace

// Shared by the two flag commands: `set` ORs the bits in, else they are
// cleared. In the scene's pre-init function (the objects are not loaded
// yet) only bit 0x2000000 counts, through the object-hide mask.
static int MapObjFlagCommand(CScript* script, ScriptThread* thread, bool set, const char* name)
{
    ScriptOperands in = script->OperandsOf(thread);
    const uint8_t n = in.U8();
    const uint32_t bits = in.U32();
    if (const auto answer = script->EndOperands(thread, in, name)) {
        return *answer;
    }
    const uint8_t* header = script->GetHeader();
    // The running function is compared with the number held in the script header. Without a header
    // the command always takes the normal path.
    const bool preInit = header != nullptr && thread->m_nFunction == header[scn::kPreInitFunction];
    if (!preInit) {
        if (set) {
            g_pGlobal->SetMapObjFlags(n, bits);
        } else {
            g_pGlobal->ClearMapObjFlags(n, bits);
        }
    } else if ((bits & stObject::kScriptHidden) != 0) {
        // The mask has 32 bits, so the object number wraps: object 35 uses bit 3.
        const uint32_t bit = 1u << (n % 32);
        script->m_dwMapObjMask = set ? script->m_dwMapObjMask | bit : script->m_dwMapObjMask & ~bit;
    }
    return 1;
}

int CScript::mapobj_frame(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t n = in.U8();
    const uint16_t frame = in.U16();
    if (const auto answer = EndOperands(thread, in, "mapobj_frame")) {
        return *answer;
    }
    if (ObjectWithModel(n) == nullptr) {
        m_ScriptFaults.Print("Failed: mapobj_frame %d, %d\n", n, frame);
        return 1;
    }
    CGlobal& g = *g_pGlobal;
    // Looping and playing are switched off before the frame is set, so the object is left as a
    // still at that frame and scp_wait_mapobj no longer waits for it.
    g.ClearMapObjFlags(n, kLoopBit);
    g.ClearMapObjFlags(n, stObject::kPlaying);
    g.SetMapObjFrame(&g.m_Map, n, frame);
    return 1;
}

int CScript::mapobj_play(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t n = in.U8();
    const uint16_t from = in.U16();
    const uint16_t to = in.U16();
    const uint16_t lerpMs = in.U16();
    const uint32_t flags = in.U32();
    if (const auto answer = EndOperands(thread, in, "mapobj_play")) {
        return *answer;
    }
    stObject* object = ObjectWithModel(n);
    if (object == nullptr) {
        m_ScriptFaults.Print("Failed: mapobj_play %d, %d\n", n, to);
        return 1;
    }
    CGlobal& g = *g_pGlobal;
    // Cleared before the operand's flags are ORed in, so a loop left from an earlier play does not
    // survive unless this play asks for it.
    g.ClearMapObjFlags(n, kLoopBit);
    g.SetMapObjFlags(n, flags);
    const int32_t blend = BlendFrames(lerpMs);
    object->m_nBlend = blend;
    // Adding a half rounds to the nearest frame before the cast cuts the fraction: 12.6 becomes 13
    // and 12.4 becomes 12.
    const auto shown = static_cast<int32_t>(object->m_fFrame + 0.5f);
    object->m_wStart = static_cast<uint16_t>(shown);
    if (blend != 0) {
        // The model cross-fades from the pose it shows now.
        object->m_pModel->SaveBlendPose(object->m_wStart, shown, blend + 1, nullptr);
    }
    // Has to come after the pose is saved; otherwise the cross-fade would begin at the new start
    // frame instead of the pose on show.
    if (from != kNoFrame) {
        g.SetMapObjFrame(&g.m_Map, n, from);
    }
    g.PlayMapObjAnime(&g.m_Map, n, to);
    const CMatrix viewProjection = g.m_Camera.m_mView.Multiply(g.m_Camera.m_mProjection);
    // The model tree is updated at once with the object's current frame and the camera's matrices,
    // so it reflects the new play before the command returns.
    object->m_pModel->UpdateTree(object->m_mWorld, &viewProjection, &g.m_Camera.m_mView,
                                 object->m_fFrame, nullptr, 0);
    return 1;
}

int CScript::scp_mapobj_set_flags(ScriptThread* thread)
{
    return MapObjFlagCommand(this, thread, true, "scp_mapobj_set_flags");
}

int CScript::scp_mapobj_clear_flags(ScriptThread* thread)
{
    return MapObjFlagCommand(this, thread, false, "scp_mapobj_clear_flags");
}

int CScript::scp_mapobj_frame_rate(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    // The object number is 16 bits wide here and in scp_wait_mapobj, but 8 bits in the other
    // object commands; the widths must stay as the script data has them.
    const uint16_t n = in.U16();
    const uint8_t rate = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_mapobj_frame_rate")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    g.SetMapObjSpeed(&g.m_Map, n, rate);
    return 1;
}

int CScript::scp_mapobj_link_chr(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t n = in.U8();
    uint16_t actor = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_mapobj_link_chr")) {
        return *answer;
    }
    // The operand must be resolved before the range check and both lookups, which need the actual
    // character number.
    SCP_GETACTOR(&actor, thread);
    if (!__SCP_CHR_NO_OK_AL(actor)) {
        return 1;
    }
    ChrWork* chr = GetChrWork(actor);
    ObjectWork* work = GetObjectWork(actor);
    if (chr == nullptr || work == nullptr) {
        return 1;
    }
    // The link is kept at both ends: the character's work holds the object number, and the object
    // holds the character. The first is stored even if the map has no such object.
    work->m_btMapObject = n;
    OPSInfo& ops = g_pGlobal->m_Map.m_OPS;
    if (n < ops.m_nObject && ops.m_pObject != nullptr) {
        stObject& object = ops.m_pObject[n];
        object.m_wLinkChr = actor;
        if (object.m_pModel != nullptr) {
            object.m_pModel->ClearFlags2(kModelFlag2Linked);
        }
    }
    chr->m_wFlags = static_cast<uint16_t>(chr->m_wFlags & ~kChrFlagLinkCleared);
    chr->m_btSpriteKind = 0;
    // All three rotation angles are zeroed, so the character drops its earlier turn when it is
    // linked.
    chr->m_afRot[0] = 0.0f;
    chr->m_afRot[1] = 0.0f;
    chr->m_afRot[2] = 0.0f;
    // Called last, once both ends of the link and the character's fields are in place.
    SyncObjectsToMap();
    return 1;
}

int CScript::scp_wait_mapobj(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t n = in.U16();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_wait_mapobj");
    }
    const OPSInfo& ops = g_pGlobal->m_Map.m_OPS;
    // A number past the object list, or a map without objects, ends the wait at once instead of
    // holding the thread for good. The bounds are tested before the flags are read.
    if (m_cRunMode == 0 && n < ops.m_nObject && ops.m_pObject != nullptr &&
        (ops.m_pObject[n].m_dwFlags & stObject::kPlaying) != 0) {
        return 0;
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_mapobj_fade(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t n = in.U8();
    const uint8_t cmd = in.U8();
    // The field takes the sign of the time as the fade's way and its size
    // as the length, so the most negative time, which has no opposite, is
    // read as one more.
    const int32_t ms = std::max(in.I32(), -std::numeric_limits<int32_t>::max());
    if (const auto answer = EndOperands(thread, in, "scp_mapobj_fade")) {
        return *answer;
    }
    OPSInfo& ops = g_pGlobal->m_Map.m_OPS;
    // Only the object itself is needed here, so one without a model is accepted, unlike in
    // mapobj_play.
    if (n >= ops.m_nObject || ops.m_pObject == nullptr) {
        return 1;
    }
    stObject& object = ops.m_pObject[n];
    switch (cmd) {
    case kFadeOut:
        // A time of 500 stores +500 and starts from alpha 1; a time of 0 makes the object
        // invisible at once.
        object.m_nFadeDuration = ms;
        object.m_nFadeElapsed = 0;
        object.m_fAlpha = ms == 0 ? 0.0f : 1.0f;
        break;
    case kFadeIn:
        // Fading in stores the time negated: 500 becomes -500, starting from alpha 0. A time of 0
        // shows the object at once. The limit on `ms` above keeps this negation from overflowing.
        object.m_nFadeDuration = -ms;
        object.m_nFadeElapsed = 0;
        object.m_fAlpha = ms == 0 ? 1.0f : 0.0f;
        break;
    case kGroundRiders: {
        CSSaveData& save = g_pGlobal->m_SaveData;
        for (int i = 0; i < WorkCount(); ++i) {
            // Goes through all character works, since more than one may stand on the same object.
            if (save.m_ChrWork[i].m_nStandObject == n) {
                g_pGlobal->UpdateChrGround(&save.m_ChrWork[i], 0, 0);
            }
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

int CScript::scp_mapobj_node(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t n = in.U8();
    char name[kNodeNameBytes] = {};
    in.Text(name, sizeof(name));
    const uint8_t cmd = in.U8();
    uint32_t option = 0;
    char anime[kAnimeNameBytes] = {};
    // The command byte decides what follows: a 32-bit option, an animation name, or nothing. The
    // matching operand must be read before EndOperands, even if the node turns out not to exist.
    if (cmd == kNodeSet || cmd == kNodeClear) {
        option = in.U32();
    } else if (cmd == kNodeAnime) {
        in.Text(anime, sizeof(anime));
    }
    if (const auto answer = EndOperands(thread, in, "scp_mapobj_node")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    OPSInfo& ops = g.m_Map.m_OPS;
    // A number past the object list selects the map's own root model instead. An object that
    // exists but has no model does not fall back to it and ends in the message below.
    stObject* object = n < ops.m_nObject && ops.m_pObject != nullptr ? &ops.m_pObject[n] : nullptr;
    CModelNode* owner = object != nullptr ? object->m_pModel : g.m_Map.m_pRoot;
    // A name of fewer than two characters addresses the owner node itself, without a search.
    CModelNode* node = owner == nullptr || std::strlen(name) < 2
                           ? owner
                           : CGlobal::FindNodeWithPrefix(owner, name, "Frame");
    if (node == nullptr) {
        m_ScriptFaults.Print("scp_mapobj_node: no node \"%s\" on object %d\n", name, n);
        return 1;
    }
    if (cmd == kNodeSet || cmd == kNodeClear) {
        const bool set = cmd == kNodeSet;
        switch (option) {
        case kOptionFlags2Bit32:
            set ? node->SetFlags2(kNodeBit32) : node->ClearFlags2(kNodeBit32);
            break;
        case kOptionFlagsBit32:
            set ? node->SetFlags(kNodeBit32) : node->ClearFlags(kNodeBit32);
            break;
        case kOptionFlagsBit4:
            set ? node->SetFlags(kNodeBit4) : node->ClearFlags(kNodeBit4);
            break;
        default:
            break;
        }
    } else if (cmd == kNodeAnime) {
        // The animation starts at the map clock's whole part, so 81.7 gives 81.
        const auto frame = static_cast<int32_t>(g.m_Map.m_fMapClock);
        node->PlayAnimeKey(anime, frame, 0);
        // There is no object when the map root was addressed, and so no start frame to record.
        if (object != nullptr) {
            object->m_wStart = static_cast<uint16_t>(frame);
        }
    }
    return 1;
}

int CScript::scp_mapobj_blend(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t n = in.U8();
    const uint16_t lerpMs = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_mapobj_blend")) {
        return *answer;
    }
    stObject* object = ObjectWithModel(n);
    const int32_t blend = BlendFrames(lerpMs);
    // A time below 33 ms gives no blend frames, and a negative frame gives no pose to start from;
    // both leave the object untouched, without a message.
    if (object == nullptr || blend <= 0 || object->m_fFrame < 0.0f) {
        return 1;
    }
    // These are the same steps as the cross-fade in mapobj_play, but no frame is set and no play
    // is started, so only the blend state changes.
    object->m_nBlend = blend;
    const auto shown = static_cast<int32_t>(object->m_fFrame + 0.5f);
    object->m_wStart = static_cast<uint16_t>(shown);
    // The model cross-fades from the pose it shows now.
    object->m_pModel->SaveBlendPose(object->m_wStart, shown, blend + 1, nullptr);
    return 1;
}
