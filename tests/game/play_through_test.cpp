#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/play_through_fixture.h"
#include "support/sample_landmarks.h"

namespace {

TEST_F(GlPlayThrough, TheSampleGameFromTheLogoToTheLoadedSave)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    CSSaveData& save = m_g->m_SaveData;

    // The logo, the intro and the title's top menu: the logo band across
    // the top, the menu's strips below it.
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    const PlayThrough::Resources atTitle = PlayThrough::Held(*m_g);
    const std::vector<uint16_t> title = CaptureAs("play_through_title.png");
    EXPECT_GT(Colours(title), 8u) << "not one colour";
    EXPECT_GT(CountNear(title, 160, 10, 480, 43, play_data::kLogoBandRgb, 1), 4 * 300 * 30)
        << "the logo band";
    EXPECT_GT(CountNear(title, 0, 107, 240, 227, play_data::kStripRgb, 1), 4 * 60 * 20)
        << "the menu's strips";

    // New Game: the sample field at its start with the new game's party.
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    EXPECT_EQ(static_cast<uint32_t>(save.m_MapNo), sample_scene::kNewGameScene);
    EXPECT_EQ(CItemProc::GetPartyNum(), 4);
    Frames(30);
    EXPECT_NEAR(Leader().m_afPos[0], sample_scene::kStartX, 1e-3f);
    EXPECT_NEAR(Leader().m_afPos[1], sample_scene::kStartY, 1e-3f);
    const std::vector<uint16_t> field = CaptureAs("play_through_field.png");
    EXPECT_GT(Colours(field), 8u) << "not one colour";
    // The leader's figure in its lit colour near the middle of the screen.
    const auto figure = Pixel(Leader().Position() + CVector(0.0f, 0.0f, 0.4f));
    EXPECT_NEAR(figure.first, gl_capture::kWidth / 2, 160);
    EXPECT_NEAR(figure.second, gl_capture::kHeight / 2, 160);
    const uint32_t chip =
        LitChip(sample_scene::kPartyChipRgb[0], Leader().m_dwLitColor, Leader().m_dwLitColor2);
    EXPECT_GT(gl_capture::PixelsWhere(figure.first - 16, figure.second - 16, figure.first + 16,
                                      figure.second + 16,
                                      [&](size_t at) { return NearColour(field[at], chip); })
                  .count,
              40)
        << "the leader's chip about " << figure.first << ", " << figure.second;
    // The quest terminal stands out right of the start: its glowing screen.
    EXPECT_GT(CountNear(field, 0, 0, 480, 272, sample_landmarks::kScreenRgb, 2), 4 * 300)
        << "the terminal's screen";

    // The villager's talk: its greeting beside its face, then a choice.
    ASSERT_TRUE(play.WalkToVillager())
        << play.m_failure << " leader at " << Leader().m_afPos[0] << ", " << Leader().m_afPos[1]
        << " villager at " << save.m_ChrWork[sample_scene::kVillagerChr].m_afPos[0] << ", "
        << save.m_ChrWork[sample_scene::kVillagerChr].m_afPos[1] << " target "
        << m_g->m_wTalkTarget;
    CaptureAs("play_through_villager.png");
    bool messageShown = false;
    int32_t face = -1;
    int16_t faceTexture = -1;
    std::vector<uint16_t> talk;
    ASSERT_TRUE(play.TalkToVillager([&] {
        CMessageWindow& message = m_g->m_MainMessage;
        messageShown = m_g->IsWindowListed(&message) != 0;
        if (message.GetWork() != nullptr) {
            face = message.GetWork()->m_nFace;
            faceTexture = message.GetWork()->m_nFaceTex;
        }
        talk = CaptureAs("play_through_talk.png");
    })) << play.m_failure
        << LogTail();
    EXPECT_TRUE(messageShown);
    EXPECT_EQ(face, sample_scene::kVillagerFace);
    EXPECT_GE(faceTexture, 0) << "the face picture is loaded";
    EXPECT_GT(Colours(talk), 8u) << "not one colour";
    // Yes takes the villager's supplies.
    EXPECT_EQ(Held(sample_camp::kTonic), 3);
    EXPECT_EQ(Held(sample_camp::kBronzeSword), 1);
    EXPECT_EQ(Held(sample_camp::kSteelSword), 1);

    // A first save into slot 1, before the battle.
    Frames(10);
    ASSERT_TRUE(play.Save()) << play.m_failure << LogTail();
    ASSERT_FALSE(m_temp.ReadFile("user/savedata/SAV0001/SAVEDATA.DAT").empty()) << LogTail();

    // The red monster's battle, won with attacks and, when one of the
    // craft's partners has a turn, the combination craft.
    ASSERT_TRUE(play.WalkIntoMonster()) << play.m_failure << LogTail();
    const uint16_t victories = save.m_InheritBlock[CSSaveData::kCounterVictories];
    std::vector<uint16_t> battle;
    ASSERT_TRUE(play.WinBattle([&] { battle = CaptureAs("play_through_battle.png"); }))
        << play.m_failure
        << LogTail();
    EXPECT_TRUE(play.m_craftUsed || !play.m_partnerTurn) << "a partner's turn took the craft";
    EXPECT_EQ(save.m_InheritBlock[CSSaveData::kCounterVictories], victories + 1);
    EXPECT_NE(save.m_ObjectWork[sample_scene::MonsterChr()].m_wFlags & ObjectWork::kFlagNotInUse, 0)
        << "the fought symbol is gone";
    // The two slimes' experience takes every member who stood to the end
    // past a new game's level 3.
    int standing = 0;
    for (int n = 0; n < CItemProc::GetPartyNum(); ++n) {
        const PartyParameter& member = save.m_PartyParam[save.m_Party[n]];
        if ((member.m_dwValueB & PartyParameter::kKnockedOut) == 0 && member.m_dwHP > 0) {
            ++standing;
            EXPECT_GE(member.m_wLevel, 4) << "member " << n << " with " << member.m_nExp << " EXP";
        }
    }
    EXPECT_GT(standing, 0);
    ASSERT_FALSE(battle.empty()) << "a command ring stood";
    EXPECT_GT(Colours(battle), 8u) << "not one colour";
    EXPECT_GT(CountNear(battle, 0, 0, 480, 272, sample_battle::kFloorRgb, 2),
              gl_capture::kWidth * gl_capture::kHeight / 8)
        << "the battle map's floor";
    EXPECT_GT(CountNear(battle, 0, 200, 480, 272, sample_battle_hud::kPlateRgb, 2), 4 * 40 * 20)
        << "the HUD's panels with their gauges";

