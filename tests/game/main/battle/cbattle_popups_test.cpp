/*
 * Checks the drawing side of a battle: numbers popping up over actors, the action name banner and
 * the window describing the current target, plus the reader of an actor's loaded script. The tests
 * write straight into the battle's own arrays (popups, scripts, targets, notebook entry), call one
 * battle method, then read the resulting fields back. Target slot 2 is the input of
 * UpdateTargetInfo and slot 3 keeps the target last shown, so a test that wants a rebuild must
 * first make the target differ. Log text is captured where a refusal has to be reported, or has to
 * stay silent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "system/log_capture.h"

namespace {

class BattlePopups : public BattleHudTest {
protected:
    // The information window goes first, while the battle that holds it still exists; the base
    // class then tears the rest down.
    void TearDown() override
    {
        m_battle->m_BtlWindow.Destroy();
        BattleHudTest::TearDown();
    }

    // Loads a script into actor `actor`'s record: the 6-byte head, then
    // the chip ids.
    void LoadChips(int actor, const std::vector<int32_t>& chips)
    {
        // The record ends up 6 + 4 * n bytes long. For the single chip 0x300, bytes 6 to 9 become
        // 00 03 00 00 and the length 10. Nothing checks the total against the record's size, so
        // keep the lists short.
        BtScriptRecord& record = m_battle->m_aScript[actor];
        std::memset(record.m_abyData, 0, 6);
        uint32_t at = 6;
        for (int32_t chip : chips) {
            const auto word = static_cast<uint32_t>(chip);
            // Low byte first, whatever the host's byte order; -1 becomes four 0xFF bytes, which
            // the reader takes as the end mark.
            for (int b = 0; b < 4; ++b) {
                record.m_abyData[at++] = static_cast<uint8_t>(word >> (8 * b));
            }
        }
        record.m_dwLength = at;
    }
    // The screen x of a body at (x, 0, 0).
    float ScreenX(float x) const { return ScreenOf(CVector(x, 0.0f, 0.0f, 1.0f)).x; }
};

// The delay is 800 ms times the running popups over the same actor whose kind differs from the new
// one. After {0, 6, 0} a new kind 6 counts the two zeros and skips the 6, giving 1600. A new kind
// 0 starts at once even behind three popups of kind 6.
TEST_F(BattlePopups, APopupOfAnotherKindWaits800PerRunningPopupOfAnotherKindOverTheSameActor)
{
    struct Case {
        std::vector<int> running;
        int kind;
        float delay;
    };
    const Case cases[] = {
        {{0, 0, 0}, 6, 2400.0f}, // three damage numbers, then a heal
        {{6, 6, 6}, 6, 0.0f},    // the same kind never waits
        {{6, 6, 6}, 0, 0.0f},    // nor does kind 0
        {{0, 6, 0}, 6, 1600.0f}, {{}, 6, 0.0f},
    };
    for (const Case& c : cases) {
        // Slots fill from 0 upward after a reset, which the index used further down relies on.
        m_battle->ResetPopups();
        for (int kind : c.running) {
            m_battle->AddPopup(Actor(9), kind, 10);
        }
        m_battle->AddPopup(Actor(3), 0, 10); // another actor never counts
        m_battle->AddPopup(Actor(9), c.kind, 20);
        // The running popups take slots 0 to size - 1 and the other actor's popup takes slot size,
        // so the one under test is at size + 1: slot 4 after three popups, slot 1 after none.
        const CBtPopup& started = m_battle->m_aPopup[c.running.size() + 1];
        ASSERT_TRUE(started.IsRunning());
        // The value 20 tells it apart from the earlier popups, which were given 10.
        EXPECT_EQ(started.m_nValue, 20);
        // Starting steps the popup by 0.1 ms at once.
        EXPECT_NEAR(started.m_fDelay, c.delay, 0.2f) << c.running.size() << " then kind " << c.kind;
    }
}

TEST_F(BattlePopups, WithAllThirtyTwoRunningFurtherPopupsAreDroppedAndLoggedOncePerBattle)
{
    // Each slot gets its own index as value, so an overwritten popup would show up in the final
    // loop. The 32 popups land two to an actor over actors 0 to 15.
    for (int i = 0; i < CBattle::kPopups; ++i) {
        m_battle->AddPopup(Actor(i % 16), 0, i);
    }
    // Both calls are refused, yet the comparison is for the whole log: the second refusal, with
    // 600, must add nothing to it.
    const std::string log = Capture([&] {
                                m_battle->AddPopup(Actor(2), 0, 500);
                                m_battle->AddPopup(Actor(3), 1, 600);
                            }).log;
    EXPECT_EQ(log, "CBattle::AddPopup: all 32 popups are running; 500 (kind 0) over actor 2 is "
                   "not shown (logged once per battle)\n");
    for (int i = 0; i < CBattle::kPopups; ++i) {
        EXPECT_EQ(m_battle->m_aPopup[i].m_nValue, i);
    }
}

// Reading stops at whichever comes first, the end mark or the loaded length. Only running out of
// bytes or naming a wrong actor or index is logged; meeting the end mark is an ordinary answer of
// -1.
TEST_F(BattlePopups, LoadChipsAreReadUpToTheFirstEndMarkAndNeverPastTheScript)
{
    LoadChips(4, {0x100, 0x200, -1, 0x400});
    LoadChips(6, {0x300});
    struct Case {
        int actor;
        int n;
        int32_t chip;
        bool logged;
    };
    // Actor 4 has 6 + 16 = 22 bytes. Index 9 would lie at byte 42, but the mark at index 2 is met
    // first, so nothing is logged. Actor 6 has 10 bytes and no mark, so index 1 would begin
    // exactly at the end and is logged.
    const Case cases[] = {
        {4, 0, 0x100, false}, {4, 1, 0x200, false}, {4, 2, -1, false},
        {4, 3, -1, false},                      // behind the end mark
        {4, 9, -1, false},    {6, 1, -1, true}, // past the loaded bytes
        {4, -1, -1, true},    {23, 0, -1, true},    {-1, 0, -1, true},
    };
    for (const Case& c : cases) {
        // Starting from 0 rather than -1 makes sure an expected -1 really came from the call.
        int32_t chip = 0;
        const std::string log = Capture([&] { chip = m_battle->GetLoadChip(c.actor, c.n); }).log;
        EXPECT_EQ(chip, c.chip) << c.actor << ", " << c.n;
        EXPECT_EQ(!log.empty(), c.logged) << c.actor << ", " << c.n << ": " << log;
    }
    LoadChips(5, {});
    m_battle->m_aScript[5].m_dwLength = 3; // shorter than the head
    EXPECT_EQ(m_battle->GetLoadChip(5, 0), -1);
}

// The action id picks the text row, 1002 reading row 2 and 1003 row 3, and the name starts
// kOwnHelpBytes into that row.
TEST_F(BattlePopups, AnActionNameShowsBetweenFullWidthSpacesAndAnEmptyOneShowsNothing)
{
    BtChrWork& actor = *Actor(1);
    actor.m_wActId = 1002;
    std::strcpy(actor.m_aaszMagicText[2] + CBattle::kOwnHelpBytes, "Flame Arrow");
    actor.m_aaszMagicText[3][CBattle::kOwnHelpBytes] = '\0';

    // The empty name has to be tried first: the flags are still 0 only because no banner has been
    // shown yet.
    actor.m_wActId = 1003;
    m_battle->ShowActionName(&actor);
    EXPECT_EQ(m_battle->m_ArtsName.GetWorkFlags(), 0) << "no banner";

    actor.m_wActId = 1002;
    m_battle->ShowActionName(&actor);
    EXPECT_NE(m_battle->m_ArtsName.GetWorkFlags() & kWorkShown, 0);
    // 0x81 0x40 is the full-width space in Shift-JIS. The literal is cut into pieces because a hex
    // escape takes as many hex digits as follow, and the F of "Flame" would be read as one.
    EXPECT_STREQ(m_battle->m_ArtsName.GetText(), "\x81\x40"
                                                 "Flame Arrow"
                                                 "\x81\x40");
    EXPECT_FLOAT_EQ(m_battle->m_ArtsName.m_fTime, 1500.0f);
}

// The window's knowledge word is built from three notebook bytes. Info bits 0 to 3 keep their
// places while bits 4 and 5 swap, elements move up by 9 and items by 16. For example elements 0x05
// give 0x200 | 0x800, and items 0x03 give 0x30000. Bit 0x40 is set for an enemy even with nothing
// earned.
TEST_F(BattlePopups, TheEnemyInformationShowsWhatTheNotebookHasEarned)
{
    struct Case {
        uint8_t info;
        uint8_t elements;
        uint8_t items;
        uint32_t bits;
    };
    // The row with unused bits matters because of overlap: element bit 0x80 moved up by 9 would be
    // 0x10000, the place of the first item bit, so it has to be masked off.
    const Case cases[] = {
        {0, 0x04, 0, 0x40 | 0x800}, // hit only with fire (element 3)
        {0, 0x05, 0, 0x40 | 0x200 | 0x800},
        {0x0F, 0, 0, 0x40 | 0x0F},
        {0x10, 0, 0, 0x40 | 0x20}, // resist and Vyrite cross over
        {0x20, 0, 0, 0x40 | 0x10},
        {0xC0, 0x80, 0x30, 0x40}, // bits the window has no entry for
        {0, 0, 0x03, 0x40 | 0x30000},
    };
    CMonsNoteEntry entry{};
    Actor(10)->m_pNoteEntry = &entry;
    m_battle->m_nCurrentActor = 0;
    for (const Case& c : cases) {
        entry.m_byInfo = c.info;
        entry.m_byElements = c.elements;
        entry.m_byItems = c.items;
        // An unchanged target leaves the window alone, so the target is dropped and chosen again
        // to have the new entry bytes read.
        m_battle->m_anTarget[2] = -1;
        m_battle->UpdateTargetInfo(0);
        m_battle->m_anTarget[2] = 10;
        m_battle->UpdateTargetInfo(0);
        EXPECT_EQ(m_battle->m_BtlWindow.m_dwKnowledge, c.bits)
            << int{c.info} << ", " << int{c.elements} << ", " << int{c.items};
        EXPECT_EQ(m_battle->m_BtlWindow.m_nShown, 10);
        EXPECT_EQ(m_battle->m_BtlWindow.m_->m_bHelpMode, 0);
    }

    Actor(11)->m_pNoteEntry = nullptr;
    m_battle->m_anTarget[2] = 11;
    m_battle->UpdateTargetInfo(0);
    EXPECT_EQ(m_battle->m_BtlWindow.m_dwKnowledge, 0x40u) << "no notebook entry";

    // The viewer's quartz 172 or 168 reveals every entry.
    m_g->m_SaveData.SetMode(CSSaveData::kModeInBattle);
    m_g->m_BattleState = BattleState::Running;
    // Actor 11 still has no notebook entry, so each bit found here comes from the quartz alone.
    for (uint16_t quartz : {172, 168}) {
        Actor(0)->m_awQuartz[2] = quartz;
        m_battle->m_anTarget[2] = -1;
        m_battle->UpdateTargetInfo(0);
        m_battle->m_anTarget[2] = 11;
        m_battle->UpdateTargetInfo(0);
        // 0x3FE3F is the six info bits (0x3F), the seven element bits (0xFE00) and the two item
        // bits (0x30000).
        EXPECT_EQ(m_battle->m_BtlWindow.m_dwKnowledge, 0x40u | 0x3FE3Fu) << quartz;
    }
    // The quartz and both battle marks are taken back so that the party member's view below is not
    // affected by them.
    Actor(0)->m_awQuartz[2] = 0;
    m_g->m_SaveData.ClearMode(CSSaveData::kModeInBattle);
    m_g->m_BattleState = BattleState::None;

    m_battle->m_anTarget[2] = 2;
    m_battle->UpdateTargetInfo(0);
    EXPECT_EQ(m_battle->m_BtlWindow.m_dwKnowledge, 0u);
    EXPECT_EQ(m_battle->m_BtlWindow.m_->m_bHelpMode, 1) << "a party member's view";
}

TEST_F(BattlePopups, TheInformationWindowOpensCentredOnlyWhenTheTargetChanges)
{
    // Two grid columns whose bodies land on either half of the screen.
    constexpr float kNone = 1000.0f;
    float left = kNone;
    float right = kNone;
    // The projection depends on the camera, so suitable positions are searched for instead of
    // being written down. The first x on each half wins, and kNone lies outside the sweep, so it
    // can mean "not found".
    for (float x = -16.0f; x <= 16.0f; x += 0.25f) {
        const float screen = ScreenX(x);
        if (screen > 0.0f && screen < 240.0f && left == kNone) {
            left = x;
        }
        if (screen >= 240.0f && screen < 480.0f && right == kNone) {
            right = x;
        }
    }
    ASSERT_NE(left, kNone);
    ASSERT_NE(right, kNone);
    Body(9)->m_vPos = CVector(left, 0.0f, 0.0f, 1.0f);
    Body(12)->m_vPos = CVector(right, 0.0f, 0.0f, 1.0f);

    m_battle->m_anTarget[2] = 9;
    m_battle->UpdateTargetInfo(0);
    EXPECT_NE(m_battle->m_dwFlags & CBattle::kFlagTargetInfo, 0u);
    // The enemy view is wider than either half of the screen: it is centred
    // across whichever half the target stands on.
    const int32_t centred = (480 - m_battle->m_BtlWindow.GetOuterWidth()) / 2;
    EXPECT_EQ(m_battle->m_BtlWindow.m_->m_nX, centred);
    EXPECT_EQ(m_g->IsWindowListed(&m_battle->m_BtlWindow), 1);

    // The same target again: the window stays as it is.
    m_battle->m_BtlWindow.m_->m_nX = 1;
    // The x of 1 is a marker: had the window been placed again, it would be back at the centred
    // value.
    m_battle->UpdateTargetInfo(0);
    EXPECT_EQ(m_battle->m_BtlWindow.m_->m_nX, 1);

    m_battle->m_anTarget[2] = 12;
    m_battle->UpdateTargetInfo(0);
    EXPECT_EQ(m_battle->m_BtlWindow.m_->m_nX, centred);
    EXPECT_EQ(m_battle->m_anTarget[3], 12);

    // No target: closed and the flag cleared.
    for (int32_t none : {-1, 255, 40}) {
        m_battle->m_anTarget[2] = none;
        m_battle->UpdateTargetInfo(0);
        EXPECT_EQ(m_battle->m_dwFlags & CBattle::kFlagTargetInfo, 0u) << none;
        EXPECT_NE(m_battle->m_BtlWindow.GetWorkFlags() & kWorkClosing, 0) << none;
        // Opens the window again, so that the next value also starts from an open window with the
        // flag set.
        m_battle->m_anTarget[2] = 12;
        m_battle->UpdateTargetInfo(0);
    }
}

} // namespace
