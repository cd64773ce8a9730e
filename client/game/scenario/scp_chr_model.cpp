// The character model commands: a character's sprite textures loaded into a
// scene model slot, a character fixed to a node of a placed object's model,
// and a timed turn of a character's model.
#include <algorithm>
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/script_pack_wait.h"
#include "game/scenario/script_thread.h"
#include "graphics/cmodelnode.h"
#include "system/ccc.h"
#include "system/file_cache.h"

namespace {

// Loads character textures into numbered scene model slots, ties characters to nodes of placed
// object models and starts model turns. The slots' ids are kept in m_anModelId, with -1 for an
// empty one, and the count in use is a single byte of the script header. Loading holds the
// thread's position while a texture or pack is pending, so the command starts over until both are
// dealt with and only then replaces the slot. Attaching finds or adds a node and records it per
// character, together with flags on the character and its object work.
constexpr uint32_t kPackModeChrPacks = 0x100;
constexpr uint8_t kLastModelSlot = 255;
constexpr uint8_t kLoadChrOpcode = 0xD4;
constexpr uint8_t kDetach = 255;
constexpr uint16_t kChrFlagAttached = 0x04;
constexpr uint32_t kModelFlag2Attached = 64;
constexpr uint8_t kAttachNodeRenderType = 1;
constexpr float kDegToRad = 0.0174533f;
constexpr float kQuarterTurn = 1.570796f;
constexpr int32_t kAllAxesDefault = -1;
constexpr float kDefaultTurnY = 20.0f;

// Placed object n of the field's map when it has a model; else null.
CModelNode* ObjectModel(int n)
{
    const OPSInfo& ops = g_pGlobal->m_Map.m_OPS;
    // The caller's number comes from a script byte, so it can't be negative; only the upper bound
    // and a missing table need a test.
    if (n >= ops.m_nObject || ops.m_pObject == nullptr) {
        return nullptr;
    }
    return ops.m_pObject[n].m_pModel;
}

void CopyName(char* out, size_t capacity, const char* name)
{
    // strncpy leaves no terminator when the name fills the space, so the last byte is set by hand.
    // The capacity must be at least 1, or the subtraction would wrap.
    std::strncpy(out, name, capacity - 1);
    out[capacity - 1] = '\0';
}

// A new node under `parent` (named like it) that carries the character at
// its present place: its local turn keeps the character's facing relative
// to the node, its offset is the character's from the parent. Null when the
// parent has no room for a child.
CModelNode* AddCarrierNode(CModelNode* model, CModelNode* parent, const ChrWork& chr)
{
    CModelNode* node = parent->AddChild(nullptr, -1);
    if (node == nullptr) {
        return nullptr;
    }
    node->Init();
    CopyName(node->m_name, sizeof(node->m_name), parent->m_name);
    std::memcpy(node->m_filename, model->m_filename, sizeof(node->m_filename));
    model->SetFlags2(kModelFlag2Attached);
    node->m_parent = parent;
    node->m_rendertype = kAttachNodeRenderType;
    // The hierarchy, mesh parts and node lists are set up again once the new node is linked and
    // has its render type, so that they take it in.
    model->SetupHierarchy();
    model->PrepareMeshParts(1, 0, 0);
    model->BuildNodeLists(nullptr, 0, 0, 0);

    // The offset starts as the difference between the two places in the world. The three turns
    // that follow use angles taken from the matrices to bring it into the parent's own frame.
    CVector v = chr.Position() - parent->m_world.GetTranslation();
    const float a = GetMatrixYaw(parent->m_world) - kQuarterTurn;
    CMatrix m = model->m_world.Multiply(MakeRotateYMatrix(-a));
    const float b = GetMatrixRoll(m);
    m = m.Multiply(MakeRotateXMatrix(-b));
    const float c = GetMatrixPitch(m);
    v.RotateZ(a);
    v.RotateX(-b);
    v.RotateY(c);
    // The quarter turn taken off in a is added back here, which leaves the facing minus the
    // parent's yaw. For a facing of 90 degrees and a yaw of 0.5, a is about -1.07 and the local
    // turn is 1.57 - 0.5, about 1.07.
    node->m_matrix = MakeRotateZMatrix(chr.m_fFacing * kDegToRad - (a + kQuarterTurn));
    node->m_matrix.SetTranslation(CVector(v.x, v.z, v.y, 1.0f));
    return node;
}

} // namespace

int CScript::GetModelCount() const
{
    const uint8_t* header = GetHeader();
    // The byte comes from script data, so it is capped at the table size before it is used to
    // reach a slot. Without a header the count is 0.
    return header != nullptr ? std::min<int>(header[scn::kModelCount], kModelIds) : 0;
}