    // The camp, straight from the battle's return while the field still
    // fades in: the leader takes the steel sword.
    std::vector<uint16_t> camp;
    ASSERT_TRUE(play.ChangeEquipment([&] { camp = CaptureAs("play_through_camp.png"); }))
        << play.m_failure
        << LogTail();
    EXPECT_EQ(save.m_Equip[0][0], sample_camp::kSteelSword);
    EXPECT_EQ(Held(sample_camp::kSteelSword), 0);
    ASSERT_FALSE(camp.empty());
    EXPECT_GT(Colours(camp), 8u) << "not one colour";
    // Left of the accolade banners the battle's records slide in at the top
    // right.
    EXPECT_TRUE(NearColour(gl_capture::At(camp, 300, 8), sample_camp::kBackgroundRgb))
        << "the camp's background";
    EXPECT_GT(CountNear(camp, 0, 150, 480, 272, sample_camp::kPlateRgb, 2), 4 * 4 * 40 * 10)
        << "the members' status panels";

    // A tonic on the fourth member. The battle's two fighters may come out
    // of it unhurt and the fourth member sits it out, so the fourth
    // member's HP is lowered in the game's own party state first.
    ASSERT_EQ(save.m_Party[3], 3);
    PartyParameter& hurt = save.m_PartyParam[3];
    ASSERT_GT(hurt.m_dwMaxHP, static_cast<uint32_t>(sample_camp::kTonicHeal) + 1);
    hurt.m_dwHP = 1;
    Frames(10);
    ASSERT_TRUE(play.UseItem()) << play.m_failure << LogTail();
    EXPECT_EQ(hurt.m_dwHP, 1u + static_cast<uint32_t>(sample_camp::kTonicHeal));
    EXPECT_EQ(Held(sample_camp::kTonic), 2);

    // The save over slot 1, its overwrite question answered Yes: the file
    // holds what the game holds. The list shows the first save's texts.
    Frames(10);
    std::vector<uint16_t> list;
    ASSERT_TRUE(play.Save([&] { list = CaptureAs("play_through_save.png"); }))
        << play.m_failure
        << LogTail();
    ASSERT_FALSE(list.empty());
    EXPECT_GT(Colours(list), 8u) << "not one colour";
    const std::string saved = m_temp.ReadFile("user/savedata/SAV0001/SAVEDATA.DAT");
    ASSERT_GE(saved.size(), sizeof(stGameRecord)) << LogTail();
    stGameRecord record;
    std::memcpy(&record, saved.data(), sizeof(record));
    const std::vector<PartyParameter> party(std::begin(save.m_PartyParam),
                                            std::end(save.m_PartyParam));
    const std::vector<stItemEntry> items(std::begin(save.m_Inventory), std::end(save.m_Inventory));
    const uint32_t mapNo = save.m_MapNo;
    const CVector place = Leader().Position();
    EXPECT_EQ(record.m_Equip[0][0], sample_camp::kSteelSword);
    EXPECT_EQ(std::memcmp(record.m_PartyParam, party.data(), sizeof(record.m_PartyParam)), 0);
    EXPECT_EQ(std::memcmp(record.m_Inventory, items.data(), sizeof(record.m_Inventory)), 0);
    EXPECT_EQ(record.m_MapNo, mapNo);

    // The camp's system page goes back to the title, which holds what it
    // held the first time.
    Frames(10);
    ASSERT_TRUE(play.ReturnToTitle()) << play.m_failure << LogTail();
    const PlayThrough::Resources again = PlayThrough::Held(*m_g);
    EXPECT_EQ(again.textures, atTitle.textures) << "texture slots";
    EXPECT_EQ(again.blocks, atTitle.blocks) << "arena blocks";
    EXPECT_EQ(again.effects, atTitle.effects) << "effect works";

    // Continue on slot 1: the field at the saved place with the saved
    // party, its HP, items and equipment.
    ASSERT_TRUE(play.LoadFirstSlot()) << play.m_failure << LogTail();
    EXPECT_EQ(static_cast<uint32_t>(save.m_MapNo), mapNo);
    EXPECT_NEAR(Leader().m_afPos[0], place.x, 1e-3f);
    EXPECT_NEAR(Leader().m_afPos[1], place.y, 1e-3f);
    EXPECT_EQ(std::memcmp(save.m_PartyParam, party.data(), sizeof(save.m_PartyParam)), 0);
    EXPECT_EQ(std::memcmp(save.m_Inventory, items.data(), sizeof(save.m_Inventory)), 0);
    EXPECT_EQ(save.m_Equip[0][0], sample_camp::kSteelSword);
    EXPECT_EQ(hurt.m_dwHP, 1u + static_cast<uint32_t>(sample_camp::kTonicHeal));
}

} // namespace
