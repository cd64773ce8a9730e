/*
 * Carries out the script instructions that steer the battle camera and animate nodes of the battle
 * map. Each handler reads its operands first, including texts of varying length, and only then
 * decides whether to act; this keeps the instruction pointer right during decode-only walks. The
 * look targets are one shared list in the camera: scripts clear it, add weighted entries and then
 * start a move towards it, so the order of these instructions matters.
 */
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"

namespace {

constexpr uint8_t kEveryTarget = 252;
constexpr int kTargets = 16;
constexpr uint8_t kLookActors = 20; // actors that can be look targets
constexpr uint16_t kLookFrameChannel = 0;
constexpr uint16_t kPitchChannel = 6;
constexpr uint8_t kAnimeCommand = 2;
constexpr uint8_t kFlagCommand = 0;
constexpr uint32_t kMapNodeFlag = 0x20;
constexpr uint32_t kFrameNameBytes = 128; // 127 characters and the zero byte
constexpr uint32_t kNodeNameBytes = 64;   // 63 characters and the zero byte
constexpr uint32_t kAnimeNameBytes = 16;  // 15 characters and the zero byte

float Thousandths(int32_t value)
{
    return static_cast<float>(value) / 1000.0f;
}

// Reads a text operand of at most size - 1 characters; a longer one is cut
// and logged.
void ReadBoundedText(CBattle& battle, BtScriptThread* thread, char* out, uint32_t size,
                     const char* name)
{
    const uint32_t start = thread->m_Ip.m_dwOffset;
    battle.ReadText(thread, out, size);
    // The distance the pointer moved, less the zero byte, is the full length of the text in the
    // script and not of the cut copy. With a size of 128, a text of 127 characters fits and one of
    // 128 is logged.
    const uint32_t chars = thread->m_Ip.m_dwOffset - start - 1;
    // A thread sent to the record end no longer has an offset comparable with start, so no length
    // is judged then.
    if (thread->m_Ip.m_nRecord != kRecordEnd && chars >= size) {
        battle.m_ScriptFaults.Print("%s: a text of %u characters is cut to %u\n", name, chars,
                                    size - 1);
    }
}

} // namespace

// Aims the camera at a named frame of one actor's model over the given time. When effects are
// skipped the time becomes 0.
int CBattle::cas_cam_look_frame(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    char frame[kFrameNameBytes];
    ReadBoundedText(*this, thread, frame, sizeof(frame), "cas_cam_look_frame");
    const int32_t time = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    // The camera finds the model by the actor number: only 0-22 name one.
    const int32_t n = SelectActor(self, thread, chr, "cas_cam_look_frame");
    if (n < 0) {
        m_ScriptFaults.Print(
            "cas_cam_look_frame: selector %u names no actor; the camera is left alone\n", chr);
        return 0;
    }
    m_pGlobal->m_Camera.MoveLookFrameInit(static_cast<uint16_t>(n), frame,
                                          m_bEffectSkip != 0 ? 0u : static_cast<uint32_t>(time),
                                          kLookFrameChannel);
    return 0;
}

int CBattle::cas_cam_look_clear(BtChrWork*, BtScriptThread* thread)
{
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    m_pGlobal->m_Camera.LookingTgt_Clear();
    return 0;
}

// Adds one actor, or with selector 252 each of self's targets, to the camera's look list under the
// same frame name and weight. The weight is signed, in thousandths.
int CBattle::cas_cam_look_add(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    char frame[kFrameNameBytes];
    ReadBoundedText(*this, thread, frame, sizeof(frame), "cas_cam_look_add");
    const auto weight = static_cast<int16_t>(ReadU16(thread));
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    CCamera& camera = m_pGlobal->m_Camera;
    const float w = Thousandths(weight);
    if (chr == kEveryTarget) {
        if (!HasSelf(self, "cas_cam_look_add")) {
            return 0;
        }
        // Stops at the target count or at 16 entries, whichever comes first.
        for (int i = 0; i < self->m_nTargetCount && i < kTargets; ++i) {
            camera.LookingTgt_Add(self->m_awTarget[i], frame, w);
        }
        return 0;
    }
    const uint8_t n = GetScriptActor(self, thread, chr);
    // Actor numbers of 20 and above are dropped without a message.
    if (n < kLookActors) {
        camera.LookingTgt_Add(n, frame, w);
    }
    return 0;
}

// Starts the camera's move to the look list built by cas_cam_look_add. Both zoom limits are signed
// thousandths, so 800 and 1500 become 0.8 and 1.5.
int CBattle::cas_cam_look_move(BtChrWork*, BtScriptThread* thread)
{
    const int32_t time = ReadS32(thread);
    const auto minZoom = static_cast<int16_t>(ReadU16(thread));
    const auto maxZoom = static_cast<int16_t>(ReadU16(thread));
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    m_pGlobal->m_Camera.LookingTgt_MoveTo(m_bEffectSkip != 0 ? 0u : static_cast<uint32_t>(time),
                                          Thousandths(minZoom), Thousandths(maxZoom));
    return 0;
}

// Sets the near and far clip distances at once, with no move over time. Both are thousandths in 32
// bits, which leaves room for large values: 500000 gives 500.0.
int CBattle::cas_cam_clip(BtChrWork*, BtScriptThread* thread)
{
    const int32_t nearPlane = ReadS32(thread);
    const int32_t farPlane = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    m_pGlobal->m_Camera.SetNearClip(Thousandths(nearPlane));
    m_pGlobal->m_Camera.SetFarClip(Thousandths(farPlane));
    return 0;
}

int CBattle::cas_cam_pitch(BtChrWork*, BtScriptThread* thread)
{
    const auto degrees = static_cast<int16_t>(ReadU16(thread));
    const int32_t time = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    // The pitch is in whole signed degrees and is not divided by 1000 like the other camera
    // values. It has its own channel number, apart from the one used for look frames.
    m_pGlobal->m_Camera.MovePitch(static_cast<float>(degrees), static_cast<uint32_t>(time),
                                  kPitchChannel);
    return 0;
}

// Finds a battle map node by name prefix and either plays an animation on it or sets a flag. A
// name that matches no node is ignored without a message.
int CBattle::cas_model_anime(BtChrWork*, BtScriptThread* thread)
{
    ReadU8(thread); // not used
    char node[kNodeNameBytes];
    ReadBoundedText(*this, thread, node, sizeof(node), "cas_model_anime");
    const uint8_t command = ReadU8(thread);
    const int32_t option = ReadS32(thread);
    char anime[kAnimeNameBytes] = {};
    // Only command 2 is followed by an animation name in the script. Reading it for another
    // command would swallow the start of the next instruction, and so the choice has to be made in
    // decode-only walks too.
    if (command == kAnimeCommand) {
        ReadBoundedText(*this, thread, anime, sizeof(anime), "cas_model_anime");
    }
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr ||
        m_BattleMap.m_pRoot == nullptr) {
        return 0;
    }
    CModelNode* found = CGlobal::FindNodeWithPrefix(m_BattleMap.m_pRoot, node, nullptr);
    if (found == nullptr) {
        return 0;
    }
    if (command == kAnimeCommand) {
        // The key is started against the map's own clock, cut to a whole number.
        found->PlayAnimeKey(anime, static_cast<int32_t>(m_pGlobal->m_Map.m_fMapClock), 0);
    } else if (command == kFlagCommand && option == 1) {
        found->SetFlags(kMapNodeFlag);
    }
    return 0;
}
