/*
 * Opens the camp's arts page piece by piece and checks the art lines, the preview windows, the
 * steps between sub-pages and one drawn frame. A test first puts arts and quartz into the save
 * data, then opens windows and calls Settle, because a fading window would hold the input.
 * Previews may compute with a quartz that is not in the slot, so the tests copy the game record's
 * bytes beforehand and compare them afterwards. Pad state and recorded sounds carry over between
 * steps, which is why they are set or cleared before each check that depends on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "camp_arts_fixture.h"
#include "game/main/camp/ccapanimewindow.h"
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/gu_state.h"
#include "support/recording_script_sound.h"

namespace {

// A line value holds the art id in its low 16 bits and the EP cost from bit 16 up; this flag is
// added when the art can be cast now.
constexpr uint32_t kUsable = CCampMagicMenu::kUsable;

class CampArtsPage : public CampArtsTest {
protected:
    // Copies the values, so a result stays as it was when BuildList runs again. The list must be
    // open, as m_ is used without a test.
    std::vector<uint32_t> Lines()
    {
        CCampMagicMenu& list = m_camp->m_MagicMenu;
        return {list.m_->m_pdwValues, list.m_->m_pdwValues + list.m_->m_nLineCount};
    }
    // The page opened from the top menu with the choice at rest.
    void OpenPage()
    {
        m_camp->m_wPage = CCampMenu::kTopPage;
        m_camp->SetPage(CCampMenu::kArtsPage);
        Settle();
    }
    // The pad as one logic step leaves it: `held` buttons down, `pressed`
    // of them new in this step.
    void SetPad(const std::vector<uint32_t>& held, const std::vector<uint32_t>& pressed)
    {
        CPadState& pad = m_g->m_Pad;
        // Nothing carries over from the previous call, so SetPad({}, {}) releases the whole pad.
        std::fill(std::begin(pad.m_abHeld), std::end(pad.m_abHeld), uint8_t{0});
        std::fill(std::begin(pad.m_abTrig), std::end(pad.m_abTrig), uint8_t{0});
        for (int i = 0; i < CPadState::kButtons; ++i) {
            for (const uint32_t bit : held) {
                // The OR keeps a match once found: with 0x1 and 0x20 held, plain assignment would
                // let the second bit clear the button matched by the first.
                pad.m_abHeld[i] |= CPadState::kButtonBits[i] == bit ? 1 : 0;
            }
            for (const uint32_t bit : pressed) {
                // A pressed bit does not mark its button as held; the caller names it in both
                // lists to get a real key press.
                if (CPadState::kButtonBits[i] == bit) {
                    pad.m_abTrig[i] = CPadState::kPressed;
                }
            }
        }
    }
    static std::string Sound(int n)
    {
        // The recorder's text for one sound call, in which just the sound number varies: Sound(18)
        // gives "SoundEffectPlay 18 1 0 100 0 35 0".
        return "SoundEffectPlay " + std::to_string(n) + " 1 0 100 0 35 0";
    }
};

TEST_F(CampArtsPage, ArtsTooDearBattleOnlyOrOfAKnockedOutMemberAreDimmedAndRefused)
{
    m_camp->m_MagicMenu.Open(*m_camp);
    ASSERT_NE(m_camp->m_MagicMenu.m_, nullptr);
    EXPECT_EQ(Lines(), (std::vector<uint32_t>{kHeal | 10u << 16 | kUsable, kBlaze | 80u << 16,
                                              kShield | 5u << 16}))
        << "Blaze costs more than 50 EP, Shield is for battle only";

    CCampMagicMenu& list = m_camp->m_MagicMenu;
    Rest(list);
    list.m_->m_nCursor = 1;
    EXPECT_EQ(list.Input(kMenuDecide), CYr6Menu::kDisabled);

    // The EP stay at 50, so Heal can lose its flag through the member's condition alone.
    m_save->m_PartyParam[0].m_dwValueB |= PartyParameter::kKnockedOut;
    list.BuildList(1);
    for (const uint32_t line : Lines()) {
        EXPECT_EQ(line & kUsable, 0u) << std::hex << line;
    }
    EXPECT_EQ(list.m_->m_nCursor, 0);

    // BuildList reads the selected party entry anew, so the open window can change member without
    // being closed.
    m_camp->m_nSelected = 1;
    list.BuildList(1);
    EXPECT_TRUE(Lines().empty()) << "member 1 has no arts";
}

TEST_F(CampArtsPage, CategoryButtonsTurnOnlyWhileTheListButtonIsHeld)
{
    // `held` is button bit 0x1, which shows the preview; `pressed` is a category button, or 0 for
    // none. The tab runs from 0 to 3 and wraps at both ends.
    struct Case {
        bool held;
        uint32_t pressed;
        int32_t from;
        int32_t to;
        bool sounds;
    };
    const Case cases[] = {
        {true, 0x20, 3, 0, true},                             // Support wraps to Attack
        {true, 0x10, 0, 3, true},                             // and back
        {true, 0x20, 1, 2, true}, {false, 0x20, 3, 3, false}, // the preview is not shown
        {true, 0, 2, 2, false},
    };
    RecordingScriptSound sound;
    CCampMagicPreviewWnd& preview = m_camp->m_PreviewWnd;
    preview.Open(m_camp);
    ASSERT_NE(preview.m_, nullptr);
    EXPECT_EQ(preview.m_->m_nTab, 0);
    for (const Case& k : cases) {
        if (k.pressed != 0) {
            SetPad(k.held ? std::vector<uint32_t>{0x1, k.pressed}
                          : std::vector<uint32_t>{k.pressed},
                   {k.pressed});
        } else {
            // No category button is new here. Passing the 0 on would match any button whose entry
            // in kButtonBits is 0.
            SetPad({0x1}, {});
        }
        preview.m_->m_nTab = k.from;
        // Drops the sounds of the opening and of the previous case, so the comparison sees this
        // Update alone.
        sound.m_calls.clear();
        preview.Update();
        EXPECT_EQ(preview.m_->m_nTab, k.to) << k.from << " " << k.pressed;
        // Holding the button is enough to end the idle state, even when no category button turns
        // the tab.
        EXPECT_EQ(m_camp->m_bPreviewIdle, k.held ? 0 : 1);
        EXPECT_EQ(sound.m_calls,
                  k.sounds ? std::vector<std::string>{Sound(18)} : std::vector<std::string>{});
    }
    SetPad({}, {});
}

TEST_F(CampArtsPage, ThePreviewListsTheHighlightedQuartzAndLeavesTheSaveAlone)
{
    // With no arts of its own, whatever the member shows must come from quartz: quartz 105 gives
    // earth 2, which meets the earth 1 that Shield asks for.
    SetArts(0, {});
    SetInventory({{kEarth2, 1}});
    uint16_t ids[CCampMagicPreviewWnd::kMaxArts];
    CCampMagicPreviewWnd& preview = m_camp->m_PreviewWnd;
    preview.Open(m_camp);
    OpenSlots(0); // the centre slot: earth
    m_save->m_Quartz[0][0].m_wId = kEarth2;
    const std::vector<uint8_t> before = SaveBytes();
    EXPECT_EQ(preview.PreviewArts(ids), 1) << "without a quartz list: the slots as they are";
    EXPECT_EQ(ids[0], kShield);

    OpenQuartzList(0);
    EXPECT_EQ(preview.PreviewArts(ids), 0) << "the remove line: the slot empty";
    EXPECT_EQ(SaveBytes(), before);

    m_save->m_Quartz[0][0].m_wId = 0;
    m_camp->m_QuartzMenu.m_->m_nCursor = 1;
    m_camp->m_CorvaneMenu.m_->m_nCursor = 4; // character 0's row 4: slot 5
    // Menu rows are not slot numbers: row 4 stands for slot 5 and row 6 for slot 3, so the cursor
    // has to be translated before a slot is touched.
    ASSERT_EQ(m_camp->GetCursorQuartzSlot(), 5);
    const std::vector<uint8_t> empty = SaveBytes();
    EXPECT_EQ(preview.PreviewArts(ids), 1) << "the quartz line in slot 5";
    EXPECT_EQ(ids[0], kShield);
    EXPECT_EQ(SaveBytes(), empty);

    // Slot 3 is water: the earth quartz does not fit, and is still shown.
    m_camp->m_CorvaneMenu.m_->m_nCursor = 6;
    ASSERT_EQ(m_camp->GetCursorQuartzSlot(), 3);
    EXPECT_EQ(preview.PreviewArts(ids), 1);
    EXPECT_EQ(SaveBytes(), empty);
}

TEST_F(CampArtsPage, ApplyingTheQuartzPreviewKeepsTheArtsListOfTheSaveData)
{
    // Heal is stored in the record while the earth quartz grants Shield, so a preview that left
    // its own list behind would change the bytes compared below.
    SetArts(0, {kHeal});
    SetInventory({{kEarth2, 1}});
    m_camp->m_MagicMenu.Open(*m_camp);
    OpenSlots(0);
    OpenQuartzList(1);
    const std::vector<uint8_t> before = SaveBytes();
    m_camp->m_MagicMenu.ApplyQuartzPreview();
    // Heal is gone, since the line list follows the previewed arts; Shield has no usable flag
    // because it is for battle only.
    EXPECT_EQ(Lines(), std::vector<uint32_t>{kShield | 5u << 16})
        << "the lines of the member with the earth quartz";
    EXPECT_EQ(SaveBytes(), before) << "no previewed arts reach the save data";
}

TEST_F(CampArtsPage, TheStatusWindowPreviewsTheHighlightedQuartzAndPutsEverythingBack)
{
    SetInventory({{kHpQuartz, 1}});
    CCampStatusWindow& status = m_camp->m_StatusWindow;
    status.m_pGlobal = m_g;
    status.Open(m_camp, nullptr, CCampStatusWindow::kQuartzPreview);
    OpenSlots(1);
    OpenQuartzList(1);
    m_save->m_PartyParam[0].m_dwHP = 1;
    // Brings the derived values up to date before the copy is taken; otherwise a recalculation
    // inside ReadValues could change bytes that were merely stale.
    m_proc->CalcChrStatus(0);
    const std::vector<uint8_t> before = SaveBytes();
    CCampStatusWindow::Values now{};
    CCampStatusWindow::Values preview{};
    status.ReadValues(0, &now, &preview);
    // Quartz 106 adds 10 % to the maximum HP, so the preview must be strictly higher.
    EXPECT_GT(preview.maxHp, now.maxHp);
    EXPECT_EQ(SaveBytes(), before);
}

TEST_F(CampArtsPage, TheChoiceLeadsToTheListAndTheSlotsAndBackWithTheirSounds)
{
    RecordingScriptSound sound;
    OpenPage();
    ASSERT_EQ(m_camp->m_wSubPage, CCampMenu::kSubArtsOrQuartz);
    EXPECT_EQ(m_camp->m_StatusWindow.m_->m_bHelpMode, CCampStatusWindow::kQuartzPreview);
    EXPECT_NE(m_camp->m_PreviewWnd.m_, nullptr);

    sound.m_calls.clear();
    EXPECT_EQ(Pass(kMenuDecide), 0);
    EXPECT_EQ(m_camp->m_wSubPage, CCampMenu::kSubArtsList);
    EXPECT_EQ(sound.m_calls, std::vector<std::string>{Sound(1)});
    // The list just opened and the choice just left are both fading, and either would swallow the
    // cancel that follows.
    Settle();
    EXPECT_EQ(Pass(kMenuCancel), CYr6Menu::kCancel);
    ASSERT_EQ(m_camp->m_wSubPage, CCampMenu::kSubArtsOrQuartz);
    EXPECT_EQ(m_camp->m_AorQMenu.GetCursorIndex(), 0);

    Settle();
    m_camp->m_AorQMenu.m_->m_nCursor = 1;
    sound.m_calls.clear();
    EXPECT_EQ(Pass(kMenuDecide), 1);
    EXPECT_EQ(m_camp->m_wSubPage, CCampMenu::kSubCorvane);
    EXPECT_EQ(sound.m_calls, std::vector<std::string>{Sound(71)});
    EXPECT_EQ(m_camp->m_CapAnime.m_bMode, CCapAnimeWindow::kOpening);

    Settle();
    sound.m_calls.clear();
    EXPECT_EQ(Pass(kMenuCancel), CYr6Menu::kCancel);
    EXPECT_EQ(m_camp->m_wSubPage, CCampMenu::kSubArtsOrQuartz);
    EXPECT_EQ(m_camp->m_AorQMenu.GetCursorIndex(), CCampAorQMenu::kQuartz);
    EXPECT_EQ(m_camp->m_CapAnime.m_bMode, CCapAnimeWindow::kClosing);
    ASSERT_FALSE(sound.m_calls.empty());
    // Checks the first sound alone, so others may follow it.
    EXPECT_EQ(sound.m_calls[0], Sound(71));

    Settle();
    // Sets the state of a preview still on show, with the switch locked, to prove that leaving the
    // page resets both.
    m_camp->m_bPreviewIdle = 0;
    m_camp->m_wPartyFlags |= kCampSwitchLocked;
    EXPECT_EQ(Pass(kMenuCancel), CYr6Menu::kCancel);
    EXPECT_EQ(m_camp->m_wPage, CCampMenu::kTopPage);
    EXPECT_EQ(m_camp->m_PreviewWnd.m_, nullptr);
    EXPECT_EQ(m_camp->m_bPreviewIdle, 1) << "the notebook shortcut does not wait for it";
    EXPECT_FALSE(m_camp->m_wPartyFlags & kCampSwitchLocked);
}

TEST_F(CampArtsPage, TheSwitchIsLockedWhileThePreviewShowsOrTheQuartzListIsOpen)
{
    OpenPage();
    struct Case {
        uint16_t sub;
        uint8_t idle;
        bool locked;
    };
    // On the choice the lock follows the preview's idle flag; on the quartz list it is set
    // although the preview is idle.
    for (const Case& k :
         {Case{CCampMenu::kSubArtsOrQuartz, 1, false}, Case{CCampMenu::kSubArtsOrQuartz, 0, true},
          Case{CCampMenu::kSubQuartzList, 1, true}}) {
        m_camp->m_wSubPage = k.sub;
        m_camp->m_bPreviewIdle = k.idle;
        m_camp->UpdateSwitchLock();
        EXPECT_EQ((m_camp->m_wPartyFlags & kCampSwitchLocked) != 0, k.locked) << k.sub;
    }
}

// The page's windows drawn in one frame with the preview shown over many
// arts, the point window's blends and the quartz list's lines.
TEST_F(CampArtsPage, ThePageDrawsWithThePreviewShown)
{
    SetArts(0, {});
    // Thirty arts, ids 10 to 39, go straight into the record because SetArts takes a list written
    // out in braces.
    for (int i = 0; i < kManyArts; ++i) {
        m_save->m_Arts[0][i] = static_cast<uint16_t>(kManyArtsFirst + i);
    }
    m_save->m_Quartz[0][0].m_wId = kEarth2;
    // The quartz list then has the remove line, the water quartz and the plain one; cursor 1 below
    // highlights the water quartz.
    SetInventory({{kWater1, 1}, {kPlainFirst, 2}});
    OpenPage();
    m_camp->m_MagicMenu.Open(*m_camp);
    OpenSlots(0);
    m_camp->m_PointWindow.Open(m_camp);
    OpenQuartzList(1);
    Settle();
    // Update shows the preview only while this button is held, so the pad must be set before it
    // and released at the end.
    SetPad({0x1}, {});
    m_camp->m_PreviewWnd.Update();
    ASSERT_EQ(m_camp->m_bPreviewIdle, 0);
    const std::vector<uint8_t> before = SaveBytes();
    // The quit request is cleared for the frame alone and put back afterwards.
    const int quit = m_g->m_Window.m_quit;
    m_g->m_Window.m_quit = 0;
    CWindow::MainWindow().m_active = 1;
    ASSERT_EQ(m_g->m_Window.PumpMessages(), 1);
    m_g->m_Window.SetGuState(kGuOpenList1, 0, 0);
    // The preview comes last, so its draws follow those of the other four windows.
    CYr6Window* const windows[] = {&m_camp->m_StatusWindow, &m_camp->m_MagicMenu,
                                   &m_camp->m_PointWindow, &m_camp->m_QuartzMenu,
                                   &m_camp->m_PreviewWnd};
    for (CYr6Window* w : windows) {
        w->Redraw();
    }
    // The list is submitted and waited for before the frame is presented.
    m_g->m_Window.SetGuState(kGuSubmitList1, 0, 0);
    m_g->m_Window.SetGuState(kGuWaitList1, 0, 0);
    (void)m_g->m_Window.Present();
    m_g->m_Window.m_quit = quit;
    SetPad({}, {});
    EXPECT_EQ(SaveBytes(), before) << "every preview puts the member back";
}

} // namespace
