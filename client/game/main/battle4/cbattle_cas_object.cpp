/*
 * Runs the script instructions that darken the background, drive the two effect objects, change or
 * end effects and hang actors on model frames. Most finish in a single run, passing their operands
 * to the effect manager, an XFileWork or an effect. The part instructions can instead spread a
 * change over time: StartLerp stores both ends and the timer on the thread and sets kThreadPhase2,
 * and StepLerp advances them on each later run until the bit is cleared. Operands are read before
 * any early return, so the script offset ends up past the instruction even when nothing is done.
 */
#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/xfilework.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"

namespace {

constexpr uint8_t kSelf = 255;
constexpr uint8_t kLastPlayed = 0x81; // cas_part_colour: the last work cas_effect_play started
constexpr uint8_t kDetach = 253;
// As a source byte of cas_attach_frame this stands for an effect object instead of an actor, and
// is passed on as kEffectObjectSource.
constexpr uint8_t kEffectObject0 = 239;
constexpr int32_t kEffectObjectSource = 100;
constexpr uint16_t kCondEffectFlags = 64;
constexpr uint32_t kObjectNameBytes = 32; // 31 characters and the zero byte
constexpr uint32_t kFrameNameBytes = 128; // 127 characters and the zero byte
constexpr uint32_t kUnusedNameBytes = 128;

float Thousandths(int32_t value)
{
    return static_cast<float>(value) / 1000.0f;
}

// Makes the thread decode the same instruction again on its next run; the 1 ends the present one.
int Rewind(BtScriptThread* thread, uint32_t start)
{
    thread->m_Ip.m_dwOffset = start;
    return 1;
}

// Reads a text operand of at most size - 1 characters; a longer one is cut
// and logged.
void ReadBoundedText(CBattle& battle, BtScriptThread* thread, char* out, uint32_t size,
                     const char* name)
{
    const uint32_t start = thread->m_Ip.m_dwOffset;
    battle.ReadText(thread, out, size);
    // The bytes consumed, less the closing zero, give the full length of the text even when the
    // buffer held less. A text of 40 characters moves the offset by 41, so 40 is compared with a
    // size of 32 and reported as cut to 31.
    const uint32_t chars = thread->m_Ip.m_dwOffset - start - 1;
    if (thread->m_Ip.m_nRecord != kRecordEnd && chars >= size) {
        battle.m_ScriptFaults.Print("%s: a text of %u characters is cut to %u\n", name, chars,
                                    size - 1);
    }
}

// The file name without its folders and extension.
void BaseName(const char* path, char* out, size_t size)
{
    const char* name = path;
    // Each separator moves the start of the name past it, so the last one wins: "a/b:c.x" gives
    // "c.x" before the extension goes.
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') {
            name = p + 1;
        }
    }
    std::snprintf(out, size, "%s", name);
    // The dot is looked for after the folders are gone, so a dot in a folder name does no harm.
    // Only the last one cuts: "a.b.x" becomes "a.b".
    char* dot = std::strrchr(out, '.');
    if (dot != nullptr) {
        *dot = '\0';
    }
}

// One step of a timed vector move on the thread: from A to B over the
// duration; true when it has arrived.
bool StepLerp(const CBattle& battle, BtScriptThread* thread, CVector* out)
{
    thread->m_fTimer += battle.m_fSubStepTime;
    // A zero duration counts as arrived and avoids a division by zero.
    float t = thread->m_dwDuration == 0
                  ? 1.0f
                  : thread->m_fTimer / static_cast<float>(thread->m_dwDuration);
    // The last step usually runs past the duration; without the cap the value would overshoot B.
    if (t > 1.0f) {
        t = 1.0f;
    }
    CYr6Calc::LerpVec(*out, thread->m_vWorkA, thread->m_vWorkB, t);
    return t >= 1.0f;
}

// Only sets up the move; the first change comes from StepLerp on the next run. The work fields
// exist once per thread, so a thread can carry one such move at a time.
void StartLerp(BtScriptThread* thread, const CVector& from, const CVector& to, uint32_t duration)
{
    thread->m_vWorkA = from;
    thread->m_vWorkB = to;
    thread->m_fTimer = 0.0f;
    thread->m_dwDuration = duration;
    thread->m_byFlags |= kThreadPhase2;
}

} // namespace

