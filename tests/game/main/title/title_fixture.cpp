/*
 * Builds a bare title object in the started window and advances it one frame at a time without
 * drawing. SetUp installs fake load, sound and settings services, which talk to the tests through
 * static members because they are plain functions with no fixture at hand. Step does the frame's
 * work in order and ends in TitleCalc; StepUntil, Press, ReachTopMenu and Choose are all built on
 * it. Answer only stores a result, so a Step must follow before the title acts on it.
 */
#include "title_fixture.h"

#include <cstring>
#include <new>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_records.h"
#include "game/main/title/title_services.h"
#include "system/cconfig.h"
#include "system/cpu.h"

int TitleTest::s_loadAnswer = 2;
uint8_t TitleTest::s_clearMarker = 0;
std::vector<int> TitleTest::s_sounds;
int TitleTest::s_settingsSaves = 0;

namespace {

// Offset of the clear-data byte from the start of a game record: the note block's offset plus the
// byte's index in it.
constexpr size_t kMarker = offsetof(stGameRecord, m_abNoteBlock) + CGlobal::kNoteClearData;

int FakeLoad(CGlobal& g)
{
    // Answers below 2 leave m_pSD2 as it was. From 2 up the buffer is zeroed on each load, so the
    // marker is its one byte that can be nonzero.
    if (TitleTest::s_loadAnswer >= 2) {
        if (g.m_pSD2 == nullptr) {
            g.m_pSD2 = CPU::New(kGameRecordBuffer, "lpSD2");
        }
        std::memset(g.m_pSD2, 0, kGameRecordBuffer);
        static_cast<uint8_t*>(g.m_pSD2)[kMarker] = TitleTest::s_clearMarker;
    }
    return TitleTest::s_loadAnswer;
}

void FakeSound(CGlobal&, int sound)
{
    TitleTest::s_sounds.push_back(sound);
}

void FakeSaveSettings(CGlobal&)
{
    ++TitleTest::s_settingsSaves;
}

const TitleServices kFakes = {&FakeLoad, &FakeSound, &FakeSaveSettings};

} // namespace

void TitleTest::SetUp()
{
    StartedWindowTest::SetUp();
    SetConfigFolder(m_temp.m_root);
    // Statics outlive a test, so each one is set back here.
    s_loadAnswer = 2;
    s_clearMarker = 0;
    s_sounds.clear();
    s_settingsSaves = 0;
    SetTitleServices(&kFakes);
    if (m_g->m_Clock.IsPaused()) {
        m_g->m_Clock.Resume();
    }
    // The fixture owns the title; CGlobal just points to it, and TearDown clears that pointer
    // before the delete.
    m_title = new CTitleMenu();
    m_title->m_nMenuTex = -1;
    m_title->m_nTitleTex = -1;
    m_title->m_DiffMenu.m_bDiffMode = 1;
    m_g->m_pTitleData = m_title;
}

void TitleTest::TearDown()
{
    SetTitleServices(nullptr);
    if (m_g != nullptr) {
        // The windows leave the list before they are destroyed, so that the list holds none of
        // them afterwards.
        m_g->RemoveAllWindows();
        m_g->m_pTitleData = nullptr;
        m_title->m_TopMenu.Destroy();
        m_title->m_DiffMenu.Destroy();
        m_title->m_OptionMenu.Destroy();
        m_title->m_QuestionMenu.Destroy();
        m_title->m_InheritMenu.Destroy();
        m_title->m_QuestionText.Destroy();
        m_g->m_InfoWindow.Destroy();
        if (m_g->m_pSD2 != nullptr) {
            CPU::Del(m_g->m_pSD2);
            m_g->m_pSD2 = nullptr;
        }
    }
    delete m_title;
    SetConfigFolder("");
    StartedWindowTest::TearDown();
}

uint8_t TitleTest::Step(uint32_t raw)
{
    // The draw pass takes windows whose fade-out has ended out of the list.
    CYr6Window* windows[] = {&m_title->m_QuestionMenu, &m_title->m_QuestionText,
                             &m_title->m_InheritMenu,  &m_title->m_OptionMenu,
                             &m_g->m_ReportWindow,     &m_g->m_InfoWindow};
    for (CYr6Window* w : windows) {
        if (w->m_ != nullptr && (w->m_->m_wFlags & kWorkClosed) != 0) {
            m_g->RemoveWindow(w);
        }
    }
    ++m_g->m_Window.m_halfTick; // one step a frame
    m_g->m_Pad.Apply(raw, 0, 0);
    m_g->m_Clock.Step();
    m_g->m_Clock.Advance();
    // The fade moves by the step the clock has just set, and before TitleCalc, which thus sees
    // this frame's fade state.
    m_g->m_Capture.UpdateFade(m_g->m_Clock.m_fStep);
    return CGlobal::TitleCalc(*m_g, 1);
}

bool TitleTest::StepUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 400; ++i) {
        if (done()) {
            return true;
        }
        Step();
    }
    // One more look, for a condition that the 400th step itself has met.
    return done();
}

void TitleTest::Press(uint32_t raw)
{
    // The step without a button makes the next one a fresh press, and also arms the intro's skip.
    Step();
    Step(raw);
}

void TitleTest::ReachTopMenu()
{
    ASSERT_TRUE(StepUntil([&] { return m_title->m_nState == 1 && m_title->m_nSubState == 1; }));
    Press(0x200);
    ASSERT_TRUE(StepUntil([&] {
        const CWindowWork* w = m_title->m_TopMenu.m_;
        return m_title->m_nState == 3 && m_title->m_nSubState == 13 && w != nullptr &&
               (w->m_wFlags & kWorkOpen) != 0;
    }));
    // Skipping the intro has played a sound; tests should count from the top menu on.
    s_sounds.clear();
}

void TitleTest::Choose(CTitleTopMenu& menu, uint32_t value)
{
    for (int i = 0; i < menu.m_->m_nLineCount; ++i) {
        // A menu without a value table is searched by row number instead.
        if (menu.m_->m_pdwValues == nullptr ? static_cast<uint32_t>(i) == value
                                            : menu.m_->m_pdwValues[i] == value) {
            menu.SetCursorState(static_cast<uint32_t>(i));
            Press(0x8);
            return;
        }
    }
    ADD_FAILURE() << "no item of value " << value;
}

void TitleTest::Answer(CYr6Window& menu, int32_t result)
{
    ASSERT_NE(menu.m_, nullptr);
    menu.m_->m_nResult = result;
}
