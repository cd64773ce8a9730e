/*
 * Runs message windows frame by frame and checks how text is revealed, how waits end and how
 * windows are reused, rebuilt and closed. Text is built as bytes with control codes, shown through
 * the window itself or through the script's popup pool, and then advanced by Frame, which can
 * carry a key press. State bits and the count of revealed bytes tell how far a message has come.
 * Windows declared in a test are local but listed in the global object, so they must be taken off
 * that list before they go out of scope.
 */
#include "game/main/menu/cmessagewindow.h"

#include <gtest/gtest.h>

#include <array>

#include "../../../system/log_capture.h"
#include "game/main/cglobal.h"
#include "message_fixture.h"
#include "support/message_text_builder.h"
#include "system/cpu.h"
#include "tools/pack_used_lists.h"

namespace {

// The input word that Frame gets for an advance press.
constexpr uint32_t kDecide = 0x40;

} // namespace

TEST_F(MessageTest, ABalloonRevealsACharacterEvery20MsThenWaitsWithItsMarker)
{
    ChrWork speaker = SpeakerAt(240.0f, 200.0f, "Ann");
    RecordingMessage window;
    const std::string text = MessageText().Text("Hello").Wait().Text("World").Build();
    ASSERT_EQ(window.Init(&m_g->m_Window), 1);
    const uint32_t start = Now();
    // The show returns the address just past the text's closing zero byte, which is where a script
    // goes on reading.
    EXPECT_EQ(window.ShowPopup(&speaker, "", text.c_str(), 20, 0), text.c_str() + text.size() + 1);
    EXPECT_STREQ(window.GetWork()->m_szName, "Ann");
    // The tail bits are masked out, so the check doesn't depend on which side the tail is drawn.
    EXPECT_EQ(window.GetState() & ~(kMsgTailLeft | kMsgTailRight),
              kMsgTyped | kMsgBalloon | kMsgNamePlate);
    // As an example, 33 ms after the show (33 + 20) / 20 gives 2 characters. The cap of 6 is five
    // letters and the wait byte.
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        // The show set the reveal clock one interval back; a step a
        // character, and the sixth reaches the wait.
        const int32_t expected =
            std::min<int32_t>(static_cast<int32_t>(Now() - start + 20) / 20, 6);
        EXPECT_EQ(Revealed(window), expected) << "frame " << frame;
    }
    FramesUntil(window, kMsgWaiting);
    EXPECT_EQ(Revealed(window), 6); // "Hello" and the wait byte
    // Waiting without the no-marker and auto bits means that the marker shows and a key is
    // expected.
    EXPECT_EQ(window.GetState() & (kMsgWaiting | kMsgNoMarker | kMsgAuto), kMsgWaiting);
    // Keys are not needed to keep waiting.
    for (int frame = 0; frame < 10; ++frame) {
        Frame();
    }
    EXPECT_EQ(Revealed(window), 6);
    m_g->RemoveWindow(&window);
}

TEST_F(MessageTest, AnAdvancePressRevealsTheRestAndTheEndFadesTheBalloonOutOfThePool)
{
    ChrWork speaker = SpeakerAt(240.0f, 200.0f);
    const std::string text = MessageText().Text("Hello").Wait().Text("World").Build();
    m_g->m_Script.OpenPopupMessage(&speaker, "Bo", text.c_str());
    CMessageWindow* window = m_g->m_apPopup[0];
    ASSERT_NE(window, nullptr);
    FramesUntil(*window, kMsgWaiting);
    ASSERT_EQ(Revealed(*window), 6);

    Frame(kDecide);
    EXPECT_EQ(window->GetState() & kMsgWaiting, 0);
    FramesUntil(*window, kMsgEnd);
    // Eleven is "Hello", the wait byte and "World"; the count runs on over the wait and doesn't
    // start again.
    EXPECT_EQ(Revealed(*window), 11);
    EXPECT_TRUE(window->m_->m_wFlags & kWorkClosing);
    EXPECT_FLOAT_EQ(window->m_->m_fFadeSpeed, 2.4f);
    int frames = 0;
    // The pool entry is the sign that the window is gone. The saved pointer is only compared
    // inside the loop, since the window is freed once the entry is null.
    while (m_g->m_apPopup[0] != nullptr && frames < 20) {
        EXPECT_TRUE(m_g->IsWindowListed(window));
        Frame();
        ++frames;
    }
    // 255 at 2.4 a millisecond: four steps, then the draw takes it out and
    // the frame's end frees it.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(m_g->m_apPopup[0], nullptr);
}