int CBattle::cas_bg_darken(BtChrWork*, BtScriptThread* thread)
{
    ReadU8(thread); // the first byte has no effect
    const uint8_t mode = ReadU8(thread);
    const int32_t time = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    // When effects are being skipped the time is forced to 0, but the call is still made, so the
    // darkening state stays in step with the script.
    m_pGlobal->m_EffectMngr.BeginBgDarken(mode,
                                          m_bEffectSkip != 0 ? 0u : static_cast<uint32_t>(time));
    return 0;
}

int CBattle::cas_bg_darken_end(BtChrWork*, BtScriptThread* thread)
{
    const int32_t time = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    // Skipping shortens the end of the darkening in the same way as its beginning.
    m_pGlobal->m_EffectMngr.EndBgDarken(m_bEffectSkip != 0 ? 0u : static_cast<uint32_t>(time));
    return 0;
}

// Drives one of two model objects through numbered sub-commands. Apart from the wait in sub 9,
// each takes effect through a single call on the chosen work.
int CBattle::cas_effect_object(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t sub = ReadU8(thread);
    const uint8_t slot = ReadU8(thread);
    char name[kObjectNameBytes] = {};
    int32_t p[5] = {};
    // The layout depends on the sub byte: 1 carries a text, 13 five numbers and the rest four,
    // even where fewer are used. A new sub must keep to this or the script loses its place.
    if (sub == 1) {
        ReadBoundedText(*this, thread, name, sizeof(name), "cas_effect_object");
    } else {
        for (int i = 0; i < (sub == 13 ? 5 : 4); ++i) {
            p[i] = ReadS32(thread);
        }
    }
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    // Only slot 1 selects the second object; all other values fall back to the first.
    XFileWork& work = m_pGlobal->m_aXFileWork[slot == 1 ? 1 : 0];
    const bool loaded = work.GetModel() != nullptr;
    switch (sub) {
    case 1: {
        char base[kObjectNameBytes];
        // Folders and extension in the script are ignored: "x/abc.y" loads effect/object/abc.it3.
        // The fixed parts take 18 characters and the name at most 31, which with the zero byte
        // makes 50 of the 64 in `path`.
        BaseName(name, base, sizeof(base));
        char path[kObjectNameBytes + 32];
        std::snprintf(path, sizeof(path), "effect/object/%s.it3", base);
        char normal[sizeof(path)];
        NormalizePath(normal, path);
        // A failed load is only logged; the script goes on, and the animation subs 2 and 6 check
        // for a model before they act.
        if (!work.Load(normal, true)) {
            m_ScriptFaults.Print("cas_effect_object: \"%s\" could not be loaded\n", normal);
        }
        break;
    }
    case 2:
        if (loaded) {
            work.SetAnimeTarget(static_cast<float>(p[0]));
        }
        break;
    case 4:
        work.Release();
        break;
    case 5:
    case 13: {
        // The first operand is the base selector and the next three are the offset from it in
        // thousandths. Only sub 13 has a fifth operand for MoveTo; sub 5 passes 0.
        CVector point(Thousandths(p[1]), Thousandths(p[2]), Thousandths(p[3]));
        AddScriptPoint(self, self, static_cast<uint8_t>(p[0]), &point);
        work.MoveTo(point.x, point.y, point.z, sub == 13 ? p[4] : 0);
        break;
    }
    case 6:
        if (loaded) {
            work.SetAnimeTime(static_cast<float>(p[0]));
        }
        break;
    case 7:
        work.SetColor(static_cast<uint32_t>(p[0]), p[1]);
        break;
    case 8:
        // Rotation operands are whole numbers, not the thousandths used for moving and scaling.
        work.SetRotation(static_cast<float>(static_cast<uint32_t>(p[0])),
                         static_cast<float>(static_cast<uint32_t>(p[1])),
                         static_cast<float>(static_cast<uint32_t>(p[2])));
        break;
    case 9:
        // With a first operand of 2 the thread waits here until the animation time equals its
        // target. No phase bit is needed, since the work itself shows whether the wait is over.
        if (p[0] == 2 && work.m_fAnimeTime != work.m_fAnimeTarget) {
            return Rewind(thread, start);
        }
        break;
    case 11:
        work.ScaleTo(Thousandths(p[0]), Thousandths(p[1]), Thousandths(p[2]), p[3]);
        break;
    case 12:
        work.SetAnimeRate(static_cast<float>(p[0]));
        break;
    default:
        break;
    }
    return 0;
}

