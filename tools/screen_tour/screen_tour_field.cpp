// The field's own screens: the radar's whole map and the notebook shortcut
// ring with the cooking, fishing and monster notebooks.
#include "screen_tour.h"

#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "support/camp_key_script.h"
#include "support/fake_input_source.h"
#include "support/key_for_pad_bit.h"

namespace {

// Frames a screen is left to come to rest before it is taken.
constexpr int kSettle = 40;
// Frames the shortcut key is held before the ring is taken.
constexpr int kRingFrames = 30;

} // namespace

bool ScreenTour::InFieldScreen(const std::vector<int>& keys, const std::vector<Beat>& beats,
                               const char* what)
{
    size_t at = 0;
    int waited = -1;
    const auto keyFor = [&]() -> int {
        if (at >= beats.size() || Stopped() || m_writeFailed) {
            return -1;
        }
        const Beat& beat = beats[at];
        if (waited < 0) {
            waited = 0;
            if (beat.key != 0) {
                return beat.key;
            }
        }
        if (++waited < beat.frames) {
            return 0;
        }
        if (beat.name != nullptr) {
            Shoot(beat.name);
        }
        ++at;
        waited = -1;
        return 0;
    };
    if (!m_play.InScreen(keys, keyFor)) {
        m_failure = std::string(what) + ": " + m_play.m_failure;
        return false;
    }
    return !m_writeFailed && !Stopped();
}

bool ScreenTour::Radar()
{
    // The field with the radar at the top right, then its whole map, which
    // cancel closes.
    return Play({{0, kSettle, "radar"},
                 {m_nextTab, kSettle * 2, "radar_map"},
                 {camp_keys::kCancel, kSettle * 2}},
                "the radar's whole map");
}

bool ScreenTour::Notebooks()
{
    const int shortcut = KeyForPadBit(m_g, m_input, field_pad::kShortcut);
    // The ring while the shortcut key is held alone; let go, it closes.
    m_input.PressVirtualKey(shortcut);
    for (int i = 0; i < kRingFrames; ++i) {
        m_g.Frame();
    }
    const bool ring = Shoot("notebook_ring");
    m_input.ReleaseAll();
    if (!ring || !Play({{0, kSettle}}, "the field after the ring")) {
        return false;
    }
    // Each notebook by its way off the ring (up, down, right), its first
    // page and the next, which the map key turns to (in the monster
    // notebook Decide opens the place's monsters).
    const int turn = m_mapKey;
    return InFieldScreen({shortcut, m_play.Way(0)},
                         {{0, kSettle, "notebook_cooking"}, {turn, kSettle, "notebook_cooking_2"}},
                         "the cooking notebook") &&
           InFieldScreen({shortcut, m_play.Way(2)},
                         {{0, kSettle, "notebook_fishing"}, {turn, kSettle, "notebook_fishing_2"}},
                         "the fishing notebook") &&
           InFieldScreen({shortcut, m_play.Way(1)},
                         {{0, kSettle, "notebook_monster"},
                          {m_play.DecideKey(), kSettle, "notebook_monster_2"}},
                         "the monster notebook") &&
           Play({{0, kSettle}}, "the field after the notebooks");
}
