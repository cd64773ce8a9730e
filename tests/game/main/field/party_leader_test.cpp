/*
 * Checks how the party's character works get their sprites and names, and what happens to them
 * when the lead passes on. Each test writes member ids straight into the save data's party list,
 * fills in the works it needs, calls the global object and reads the works back. A work belongs to
 * a place in the party and not to a character, so after a turn the same index must hold another
 * member's data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "support/party_data_fixture.h"
#include "support/party_table_writer.h"

namespace {

// Names "Chr0" to "Chr11" with appearances 0x100000 + id and 0x200000 + id,
// and a further appearance 14 ("Alt") of kind 9; the party's eight works.
class PartyLeaderTest : public PartyDataTest {
protected:
    void SetUp() override
    {
        PartyDataTest::SetUp();
        std::vector<stNameRow> rows;
        for (uint16_t id = 0; id < 12; ++id) {
            rows.push_back({id, "Chr" + std::to_string(id), 0x100000u + id, 0x200000u + id, id});
        }
        rows.push_back({14, "Alt", 0x900030u, 0x900031u, 0});
        LoadLoose(NameTable(rows), "", "");
        m_g->m_SaveData.InitPartyWork();
        for (int i = 0; i < CSSaveData::kPartySlots; ++i) {
            m_g->m_SaveData.InitChrWork(static_cast<uint16_t>(i));
        }
    }
    // Every slot is set to 255, the empty mark, before the ids are copied, so nothing of an
    // earlier party is left behind. The copy has no bound of its own: pass at most kPartySlots
    // ids.
    void SetParty(std::initializer_list<uint16_t> members)
    {
        uint16_t* party = m_g->m_SaveData.m_Party;
        std::fill(party, party + CSSaveData::kPartySlots, uint16_t{255});
        std::copy(members.begin(), members.end(), party);
    }
    ChrWork& Chr(int i) { return m_g->m_SaveData.m_ChrWork[i]; }
    std::string Log(const std::function<void()>& body)
    {
        testing::internal::CaptureStderr();
        body();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(PartyLeaderTest, ChipPatternsComeFromTheAppearanceOfEachMembersNameRecord)
{
    // The works are read by slot below: Chr(2) stands for character 11 and Chr(3) for character 5,
    // not for characters 2 and 3.
    SetParty({0, 1, 11, 5});
    m_g->m_SaveData.m_ChrDataId[1] = 14; // character 1 appears as record 14
    m_g->m_SaveData.m_ChrDataId[5] = 20; // which has no record
    Chr(2).m_wSpriteSlot = 64;           // not a party sprite
    m_g->m_dwPackMode |= 0x1;
    const std::string log = Log([&] { m_g->LoadPartyChipPat(); });

    EXPECT_EQ(Chr(0).m_adwSpriteTex[0], 0x100000u);
    EXPECT_EQ(Chr(0).m_adwSpriteTex[1], 0x200000u);
    EXPECT_EQ(Chr(0).m_awSpriteKind[0], 7);
    EXPECT_EQ(Chr(1).m_adwSpriteTex[0], 0x900030u);
    EXPECT_EQ(Chr(1).m_awSpriteKind[1], 9);
    EXPECT_EQ(Chr(2).m_adwSpriteTex[0], 0u) << "sprite numbers from 64 keep their textures";
    EXPECT_EQ(Chr(3).m_adwSpriteTex[0], 0u);
    EXPECT_NE(log.find("id 20 of party slot 3 has no name record"), std::string::npos) << log;
    EXPECT_NE(log.find("LoadFieldPartyVoice start"), std::string::npos) << log;
    EXPECT_NE(log.find("SetLeaderCCLM( 0 )"), std::string::npos) << "no voice pack in the cache";
}

TEST_F(PartyLeaderTest, TheLeadPassesOnOncePerFrameWithSpritesAndNames)
{
    SetParty({3, 4, 5, 255});
    for (int i = 0; i < 3; ++i) {
        Chr(i).m_adwSpriteTex[0] = 100u + i;
        Chr(i).m_adwSpriteTex[1] = 200u + i;
        Chr(i).m_awSpriteKind[0] = static_cast<uint16_t>(i);
    }
    // Two requests before the deferred run leave the flag at 1, so the party turns once: 3, 4, 5
    // becomes 4, 5, 3. Two turns would give 5, 3, 4.
    m_g->RequestLeaderChange(0);
    m_g->RequestLeaderChange(0);
    EXPECT_EQ(m_g->m_byLeaderChange, 1);
    m_g->RunDeferredRequests();

    const uint16_t* party = m_g->m_SaveData.m_Party;
    EXPECT_EQ(std::vector<uint16_t>(party, party + 4), (std::vector<uint16_t>{4, 5, 3, 255}));
    EXPECT_EQ(Chr(0).m_adwSpriteTex[0], 101u);
    EXPECT_EQ(Chr(0).m_adwSpriteTex[1], 201u);
    EXPECT_EQ(Chr(0).m_awSpriteKind[0], 1);
    EXPECT_STREQ(Chr(0).m_szName, "Chr4");
    EXPECT_EQ(Chr(0).m_wChr, 4);
    EXPECT_EQ(Chr(2).m_adwSpriteTex[0], 100u);
    EXPECT_STREQ(Chr(2).m_szName, "Chr3");
    EXPECT_EQ(m_g->m_byLeaderChange, 0);

    // A guest in the lead leaves no active member: nothing turns, and a
    // later change is not blocked.
    SetParty({12, 3, 4});
    m_g->RequestLeaderChange(0);
    m_g->RunDeferredRequests();
    // The pointer taken before the first check still sees the new party, as SetParty rewrites the
    // array in place.
    EXPECT_EQ(party[0], 12);
    EXPECT_EQ(party[1], 3);
    EXPECT_EQ(m_g->m_byLeaderChange, 0);
}

TEST_F(PartyLeaderTest, ALeaderChangeEndsTheRunningAttack)
{
    SetParty({3, 4});
    ObjectWork& leader = m_g->m_SaveData.m_ObjectWork[0];
    leader.m_btSymbolState = 11;
    Chr(0).m_wAnime = 2;
    Chr(0).m_wFrame = 3;
    Chr(0).m_fFramePos = 25.0f;
    m_g->m_hAttackEffect = &m_g->m_EffectMngr.m_aWork[0];
    // Entry 0 belongs to character 3 and entry 2 to character 4. The expected 2 therefore can't be
    // mistaken for character 4's place in the party, which is 1 before the turn and 0 after it.
    m_g->m_wAttackChr[0] = 3;
    m_g->m_wAttackChr[2] = 4;
    m_g->m_nAttackSlot = 0;

    m_g->RotatePartyLeader();
    EXPECT_EQ(leader.m_btSymbolState, 0);
    EXPECT_EQ(Chr(0).m_wAnime, 0);
    EXPECT_EQ(Chr(0).m_wFrame, 0);
    EXPECT_EQ(Chr(0).m_fFramePos, 0.0f);
    EXPECT_EQ(m_g->m_hAttackEffect, nullptr);
    EXPECT_EQ(m_g->m_nAttackSlot, 2) << "the new leader's attack slot";

    // The second turn brings character 3 back to the lead. Its entry is cleared here, so no entry
    // matches and the slot found by the first turn has to stay.
    m_g->m_wAttackChr[0] = 255;
    m_g->RotatePartyLeader();
    EXPECT_EQ(m_g->m_nAttackSlot, 2) << "kept when the new leader has no slot";
}

} // namespace
