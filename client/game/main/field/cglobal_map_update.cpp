/*
 * Advances a map model and its placed objects by one step. For each object it moves the fade and
 * animation on, sends open doors back once the leader has walked off, and compares the object with
 * the screen. Those timers run in every step that gets past the battle check, while the costly
 * model poses are worked out only when one step is left or a refresh was asked for. The object's
 * own fields carry the state from step to step, and SetMapObjFrame and PlayMapObjAnime restart
 * loops.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/main/cglobal.h"
#include "game/main/field/battle_object.h"
#include "game/main/field/object_world.h"

namespace {

// Fades count this fixed amount per update, unlike the animations, which follow the clock.
constexpr int32_t kFadeStepMs = 33;
constexpr int32_t kFadeOutMs = 500;
// The sign gives the direction: a positive duration fades out, a negative one fades in, and 0
// means no fade is running.
constexpr int32_t kFadeInMs = -200;
constexpr float kReturnDistance = 10.0f;
constexpr int32_t kMapBlendSteps = 500;

int32_t RoundFrame(float frame)
{
    return static_cast<int32_t>(std::lround(frame));
}

// A 500 ms fade-out has alpha 0.934 after its first step (33 / 500 = 0.066) and ends in step 16,
// when 528 passes 500. A fade-in of -200 ends in step 7, at 231.
void StepFade(stObject& object)
{
    if (object.m_nFadeDuration == 0) {
        return;
    }
    object.m_nFadeElapsed += kFadeStepMs;
    const int32_t length = std::abs(object.m_nFadeDuration);
    if (object.m_nFadeElapsed < length) {
        const float t = static_cast<float>(object.m_nFadeElapsed) / static_cast<float>(length);
        object.m_fAlpha = object.m_nFadeDuration > 0 ? 1.0f - t : t;
    } else {
        // The end value is set outright, as the elapsed time seldom meets the length exactly.
        object.m_fAlpha = object.m_nFadeDuration > 0 ? 0.0f : 1.0f;
        object.m_nFadeDuration = 0;
    }
}

// Whether the point above the object's position leaves the screen's
// square, widened by the object's size.
bool IsOffScreen(const stObject& object, const CMatrix& screen)
{
    const float p[4] = {object.m_vPos.x, object.m_vPos.y, object.m_vPos.z + 1.5f, 1.0f};
    float out[4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // The point is a row vector, so each output sums down one column of the matrix. The 1
            // in p[3] brings in the translation row.
            out[c] += p[r] * screen.m[r][c];
        }
    }
    // The perspective divide is skipped for w = 0, which would otherwise divide by zero.
    if (out[3] != 0.0f) {
        out[0] /= out[3];
        out[1] /= out[3];
    }
    // The visible square runs from -1 to 1. An object of radius 0 has a margin of 1.2, and one of
    // radius 10 has 2.2, so large models don't fade while part of them still shows.
    const float margin = object.m_fRadius * 0.1f + 1.2f;
    return out[0] < -margin || out[0] > margin || out[1] < -margin || out[1] > margin;
}

// kOffScreen remembers the side seen last, so a fade starts only when the object crosses the
// border. Without it the elapsed time would go back to 0 in each step and no fade would end.
void StepScreenFade(stObject& object, const CMatrix& screen)
{
    if ((object.m_dwFlags & stObject::kNeverFade) != 0) {
        return;
    }
    const bool off = IsOffScreen(object, screen);
    const bool marked = (object.m_dwFlags & stObject::kOffScreen) != 0;
    if (off && !marked) {
        object.m_dwFlags |= stObject::kOffScreen;
        object.m_nFadeDuration = kFadeOutMs;
        object.m_nFadeElapsed = 0;
    } else if (!off && marked) {
        object.m_dwFlags &= ~stObject::kOffScreen;
        object.m_nFadeDuration = kFadeInMs;
        object.m_nFadeElapsed = 0;
    }
}

// Tests each axis on its own, so the range is a box of 10 units to every side and not a sphere.
// Without a leader the answer is false, and open doors stay open.
bool LeaderAway(const stObject& object, const ChrWork* leader)
{
    if (leader == nullptr) {
        return false;
    }
    return std::fabs(leader->m_afPos[0] - object.m_vPos.x) > kReturnDistance ||
           std::fabs(leader->m_afPos[1] - object.m_vPos.y) > kReturnDistance ||
           std::fabs(leader->m_afPos[2] - object.m_vPos.z) > kReturnDistance;
}

} // namespace

void CGlobal::UpdateMapModel(CMapModel* map)
{
    m_nMapObjUpdated = 0;
    // In a battle with a fully dark map nothing moves on: the map clock stands still, the updated
    // count stays 0 and a requested refresh is kept for a later call.
    if (BattleObjectExists(m_BattleState) && map->m_vColor.w * m_EffectMngr.m_fDarkLevel == 0.0f) {
        return;
    }
    map->m_fMapClock += 1.0f;
    // Poses are built only on the last step left or on request, so several steps in a row cost one
    // evaluation.
    const bool evaluate = m_nStepsLeft == 1 || m_bMapRefresh != 0;
    const CMatrix& view = m_Camera.m_mView;
    const CMatrix screen = view.Multiply(m_Camera.m_mProjection);
    if (evaluate) {
        m_Script.SyncObjectsToMap();
        if (map->m_pRoot != nullptr) {
            map->SaveBlendPose(-1, RoundFrame(map->m_fMapClock), kMapBlendSteps, nullptr);
            if (map->m_bMapHasBones != 0) {
                map->UpdateTree(m_mIdentity, &screen, &view, map->m_fMapClock, nullptr, 0);
            } else {
                map->UpdateFlat(m_mIdentity, &view, map->m_fMapClock);
            }
        }
    }

    // Without a clock the step is 0 ms: running animations hold their place, except that one with
    // duration 0 still ends.
    const float stepMs = m_pClock != nullptr ? static_cast<float>(m_pClock->m_wApplied) : 0.0f;
    const CMatrix* passed = &screen;
    const CVector& target = m_Camera.m_vLookAt;
    const ChrWork* leader = m_SaveData.m_ChrWorkNum > 0 ? m_SaveData.m_ChrWork : nullptr;
    const bool fieldMap = map == &m_Map;
    OPSInfo& ops = map->m_OPS;
    for (int i = 0; i < ops.m_nObject; ++i) {
        stObject& object = ops.m_pObject[i];
        StepFade(object);
        if ((object.m_dwFlags & stObject::kPlaying) != 0) {
            object.m_dwElapsed += static_cast<uint32_t>(stepMs);
            // A duration of 0, where start and end are the same frame, counts as finished at once
            // instead of dividing by zero.
            const float t = object.m_dwDuration == 0
                                ? 1.0f
                                : std::min(static_cast<float>(object.m_dwElapsed) /
                                               static_cast<float>(object.m_dwDuration),
                                           1.0f);
            if (t >= 1.0f) {
                // The pending marks are kept by object index of the field's own map, so another
                // map's object with the same index must not use them up.
                if (fieldMap && m_abMapObjPending[i] != 0) {
                    m_abMapObjPending[i] = 0;
                    object.m_dwFlags &= ~stObject::kPlayedBack;
                }
                // A loop goes back to its start frame with its elapsed time at 0, and a sound flag
                // makes PlayMapObjAnime play the sound once more on each round.
                if ((object.m_dwFlags & stObject::kLoop) != 0) {
                    SetMapObjFrame(map, i, object.m_wStart);
                    PlayMapObjAnime(map, i, object.m_wEnd);
                } else {
                    object.m_dwFlags &= ~stObject::kPlaying;
                    object.m_wFrame = object.m_wEnd;
                    object.m_fFrame = object.m_wEnd;
                }
            } else {
                // Works for both directions. From 100 to 40 at t = 0.25, low is 40, high is 100
                // and moved is 15, so the frame is 100 - 15 = 85.
                const float low = std::min(object.m_wStart, object.m_wEnd);
                const float high = std::max(object.m_wStart, object.m_wEnd);
                const float moved = (high - low) * t;
                object.m_fFrame = object.m_wStart <= object.m_wEnd ? low + moved : high - moved;
                object.m_wFrame = static_cast<uint16_t>(object.m_fFrame);
            }
        }
        // The mask asks for a door that is not playing. PlayMapObjBack sets kPlaying, which keeps
        // later steps from starting it again, and the run ends on the rest frame, which stops the
        // check.
        if (fieldMap &&
            (object.m_dwFlags & (stObject::kDoor | stObject::kPlaying)) == stObject::kDoor &&
            object.m_wFrame != object.m_wRest && LeaderAway(object, leader)) {
            PlayMapObjBack(i);
        }
        StepScreenFade(object, screen);
        // Fade, animation and door handling come before this test, so hidden or faded objects
        // still keep time and can fade back in.
        if ((object.m_dwFlags & stObject::kDisabled) != 0 || object.m_pModel == nullptr ||
            object.m_fAlpha <= 0.0f) {
            continue;
        }
        ++m_nMapObjUpdated;
        // Counts down in steps without evaluation too, so a blend lasts a number of steps and not
        // a number of poses.
        if (object.m_nBlend > 0) {
            --object.m_nBlend;
        }
        if (!evaluate) {
            continue;
        }
        BuildObjectWorld(&object);
        if ((object.m_dwFlags & stObject::kViewMatrix) != 0) {
            passed = &view;
        } else if ((object.m_dwFlags & stObject::kFollowCamera) != 0) {
            // Overwrites the x and y of the matrix that BuildObjectWorld has just set up, so it
            // must come after that call. The height stays the object's own.
            object.m_mWorld.m[3][0] = target.x;
            object.m_mWorld.m[3][1] = target.y;
        }
        float frame = object.m_fFrame;
        // While more than one blend step is left, the frame goes into the blend pose and the
        // update gets -1 in its place. From 1 downwards the model gets its real frame again.
        if (object.m_nBlend > 1) {
            object.m_pModel->SaveBlendPose(-1, RoundFrame(object.m_fFrame), object.m_nBlend,
                                           nullptr);
            frame = -1.0f;
        }
        if (object.m_bHasBones != 0) {
            object.m_pModel->UpdateTree(object.m_mWorld, passed, &view, frame, nullptr, 0);
        } else {
            object.m_pModel->UpdateFlat(object.m_mWorld, &view, frame);
        }
    }

    StepMapLight(&ops.m_Shadow, stepMs);
    UpdateStandMapObj();
    // Cleared only after the objects have been evaluated, so a request holds for the whole pass.
    m_bMapRefresh = 0;
}
