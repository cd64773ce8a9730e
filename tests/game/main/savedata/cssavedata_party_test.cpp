/*
 * Checks how the save data keeps the party's eight slots and the character and object works that
 * belong to them: sorting, removing, placing in the field, answering bad indexes and making
 * missing works. The party list decides what PlacePartyChrWork writes into the works of the same
 * slot, so tests fill the list first and then read the arrays.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"
#include "system/log_capture.h"

namespace {

class PartyWorks : public NullGlobalTest {
protected:
    void SetUp() override
    {
        // The order matters: Make comes before m_g is used, and m_save points into that object, so
        // it is valid only as long as m_g is.
        NullGlobalTest::SetUp();
        Make();
        m_save = &m_g->m_SaveData;
        m_save->Init(nullptr, nullptr);
    }

    void SetParty(std::vector<uint16_t> members)
    {
        // Empty slots hold 255, and the list is padded to the eight entries that the copy below
        // takes.
        members.resize(8, 255);
        std::memcpy(m_save->m_Party, members.data(), sizeof(m_save->m_Party));
    }

    std::vector<uint16_t> Party() const
    {
        return {std::begin(m_save->m_Party), std::end(m_save->m_Party)};
    }

    CSSaveData* m_save = nullptr;
};

TEST_F(PartyWorks, SortingPutsPlayableMembersFirstAndRemovingCloses)
{
    // Member 12 is a guest, so it goes behind 3 although it joined earlier.
    SetParty({0, 12, 3});
    m_save->SortPartyList();
    EXPECT_EQ(Party(), (std::vector<uint16_t>{0, 3, 12, 255, 255, 255, 255, 255}));

    SetParty({0, 255, 3, 5});
    // The argument is a member, not a slot: slot 3 holds member 5, which stays. The gap at slot 1
    // closes too.
    m_save->RemovePartyMember(3);
    EXPECT_EQ(Party(), (std::vector<uint16_t>{0, 5, 255, 255, 255, 255, 255, 255}));
}

TEST_F(PartyWorks, PlacingHidesTheFifthMemberAndResetsEmptySlots)
{
    SetParty({0, 1, 2, 3, 4});
    m_save->PlacePartyChrWork(1.0f, 2.0f, 3.0f, 90.0f);
    const ChrWork* chr = m_save->m_ChrWork;
    const ObjectWork* object = m_save->m_ObjectWork;
    EXPECT_EQ(object[0].m_wFlags, 0x4020);
    EXPECT_EQ(chr[0].m_wFlags, 0xC101);
    EXPECT_FLOAT_EQ(chr[2].m_afPos[2], 3.0f);
    EXPECT_FLOAT_EQ(chr[2].m_fFacing, 90.0f);
    EXPECT_FLOAT_EQ(object[2].m_fMoveYaw, 90.0f);
    EXPECT_EQ(chr[3].m_wSpriteSlot, 6);
    EXPECT_EQ(chr[3].m_btSpriteKind, 13);
    EXPECT_EQ(chr[3].m_wChr, 3);
    // The fifth member is placed like the others, with the same base flags, and only the added
    // bits hide it; the empty slots after it lack 0x4020.
    EXPECT_EQ(object[4].m_wFlags, 0x4020 | 0x10 | 0x8000);
    EXPECT_EQ(chr[4].m_wFlags, 0xC101 | 0x80);
    for (int i = 5; i < 8; ++i) {
        EXPECT_EQ(object[i].m_wFlags, 0x8000) << i;
        EXPECT_EQ(chr[i].m_wChr, 255) << i;
        EXPECT_EQ(chr[i].m_nIndex, i);
        EXPECT_FLOAT_EQ(chr[i].m_fAnimeSpeed, 1.1f);
        EXPECT_EQ(chr[i].m_abLevelB[7], 176);
        EXPECT_EQ(object[i].m_btTalkFunc, 0xFF);
        EXPECT_EQ(object[i].m_pChrWork, &chr[i]);
    }

    // The works are reused, so the pointers taken above show the new placing.
    SetParty({50, 12});
    m_save->PlacePartyChrWork(0, 0, 0, 0);
    EXPECT_EQ(object[0].m_wFlags, 0x4020 | 0x8000) << "character 50 is placed but not in use";
    EXPECT_EQ(chr[0].m_wFlags, 0xC101 | 0x80);
    EXPECT_EQ(object[1].m_wFlags, 0x4020 | 0x2000) << "a guest";
}

TEST_F(PartyWorks, OutOfRangeIndexesAreReportedAndAnswerTheLastRecord)
{
    ChrWork before = m_save->m_ChrWork[7];
    m_save->m_ChrWork[7].m_fFacing = 5.0f;
    // InitChrWork ignores an index past the count, whereas GetChrWork below answers the last work;
    // the changed facing would reveal a reset of slot 7.
    m_save->InitChrWork(8);
    EXPECT_FLOAT_EQ(m_save->m_ChrWork[7].m_fFacing, 5.0f) << "past the count: nothing changes";
    m_save->m_ChrWork[7] = before;

    ChrWork* chr = nullptr;
    ObjectWork* object = nullptr;
    CapturedOutput out = Capture([&] {
        chr = m_save->GetChrWork(8);
        object = m_save->GetObjectWork(300);
    });
    EXPECT_EQ(chr, &m_save->m_ChrWork[7]);
    EXPECT_EQ(object, &m_save->m_ObjectWork[7]);
    EXPECT_NE(out.log.find("ALERT2: GetChrWork 8 over defined chr num 8"), std::string::npos)
        << out.log;
    EXPECT_NE(out.log.find("ALERT2: GetObjectWork 300 over defined chr num 8"), std::string::npos)
        << out.log;
    // Each of the two alerts opened one box.
    EXPECT_EQ(s_boxes.size(), 2u);
    EXPECT_EQ(m_save->GetChrWork(7), &m_save->m_ChrWork[7]);

    PartyParameter* p = nullptr;
    out = Capture([&] { p = m_save->GetPartyParameter(12); });
    EXPECT_EQ(p, &m_save->m_PartyParam[11]);
    EXPECT_NE(out.log.find("Party Chr No hen!!"), std::string::npos) << out.log;
    EXPECT_EQ(m_save->GetPartyParameter(0), &m_save->m_PartyParam[0]);

    ObjectWork stranger{};
    // An object outside the array has no partner, while one inside is matched by its index.
    EXPECT_EQ(m_save->GetChrWorkOfObject(&stranger), nullptr);
    EXPECT_EQ(m_save->GetChrWorkOfObject(&m_save->m_ObjectWork[5]), &m_save->m_ChrWork[5]);
}

TEST_F(PartyWorks, PartyWorkStartsWhereSlotZeroStood)
{
    m_save->m_ChrWork[0].m_afPos[0] = 4.0f;
    m_save->m_ChrWork[0].m_fFacing = 45.0f;
    m_save->InitPartyWork();
    EXPECT_FLOAT_EQ(m_save->m_ChrWork[1].m_afPos[0], 4.0f);
    EXPECT_FLOAT_EQ(m_save->m_ChrWork[1].m_fFacing, 45.0f);

    // Without works there is nothing to link, so LinkObjectWork answers 0 until InitPartyWork has
    // made them again.
    m_save->FreeWorks();
    EXPECT_EQ(m_save->LinkObjectWork(), 0);
    m_save->InitPartyWork();
    // This must stop the test on failure, because the next line reads the array.
    ASSERT_EQ(m_save->m_ChrWorkNum, 8) << "missing works are made";
    EXPECT_EQ(m_save->m_ChrWork[0].m_wChr, 0);
    EXPECT_EQ(m_save->LinkObjectWork(), 1);
}

} // namespace
