/*
 * Follows the camp's pictures from the choice of a file through loading, showing and hiding to
 * release. Apart from the last test, these work on a picture tied to the camp by InitForCamp and
 * call its methods by hand, with the clock step fixed at 20 ms. The selected party entry and the
 * save flags decide the file name; the character picture then needs Load followed by repeated
 * RequestTexture calls before it has a texture. The last test runs the whole camp on scripted keys
 * and watches the picture through a probe window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "camp_fixture.h"
#include "game/main/camp/ccamppicture.h"
#include "game/main/cglobal.h"
#include "support/texture_writer.h"

namespace {

// While this flag is clear, the members tested all get caption 09, even when a member's own flag
// is set.
constexpr uint16_t kFlagCaptions = 768;

class CampPictures : public CampTest {
protected:
    void SetUp() override
    {
        CampTest::SetUp();
        m_camp = &NewCamp();
        m_camp->m_pGlobal = m_g;
        m_camp->ClearPartyList();
        m_camp->BuildPartyList();
        // Update reads its time from this step, so eight updates make up the 160 ms of a fade.
        m_g->m_Clock.m_wStep = 20;
    }
    void Select(int entry) { m_camp->m_nSelected = static_cast<int16_t>(entry); }
    void WriteData(const std::string& name, const std::string& bytes)
    {
        m_temp.WriteFile("data/" + name, bytes);
    }
    static std::string Picture(int32_t width, int32_t height)
    {
        return WriteItp(1000, MakeTexturePicture(width, height, 4, false));
    }
    // Uses a fresh picture and calls ChooseFile alone, so the name depends only on the selection
    // and the flags, and no file has to exist.
    std::string ChosenFile(int kind)
    {
        CCampPicture picture;
        picture.InitForCamp(m_camp, kind);
        char name[CCampPicture::kNameBytes];
        picture.ChooseFile(name);
        return name;
    }
    // Runs RequestTexture up to `steps` times; the step it answered true,
    // or -1.
    static int RequestUntilLoaded(CCampPicture& picture, int steps)
    {
        // The index counts from 0, so a picture that arrives on the first call returns 0 and
        // callers must test for >= 0.
        for (int i = 0; i < steps; ++i) {
            if (picture.RequestTexture()) {
                return i;
            }
        }
        return -1;
    }

    CCampMenu* m_camp = nullptr;
};

TEST_F(CampPictures, FilesFollowTheMemberAndTheCaptionFlags)
{
    CSSaveData& save = m_g->m_SaveData;
    // Entry 3 shows up in the character's file name, while both corvane kinds give orbimg00.
    Select(3);
    EXPECT_EQ(ChosenFile(CCampPicture::kCharacter), "etc/chrimg03.itp");
    EXPECT_EQ(ChosenFile(CCampPicture::kCorvane), "etc/orbimg00.itp");
    EXPECT_EQ(ChosenFile(CCampPicture::kShopCorvane), "etc/orbimg00.itp");

    // A member's own flag is set first, without the gate flag, to show that it has no effect
    // alone.
    save.SetFlag(1928);
    for (int entry = 0; entry < 4; ++entry) {
        Select(entry);
        EXPECT_EQ(ChosenFile(CCampPicture::kCaption), "etc/capimg09.itp")
            << "before flag 768, member " << entry;
    }
    // With the gate open, entry 3 and flag 1928 give caption 23, and below entry 0 and flag 1925
    // give 20. Both pairs fit flag 1925 + entry and caption 20 + entry; without its flag an entry
    // gets its plain number, such as 03.
    save.SetFlag(kFlagCaptions);
    Select(3);
    EXPECT_EQ(ChosenFile(CCampPicture::kCaption), "etc/capimg23.itp");
    Select(1);
    EXPECT_EQ(ChosenFile(CCampPicture::kCaption), "etc/capimg01.itp") << "another member's flag";
    // Clearing the flag brings the plain caption back, so the choice must be made afresh from the
    // save data at each call.
    save.ClearFlag(1928);
    Select(3);
    EXPECT_EQ(ChosenFile(CCampPicture::kCaption), "etc/capimg03.itp");
    save.SetFlag(1925);
    Select(0);
    EXPECT_EQ(ChosenFile(CCampPicture::kCaption), "etc/capimg20.itp");
}

TEST_F(CampPictures, TheCharacterPictureFadesAndSlidesTheCorvaneAndCaptionGoAtOnce)
{
    CCampPicture character;
    character.InitForCamp(m_camp, CCampPicture::kCharacter);
    character.Show();
    EXPECT_EQ(character.m_nAlpha, 0);
    // Starts below the lowest alpha, so the first step passes whatever alpha it reaches; from then
    // on each step must be brighter than the one before.
    int lastAlpha = -1;
    for (int step = 0; step < 8; ++step) {
        character.Update();
        EXPECT_GT(character.m_nAlpha, lastAlpha) << "step " << step;
        lastAlpha = character.m_nAlpha;
    }
    EXPECT_EQ(character.m_wState, CCampPicture::kShown) << "160 ms in steps of 20";
    EXPECT_EQ(character.m_nAlpha, 255);
    EXPECT_EQ(character.m_nSlide, 0);

    // Hiding runs both values at once: alpha falls from 255 to 0 while the slide grows from 0 to
    // 48. The single update here and the seven in the loop make the same 160 ms as the fade in.
    character.Hide();
    character.Update();
    EXPECT_LT(character.m_nAlpha, 255);
    EXPECT_GT(character.m_nSlide, 0);
    for (int step = 1; step < 8; ++step) {
        character.Update();
    }
    EXPECT_EQ(character.m_wState, CCampPicture::kIdle);
    EXPECT_EQ(character.m_nAlpha, 0);
    EXPECT_EQ(character.m_nSlide, 48) << "it ends 48 pixels to the right";

    for (const int kind : {CCampPicture::kCorvane, CCampPicture::kCaption}) {
        CCampPicture picture;
        picture.InitForCamp(m_camp, kind);
        // The name is filled in by hand because nothing is loaded here; its being emptied later is
        // how the release can be seen.
        std::snprintf(picture.m_szName, sizeof(picture.m_szName), "etc/orbimg00.itp");
        picture.Show();
        // Checked before any Update, so full alpha must come from Show itself.
        EXPECT_EQ(picture.m_nAlpha, 255) << "kind " << kind << " appears at full alpha";
        picture.Update();
        picture.Hide();
        picture.Update();
        EXPECT_EQ(picture.m_wState, CCampPicture::kIdle) << "kind " << kind;
        EXPECT_EQ(picture.GetTexture(), -1);
        EXPECT_STREQ(picture.m_szName, "") << "released at once";
    }
}

TEST_F(CampPictures, ShowingAPictureThatFadesOutReleasesIt)
{
    CCampPicture picture;
    picture.InitForCamp(m_camp, CCampPicture::kCharacter);
    std::snprintf(picture.m_szName, sizeof(picture.m_szName), "etc/chrimg00.itp");
    // Hide puts the picture into its fade-out, and Show then ends it: the state is idle and the
    // name empty. Show therefore does not turn a running fade-out back into a fade-in.
    picture.Hide();
    picture.Show();
    EXPECT_EQ(picture.m_wState, CCampPicture::kIdle);
    EXPECT_STREQ(picture.m_szName, "");
}

TEST_F(CampPictures, ReadAheadDeliversTheCharacterPictureAfterAFewSteps)
{
    // The file has to be in place before Load. At 64 x 64 texels of 8 bits it has 4,096 bytes of
    // texels, well within the read-ahead buffer.
    WriteData("etc/chrimg01.itp", Picture(64, 64));
    Select(1);
    CCampPicture picture;
    picture.InitForCamp(m_camp, CCampPicture::kCharacter);
    picture.Load();
    EXPECT_EQ(picture.GetTexture(), -1) << "it waits for the read-ahead buffer";
    const int step = RequestUntilLoaded(picture, 5);
    EXPECT_GE(step, 0);
    ASSERT_GE(picture.GetTexture(), 0);
    EXPECT_FALSE(picture.RequestTexture()) << "a loaded picture is not asked for again";
    // The test releases the texture it was given and then runs the deferred requests, so that
    // nothing queued is left for the teardown.
    picture.Release();
    m_g->RunDeferredRequests();
}

TEST_F(CampPictures, AMissingOrOversizedPictureIsNotAskedForAgainAndDrawsNothing)
{
    // 256 x 256 texels of 8 bits do not fit the 40,960-byte buffer.
    WriteData("etc/chrimg02.itp", Picture(256, 256));
    CAsyncMgr& buffer = m_g->m_aAsync[1];
    // Entry 0 has no file at all and entry 2 has one of 65,536 bytes of texels; both must end the
    // same way, with m_bFailed set and no read begun.
    for (const int entry : {0, 2}) {
        Select(entry);
        CCampPicture picture;
        picture.InitForCamp(m_camp, CCampPicture::kCharacter);
        picture.Load();
        EXPECT_EQ(RequestUntilLoaded(picture, 6), -1) << "member " << entry;
        EXPECT_EQ(picture.GetTexture(), -1);
        EXPECT_EQ(picture.m_bFailed, 1);
        EXPECT_EQ(buffer.GetState(), CAsyncMgr::kIdle) << "no read was started";
        picture.Show();
        // Ten steps are 200 ms, longer than the 160 ms fade, so the draw comes after a complete
        // fade without a texture. There is no expectation to meet; the calls only have to get
        // through.
        for (int i = 0; i < 10; ++i) {
            picture.Update();
        }
        picture.Draw();
    }

    // The same for a kind that appears at once: its missing file leaves no texture after Load, and
    // RequestTexture has nothing to deliver.
    CCampPicture corvane;
    corvane.InitForCamp(m_camp, CCampPicture::kCorvane);
    corvane.Load();
    EXPECT_EQ(corvane.GetTexture(), -1) << "no orbimg00.itp";
    EXPECT_FALSE(corvane.RequestTexture());
    corvane.Show();
    corvane.Draw();
}

// Notes, every step, what the camp's character picture shows.
struct PictureProbe : CRedraw {
    // The probe supplies its own work block for the base class, so m_ points into the object
    // itself and a copy would point at the wrong one.
    PictureProbe() { m_ = &work; }
    void Update() override
    {
        // The probe is listed before the camp runs, so there may be no camp yet when it is
        // stepped.
        const CCampMenu* camp = g_pGlobal->m_pCampMenu;
        if (camp == nullptr) {
            return;
        }
        const CCampPicture& picture = camp->m_aPicture[CCampPicture::kCharacter];
        // Alpha counts only while a texture is there, so a fade that runs without a picture cannot
        // satisfy the test.
        if (picture.GetTexture() >= 0) {
            ++stepsWithTexture;
            maxAlpha = std::max<int>(maxAlpha, picture.m_nAlpha);
        }
        onEquipPage += camp->m_wPage == CCampMenu::kEquipPage ? 1 : 0;
    }
    CWindowWork work{};
    int stepsWithTexture = 0;
    int maxAlpha = 0;
    int onEquipPage = 0;
};

TEST_F(CampPictures, TheEquipmentPageShowsTheMembersPictureAndTheCampReleasesIt)
{
    WriteData("etc/chrimg00.itp", Picture(64, 32));
    // The camp made in SetUp is given up before the textures are counted, so it does not enter the
    // baseline.
    FreeCamp();
    const int textures = LiveTextures();
    PictureProbe probe;
    m_g->AddWindow(&probe, 0, 0);
    // Down, decide: the equipment page; cancel back to the top and out.
    const int result = RunCamp({{20, kDown}, {24, kDecide}, {80, kCancel}, {120, kCancel}}, 400);
    // The probe lives on this function's stack and must leave the window list before it goes out
    // of scope.
    m_g->RemoveWindow(&probe);
    EXPECT_EQ(result, 0);
    EXPECT_GT(probe.onEquipPage, 0);
    EXPECT_GT(probe.stepsWithTexture, 0) << "the read-ahead delivered the picture";
    EXPECT_EQ(probe.maxAlpha, 255) << "it faded in";
    // Run before the count, so that a release still waiting in the queue is not mistaken for a
    // texture left behind.
    m_g->RunDeferredRequests();
    EXPECT_EQ(LiveTextures(), textures) << "no picture outlives the camp";
}

} // namespace
