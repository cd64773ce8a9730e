// The fishing spot at the pond: the rod and the bait, the line out, the
// bite's "!" and the catch's report with its picture.
#include "screen_tour.h"

#include <cstdint>
#include <set>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/minigame/cfishinggame.h"
#include "game/main/minigame/minigame_table.h"
#include "host/input/virtual_keys.h"

namespace {

// The fishing spot's look point (the scene's first), as the leader's target.
constexpr uint16_t kSpotTarget = 128;
// The middle of the pond's left edge, down past the game table's host; the
// leader then walks right until the rim stops it.
constexpr float kPondLeftX = 16.5f;
constexpr float kPondTopY = -1.0f;
constexpr float kPondMiddleY = -8.0f;
constexpr int kRight = 1;
// The game's states: the rod's question and list, the bait's question and
// list, the line out, the bite (while a strike lands), the landing, the
// catch's report and the two after it.
constexpr int16_t kRodQuestion = 2;
constexpr int16_t kChooseRod = 10;
constexpr int16_t kBaitQuestion = 21;
constexpr int16_t kChooseBait = 30;
constexpr int16_t kWaitBite = 45;
constexpr int16_t kBite = 51;
constexpr int16_t kLanding = 73;
constexpr int16_t kCaught = 199;
constexpr int16_t kAfterCatch = 201;
constexpr int16_t kLeaving = 254;
// Frames a screen of the game stands before it is taken and given a key.
constexpr int kSettle = 40;
// Milliseconds after the bite when its "!" is taken, and a player's strike.
constexpr int32_t kBiteShownMs = 200;
constexpr int32_t kStrikeMs = 360;
constexpr int kFishingFrames = 6000;

} // namespace

bool ScreenTour::Fishing()
{
    if (!m_play.WalkVia({{kPondLeftX, kPondTopY}, {kPondLeftX, kPondMiddleY}}) ||
        !m_play.WalkUntilStopped(kRight)) {
        m_failure = m_play.m_failure;
        return false;
    }
    // Space at the rim once; the rod and the bait decided; nothing while the
    // line is out; Space a player's reaction after the bite; Space on what
    // the catch shows. Once it is landed, cancel on the bait and the rod
    // choices ends the game.
    bool started = false;
    bool pressed = false;
    bool struck = false;
    bool biteShot = false;
    int16_t state = -1;
    int idle = 0;
    int calls = 0;
    const int decide = m_play.DecideKey();
    std::set<std::string> shot;
    // A screen is taken the first time it has stood, then given its key.
    const auto settled = [&](int key, const char* name) {
        if (idle < kSettle) {
            return 0;
        }
        idle = 0;
        if (name != nullptr && shot.insert(name).second) {
            Shoot(name);
        }
        return key;
    };
    const auto keyFor = [&]() -> int {
        if (++calls > kFishingFrames || Stopped() || m_writeFailed) {
            m_g.m_Window.m_quit = 1;
            return 0;
        }
        auto* game = static_cast<CFishingGame*>(RunningMiniGame());
        if (game == nullptr) {
            if (!pressed && m_g.m_wTalkTarget == kSpotTarget) {
                pressed = true;
                return decide;
            }
            return 0;
        }
        started = true;
        if (game->m_nState != state) {
            state = game->m_nState;
            idle = 0;
        }
        ++idle;
        // The line out, once it has stood, before the bite.
        if (state == kWaitBite && idle == kSettle && !struck) {
            Shoot("fishing_cast");
        }
        const auto sinceBite = static_cast<int32_t>(m_g.m_Clock.m_dwTime - game->m_nTimer);
        switch (state) {
        case kRodQuestion:
            return settled(decide, "fishing");
        case kChooseRod:
            return settled(struck ? kVkControl : decide, struck ? nullptr : "fishing_rods");
        case kBaitQuestion:
            return settled(decide, "fishing_bait_question");
        case kChooseBait:
            return settled(struck ? kVkControl : decide, struck ? nullptr : "fishing_baits");
        case kBite:
            if (!biteShot && sinceBite >= kBiteShownMs) {
                biteShot = Shoot("fishing_bite");
            }
            if (!struck && sinceBite >= kStrikeMs) {
                struck = true;
                return decide;
            }
            return 0;
        case kCaught:
            return settled(decide, "fishing_catch");
        case kLanding:
            return 0;
        case kAfterCatch:
        case kLeaving:
            return settled(decide, nullptr);
        default:
            return 0;
        }
    };
    const ScriptThread& scene = m_g.m_SaveData.m_SceneThread;
    if (!m_play.TapUntil(
            keyFor,
            [&] {
                return started && RunningMiniGame() == nullptr &&
                       scene.m_bActive == ScriptThread::kStateIdle;
            },
            kFishingFrames, "the fishing did not start or end")) {
        m_failure = m_play.m_failure;
        return false;
    }
    return !m_writeFailed && !Stopped();
}
