/*
 * Checks the flat effects a battle lays on the ground: circles and strips that show where an
 * action is aimed, and the ring that shows an actor's reach. The fixture starts the game, loads
 * small effect files into system slots 14 to 18 and places actors 0, 5 and 8. Each test gives
 * actors an action with Own, has the battle make a marker or ring, and reads definition, scale,
 * height or colour off the resulting CBattleEffect. A marker belongs to the aiming actor's work,
 * so Marker(n) returns to null once the battle drops it.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "support/battle_cursor_fixture.h"
#include "support/eff_writer.h"
#include "support/temp_root.h"

namespace {

// The battle grid on the started global object with endless one-quad
// effects in the system slots of the markers and rings (14-18).
class AreaMarkers : public BattleCursorTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        BattleCursorTest::SetUp();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_g->m_Window.SetDataRoot("./data/");
        m_fx = &m_g->m_EffectMngr;
        m_fx->ReleaseAll();
        m_fx->Init();
        EffFileDesc endless;
        endless.tracks[0].life = 0;
        // Each slot gets a file under its own name, so comparing m_pDef with Def(slot) tells which
        // slot the battle picked.
        for (int slot = 14; slot <= 18; ++slot) {
            const std::string name = "eff/range" + std::to_string(slot) + ".eff";
            m_temp.WriteFile("data/effect/" + name, WriteEff(endless));
            ASSERT_EQ(m_fx->LoadFromEffectDir(&m_fx->m_apSystem[slot], name.c_str(), 0, 0, 1), 1);
        }
        Place(0, 2.0f, 2.0f);
        Place(5, 3.0f, 2.0f);
        Place(8, 6.0f, 6.0f, 0.5f);
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the effects go while m_fx still points into the running game,
        // and the temporary directory is left last.
        m_fx->ReleaseAll();
        m_fx->RunDeferredRelease();
        BattleCursorTest::TearDown();
        m_temp.Leave();
    }

    const CBattleEffect* Marker(int n) const { return m_battle->m_aChrWork[n].m_pAreaMarker; }
    static void ExpectColour(const CBattleEffect* e, float r, float g, float b)
    {
        // A fatal failure in a helper ends only the helper, so the calling test goes on after a
        // null marker.
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->m_afColor[0], r);
        EXPECT_FLOAT_EQ(e->m_afColor[1], g);
        EXPECT_FLOAT_EQ(e->m_afColor[2], b);
        EXPECT_FLOAT_EQ(e->m_afLightColor[3], 1.0f);
    }
    const EffData* Def(int slot) const { return m_fx->m_apSystem[slot]; }

    TempRoot m_temp;
    CEffectMngr* m_fx = nullptr;
};

TEST_F(AreaMarkers, CirclesSitUnderCandidatesColouredByWhoIsAimedAt)
{
    Own(0, 2, 2, 2);
    m_battle->ClearCandidates();
    // The last argument of SetAreaMarker below is 0, not fresh, so the marker depends on actor 8
    // being a candidate.
    m_battle->AddCandidate(Actor(8));
    m_battle->SetAreaMarker(0, 8, 0);
    const CBattleEffect* m = Marker(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_pDef, Def(14));
    EXPECT_FLOAT_EQ(m->m_vScale.x, 4.0f);
    EXPECT_FLOAT_EQ(m->m_vScale.z, 4.0f);
    EXPECT_FLOAT_EQ(m->m_vPos.x, 6.0f);
    EXPECT_FLOAT_EQ(m->m_vPos.y, 0.21f);
    ExpectColour(m, 1.0f, 0.8f, 0.0f);

    // An enemy's harmful art on the party: red; a kind 1 circle takes the
    // target's body size, at least 1.2.
    Own(8, 2, 1, 0, 1, 0x10);
    m_battle->SetAreaMarker(8, 0, 1);
    ExpectColour(Marker(8), 1.0f, 0.4f, 0.4f);
    EXPECT_EQ(Marker(8)->m_pDef, Def(17));
    EXPECT_FLOAT_EQ(Marker(8)->m_vScale.x, 1.2f) << "2 x 0.3 raised to 1.2";
    // The same art without the 0x10 bit, on the same target: only the colour turns from red to
    // light blue.
    Own(8, 2, 1, 0, 1, 0);
    m_battle->SetAreaMarker(8, 0, 1);
    ExpectColour(Marker(8), 0.5f, 0.7f, 1.0f);

    // A party art on its own side: blue; not a candidate, not fresh: none.
    m_battle->AddCandidate(Actor(5));
    m_battle->SetAreaMarker(0, 5, 0);
    ExpectColour(Marker(0), 0.2f, 0.5f, 1.0f);
    m_battle->ClearCandidates();
    // The call that just gave a blue circle now removes it, because actor 5 has left the candidate
    // list.
    m_battle->SetAreaMarker(0, 5, 0);
    EXPECT_EQ(Marker(0), nullptr);
}

TEST_F(AreaMarkers, InvalidCellKillsAndFreshMarkersNeverShareAPlane)
{
    Own(0, 2, 14, 1);
    Own(5, 2, 14, 1);
    // kTgtNone with a fresh marker needs no candidate: both actors get one before anything is
    // aimed at.
    m_battle->SetAreaMarker(0, kTgtNone, 1);
    m_battle->SetAreaMarker(5, kTgtNone, 1);
    ASSERT_NE(Marker(0), nullptr);
    ASSERT_NE(Marker(5), nullptr);
    EXPECT_FLOAT_EQ(Marker(0)->m_vPos.y, 0.2f);
    EXPECT_NEAR(Marker(5)->m_vPos.y - Marker(0)->m_vPos.y, 0.005f, 1e-6f);
    m_battle->SetAreaMarker(0, kTgtInvalid, 0);
    EXPECT_EQ(Marker(0), nullptr);
    m_battle->SetAreaMarker(99, kTgtNone, 0);
    m_battle->HideAreaMarkers();
    // Hiding sets a flag and keeps the effect, unlike kTgtInvalid above, which clears the pointer.
    EXPECT_NE(Marker(5)->m_wFlags & CBattleEffect::kHidden, 0);
}

TEST_F(AreaMarkers, StripsRunFromTheActorAtLeast1Point2Long)
{
    Own(0, 2, 3, 1, 0); // reach 0 plus nothing: below 1.2
    m_battle->SetAreaMarker(0, 8, 0);
    const CBattleEffect* m = Marker(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_pDef, Def(15));
    EXPECT_FLOAT_EQ(m->m_vScale.z, 1.2f);
    EXPECT_FLOAT_EQ(m->m_vPos.x, 2.0f) << "at the actor";

    // The marker follows its target in turn selection.
    Actor(0)->m_awTarget[0] = 8;
    // Seen from the actor at (2, 2), the target moves from (6, 6), a diagonal, to (2, 9), straight
    // along z, so the strip has to turn. The pointer m stays in use because the update changes the
    // marker in place.
    Pos(8) = CVector(2.0f, 0.0f, 9.0f);
    m_battle->m_nStep = 10;
    const float before = m->m_vRot.x;
    m_battle->UpdateAreaMarkers();
    EXPECT_NE(m->m_vRot.x, before);
    EXPECT_FLOAT_EQ(m->m_vPos.y, 0.1f);
    Actor(8)->m_Status.m_dwValueB = kCondKO;
    // A knocked-out target ends the marker at the next update, so the pointer is read afresh
    // instead of through m.
    m_battle->UpdateAreaMarkers();
    EXPECT_EQ(Marker(0), nullptr);
}

TEST_F(AreaMarkers, AttackRingLiesJustAboveTheGround)
{
    Own(0, 0, 1, 1, 3);
    m_battle->m_nCurrentActor = 0;
    const float d = m_battle->GetActionRange(Actor(0), true);
    m_battle->ShowRangeRings();
    const CBattleEffect* ring = m_battle->m_apRangeRing[0];
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->m_pDef, Def(16));
    EXPECT_FLOAT_EQ(ring->m_vPos.y, 0.11f);
    // The scale is a diameter: twice the range the battle itself reports for this action.
    EXPECT_FLOAT_EQ(ring->m_vScale.x, 2.0f * d);
    m_battle->KillRangeRings(-1);
    EXPECT_EQ(m_battle->m_apRangeRing[0], nullptr);
}

} // namespace