TEST_F(MessageTest, ThePoolReusesASpeakersWindowTakesTheFirstFreeOneAndTakesTheLastOver)
{
    // Nine speakers for eight pool entries, so the last one finds no free window. Windows keep the
    // speaker's address as owner, and each speaker needs its own.
    std::array<ChrWork, 9> speakers{};
    const std::string text = MessageText().Text("Hi").Wait().Text("there").Build();
    m_g->m_Script.OpenPopupMessage(&speakers[0], "", text.c_str());
    m_g->m_Script.OpenPopupMessage(&speakers[1], "", text.c_str());
    CMessageWindow* first = m_g->m_apPopup[0];
    CMessageWindow* second = m_g->m_apPopup[1];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetWork()->m_pOwner, &speakers[0]);
    EXPECT_EQ(second->GetWork()->m_pOwner, &speakers[1]);

    m_g->m_Script.OpenPopupMessage(&speakers[0], "", text.c_str());
    // The same speaker talking again gets its own window back, so entry 2 stays empty and the
    // window stays listed.
    EXPECT_EQ(m_g->m_apPopup[0], first);
    EXPECT_EQ(m_g->m_apPopup[2], nullptr);
    EXPECT_TRUE(m_g->IsWindowListed(first));

    for (size_t i = 2; i < 8; ++i) {
        m_g->m_Script.OpenPopupMessage(&speakers[i], "", text.c_str());
        ASSERT_NE(m_g->m_apPopup[i], nullptr);
    }
    CapturedOutput out =
        Capture([&] { m_g->m_Script.OpenPopupMessage(&speakers[8], "", text.c_str()); });
    EXPECT_NE(out.log.find("not find free message window"), std::string::npos) << out.log;
    CMessageWindow* last = m_g->m_apPopup[7];
    // With the pool full, the last entry changes owner and its interval becomes 0 instead of the
    // default, so the text appears without typing.
    EXPECT_EQ(last->GetWork()->m_pOwner, &speakers[8]);
    EXPECT_EQ(last->GetWork()->m_dwInterval, 0u);
    Frame();
    // Revealed at once, up to its wait.
    EXPECT_EQ(Revealed(*last), 3);
    EXPECT_TRUE(last->GetState() & kMsgWaiting);
}

TEST_F(MessageTest, AnAutoWaitEndsAfterItsDelayAndTheNextWaitNeedsAKey)
{
    RecordingMessage window;
    const std::string text =
        MessageText().Code('A', 10).Text("AB").Wait().Text("CD").Wait().Text("EF").Build();
    window.ShowMessage(nullptr, -1.0f, -1.0f, -1, -1, text.c_str(), 20);
    FramesUntil(window, kMsgWaiting);
    // The 'A' code before the text makes the coming wait an automatic one, and its timer runs from
    // the moment the wait is reached.
    ASSERT_EQ(window.GetState() & (kMsgAuto | kMsgAutoTimer), kMsgAuto | kMsgAutoTimer);
    const uint32_t waited = m_g->m_Clock.m_dwTotal;
    while (window.GetState() & kMsgWaiting) {
        Frame();
        // The upper bound also ends the loop should the wait never finish. A code value of 10
        // gives a wait of just over 1000 ms.
        ASSERT_LT(m_g->m_Clock.m_dwTotal - waited, 1100u);
    }
    EXPECT_GT(m_g->m_Clock.m_dwTotal - waited, 1000u);
    // The automatic bit is used up by one wait, so the second wait in the same text lasts through
    // 60 idle frames until a key comes.
    EXPECT_EQ(window.GetState() & kMsgAuto, 0);

    FramesUntil(window, kMsgWaiting);
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
    }
    EXPECT_TRUE(window.GetState() & kMsgWaiting);
    Frame(kDecide);
    FramesUntil(window, kMsgEnd);
    EXPECT_TRUE(window.GetState() & kMsgEnd);
    m_g->RemoveWindow(&window);
}

TEST_F(MessageTest, AHeldWaitIgnoresKeysAndTimersUntilItsFlagIsCleared)
{
    RecordingMessage window;
    // 'K' holds the wait and 'A' gives it a short automatic delay, so both ways of ending a wait
    // are tried against the hold.
    const std::string text =
        MessageText().Code('K', 1).Code('A', 1).Text("A").Wait().Text("B").Build();
    window.ShowMessage(nullptr, -1.0f, -1.0f, -1, -1, text.c_str(), 20);
    FramesUntil(window, kMsgWaiting);
    for (int frame = 0; frame < 20; ++frame) {
        Frame(kDecide);
    }
    EXPECT_TRUE(window.GetState() & kMsgWaiting);
    // Only the held bit is cleared and the other flags are kept. The cast is needed because the
    // mask is computed as an int.
    window.GetWork()->m_wFlags = static_cast<uint16_t>(window.GetWork()->m_wFlags & ~kMsgHeld);
    FramesUntil(window, kMsgEnd);
    EXPECT_TRUE(window.GetState() & kMsgEnd);
    m_g->RemoveWindow(&window);
}

