/*
 * Checks how a message window loads, fades in, replaces and releases the face texture named by an
 * F code in its text. ShowFace sets up the message, and the following Frame calls do the loading,
 * so the checks come after at least one frame. The face comes from a loose file or, in pack mode,
 * from the file pool, which a test must fill itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "message_fixture.h"
#include "support/log_lines.h"
#include "support/message_text_builder.h"
#include "support/texture_writer.h"
#include "system/log_capture.h"

class MessageFaceTest : public MessageTest {
protected:
    void WriteFace(int face)
    {
        char name[32];
        // The number is padded to five digits: face 12 becomes data/face/ka00012.itp.
        std::snprintf(name, sizeof(name), "data/face/ka%05d.itp", face);
        m_temp.WriteFile(name, WriteItp(1000, MakeTexturePicture(128, 128, 4, false)));
    }
    void ShowFace(RecordingMessage& window, int face)
    {
        const std::string text = MessageText().Code('F', face).Text("Hi").Wait().Build();
        window.ShowMessage("Gil", 40.0f, 40.0f, -1, -1, text.c_str(), 20);
    }
};

TEST_F(MessageFaceTest, AResidentFaceShowsAtFullAlphaAtOnceAndAChangedOneReloads)
{
    WriteFace(12);
    WriteFace(13);
    RecordingMessage window;
    ShowFace(window, 12);
    EXPECT_GE(window.m_->m_nVisibleLines, 3);
    Frame();
    const CMessageWork& mw = *window.GetWork();
    EXPECT_GE(mw.m_nFaceTex, 0);
    EXPECT_EQ(mw.m_nLoadedFace, 12);
    EXPECT_EQ(mw.m_bFaceAlpha, 255);
    // Copied out before the second show, so the new index can be compared with the old one.
    const int16_t first = mw.m_nFaceTex;

    ShowFace(window, 13);
    Frame();
    EXPECT_EQ(window.GetWork()->m_nLoadedFace, 13);
    EXPECT_GE(window.GetWork()->m_nFaceTex, 0);
    EXPECT_NE(window.GetWork()->m_nFaceTex, first);
    EXPECT_EQ(window.GetWork()->m_bFaceAlpha, 255);
}

TEST_F(MessageFaceTest, AMissingFaceIsTriedEveryFrameAndFadesInOnceItAppears)
{
    for (uint32_t packMode : {0u, CMessageWindow::kPackModeFacePool}) {
        m_g->m_dwPackMode = packMode;
        RecordingMessage window;
        // Face 30 for the first pass and 31 for the second: the file written in the first pass
        // would otherwise already be there in the second.
        ShowFace(window, 30 + static_cast<int>(packMode != 0));
        Frame();
        Frame();
        const CMessageWork& mw = *window.GetWork();
        EXPECT_EQ(mw.m_nFaceTex, -1);
        EXPECT_EQ(mw.m_bFaceAlpha, 0);
        const int face = 30 + static_cast<int>(packMode != 0);
        WriteFace(face);
        if (packMode != 0) {
            // In pack mode a loose file is not enough: the file pool holds it.
            Frame();
            EXPECT_EQ(window.GetWork()->m_nFaceTex, -1);
            char path[40];
            std::snprintf(path, sizeof(path), "./data/face/ka%05d.itp", face);
            ASSERT_EQ(m_g->m_FilePool.Load(path, 0, 0), 1);
        }
        std::vector<int> alphas;
        for (int frame = 0; frame < 3; ++frame) {
            Frame();
            alphas.push_back(window.GetWork()->m_bFaceAlpha);
        }
        // A face that was missing at first climbs over three frames, and the third goes straight
        // to 255, not 192. One found at the first try starts at 255.
        EXPECT_EQ(alphas, (std::vector<int>{64, 128, 255})) << packMode;
    }
}

TEST_F(MessageFaceTest, AFaceNameCutByALongDataRootIsLoggedOnceAndNotLoaded)
{
    const std::string root = m_g->m_Window.MakeDataPath("");
    // The root is 50 characters long, and /face/ka00012.itp adds 17, so the path has 67 and passes
    // the limit of 63. Under ./data it would have 23.
    m_g->m_Window.SetDataRoot(("./" + std::string(48, 'd')).c_str());
    RecordingMessage window;
    ShowFace(window, 12);
    const CapturedOutput out = Capture([&] {
        // Three frames give three chances to log the cut name, yet one line is expected.
        for (int frame = 0; frame < 3; ++frame) {
            Frame();
        }
    });
    m_g->m_Window.SetDataRoot(root.c_str());
    EXPECT_EQ(CountOf(out.log, "longer than 63 bytes"), 1u) << out.log;
    EXPECT_EQ(window.GetWork()->m_nFaceTex, -1);
}

TEST_F(MessageFaceTest, WithPackModeTheFilePoolServesAPooledFace)
{
    WriteFace(40);
    m_g->m_dwPackMode = CMessageWindow::kPackModeFacePool;
    ASSERT_EQ(m_g->m_FilePool.Load("./data/face/ka00040.itp", 0, 0), 1);
    RecordingMessage window;
    ShowFace(window, 40);
    Frame();
    EXPECT_GE(window.GetWork()->m_nFaceTex, 0);
    EXPECT_EQ(window.GetWork()->m_bFaceAlpha, 255);
    // The pool's lend ended with the load.
    EXPECT_TRUE(m_g->m_FilePool.Use("./data/face/ka00040.itp"));
    // The successful Use above lent the entry again, so that lend is given back before TearDown
    // clears the pool.
    m_g->m_FilePool.ReleaseLent();
}

TEST_F(MessageFaceTest, ClearingTheFaceReleasesItsTexture)
{
    WriteFace(12);
    RecordingMessage window;
    ShowFace(window, 12);
    Frame();
    // Without a loaded texture here, the -1 at the end would prove nothing.
    ASSERT_GE(window.GetWork()->m_nFaceTex, 0);
    window.ShowMessage(nullptr, 40.0f, 40.0f, -1, -1, MessageText().Text("Bye").Build().c_str(), 20);
    Frame();
    EXPECT_EQ(window.GetWork()->m_nFaceTex, -1);
}
