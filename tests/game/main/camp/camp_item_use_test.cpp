/*
 * Plays the item page's use, discard and arts flows with scripted keys and checks what they leave
 * behind in the save data, the popup and the help line. The fixture loads the known item tables,
 * resets the party and the inventory, and opens the item page before each test. Use then runs one
 * whole flow under a limit, so a window left waiting for a key shows up as a failed call instead
 * of a hang.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "camp_fixture.h"
#include "camp_item_tables.h"
#include "game/main/cglobal.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

namespace {

using namespace camp_items;

// A listed window that notes the report window's text while it is shown.
struct ReportProbe : CRedraw {
    ReportProbe() { m_ = &work; }
    void Update() override
    {
        const CMessageWork* report = g_pGlobal->m_ReportWindow.GetWork();
        if (report != nullptr) {
            // Copied on each update while the report has a work block, so the last text can still
            // be read after the report has gone.
            text = report->m_szText;
        }
    }
    // Part of the probe itself, so the probe has to leave the window list before it goes out of
    // scope.
    CWindowWork work{};
    std::string text;
};

// The item page's use flows with scripted keys: the camp block with its
// party list (characters 0-3) and item list, the fixture items in the
// inventory and every member below its maximum HP.
class CampItemUse : public CampTest {
protected:
    void SetUp() override
    {
        CampTest::SetUp();
        // A fatal failure in the base set-up returns only from there, so without this check the
        // lines below would go on with a fixture that is half built.
        if (HasFatalFailure()) {
            return;
        }
        Load(m_temp, m_g->m_ItemProc);
        CSSaveData& save = m_g->m_SaveData;
        // At 200 of 500 HP no heal here reaches the maximum: 100 gives 300, a second 100 gives
        // 400, and 50 gives 250. The 50 EP cover either art, at 10 or 20.
        for (int c = 0; c < 4; ++c) {
            PartyParameter& p = save.m_PartyParam[c];
            p.m_dwMaxHP = 500;
            p.m_dwHP = 200;
            p.m_wMaxEP = 100;
            p.m_wEP = 50;
        }
        // Emptied first, so that the four entries below are all the party holds. Two tonics let a
        // test tell one used from the whole stack gone.
        std::fill(std::begin(save.m_Inventory), std::end(save.m_Inventory), stItemEntry{});
        const stItemEntry held[] = {{kTonic, 2}, {kRag, 1}, {kFeast, 1}, {kBook, 1}};
        std::copy(std::begin(held), std::end(held), save.m_Inventory);
        m_g->SetupHelpWindow();
        CCampMenu& camp = NewCamp();
        camp.m_pGlobal = m_g;
        camp.ClearPartyList();
        camp.BuildPartyList();
        camp.OpenItemPage();
    }
    CCampMenu& Camp() { return *m_g->m_pCampMenu; }
    // UseOrDiscardItem on `id` while `keys` are pressed; answers whether it
    // ended before the limit.
    bool Use(uint16_t id, std::map<int, int> keys, std::string* log = nullptr)
    {
        // Starts as true, so a run that never gets as far as RunWithKeys counts as a failure.
        bool timedOut = true;
        const std::string text = Capture([&] {
                                     timedOut = RunWithKeys(std::move(keys), 120, [&](CGlobal&) {
                                         Camp().UseOrDiscardItem(240, 48, id);
                                     });
                                 }).log;
        if (log != nullptr) {
            *log = text;
        }
        return !timedOut;
    }
    uint16_t Held(uint16_t id) const
    {
        // FindItem answers a negative index for an item that is not held. That has to become a
        // count of 0 before it is used to index the inventory, as happens once the last one is
        // used up.
        const int at = m_g->m_ItemProc.FindItem(id);
        return at < 0 ? 0 : m_g->m_SaveData.m_Inventory[at].m_wCount;
    }
    uint32_t Hp(int c) const { return m_g->m_SaveData.m_PartyParam[c].m_dwHP; }
};

// The first decide takes the Use row, down and decide pick the second member, and the last closes
// the report. HP goes from 200 to 300 for that member alone and the stack from 2 to 1.
TEST_F(CampItemUse, UseAsksForTheMemberAndHealsTheChosenOne)
{
    // The healing report closes on the last decide.
    ASSERT_TRUE(Use(kTonic, {{10, kDecide}, {20, kDown}, {22, kDecide}, {40, kDecide}}));
    EXPECT_EQ(Hp(1), 300u) << "the second entry's character";
    EXPECT_EQ(Hp(0), 200u);
    EXPECT_EQ(Held(kTonic), 1);
    EXPECT_EQ(Camp().m_abPopupEnable[0], 1);
    EXPECT_EQ(Camp().m_abPopupEnable[1], 1);
    EXPECT_STREQ(m_g->m_InfoWindow.GetText(), "Please select who will use the item.");
    EXPECT_EQ(Camp().m_dwItemUseCursor & 0xFFFF, 1u) << "the rows keep their cursor";
}

TEST_F(CampItemUse, CancellingTheMemberChoiceLeavesTheItem)
{
    ASSERT_TRUE(Use(kTonic, {{10, kDecide}, {20, kCancel}}));
    EXPECT_EQ(Held(kTonic), 2);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(Hp(c), 200u) << c;
    }
}

// Only two decides are scripted. A member choice would take the second one and leave the report
// open until the limit, so Use would answer false.
TEST_F(CampItemUse, AWholePartyItemIsUsedWithoutAMemberChoice)
{
    std::string log;
    ASSERT_TRUE(Use(kFeast, {{10, kDecide}, {30, kDecide}}, &log))
        << "no row waited for a choice, only the healing report";
    EXPECT_EQ(Held(kFeast), 0);
    EXPECT_EQ(Hp(0), 250u) << "recipient 0";
    EXPECT_NE(log.find("item 43 used on 0"), std::string::npos) << log;
}

// With no keys at all, anything that waited for an answer would run into the limit.
TEST_F(CampItemUse, ABookIsUsedAtOnceWithoutThePopup)
{
    std::string log;
    ASSERT_TRUE(Use(kBook, {}, &log));
    EXPECT_EQ(m_g->m_SaveData.m_LastItem, kBook);
    EXPECT_EQ(Camp().m_ItemPopup.m_, nullptr) << "the popup was never set up";
    EXPECT_NE(log.find("item 9 used"), std::string::npos) << log;
}

// kRag carries 0x04 without 0x02, so Use is off from the start. Setting mode bit 0x80000 then
// turns Discard off as well, while the flags of the item stay the same.
TEST_F(CampItemUse, ThePopupOffersOnlyWhatTheFlagsAndModeAllow)
{
    ASSERT_TRUE(Use(kRag, {{10, kCancel}}));
    EXPECT_EQ(Camp().m_abPopupEnable[0], 0) << "  Use";
    EXPECT_EQ(Camp().m_abPopupEnable[1], 1) << "  Discard";
    EXPECT_STREQ(Camp().m_aPopupLine[0], "  Use");
    EXPECT_STREQ(Camp().m_aPopupLine[1], "  Discard");

    m_g->m_SaveData.SetMode2(0x80000);
    ASSERT_TRUE(Use(kRag, {{10, kCancel}}));
    EXPECT_EQ(Camp().m_abPopupEnable[1], 0) << "discarding is not allowed";
    EXPECT_EQ(Held(kRag), 1);
}

TEST_F(CampItemUse, DiscardAsksAndRemovesOneOnYes)
{
    // Down to "  Discard", decide; the question opens on " No": up, decide.
    ReportProbe probe;
    m_g->AddWindow(&probe, 0, 0);
    ASSERT_TRUE(Use(kRag, {{10, kDown}, {12, kDecide}, {30, kUp}, {32, kDecide}}));
    m_g->RemoveWindow(&probe);
    EXPECT_EQ(Held(kRag), 0);
    // The literal is split because D is a hex digit: written in one piece, the escape would read
    // on past \x06 and swallow it.
    EXPECT_EQ(probe.text, "#5C\x06"
                          "Discard this item?");

    ASSERT_TRUE(Use(kTonic, {{10, kDown}, {12, kDecide}, {30, kDecide}}));
    EXPECT_EQ(Held(kTonic), 2) << "No keeps it";
}

// The keys choose row 1, yet all four members go from 200 to 250. The cost falls on entry 0, the
// selected member, whose EP drops from 50 to 30.
TEST_F(CampItemUse, AWholePartyArtReachesEveryMemberWhateverRowIsChosen)
{
    // The healing report closes on the last decide.
    const bool timedOut = RunWithKeys({{10, kDown}, {12, kDecide}, {30, kDecide}}, 120,
                                      [&](CGlobal&) { Camp().UseArtsOnMember(kArtPartyHeal); });
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(Camp().m_ChrSelect.m_nWholeParty, 1);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(Hp(c), 250u) << c;
    }
    EXPECT_EQ(m_g->m_SaveData.m_PartyParam[0].m_wEP, 30) << "the selected member paid";
    EXPECT_STREQ(m_g->m_InfoWindow.GetText(), "Select who will use arts.");
    EXPECT_EQ(Camp().m_StatusWindow.GetWorkFlags() & kWorkShown, kWorkShown) << "open again";
}

TEST_F(CampItemUse, AOneMemberArtHealsTheChosenRowAndKeepsItsCursor)
{
    ASSERT_FALSE(RunWithKeys({{10, kDown}, {12, kDecide}, {30, kDecide}}, 120,
                             [&](CGlobal&) { Camp().UseArtsOnMember(kArtHeal); }));
    EXPECT_EQ(Camp().m_ChrSelect.m_nWholeParty, 0);
    EXPECT_EQ(Hp(1), 300u);
    EXPECT_EQ(Hp(0), 200u);
    // The next use opens on the same row: decide at once heals member 1
    // again, and the item rows' own cursor is left alone.
    ASSERT_FALSE(RunWithKeys({{10, kDecide}, {30, kDecide}}, 120,
                             [&](CGlobal&) { Camp().UseArtsOnMember(kArtHeal); }));
    EXPECT_EQ(Hp(1), 400u);
    EXPECT_EQ(Camp().m_dwItemUseCursor, 0u);
}

} // namespace