TEST_F(MessageTest, IntervalZeroRevealsAWholePageInOneTick)
{
    RecordingMessage window;
    const std::string text =
        MessageText().Text("ABC").NewLine().Text("DEF").Wait().Text("GH").Build();
    window.ShowMessage(nullptr, -1.0f, -1.0f, -1, -1, text.c_str(), 0);
    Frame();
    // Three letters, the line break, three letters and the wait byte make 8. "GH" belongs to the
    // next page and isn't touched.
    EXPECT_EQ(Revealed(window), 8);
    EXPECT_TRUE(window.GetState() & kMsgWaiting);
    m_g->RemoveWindow(&window);
}

TEST_F(MessageTest, AShownWindowTakesTheNextMessageAtOnceAndDefaultsCentreIt)
{
    RecordingMessage window;
    const std::string text = MessageText().Text("Good morning").Build();
    window.ShowMessage("Cy", -1.0f, -1.0f, -1, -1, text.c_str(), 20);
    const CWindowWork& w = *window.m_;
    // A position of -1 centres the window on the 480 x 272 screen, with y raised by another 16
    // pixels.
    EXPECT_EQ(w.m_nX, (480 - w.m_nOuterWidth) / 2);
    EXPECT_EQ(w.m_nY, (272 - w.m_nOuterHeight) / 2 - 16);
    // No state bit but zoom is set yet, so the window is neither open nor closing and its fade-in
    // is still to run.
    EXPECT_EQ(w.m_wFlags & ~kWorkZoom, 0);
    // A plain message fades in at 1.0 a millisecond: eight steps.
    for (int frame = 0; frame < 8; ++frame) {
        Frame();
    }
    ASSERT_TRUE(window.m_->m_wFlags & kWorkOpen);

    // Both texts have 12 characters, so the window keeps its size and can take the new message
    // without being rebuilt.
    const std::string next = MessageText().Text("Good evening").Build();
    window.ShowMessage(nullptr, -1.0f, -1.0f, -1, -1, next.c_str(), 20);
    EXPECT_EQ(window.m_->m_wFlags & ~kWorkZoom, kWorkOpen);
    EXPECT_FLOAT_EQ(window.m_->m_fFade, 1.0f);
    EXPECT_EQ(window.m_->m_dwColour, 0xFFFFFFFFu);
    // A null name keeps the earlier one, while the reveal starts again from 0.
    EXPECT_STREQ(window.GetWork()->m_szName, "Cy");
    EXPECT_EQ(Revealed(window), 0);
    m_g->RemoveWindow(&window);
}

TEST_F(MessageTest, AShowOfAnotherSizeRebuildsTheWindowKeepingItsMessage)
{
    RecordingMessage window;
    window.ShowMessage("Di", 40.0f, 50.0f, -1, -1, MessageText().Text("Hi").Build().c_str(), 20);
    const std::string longer = MessageText().Text("A much longer line").Wait().Text("X").Build();
    window.ShowMessage(nullptr, 40.0f, 50.0f, -1, -1, longer.c_str(), 20);
    // The work is fetched after the second show, because a rebuild may replace the block that an
    // earlier reference pointed to.
    const CMessageWork& mw = *window.GetWork();
    EXPECT_STREQ(mw.m_szName, "Di");
    EXPECT_EQ(std::string(mw.m_szText), longer);
    // The page pointer must lead into the window's own copy of the text, not into the caller's
    // bytes or a block dropped by the rebuild.
    EXPECT_EQ(window.GetPagePointer(), mw.m_szText);
    EXPECT_GE(mw.m_nFrameTex, 0);
    EXPECT_EQ(window.m_->m_nX, 40);
    EXPECT_TRUE(m_g->IsWindowListed(&window));
    FramesUntil(window, kMsgWaiting);
    // The 18 characters of "A much longer line" and the wait byte.
    EXPECT_EQ(Revealed(window), 19);
    m_g->RemoveWindow(&window);
}

TEST_F(MessageTest, AHiddenSpeakerTalksThroughAPlainWindowThatClosesAtItsEnd)
{
    ChrWork hidden = SpeakerAt(100.0f, 100.0f);
    hidden.m_wFlags = ChrWork::kFlagOff;
    RecordingMessage window;
    window.ShowPopup(&hidden, "Ed", MessageText().Text("Hm").Build().c_str(), 20, 0);
    // With its speaker switched off the message loses its balloon, and it closes by itself at the
    // end.
    EXPECT_EQ(window.GetState() & (kMsgBalloon | kMsgCloseAtEnd), kMsgCloseAtEnd);
    EXPECT_EQ(window.GetWork()->m_pOwner, nullptr); // the save data holds no character works
    FramesUntil(window, kMsgEnd);
    // The end byte asks for the fade-out on every tick; it starts once the
    // window has faded in.
    int frames = 0;
    while (!(window.m_->m_wFlags & kWorkClosing) && frames < 10) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(window.m_->m_wFlags & kWorkClosing);
    m_g->RemoveWindow(&window);
}