// Starts an effect for a condition the actor has at this moment. It returns 1 after selecting,
// whether or not an effect was started.
int CBattle::cas_cond_effect(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint32_t mask = ReadU32(thread);
    const uint16_t number = ReadU16(thread);
    char unused[kUnusedNameBytes];
    // The text is read only to move the offset past it.
    ReadBoundedText(*this, thread, unused, sizeof(unused), "cas_cond_effect");
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_cond_effect");
    if (n < 0) {
        return 1;
    }
    BtChrWork* actor = &m_aChrWork[n];
    BtCondition* condition = FindCondition(actor, mask, 0);
    EffData** def = GetEffectDefSlot(number, self);
    // All three must hold: the actor has a condition matching the mask, the number names a slot,
    // and the slot is filled. Otherwise nothing is started and nothing is logged.
    if (condition != nullptr && def != nullptr && *def != nullptr) {
        // An actor without a body gets the effect at the zero vector.
        const CVector centre = actor->m_pBody != nullptr ? actor->m_pBody->m_vCentre : CVector();
        const CVector rotation;
        const CVector scale(1.0f, 1.0f, 1.0f);
        m_pGlobal->m_EffectMngr.PutEffect0(&condition->m_pEffect, nullptr, actor, &centre, actor,
                                           &centre, &rotation, &scale, nullptr, *def, nullptr, 0,
                                           kCondEffectFlags, 0, 0.0f, 0);
    }
    return 1;
}

// The self-only ops on another actor would stall their thread for ever;
// they step over their operands and go on, logged once per battle and record.
static bool OnlySelf(CBattle& battle, uint8_t chr, const char* name)
{
    if (chr == kSelf) {
        return true;
    }
    battle.m_ScriptFaults.Print(
        "%s: actor selector %u is not self (255); the instruction is skipped\n", name, chr);
    return false;
}

// Scales an attached effect evenly on three axes, at once or over `time`.
int CBattle::cas_part_scale(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    const uint8_t slot = ReadU8(thread);
    const int32_t scale = ReadS32(thread);
    const uint32_t time = ReadU32(thread);
    ReadU8(thread); // not used
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !OnlySelf(*this, chr, "cas_part_scale") ||
        !HasSelf(self, "cas_part_scale")) {
        return 0;
    }
    CBattleEffect** handle = GetAttachedEffect(self, slot);
    CBattleEffect* effect = handle != nullptr ? *handle : nullptr;
    // The handle is looked up again on every run because the effect may be gone between two steps.
    // The bit is then cleared so the next instruction using it starts afresh.
    if (effect == nullptr) {
        thread->m_byFlags &= static_cast<uint8_t>(~kThreadPhase2);
        return 0;
    }
    if ((thread->m_byFlags & kThreadPhase2) == 0) {
        const float s = Thousandths(scale);
        // One factor serves all three axes; w is carried over so that the scale change does not
        // alter it.
        const CVector goal(s, s, s, effect->m_vScale.w);
        // With no time the goal is written directly and the phase bit is never set, so the
        // instruction ends in this run.
        if (time == 0) {
            effect->m_vScale = goal;
            return 0;
        }
        StartLerp(thread, effect->m_vScale, goal, time);
        return Rewind(thread, start);
    }
    if (StepLerp(*this, thread, &effect->m_vScale)) {
        thread->m_byFlags &= static_cast<uint8_t>(~kThreadPhase2);
        return 0;
    }
    return Rewind(thread, start);
}

// Draws a random point inside a box given by two corners, relative to a script place, as the goal
// for an attached effect.
int CBattle::cas_part_move_rand(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    const uint8_t slot = ReadU8(thread);
    const uint8_t place = ReadU8(thread);
    int16_t corner[2][3];
    // Six signed 16-bit values follow: x, height and depth of the first corner, then the same for
    // the second.
    for (auto& c : corner) {
        for (int16_t& v : c) {
            v = static_cast<int16_t>(ReadU16(thread));
        }
    }
    const uint16_t time = ReadU16(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !OnlySelf(*this, chr, "cas_part_move_rand") ||
        !HasSelf(self, "cas_part_move_rand")) {
        return 0;
    }
    CBattleEffect** handle = GetAttachedEffect(self, slot);
    CBattleEffect* effect = handle != nullptr ? *handle : nullptr;
    if (effect == nullptr) {
        thread->m_byFlags &= static_cast<uint8_t>(~kThreadPhase2);
        return 0;
    }
    // The draw happens only on the starting run. Drawing on each step would change the goal under
    // way and use up more numbers of the shared generator.
    if ((thread->m_byFlags & kThreadPhase2) == 0) {
        float axis[3];
        // The axes draw in this fixed order, so changing the loop would give each axis a different
        // number from the same random sequence.
        for (int i = 2; i >= 0; --i) { // depth, height, then x
            // The low eight bits give a share from 0 to 1, both ends included. With corners 1000
            // and 3000 a draw of 51 gives 0.2, and so 1.0 + 2.0 * 0.2 = 1.4.
            const float r = static_cast<float>(CrtRand() & 0xFF) / 255.0f;
            axis[i] = Thousandths(corner[0][i]) +
                      (Thousandths(corner[1][i]) - Thousandths(corner[0][i])) * r;
        }
        CVector point(axis[0], axis[1], axis[2]);
        AddScriptPoint(self, self, place, &point);
        if (time == 0) {
            effect->m_vPos = point;
            return 0;
        }
        StartLerp(thread, effect->m_vPos, point, time);
        return Rewind(thread, start);
    }
    if (StepLerp(*this, thread, &effect->m_vOffset)) {
        thread->m_byFlags &= static_cast<uint8_t>(~kThreadPhase2);
        return 0;
    }
    return Rewind(thread, start);
}

