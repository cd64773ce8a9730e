/*
 * Changes the placed objects of a map: their flags, shown frame, playback and fade state. Other
 * code starts an animation here, and UpdateMapModel then moves its elapsed time on and ends it.
 * Playing is a two-part contract: SetMapObjFrame fixes the start frame first, then PlayMapObjAnime
 * works out the duration from that start to the given end. The forward and back calls build on
 * this pair and move an object between its rest and open frames.
 */
#include <cstdlib>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int kAllObjects = 255;
constexpr int kNormalSpeed = 30;

// The object `index` of a placement, or null past its count.
stObject* ObjectAt(OPSInfo& ops, int index)
{
    if (index < 0 || index >= ops.m_nObject || ops.m_pObject == nullptr) {
        return nullptr;
    }
    return &ops.m_pObject[index];
}

// Every object for index 255, else object `index` when it exists.
template <class Change> void ForObjects(OPSInfo& ops, int index, Change change)
{
    // Index 255 is taken as "all objects" before any lookup, so one object with that number can't
    // be addressed on its own here. Any other index outside the placement changes nothing.
    if (index == kAllObjects) {
        for (int i = 0; i < ops.m_nObject; ++i) {
            change(ops.m_pObject[i]);
        }
    } else if (stObject* object = ObjectAt(ops, index); object != nullptr) {
        change(*object);
    }
}

// Milliseconds to play from the start frame to `end` at the object's speed
// (30 normal). Speed 0 plays at normal speed.
uint32_t PlayDuration(const stObject& object, int end)
{
    // The distance is taken without sign, so playing from frame 30 down to 0 lasts as long as
    // playing up.
    const int d = std::abs(static_cast<int>(object.m_wStart) - end);
    const int speed = object.m_bySpeed != 0 ? object.m_bySpeed : kNormalSpeed;
    // The whole-number d / 3 tops up 33 ms a frame towards a thirtieth of a second. Thirty frames
    // at speed 30 give 990 + 10 = 1000 ms, and speed 60 halves that to 500 ms.
    return static_cast<uint32_t>((33.0 * d + d / 3) / (speed / static_cast<double>(kNormalSpeed)));
}

} // namespace

void CGlobal::SetMapObjFlags(int index, uint32_t bits)
{
    ForObjects(m_Map.m_OPS, index, [bits](stObject& object) { object.m_dwFlags |= bits; });
}

void CGlobal::ClearMapObjFlags(int index, uint32_t bits)
{
    ForObjects(m_Map.m_OPS, index, [bits](stObject& object) { object.m_dwFlags &= ~bits; });
}

// Starts the objects that carry kLoop and have a model. The end frame is read back from the object
// itself, so the range stays as it was and only the playback state is set up anew.
void CGlobal::ApplyOPSAnime(CMapModel* map)
{
    OPSInfo& ops = map->m_OPS;
    for (int i = 0; i < ops.m_nObject; ++i) {
        const stObject& object = ops.m_pObject[i];
        if ((object.m_dwFlags & stObject::kLoop) != 0 && object.m_pModel != nullptr) {
            SetMapObjFrame(map, i, object.m_wStart);
            PlayMapObjAnime(map, i, object.m_wEnd);
        }
    }
}

// Moves the start frame along with the shown one, so a following PlayMapObjAnime runs from here.
// Calling the two in the other order would time the playback from the old start.
void CGlobal::SetMapObjFrame(CMapModel* map, int index, int frame)
{
    stObject* object = ObjectAt(map->m_OPS, index);
    if (object == nullptr) {
        DebugPrint("SetMapObjFrame: object %d of %d does not exist\n", index, map->m_OPS.m_nObject);
        return;
    }
    object->m_wFrame = static_cast<uint16_t>(frame);
    // Taken from the narrowed 16-bit value rather than from `frame`, so both frame fields agree.
    object->m_fFrame = static_cast<float>(object->m_wFrame);
    object->m_wStart = object->m_wFrame;
}