void CScript::SetModelCount(int count)
{
    if (GetHeader() != nullptr) {
        // The header lives in slot 0's own block.
        const_cast<uint8_t*>(GetHeader())[scn::kModelCount] =
            static_cast<uint8_t>(std::clamp(count, 0, kModelIds));
    }
}

int CScript::scp_load_chr(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint32_t id = in.U32();
    const uint8_t base = in.U8();
    if (const auto answer = HoldOperands(*this, thread, in, "scp_load_chr")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    // 255 is the one value allowed past the table, since it stands for the last slot. The early
    // exit must move the position itself because HoldOperands left it in place; otherwise the
    // thread would meet the same command again.
    if (base != kLastModelSlot && base >= kModelIds) {
        m_ScriptFaults.Print(
            "scp_load_chr: model slot %d is past the table of %d, nothing loaded\n", base,
            kModelIds);
        thread->m_dwPc = in.Position();
        return 1;
    }
    g.ReleaseFieldAttackData();
    const bool immediate = IsImmediateMode();
    const auto mapped = static_cast<int>(CGlobal::MapChrId(id));
    const int kind = CGlobal::GetChrIdKind(id);
    // Returning with the position unmoved makes the thread run the whole command again on its next
    // turn.
    if (WaitChrTexLoad(id, immediate)) {
        return 0;
    }

    // The character pack is waited for before the slot's old model goes,
    // so a thread that waits and comes back frees that slot only once.
    const uint32_t map = g.m_dwScenarioId;
    const uint16_t number = PackNumberOf(*this, thread, thread->m_nFunction, kChrPackKind);
    while ((g.m_dwPackMode & kPackModeChrPacks) != 0) {
        const int r = RequestPack(map, number, kChrPackKind, kChrPackFirst, kChrPackLast, 2, 1);
        bool loading = r == 0;
        // An answer of 2 is not enough while the texture is still missing: the character's .itc
        // file must then be ready in the pack too. An answer other than 0 or 2 ends the wait
        // directly.
        if (r == 2 && g.IsChrTexLoaded(mapped, kind) == 0) {
            const std::string path = std::string(g.m_Window.MakeDataPath("/chr")) + "/" +
                                     CGlobal::GetChrTexName(mapped) + ".itc";
            loading = CheckPackReady(path.c_str(), map, number, kChrPackKind, kChrPackFirst,
                                     kChrPackLast, 1) == 0;
        }
        if (!loading) {
            break;
        }
        if (!immediate) {
            thread->m_btState &= static_cast<uint8_t>(~ScriptThread::kThreadWaitsForPack);
            return 0;
        }
    }
    thread->m_btState &= static_cast<uint8_t>(~ScriptThread::kThreadWaitsForPack);

    int count = GetModelCount();
    // With a count of 3, base 255 picks slot 2: its old model is released, the count drops to 2
    // and the new model goes into slot 2, which brings the count back to 3. With a count of 0 this
    // gives -1, which the next test keeps away from the table.
    const int replaced = base == kLastModelSlot ? count - 1 : base;
    if (replaced >= 0 && m_anModelId[replaced] != -1) {
        const auto old = static_cast<uint32_t>(m_anModelId[replaced]);
        g.ReleaseChr(static_cast<int>(CGlobal::MapChrId(old)), CGlobal::GetChrIdKind(old));
        m_anModelId[replaced] = -1;
        if (replaced == count - 1) {
            SetModelCount(--count);
        }
    }
    // 255 loads into the slot after the last one in use (the one emptied).
    const int slot = base == kLastModelSlot ? count : base;
    if (slot >= kModelIds) {
        m_ScriptFaults.Print("scp_load_chr: every model slot is in use, %u not loaded\n", id);
    } else if (g.LoadPartyMemberTex(id) != -1) {
        m_anModelId[slot] = static_cast<int32_t>(id);
        // The count covers the highest slot in use, gaps included: loading into slot 5 with a
        // count of 2 makes it 6. Replacing a lower slot never shrinks it.
        SetModelCount(std::max(count, slot + 1));
    }

    CSSaveData& save = g.m_SaveData;
    const int works = WorkCount();
    // Characters already shown from this slot are set up again, because its contents have changed
    // under them. The touch radius follows, as it depends on the model's scale.
    for (int i = 0; i < works && slot < kModelIds; ++i) {
        ChrWork& chr = save.m_ChrWork[i];
        if (chr.m_wSpriteSlot == kSceneModelSlot + slot) {
            SetChrModel(&chr, slot, 0);
            chr.m_fTouchRadius = CGlobal::GetChrModelScale(chr.m_adwSpriteTex[0]);
        }
        // A monster whose sprite slot lies one below the loaded one is matched as well. The
        // subtraction below then yields the loaded slot: for slot 4 the monster sits at
        // kSceneModelSlot + 3, and taking off kSceneModelSlot - 1 leaves 4.
        if ((save.m_ObjectWork[i].m_wFlags & ObjectWork::kFlagMonster) != 0 &&
            chr.m_wSpriteSlot + 1 == kSceneModelSlot + slot) {
            m_ScriptFaults.Print("load_chr to monster : base[%d], obj[%d]\n", slot, i);
            SetChrModel(&chr, chr.m_wSpriteSlot - (kSceneModelSlot - 1), 1);
            chr.m_fTouchRadius = CGlobal::GetChrModelScale(chr.m_adwSpriteTex[0]);
        }
    }

    // The file cache keeps what the pack's archive gave until the last of a
    // run of loads.
    uint32_t size = 0;
    const uint8_t* code = SlotCode(thread->m_btScript, &size);
    // Looks at the opcode right after this command. The bound check comes first, so a load that
    // ends the script counts as the last of its run.
    const bool anotherLoad =
        code != nullptr && in.Position() < size && code[in.Position()] == kLoadChrOpcode;
    const int packSlot = g.m_CCC.FindSlot(map, number, kChrPackKind);
    if (!anotherLoad && packSlot >= 0 && g.m_CCC.HasADR(packSlot)) {
        ClearFileCache();
    }
    thread->m_dwPc = in.Position();
    // The position has already moved on, so a 0 here only ends the thread's turn and does not
    // repeat the load.
    return (g.m_dwPackMode & kPackModeChrPacks) != 0 ? 1 : 0;
}

int CScript::scp_attach_chr(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t chrNo = in.U16();
    const uint8_t objNo = in.U8();
    char text[128] = {};
    // The text is read even for a detach, since the position has to pass over the whole string.
    in.Text(text, sizeof(text));
    if (const auto answer = EndOperands(thread, in, "scp_attach_chr")) {
        return *answer;
    }
    // Two limits apply: the work count for the character and object works, and kAttachSlots for
    // the two attach tables.
    if (chrNo >= WorkCount() || chrNo >= kAttachSlots) {
        return 1;
    }
    ChrWork& chr = *GetChrWork(chrNo);
    ObjectWork& object = *GetObjectWork(chrNo);
    if (objNo == kDetach) {
        object.m_wFlags = static_cast<uint16_t>(object.m_wFlags & ~ObjectWork::kFlagOnObject);
        chr.m_wFlags = static_cast<uint16_t>(chr.m_wFlags & ~kChrFlagAttached);
        m_apAttachNode[chrNo] = nullptr;
        m_awAttachObject[chrNo] = 0;
        return 1;
    }
    CModelNode* model = ObjectModel(objNo);
    if (model == nullptr) {
        return 1;
    }
    CModelNode* node = nullptr;
    // "#name#" asks for a new carrier node under the named node, which keeps the character at its
    // present place. Without the closing mark nothing changes. A name that isn't found falls back
    // to the model's root. Text without a leading mark is looked up among the existing nodes
    // instead.
    if (text[0] == '#') {
        char* parentName = text + 1;
        char* end = std::strchr(parentName, '#');
        if (end == nullptr) {
            return 1;
        }
        *end = '\0';
        CModelNode* parent = model->Find(parentName, 0);
        node = AddCarrierNode(model, parent != nullptr ? parent : model, chr);
        if (node == nullptr) {
            m_ScriptFaults.Print(
                "scp_attach_chr: \"%s\" has no room for another node, %d not attached\n",
                parentName, chrNo);
            return 1;
        }
    } else {
        node = CGlobal::FindNodeWithPrefix(model, text, "Frame");
    }
    if (node == nullptr) {
        m_apAttachNode[chrNo] = nullptr;
        m_awAttachObject[chrNo] = 0;
        return 1;
    }
    // Node, object number and both flags are set together; a detach undoes all four.
    m_apAttachNode[chrNo] = node;
    m_awAttachObject[chrNo] = objNo;
    object.m_wFlags |= ObjectWork::kFlagOnObject;
    chr.m_wFlags |= kChrFlagAttached;
    return 1;
}

int CScript::scp_rotate_chr(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const auto x = in.I32();
    const auto y = in.I32();
    const auto z = in.I32();
    const uint32_t speed = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_rotate_chr")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    // The default of 0, 20, 0 applies only when all three operands are -1. A single -1 is an
    // ordinary value and means -0.001.
    const bool fallback = x == kAllAxesDefault && y == kAllAxesDefault && z == kAllAxesDefault;
    const float r0 = fallback ? 0.0f : static_cast<float>(y) / 1000.0f;
    const float r1 = fallback ? kDefaultTurnY : static_cast<float>(x) / 1000.0f;
    const float r2 = fallback ? 0.0f : static_cast<float>(z) / 1000.0f;
    // The two return conventions are opposite: a nonzero answer from SetupRotate makes the command
    // return 0, which stops the thread here, and a zero answer lets it go on.
    return SetupRotate(actor, r0, r1, r2, speed, thread) != 0 ? 0 : 1;
}