TEST_F(MessageTest, ScanModeOnlyWalksTheText)
{
    RecordingMessage window;
    const std::string text = MessageText().Text("A").Code('F', 3).Ruby(1, "r").Item(0x0107).Build();
    m_g->m_bScanMode = 2;
    ClearUsedFaces();
    // The walk must step over each code together with its operands to return the address past the
    // closing zero; a wrong operand length would show here.
    EXPECT_EQ(window.ShowMessage("N", -1.0f, -1.0f, -1, -1, text.c_str(), 20),
              text.c_str() + text.size() + 1);
    EXPECT_FALSE(m_g->IsWindowListed(&window));
    ASSERT_EQ(UsedFaceCount(), 1) << "the face code is reported to the pack tool";
    EXPECT_EQ(UsedFace(0), 3);
    ClearUsedFaces();
    m_g->m_bScanMode = 0;
    // Run mode 2 makes the script skip the popup in the same way: the text is walked to its end
    // and no pool entry is taken.
    m_g->m_Script.m_cRunMode = 2;
    EXPECT_EQ(m_g->m_Script.OpenPopupMessage(nullptr, "", text.c_str()),
              text.c_str() + text.size() + 1);
    EXPECT_EQ(m_g->m_apPopup[0], nullptr);
    m_g->m_Script.m_cRunMode = 0;
    // The window was never listed, so it is released directly instead of being removed from the
    // list.
    window.Release();
}

TEST_F(MessageTest, AShowAfterTheWindowBlockWasForgottenTakesANewOne)
{
    // The game-data reset forgets the main message's window block.
    RecordingMessage window;
    ASSERT_EQ(window.Init(&m_g->m_Window), 1);
    CWindowWork* forgotten = window.m_;
    // Where the block came from is noted before the next show, which takes a new block and may
    // change this field.
    const bool fromReserve = window.m_nFromReserve != 0;
    window.m_ = nullptr;
    const std::string text = MessageText().Text("Again").Build();
    EXPECT_EQ(window.ShowMessage(nullptr, -1.0f, -1.0f, -1, -1, text.c_str(), 20),
              text.c_str() + text.size() + 1);
    ASSERT_NE(window.m_, nullptr);
    EXPECT_NE(window.m_, forgotten);
    EXPECT_EQ(std::string(window.GetWork()->m_szText), text);
    // The window no longer knows the old block, so the test has to free it, and by the allocator
    // it came from.
    if (fromReserve) {
        m_g->m_Window.FreeReserveMem(forgotten);
    } else {
        CPU::Del(forgotten);
    }
}

TEST_F(MessageTest, AnAdvancePressHurriesTheRevealOnlyInHurryModeAndWithoutASpeedCode)
{
    // Hurrying needs mode bit 0x8000 and a text without a 'W' speed code; the other two rows each
    // break one condition.
    const struct {
        uint32_t mode;
        bool speedCode;
        bool hurried;
    } cases[] = {
        {0x8000, false, true},
        {0x0000, false, false},
        {0x8000, true, false},
    };
    for (const auto& c : cases) {
        m_g->m_SaveData.m_Mode = c.mode;
        MessageText text;
        if (c.speedCode) {
            text.Code('W', 100);
        }
        text.Text("ABCDEFGHIJ").Wait().Text("K");
        const std::string bytes = text.Build();
        RecordingMessage window;
        window.ShowMessage(nullptr, -1.0f, -1.0f, -1, -1, bytes.c_str(), 100);
        // The press comes only after the fade-in, so that it reaches an open window.
        while (!(window.m_->m_wFlags & kWorkOpen)) {
            Frame();
        }
        const int32_t before = Revealed(window);
        Frame(kDecide);
        // At 100 ms a character, ten letters take about a second, far more than these few frames.
        // Being at the wait by now therefore means the press hurried the reveal.
        for (int frame = 0; frame < 3; ++frame) {
            Frame();
        }
        const bool atWait = (window.GetState() & kMsgWaiting) != 0;
        EXPECT_EQ(atWait, c.hurried) << c.mode << " " << c.speedCode << " from " << before;
        m_g->RemoveWindow(&window);
    }
    m_g->m_SaveData.m_Mode = 0;
}
