#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game/main/field/ops_info.h"
#include "game/play_through_fixture.h"
#include "support/sample_field.h"
#include "support/sample_landmarks.h"
#include "support/sample_shops.h"

namespace {

// A point of the field as the screen shows it from the party's start:
// units right of the start and up from it, the way the direction keys walk.
struct OnScreen {
    float right = 0.0f;
    float up = 0.0f;
};

class PlayPlaces : public GlPlayThrough {
protected:
    OnScreen FromStart(float x, float y) const
    {
        const float yaw = m_g->m_Camera.GetYaw() * 0.017453292f;
        const float dx = x - m_start.first;
        const float dy = y - m_start.second;
        return {dx * std::cos(yaw) - dy * std::sin(yaw), dx * std::sin(yaw) + dy * std::cos(yaw)};
    }
    OnScreen Character(int chr) const
    {
        const ChrWork& c = m_g->m_SaveData.m_ChrWork[chr];
        return FromStart(c.m_afPos[0], c.m_afPos[1]);
    }
    // The placed object whose model is `model`; `found` false when the
    // placement holds none.
    OnScreen Object(const char* model, bool& found) const
    {
        const OPSInfo& ops = m_g->m_Map.m_OPS;
        for (int i = 0; i < ops.m_nObject; ++i) {
            const stObject& object = ops.m_pObject[i];
            if (std::strncmp(object.m_szName, model, stObject::kNameBytes) == 0) {
                found = true;
                return FromStart(object.m_vPos.x, object.m_vPos.y);
            }
        }
        found = false;
        return {};
    }
    std::pair<float, float> m_start;
};

// The README's map of the sample field, read from the new game's field as
// the camera shows it: each person, monster and landmark stands on the side
// of the start, and of the others, that the README sends the player to.
TEST_F(PlayPlaces, EveryPlaceStandsWhereTheReadmeSays)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    m_start = {Leader().m_afPos[0], Leader().m_afPos[1]};

    bool found[3] = {};
    const OnScreen door = Object("door.it3", found[0]);
    const OnScreen terminal = Object("terminal.it3", found[1]);
    const OnScreen pond = Object("pond.it3", found[2]);
    ASSERT_TRUE(found[0] && found[1] && found[2]) << "the door, the terminal and the pond";
    const OnScreen villager = Character(sample_scene::kVillagerChr);
    const OnScreen monster = Character(sample_scene::MonsterChr());
    const OnScreen tutorial = Character(sample_scene::TutorialMonsterChr());
    const OnScreen host = Character(sample_scene::GameTableChr());
    const OnScreen cat = Character(sample_scene::CatChr());
    const OnScreen keepers[3] = {Character(sample_shops::GoodsChr()),
                                 Character(sample_shops::InnChr()),
                                 Character(sample_shops::WorkshopChr())};

    // A step either side of a line still counts as on it.
    constexpr float kLevel = 1.0f;
    EXPECT_TRUE(villager.up > kLevel && villager.right < -kLevel) << "the villager: up and left";
    EXPECT_TRUE(monster.up > kLevel && std::fabs(monster.right) < kLevel)
        << "the first monster: straight up";
    EXPECT_TRUE(tutorial.up > villager.up && tutorial.right < villager.right)
        << "the second monster: up the left, past the villager";
    EXPECT_TRUE(door.right < -kLevel && std::fabs(door.up) < kLevel) << "the door: left";
    for (int n = 0; n < sample_scene::kChainRows; ++n) {
        const OnScreen chain =
            Character(n == 0 ? sample_scene::ChainChr() : sample_scene::ChainCompanionChr(n - 1));
        EXPECT_TRUE(chain.right < door.right && std::fabs(chain.up) < 2 * kLevel)
            << "chain monster " << n << ": past the door";
    }
    EXPECT_TRUE(terminal.up > kLevel && terminal.right > kLevel) << "the terminal: up and right";
    EXPECT_TRUE(host.up < -kLevel && std::fabs(host.right) < kLevel) << "the host: just below";
    EXPECT_TRUE(pond.up < host.up && pond.right > kLevel)
        << "the pond: down and right, past the host";
    for (int k = 0; k < 3; ++k) {
        EXPECT_LT(keepers[k].up, pond.up - kLevel) << "shopkeeper " << k << ": further down";
    }
    EXPECT_TRUE(cat.right < door.right && cat.up < -kLevel && std::fabs(cat.up - pond.up) < kLevel)
        << "the cat: left past the door, down, level with the pond";

    // What the start shows of them: the people in their own colours.
    const std::vector<uint16_t> field = CaptureAs("play_places_start.png");
    EXPECT_GT(CountNear(field, 0, 0, 480, 272, sample_landmarks::kScreenRgb, 2), 4 * 300)
        << "the terminal's screen";
    EXPECT_GT(CountNear(field, 0, 0, 480, 272, sample_field::kDoorRgb, 2), 4 * 100)
        << "the door's blue block";
}

} // namespace
