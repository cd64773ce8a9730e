/*
 * Checks what the camp menu shows of the party: who gets an entry, how names are cut, and how
 * colours, gauges and sliding windows follow their inputs. The list tests write the party to the
 * save data, make a camp, then call ClearPartyList before BuildPartyList and read the entries
 * back. The colour test changes one character's record and asks for the colour by character id.
 * The ratio and slide tests need no party at all: they pass numbers in, or set a window's fade by
 * hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "camp_fixture.h"
#include "game/main/camp/camp_status_colour.h"
#include "game/main/camp/ccampministatuswindow.h"
#include "support/party_table_writer.h"

namespace {

class CampPartyList : public CampTest {};

TEST_F(CampPartyList, EntriesFollowThePartyOrTheFixedCast)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> party;
        uint32_t mode;
        std::vector<uint16_t> ids;
    };
    const Case cases[] = {
        {"empty and foreign positions are skipped", {0, 255, 14, 3, 5, 1}, 0, {0, 3, 5, 1}},
        {"mode bit 0x10000 gives the fixed cast", {5, 4}, 0x10000, {0, 1, 2, 3}},
        {"an empty party has no entries", {}, 0, {}},
    };
    for (const Case& c : cases) {
        CCampMenu& camp = NewCamp();
        CSSaveData& save = m_g->m_SaveData;
        // The cases name fewer members than the array holds, so the rest must be 255, or positions
        // left from an earlier case would add entries.
        std::fill(std::begin(save.m_Party), std::end(save.m_Party), uint16_t{255});
        std::copy(c.party.begin(), c.party.end(), save.m_Party);
        const uint32_t keptMode = save.m_Mode;
        save.m_Mode |= c.mode;
        camp.ClearPartyList();
        camp.BuildPartyList();
        // The mode word goes back before the ASSERT below, which leaves the test at once when it
        // fails.
        save.m_Mode = keptMode;
        ASSERT_EQ(camp.m_nEntryCount, static_cast<int16_t>(c.ids.size())) << c.what;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(camp.GetChrIdAt(static_cast<int>(i)), c.ids[i]) << c.what;
            EXPECT_EQ(camp.FindChr(c.ids[i]), static_cast<int>(i)) << c.what;
        }
        // Entries past the count must read as 255, not as a member of an earlier list.
        for (size_t i = c.ids.size(); i < CCampBase::kEntries; ++i) {
            EXPECT_EQ(camp.GetChrIdAt(static_cast<int>(i)), 255) << c.what;
        }
        EXPECT_EQ(camp.m_nSelected, 0) << c.what;
        EXPECT_EQ(camp.m_nCampTex, -1) << c.what;
    }
    EXPECT_EQ(m_g->m_pCampMenu->FindChr(7), -1) << "an absent id";
    // Unused entries report 255 as their id, so a plain comparison would match one of them; -1
    // shows that the lookup rules this out.
    EXPECT_EQ(m_g->m_pCampMenu->FindChr(255), -1) << "the empty id is never found";
}

TEST_F(CampPartyList, LongNamesAreCutToFifteenBytesOnACharacterBoundary)
{
    // Fourteen ASCII bytes and a two-byte character would end at byte 16;
    // twenty single bytes end at 15.
    const std::string split = std::string(14, 'a') + "\x82\xa0" + "bbbb";
    std::string names = NameTable({{0, std::string(20, 'N')}, {1, split}, {2, "Kloe"}});
    m_g->m_pTName = names.data();
    m_g->m_nTNameBytes = static_cast<int32_t>(names.size());
    SetParty({0, 1, 2});
    CCampMenu& camp = NewCamp();
    camp.ClearPartyList();
    camp.BuildPartyList();
    EXPECT_EQ(std::string(camp.GetEntry(0).m_szName), std::string(15, 'N'));
    EXPECT_EQ(std::string(camp.GetEntry(1).m_szName), std::string(14, 'a'))
        << "the two-byte character is left out whole";
    EXPECT_EQ(camp.GetEntry(1).m_szName[14], '\0');
    EXPECT_STREQ(camp.GetEntry(2).m_szName, "Kloe");
    // The name table pointer was aimed at the local string, which dies with this test, so the
    // fixture's table is put back.
    m_g->m_pTName = m_names.data();
    m_g->m_nTNameBytes = static_cast<int32_t>(m_names.size());
}

TEST_F(CampPartyList, StatusColoursMarkFullLowAndCpStates)
{
    // The alpha is C0 rather than FF, and the masks all have FF on top, so the result must keep
    // the caller's alpha: full HP gives 0xC0FFE35D.
    constexpr uint32_t kColour = 0xC0FFFFFF;
    struct Case {
        const char* what;
        int32_t kind;
        uint32_t hp, maxHp;
        uint16_t ep, maxEp, cp;
        uint32_t mask;
    };
    // The low mark is a fifth of the maximum, inclusive: 500 / 5 = 100 is low and 101 is not. With
    // 0 of 0 both tests could hold, and full wins. CP has no maximum here; it changes at 0 and at
    // 100.
    const Case cases[] = {
        {"full HP", kCampStatusHp, 500, 500, 0, 0, 0, 0xFFFFE35D},
        {"a maximum of 0 counts as full", kCampStatusHp, 0, 0, 0, 0, 0, 0xFFFFE35D},
        {"HP exactly a fifth", kCampStatusHp, 100, 500, 0, 0, 0, 0xFFFF4444},
        {"one point above a fifth", kCampStatusHp, 101, 500, 0, 0, 0, 0xFFFFFFFF},
        {"full EP", kCampStatusEp, 0, 0, 40, 40, 0, 0xFFFFE35D},
        {"low EP", kCampStatusEp, 0, 0, 8, 40, 0, 0xFFFF4444},
        {"CP 99", kCampStatusCp, 0, 0, 0, 0, 99, 0xFFFFFFFF},
        {"CP 100", kCampStatusCp, 0, 0, 0, 0, 100, 0xFFFF7E04},
        {"CP 0", kCampStatusCp, 0, 0, 0, 0, 0, 0xFFFF4444},
        {"other kinds keep the colour", 7, 1, 500, 0, 0, 0, 0xFFFFFFFF},
    };
    PartyParameter& p = *m_g->m_SaveData.GetPartyParameter(2);
    for (const Case& c : cases) {
        p.m_dwHP = c.hp;
        p.m_dwMaxHP = c.maxHp;
        p.m_wEP = c.ep;
        p.m_wMaxEP = c.maxEp;
        p.m_wCP = c.cp;
        EXPECT_EQ(CampStatusColour(c.kind, 2, kColour), kColour & c.mask) << c.what;
    }
}

TEST_F(CampPartyList, GaugeRatiosOfZeroMaximaAndTheTopLevelAreEmpty)
{
    EXPECT_EQ(CCampMiniStatusWindow::HpRatio(10, 0), 0.0f);
    EXPECT_FLOAT_EQ(CCampMiniStatusWindow::HpRatio(25, 100), 0.25f);
    // The ratio is the part of the level already gained: (150 - 100) / (300 - 100) = 0.25.
    EXPECT_FLOAT_EQ(CCampMiniStatusWindow::ExpRatio(150, 100, 300), 0.25f);
    // The next level's experience is 0 at the top: the span wraps round.
    const float top = CCampMiniStatusWindow::ExpRatio(5000, 4000, 0);
    // In 32 bits 0 - 4000 is 4294963296, so the ratio is 1000 / 4294963296, about 0.0000002, and
    // 80 times that truncates to 0.
    EXPECT_GE(top, 0.0f);
    EXPECT_LT(static_cast<int>(80.0f * top), 1) << "the gauge draws empty";
    EXPECT_EQ(CCampMiniStatusWindow::ExpRatio(100, 100, 100), 0.0f) << "no span";
}

TEST_F(CampPartyList, SlideMovesTheWindowWithItsFade)
{
    CYr6Window w;
    w.m_pGlobal = m_g;
    ASSERT_EQ(w.Init(&m_g->m_Window), 1);
    w.Open(0);
    // Half of 255, so the window stands half way: 332 + (292 - 332) / 2 = 312.
    w.m_->m_fAlpha = 127.5f;
    w.m_->m_fFadeSpeed = 0.0f;
    w.SlideX(332, 292);
    EXPECT_EQ(w.m_->m_nX, 312) << "half way while fading in";
    // The alpha is still 127.5, which would give 68; the open flag puts the window at its end
    // position whatever the alpha.
    w.m_->m_wFlags |= kWorkOpen;
    w.SlideY(88, 48);
    EXPECT_EQ(w.m_->m_nY, 48) << "open: at rest";
    w.Close();
    // 51 / 255 is 0.2, so only a fifth of the way from 88 to 48 is left: 88 - 8 = 80.
    w.m_->m_fAlpha = 51.0f;
    w.SlideY(88, 48);
    EXPECT_EQ(w.m_->m_nY, 80) << "fading out goes back";
    w.Release();
}

} // namespace
