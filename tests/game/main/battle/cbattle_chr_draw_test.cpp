/*
 * Checks how a battle queues and draws its characters: the display layer a body lands in, the
 * sprite direction picked for the camera, the fading and shrinking of shadows, the sprite's world
 * matrix and the outline. The fixture resets the bodies and camera held by the shared global and
 * battle objects; tests then reveal single bodies with Show and load a sheet with GiveSheet where
 * real sprite draws are needed. Draw calls run inside DrawsOf, which hands back the recorded
 * commands whose count, vertices and colours are compared. Body positions keep height in the
 * second component, while vertices and matrices have it in z, so expected values swap the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/field/ccamera.h"
#include "graphics/cmodelnode.h"
#include "support/itc_writer.h"
#include "support/log_lines.h"
#include "support/texture_writer.h"
#include "system/cmatrix.h"
#include "system/log_capture.h"

namespace {

constexpr int kChrId = 0x321;

// The battle HUD fixture with its camera looking along +y at the grid
// (camera yaw 0) and no body set up: every body hidden until a test shows it.
class ChrDraw : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        CCamera& camera = m_g->m_Camera;
        camera.m_vEye = CVector(8.0f, -12.0f, 8.0f);
        camera.m_vLookAt = CVector(8.0f, 8.0f, 0.0f);
        // The view matrix is built from the eye and target set just above, so a test that moves
        // the camera has to rebuild it as well; changing the vectors alone leaves the old view in
        // place.
        camera.m_mView =
            MakeLookAtMatrix(camera.m_vEye, camera.m_vLookAt, CVector(0.0f, 1.0f, 0.0f), 0.0f);
        camera.m_mProjection = MakePerspectiveMatrix(1.0f, 100.0f, 0.8f);
        camera.m_fViewAngle = 0.0f;
        // The battle reaches the camera through its own pointer, so it has to be aimed at the one
        // configured here.
        m_battle->m_pCamera = &camera;
        for (int n = 0; n < CBattle::kActors; ++n) {
            BtChrObj& body = *Body(n);
            // Assigning a fresh object also wipes the link to the actor's work data, the flags and
            // the fade, which is why those are filled in again afterwards.
            body = BtChrObj{};
            body.m_pWork = Actor(n);
            body.m_wFlags = 0x80;
            body.m_fFade = 255.0f;
            // -1 marks a texture slot as having no sheet; GiveSheet later replaces slot 0 for the
            // bodies that need one.
            for (int32_t& tex : body.m_anChrTex) {
                tex = -1;
            }
            // Each of the eight directions gets the same anchor, column 128 and row 189 of a 256
            // sheet, so the expected sprite position does not depend on the direction chosen.
            for (int d = 0; d < 8; ++d) {
                body.m_abScriptPairs[0][d] = 128;
                body.m_abScriptPairs[1][d] = 189;
            }
        }
        m_g->m_EffectMngr.InitDispLists();
    }

    void TearDown() override
    {
        // The lists set up by InitDispLists are released here, before the base fixture takes down
        // its own state.
        for (CDispObjList& layer : m_g->m_EffectMngr.m_aDispList) {
            layer.Release();
        }
        m_g->ReleaseChrTex(0);
        BattleHudTest::TearDown();
    }

    // Shows body n at (x, height, depth) as a sprite that casts a shadow.
    BtChrObj& Show(int n, float x, float h, float y)
    {
        // Assigning the flags, not adding to them, drops the 0x80 that SetUp gave the body. The
        // draw colour is left alone, so tests that look at alpha set it themselves on the returned
        // reference.
        BtChrObj& body = *Body(n);
        body.m_wFlags = 0x1;
        body.m_vPos = CVector(x, h, y, 0.0f);
        body.m_fShadowSize = 1.0f;
        return body;
    }

    // A character sheet of eight directions x two frames, loaded; body n
    // draws with it.
    void GiveSheet(int n)
    {
        ItcSpec spec;
        // Sixteen frames are 8 directions times 2, numbered 0 to 15 and all cut from the same 16 x
        // 16 picture, so tests can count draws but not tell frames apart.
        for (int f = 0; f < 16; ++f) {
            spec.frames.push_back({f,
                                   WriteItp(1000, MakeTexturePicture(16, 16, 2, false), ""),
                                   {0.0f, 0.0f, -1.0f, -1.0f}});
        }
        m_g->m_Window.SetDataRoot("./data");
        // The file name has to come from GetChrTexName, because LoadChrTex is given just the id
        // and finds the sheet under the data root set above.
        m_temp.WriteFile(std::string("data/chr/") + CGlobal::GetChrTexName(kChrId) + ".itc",
                         WriteItc(spec));
        // A failed ASSERT leaves this helper but not the calling test: the body then keeps texture
        // -1 and the draw counts that follow fail too.
        ASSERT_EQ(m_g->LoadChrTex(kChrId, 0, nullptr, 0), 1);
        Body(n)->m_anChrTex[0] = kChrId;
        Body(n)->m_wBaseSlot = 0;
    }

    // Puts a condition in the actor's first empty slot, one whose mask is 0. The search has no
    // upper bound, so the actor must still have a free slot.
    void AddCondition(int n, uint32_t bit, int16_t value)
    {
        int free = 0;
        while (Actor(n)->m_aCondition[free].m_dwMask != 0) {
            ++free;
        }
        BtCondition& slot = Actor(n)->m_aCondition[free];
        slot.m_dwMask = bit;
        slot.m_nValue = value;
        slot.m_dwTurns = 3;
        // The summary word has to agree with the slots: the slot carries the value, such as
        // transform form 2, and the word carries the bit.
        Actor(n)->Conditions() |= bit;
    }

    int Count(int layer) const { return m_g->m_EffectMngr.m_aDispList[layer].m_nCount; }
};

// Bodies 0 and 7 make up the two CHRONLY entries, body 1 the LAST entry and body 2 the POLYCHR
// entry; bodies 3 to 6 each have one different reason to be left out. The pair at x 1000.5 and
// 1000.0 fixes the limit as inclusive.
TEST_F(ChrDraw, OnlyVisibleBodiesAreQueuedEachInItsLayer)
{
    CModelNode* model = NewModelNode("chr_model");
    ASSERT_NE(model, nullptr);
    Show(0, 1, 0, 1);                      // sprite: CHRONLY
    Show(1, 2, 0, 1).m_bDispFlags = 0x2;   // sprite, second flag 0x2: LAST
    Show(2, 3, 0, 1).m_pModelRoot = model; // model: POLYCHR
    Show(3, 4, 0, 1).m_wFlags |= 0x8;      // hidden
    Show(4, 5, 0, 1).m_bDispFlags = 0x10;  // hidden for the camera
    Show(5, 6, 0, 1).m_fFade = 0.0f;       // alpha 0
    Show(6, 1000.5f, 0, 1);                // parked off the field
    Show(7, 1000.0f, 0, 1);                // at the edge: still drawn
    m_battle->RegisterChrDraw();
    EXPECT_EQ(Count(CBattle::kLayerChrOnly), 2);
    EXPECT_EQ(Count(CBattle::kLayerLast), 1);
    EXPECT_EQ(Count(CBattle::kLayerPolyChr), 1);
    EXPECT_EQ(m_g->m_EffectMngr.m_aDispList[CBattle::kLayerPolyChr].m_pEntries[0].m_pObject,
              Body(2));
    // The body must let go of the model before it is deleted, or it would keep a dangling pointer
    // into teardown.
    Body(2)->m_pModelRoot = nullptr;
    DeleteModelNode(model);
}

// One direction covers 45 degrees and facing along the camera gives 2. Facing 90 with camera yaw 0
// is two steps on, so 4; facing 270 is six steps on, 2 + 6 = 8, which wraps to 0. The 22 and 23
// degree cases sit on either side of the 22.5 degree rounding edge.
TEST_F(ChrDraw, TheSpriteDirectionFollowsTheCameraOrTheFixedWord)
{
    BtChrObj& body = Show(0, 4, 0, 4);
    struct Case {
        float cameraYaw; // radians
        float facing;    // degrees
        int direction;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 2},   {1.5707963f, 90.0f, 2}, {0.0f, 90.0f, 4}, {0.0f, 180.0f, 6},
        {0.0f, 270.0f, 0}, {0.0f, 22.0f, 2},       {0.0f, 23.0f, 3},
    };
    for (const Case& c : cases) {
        m_g->m_Camera.m_fViewAngle = c.cameraYaw;
        body.m_fYaw = c.facing;
        EXPECT_EQ(m_battle->GetChrSpriteDirection(body), c.direction)
            << c.cameraYaw << " " << c.facing;
    }
    // Flag 0x2 makes the sprite word decide instead of the angles. 0x1D is 29 = 3 * 8 + 5, so the
    // low three bits give direction 5, although the last case left a facing that yields 3.
    body.m_wFlags |= 0x2;
    body.m_wChip = 0x1D; // direction 5, frame 3
    EXPECT_EQ(m_battle->GetChrSpriteDirection(body), 5);
}

TEST_F(ChrDraw, ShadowsAreOnePolygonDrawFadingWithHeight)
{
    Show(0, 2, 0, 3).m_dwDrawColor = 0xFFFFFFFF;
    Show(1, 5, 5.1f, 3).m_dwDrawColor = 0xFFFFFFFF;
    Show(2, 8, 2.0f, 3).m_dwDrawColor = 0x80FFFFFF;
    Show(3, 9, 0, 3).m_wFlags = 0; // casts no shadow
    const std::vector<stCueCommand> draws = DrawsOf([&] { m_battle->DrawChrShadows(); });
    // Three shadows share one draw of two triangles each, 3 * 6 = 18 vertices in body order, so
    // they begin at vertices 0, 6 and 12. Body 3 adds none.
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<CVertex> v = Polygon(draws[0]);
    ASSERT_EQ(v.size(), 18u);
    EXPECT_NEAR(v[0].m_color.w, 1.0f, 0.01f);
    EXPECT_NEAR(v[6].m_color.w, 0.0f, 0.001f); // height 5.1: shade 0
    // Height 2: shade 155 of the draw colour's alpha 128.
    EXPECT_NEAR(v[12].m_color.w * 255.0f, 128 * 155 / 255, 1.0f);
    // A square of the shadow's side around (x, depth) at height 0.06.
    float x0 = 1e9f;
    float x1 = -1e9f;
    for (int i = 0; i < 6; ++i) {
        x0 = std::min(x0, v[i].m_pos.x);
        x1 = std::max(x1, v[i].m_pos.x);
        EXPECT_NEAR(v[i].m_pos.z, 0.06f, 1e-5f);
    }
    // Shadow size 1 around x 2 spans 1.5 to 2.5.
    EXPECT_NEAR(x0, 1.5f, 1e-5f);
    EXPECT_NEAR(x1, 2.5f, 1e-5f);
}

TEST_F(ChrDraw, TransformForm2HalvesTheShadowOutsideAnSCraft)
{
    Show(0, 2, 0, 3).m_dwDrawColor = 0xFFFFFFFF;
    AddCondition(0, kCondTransform, 2);
    // Measures the first shadow's width from its first two vertices, which lie on opposite x
    // edges. Each call draws again, so it sees the battle words as they are at that moment.
    const auto width = [&] {
        const std::vector<stCueCommand> draws = DrawsOf([&] { m_battle->DrawChrShadows(); });
        const std::vector<CVertex> v = Polygon(draws.at(0));
        return v[1].m_pos.x - v[0].m_pos.x;
    };
    EXPECT_NEAR(width(), 0.5f, 1e-5f);
    m_battle->m_anBattleWord[CBattle::kWordSCraftRunning] = 1;
    EXPECT_NEAR(width(), 1.0f, 1e-5f);
}

TEST_F(ChrDraw, AFullDataRowSkipsTheShadowsWithOneLog)
{
    Show(0, 2, 0, 3);
    Open();
    // Uses up the command data in 1 MiB pieces until an allocation fails, so the shadow draw finds
    // no room. The cap of 4096 tries keeps the test from looping forever.
    for (int i = 0; i < 4096 && m_g->m_Window.AllocCmdData(1 << 20) != nullptr; ++i) {
    }
    // Two calls within the same frame are needed to show that the second failure stays silent.
    const std::string log = Capture([&] {
                                m_battle->DrawChrShadows();
                                m_battle->DrawChrShadows();
                            }).log;
    EXPECT_TRUE(Draws().empty());
    Close();
    EXPECT_EQ(CountOf(log, "CBattle::DrawChrShadows"), 1u);
}

TEST_F(ChrDraw, TheSpriteStandsUprightOnItsAnchorAndHalvesForForm2)
{
    // A level camera: the sprite's up is the world's.
    CCamera& camera = m_g->m_Camera;
    camera.m_vEye = CVector(4.0f, -12.0f, 0.0f);
    camera.m_vLookAt = CVector(4.0f, 8.0f, 0.0f);
    camera.m_mView =
        MakeLookAtMatrix(camera.m_vEye, camera.m_vLookAt, CVector(0.0f, 1.0f, 0.0f), 0.0f);
    BtChrObj& body = Show(0, 4, 0, 6);
    // Recomputes the matrix and measures the height between the unit quad's bottom and top edges.
    // The body's matrix keeps the result of the latest call, which the anchor check below reads.
    const auto span = [&] {
        m_battle->CalcChrSpriteMatrix(0);
        const CMatrix& m = body.m_mWorld;
        const CVector bottom = TransformPoint(CVector(0, 0, 0, 1), m);
        const CVector top = TransformPoint(CVector(0, 1, 0, 1), m);
        const CVector right = TransformPoint(CVector(1, 0, 0, 1), m);
        // Upright: the quad's y rises in height; its x runs across the view.
        EXPECT_GT(top.z - bottom.z, 0.0f);
        EXPECT_NEAR(right.z - bottom.z, 0.0f, 1e-4f);
        return top.z - bottom.z;
    };
    const float full = span();
    EXPECT_NEAR(full, 4.6f, 1e-3f);
    // The anchor row 189 of 256 stands 0.24 below the feet's height (the
    // quad's bottom is (256 - 189) / 256 of the sheet below the anchor).
    EXPECT_NEAR(TransformPoint(CVector(0, 0, 0, 1), body.m_mWorld).z,
                -(256.0f - 189.0f) / 256.0f * 4.6f + 0.24f, 1e-3f);
    AddCondition(0, kCondTransform, 2);
    EXPECT_NEAR(span(), full / 2.0f, 1e-3f);
    m_battle->m_anBattleWord[CBattle::kWordSCraftRunning] = 1;
    EXPECT_NEAR(span(), full, 1e-3f);
}

// Covers both values that mean no sheet: the -1 left by SetUp and then 0. The colour is opaque, so
// alpha cannot be the reason for the empty result.
TEST_F(ChrDraw, ASpriteWithoutATextureBaseDrawsNothing)
{
    Show(0, 4, 0, 6).m_dwDrawColor = 0xFFFFFFFF;
    EXPECT_TRUE(DrawsOf([&] { m_battle->DrawChr(Body(0)); }).empty());
    Body(0)->m_anChrTex[0] = 0;
    EXPECT_TRUE(DrawsOf([&] { m_battle->DrawChr(Body(0)); }).empty());
}

TEST_F(ChrDraw, TheCurrentPartyActorInStep12GetsAFourCopyOutline)
{
    GiveSheet(0);
    GiveSheet(9);
    Show(0, 4, 0, 6).m_dwDrawColor = 0xFFFFFFFF;
    Show(9, 8, 0, 6).m_dwDrawColor = 0xFFFFFFFF;
    m_battle->m_nStep = 12;
    m_battle->m_nCurrentActor = 0;
    // The sprite itself is a depth pass and a colour pass; the outline
    // copies are one pass each.
    EXPECT_EQ(DrawsOf([&] { m_battle->DrawChr(Body(0)); }).size(), 6u);
    EXPECT_EQ(DrawsOf([&] { m_battle->DrawChr(Body(9)); }).size(), 2u);
    // Step 31 outlines the chain members.
    m_battle->m_nStep = 31;
    m_battle->ClearChainMembers();
    m_battle->AddChainMember(9, false);
    EXPECT_EQ(DrawsOf([&] { m_battle->DrawChr(Body(9)); }).size(), 6u);
    // Actor 0 is still the current actor but loses its outline, since step 31 goes by chain
    // membership alone.
    EXPECT_EQ(DrawsOf([&] { m_battle->DrawChr(Body(0)); }).size(), 2u);
    // Alpha 0 draws nothing.
    Body(9)->m_dwDrawColor = 0x00FFFFFF;
    EXPECT_TRUE(DrawsOf([&] { m_battle->DrawChr(Body(9)); }).empty());
}

// Compares counters 100, 1540 and 460: a full cycle apart the colour has to match, a quarter cycle
// apart its red has to differ.
TEST_F(ChrDraw, TheOutlineColourCyclesOver1440CounterUnits)
{
    GiveSheet(0);
    Show(0, 4, 0, 6).m_dwDrawColor = 0xFFFFFFFF;
    m_battle->m_nStep = 12;
    m_battle->m_nCurrentActor = 0;
    const auto outline = [&](int32_t counter) {
        m_battle->m_nElapsed = counter;
        const std::vector<stCueCommand> draws = DrawsOf([&] { m_battle->DrawChr(Body(0)); });
        // The outline copies come before the sprite's own passes, so draw 0 is a copy, and its
        // second colour carries the outline tint.
        return Polygon(draws.at(0)).at(0).m_color2;
    };
    const CVector a = outline(100);
    const CVector b = outline(100 + 1440);
    const CVector c = outline(100 + 360);
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_NE(a.x, c.x);
    EXPECT_NEAR(a.z, 1.0f, 1e-3f); // blue full
}

} // namespace