void CGlobal::PlayMapObjAnime(CMapModel* map, int index, int end)
{
    stObject* object = ObjectAt(map->m_OPS, index);
    if (object == nullptr) {
        return;
    }
    object->m_wEnd = static_cast<uint16_t>(end);
    object->m_dwFlags |= stObject::kPlaying;
    // Needs m_wStart to be set already, and uses the stored 16-bit end rather than the argument.
    object->m_dwDuration = PlayDuration(*object, object->m_wEnd);
    object->m_dwElapsed = 0;
    if ((object->m_dwFlags & stObject::kSound) != 0) {
        m_Se.SoundEffectPlay(object->m_wSound, 1, 0, 100, 0, 35, 0);
    }
}

// Keeps a running animation at the same relative point when its speed changes. At 500 of 1000 ms,
// going from speed 30 to 60 gives a duration of 500, a scale of 0.5 and an elapsed time of 250,
// still halfway.
void CGlobal::SetMapObjSpeed(CMapModel* map, int index, int speed)
{
    stObject* object = ObjectAt(map->m_OPS, index);
    if (object == nullptr) {
        return;
    }
    object->m_bySpeed = static_cast<uint8_t>(speed);
    const uint32_t old = object->m_dwDuration;
    object->m_dwDuration = PlayDuration(*object, object->m_wEnd);
    // An object that has never played has a duration of 0, so 1 stands in to avoid dividing by
    // zero.
    const double scale =
        static_cast<double>(object->m_dwDuration) / static_cast<double>(old > 0 ? old : 1);
    object->m_dwElapsed = static_cast<uint32_t>(object->m_dwElapsed * scale);
}

// Does nothing while the object is playing or already shows its open frame, so repeated calls
// don't restart the movement or its sound.
void CGlobal::PlayMapObjForward(int index)
{
    stObject* object = ObjectAt(m_Map.m_OPS, index);
    if (object == nullptr || (object->m_dwFlags & stObject::kPlaying) != 0 ||
        object->m_wFrame == object->m_wOpen) {
        return;
    }
    // kSound has to be set before PlayMapObjAnime, which tests it to decide whether to play the
    // object's sound.
    object->m_dwFlags = (object->m_dwFlags & ~stObject::kPlayedBack) | stObject::kSound;
    SetMapObjFrame(&m_Map, index, object->m_wRest);
    PlayMapObjAnime(&m_Map, index, object->m_wOpen);
    // UpdateMapModel takes this mark back when the animation ends and clears kPlayedBack at that
    // point.
    m_abMapObjPending[index] = 1;
}

// The way back clears kSound, so PlayMapObjAnime stays silent, and it leaves no pending mark.
// kPlayedBack stays set until a forward run or a jump to the end clears it.
void CGlobal::PlayMapObjBack(int index)
{
    stObject* object = ObjectAt(m_Map.m_OPS, index);
    if (object == nullptr || (object->m_dwFlags & stObject::kPlaying) != 0 ||
        object->m_wFrame == object->m_wRest) {
        return;
    }
    object->m_dwFlags = (object->m_dwFlags & ~stObject::kSound) | stObject::kPlayedBack;
    SetMapObjFrame(&m_Map, index, object->m_wOpen);
    PlayMapObjAnime(&m_Map, index, object->m_wRest);
}

void CGlobal::JumpMapObjToEnd(int index)
{
    stObject* object = ObjectAt(m_Map.m_OPS, index);
    if (object == nullptr) {
        return;
    }
    SetMapObjFrame(&m_Map, index, object->m_wOpen);
    object->m_dwFlags &= ~stObject::kPlayedBack;
}

// With the off-screen mark gone, an object that is still outside the screen counts as newly
// leaving it, and StepScreenFade starts its fade again from full alpha.
void CGlobal::ResetMapObjFade()
{
    OPSInfo& ops = m_Map.m_OPS;
    for (int i = 0; i < ops.m_nObject; ++i) {
        stObject& object = ops.m_pObject[i];
        object.m_dwFlags &= ~stObject::kOffScreen;
        object.m_nFadeDuration = 0;
        object.m_nFadeElapsed = 0;
        object.m_fAlpha = 1.0f;
    }
}
