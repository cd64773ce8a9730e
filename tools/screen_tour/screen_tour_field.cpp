// The field's own screens: the radar's whole map and the notebook shortcut
// ring with the cooking, fishing and monster notebooks; and the lost cat's
// talk.
#include "screen_tour.h"

#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "support/camp_key_script.h"
#include "support/fake_input_source.h"
#include "support/key_for_pad_bit.h"
#include "support/sample_quests.h"
#include "support/sample_scene.h"

namespace {

// Frames a screen is left to come to rest before it is taken.
constexpr int kSettle = 40;
// Frames the shortcut key is held before the ring is taken.
constexpr int kRingFrames = 30;
// Left of the pond, on the cat's row.
constexpr float kLeftOfThePondX = 16.0f;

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
        return BeatKey(beats, at, waited);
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
    // page and, in the cooking and fishing notebooks, the next, which the
    // map key turns to.
    const int turn = m_mapKey;
    return InFieldScreen({shortcut, m_play.Way(0)},
                         {{0, kSettle, "notebook_cooking"}, {turn, kSettle, "notebook_cooking_2"}},
                         "the cooking notebook") &&
           InFieldScreen({shortcut, m_play.Way(2)},
                         {{0, kSettle, "notebook_fishing"}, {turn, kSettle, "notebook_fishing_2"}},
                         "the fishing notebook") &&
           InFieldScreen({shortcut, m_play.Way(1)}, {{0, kSettle, "notebook_monster"}},
                         "the monster notebook") &&
           Play({{0, kSettle}}, "the field after the notebooks");
}

bool ScreenTour::Cat()
{
    // From the shops up to the pond's level, then straight left across the
    // field to the grey cat: its two messages, and it runs home.
    const int decide = m_play.DecideKey();
    return Talk(sample_scene::CatChr(), sample_quests::kCatX, sample_quests::kCatY,
                {{kLeftOfThePondX, sample_quests::kCatY}}) &&
           Play({{0, kSettle * 2, "cat"}, {decide, kSettle * 2, "cat_home"}, {decide, kSettle * 2}},
                "the lost cat");
}