// Ends the effects that were made from the definition in a given slot.
int CBattle::cas_effect_end(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t finish = ReadU8(thread);
    const uint16_t number = ReadU16(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    EffData** def = GetEffectDefSlot(number, self);
    // A number that names no slot is a script mistake and is logged; a slot that exists but is
    // empty passes silently.
    if (def == nullptr) {
        m_ScriptFaults.Print("cas_effect_end: %u names no effect slot\n", number);
        return 0;
    }
    if (*def != nullptr) {
        m_pGlobal->m_EffectMngr.EndEffectsOfDef(*def, finish == 1 ? 1 : 0);
    }
    return 0;
}

int CBattle::cas_part_colour(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t slot = ReadU8(thread);
    const uint32_t colour = ReadU32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    CBattleEffect* effect = nullptr;
    // For this slot value the actor selector is read but ignored, and no actor has to be
    // selectable.
    if (slot == kLastPlayed) {
        effect = m_pLastEffect;
    } else {
        const int32_t n = SelectActor(self, thread, chr, "cas_part_colour");
        CBattleEffect** handle = n >= 0 ? GetAttachedEffect(&m_aChrWork[n], slot) : nullptr;
        effect = handle != nullptr ? *handle : nullptr;
    }
    if (effect != nullptr) {
        // The colour packs the fourth component in the top byte, then red, green and blue.
        // 0x80FF0000 gives red 1.0, green and blue 0, and 128 / 255, about 0.5, for the fourth.
        effect->m_afColor[0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
        effect->m_afColor[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
        effect->m_afColor[2] = static_cast<float>(colour & 0xFF) / 255.0f;
        effect->m_afColor[3] = static_cast<float>((colour >> 24) & 0xFF) / 255.0f;
    }
    return 0;
}

// Sets two battle-wide switches: `which` 1 touches the first, 2 the second, and 0 both.
int CBattle::cas_zsort(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t which = ReadU8(thread);
    const uint8_t value = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    if (which == 0 || which == 1) {
        // The sense is inverted: value 0 turns sorting on and any other value turns it off.
        m_nEffectZSort = value == 0 ? 1 : 0;
        m_ScriptFaults.Print("エフェクトZSort %s\n", m_nEffectZSort != 0 ? "ON" : "OFF");
    }
    if (which == 0 || which == 2) {
        // This switch holds a cut, so a nonzero value stops the calculation and is logged as OFF.
        // Value 0 therefore logs ON for both switches.
        m_nChrCalcCut = value;
        m_ScriptFaults.Print("キャラ計算 %s\n", value != 0 ? "OFF" : "ON");
    }
    return 0;
}

// Hangs an actor on a named frame of another actor or of an effect object, or takes it off again.
int CBattle::cas_attach_frame(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t source = ReadU8(thread);
    char frame[kFrameNameBytes];
    ReadBoundedText(*this, thread, frame, sizeof(frame), "cas_attach_frame");
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_attach_frame");
    if (n < 0) {
        return 0;
    }
    // Detaching needs no frame, but the text operand is still present in the script and has been
    // read above.
    if (source == kDetach) {
        AttachChrToFrame(n, kDetach, nullptr);
        return 0;
    }
    // The effect object must be sorted out first, since its byte is not meant for GetScriptActor,
    // which resolves the remaining source values.
    const int32_t from =
        source == kEffectObject0 ? kEffectObjectSource : GetScriptActor(self, thread, source);
    AttachChrToFrame(n, from, frame);
    return 0;
}
