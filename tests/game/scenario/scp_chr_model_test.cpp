/*
 * Checks the script commands that load a character model into a scene slot, turn a character, and
 * fade, blend, flag or attach to the models of placed objects. The load tests write containers,
 * and where needed a character pack, under a temporary data root; Prepare fills the slot table,
 * and the test then steps frames, the pack cache and a fake clock by hand, so that the state
 * during a wait can be looked at. Work 5 turning 1 shows that the thread went past the command.
 * The map object tests lend a small model tree to the global map and take it back in TearDown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "graphics/cmodelnode.h"
#include "support/cclm_builder.h"
#include "support/itc_writer.h"
#include "support/script_pack_scene_fixture.h"
#include "support/texture_writer.h"
#include "system/csafefile.h"
#include "system/disc_image.h"

namespace {

// With this bit alone, and 0x02 not set, a load finishes in the frame it starts in; with a pack
// word of 0 each load costs a frame more.
constexpr uint32_t kPackModeChrPacks = 0x100;

// A scene whose model slots 0-2 hold characters 0x10-0x12 (their textures
// loaded), with containers for 0x10-0x13 under "data/chr", and the pack
// cache running. The character pack of function 0 is (kMap, 1, kind 4).
class LoadChrCommand : public ScriptPackSceneTest {
protected:
    void SetUp() override
    {
        ScriptPackSceneTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure in the base SetUp
        // comes back here and must be asked for before m_g is used.
        if (HasFatalFailure()) {
            return;
        }
        m_g->InitChrTex();
        // One tiny container with a single 8 x 8 picture serves all the characters, because the
        // tests tell models apart by id and never by their picture.
        ItcSpec spec;
        spec.frames.push_back({0, WriteItp(1000, MakeTexturePicture(8, 8, 2, false), ""), {}});
        m_itc = WriteItc(spec);
        // The range ends at 0x13 on purpose: 0x14 has no container, which gives the table test its
        // failing load.
        for (int id = 0x10; id <= 0x13; ++id) {
            m_temp.WriteFile("data/" + ItcName(static_cast<uint32_t>(id)), m_itc);
        }
        m_g->m_dwPackMode = 0;
    }
    void TearDown() override
    {
        // Turned off here because the throttle tests leave it on.
        SetSeekSimulate(false);
        // TearDown also runs after a failed SetUp, when m_g may still be null.
        if (m_g != nullptr) {
            m_g->ReleaseChrTex(0);
        }
        ScriptPackSceneTest::TearDown();
    }
    // Function 0 runs `code` then sets work 5; the table holds `models`.
    void Prepare(const std::string& code, int models)
    {
        Load(0, {code + "\nset_work 5 [1]\nidle"});
        m_files[0][scn::kModelCount] = static_cast<uint8_t>(models);
        // Slots from an earlier case are emptied first, as -1 marks a free slot and the cases
        // compare those past the count too.
        std::fill(std::begin(Script().m_anModelId), std::end(Script().m_anModelId), -1);
        for (int s = 0; s < models; ++s) {
            // Slot s holds character 0x10 + s: with three models the last one, slot 2, is 0x12,
            // the one that a load into 255 replaces.
            Script().m_anModelId[s] = 0x10 + s;
            m_g->LoadPartyMemberTex(static_cast<uint32_t>(0x10 + s));
        }
        m_g->m_SaveData.SetWork(5, 0);
    }
    bool Loaded(uint32_t id)
    {
        return m_g->IsChrTexLoaded(static_cast<int>(id), CGlobal::GetChrIdKind(id)) != 0;
    }
    // The character's container under the data root.
    static std::string ItcName(uint32_t id)
    {
        return std::string("chr/") + CGlobal::GetChrTexName(static_cast<int>(id)) + ".itc";
    }
    // The character pack holding the containers of 0x12 and 0x13, with the
    // pack word allowing it and asking the loads to wait for it.
    void WriteChrPack()
    {
        WritePack(1, kChrKind,
                  CCLmBuilder()
                      .Raw(CGlobal::GetChrTexName(0x12) + std::string(".itc"), m_itc)
                      .Raw(CGlobal::GetChrTexName(0x13) + std::string(".itc"), m_itc)
                      .Build());
        m_g->m_dwPackMode = kChrPackWord;
    }
    // Loads the character pack as an archive; whether it is held as one.
    bool LoadPackAsArchive()
    {
        Script().RequestPack(kMap, 1, kChrKind, 9, 16, 1, 1);
        // The cache is stepped by the test itself, so the pack is in before any script thread asks
        // for it.
        m_g->m_CCC.Step(-1, 1);
        const int slot = m_g->m_CCC.FindSlot(kMap, 1, kChrKind);
        // A negative slot means that the pack is not in the cache, and HasADR is then not asked.
        return slot >= 0 && m_g->m_CCC.HasADR(slot);
    }
    // Whether the file layer holds the character's container in memory.
    static bool Cached(uint32_t id)
    {
        return CSafeFile::IsOnMemory(("./data/" + ItcName(id)).c_str());
    }

    static constexpr uint8_t kChrKind = 4;
    // Packs on (0x02) with the character packs and their wait (0x100).
    static constexpr uint32_t kChrPackWord = 0x102;
    std::string m_itc;
};

TEST_F(LoadChrCommand, FillsOrReplacesModelSlots)
{
    struct Case {
        const char* code;
        int models;
        std::vector<int32_t> table; // slots 0-3 after the command
        int count;
    };
    // Slot 255 stands for the last one in use: with three models slot 2, with none slot 0. A
    // number equal to the count appends, so slot 3 turns a count of 3 into 4. Replacing frees the
    // old model first, which is why the failed load of 0x14 leaves slot 2 empty and a count of 2.
    const Case cases[] = {
        {"load_chr 0x13 255", 3, {0x10, 0x11, 0x13, -1}, 3},
        {"load_chr 0x13 0", 3, {0x13, 0x11, 0x12, -1}, 3},
        {"load_chr 0x13 3", 3, {0x10, 0x11, 0x12, 0x13}, 4},
        {"load_chr 0x13 255", 0, {0x13, -1, -1, -1}, 1},
        // No container: the slot stays empty, the count as the release left it.
        {"load_chr 0x14 255", 3, {0x10, 0x11, -1, -1}, 2},
        // Past the table of 128: refused, nothing released.
        {"load_chr 0x13 128", 3, {0x10, 0x11, 0x12, -1}, 3},
        {"load_chr 0x13 254", 3, {0x10, 0x11, 0x12, -1}, 3},
    };
    for (const Case& c : cases) {
        Prepare(c.code, c.models);
        m_g->m_dwPackMode = kPackModeChrPacks;
        Start(1, 0, 0);
        Frame();
        EXPECT_EQ(Work(5), 1) << c.code;
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(Script().m_anModelId[s], c.table[s]) << c.code << " slot " << s;
        }
        EXPECT_EQ(Script().GetModelCount(), c.count) << c.code;
        // Textures still loaded from this case would otherwise be found by the next one.
        m_g->ReleaseChrTex(0);
    }
}

TEST_F(LoadChrCommand, ReleasesTheReplacedModelAndRebindsItsCharacters)
{
    Prepare("load_chr 0x13 255", 3);
    // Character 3 is bound to slot 2, which the load replaces, and character 4 to slot 1, which
    // must keep its texture. The sprite texture is a copy of the model id, so the command has to
    // write the new id to the characters bound to that slot.
    m_chrWork[3].m_wSpriteSlot = CScript::kSceneModelSlot + 2;
    m_chrWork[3].m_adwSpriteTex[0] = 0x12;
    m_chrWork[4].m_wSpriteSlot = CScript::kSceneModelSlot + 1;
    m_chrWork[4].m_adwSpriteTex[0] = 0x11;
    m_g->m_dwPackMode = kPackModeChrPacks;
    Start(1, 0, 0);
    Frame();
    EXPECT_FALSE(Loaded(0x12));
    EXPECT_TRUE(Loaded(0x13));
    EXPECT_EQ(m_chrWork[3].m_adwSpriteTex[0], 0x13u) << "slot 2's character shows the new model";
    EXPECT_EQ(m_chrWork[4].m_adwSpriteTex[0], 0x11u);
}

TEST_F(LoadChrCommand, WithoutCharacterPacksEachLoadCostsAFrame)
{
    // The first load appends slot 3 and raises the count to 4; the second finds slot 3 as the last
    // one and replaces it, so the count stays 4. Frame one does the first load, frame two the
    // second, and only frame three reaches set_work.
    Prepare("load_chr 0x13 3\nload_chr 0x12 255", 3);
    Start(1, 0, 0);
    Frame();
    EXPECT_EQ(Script().m_anModelId[3], 0x13);
    EXPECT_EQ(Work(5), 0);
    Frame();
    EXPECT_EQ(Work(5), 0);
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(Script().GetModelCount(), 4);
}

// With the character pack wait on, a load whose pack is not in yet waits
// without touching the slot; once the pack (whole) or the container (from
// the archive) is in, it loads and goes on in the same frame. In immediate
// mode the wait pumps the pack cache and loads at once.
TEST_F(LoadChrCommand, WithCharacterPacksTheLoadWaitsForItsPack)
{
    struct Case {
        const char* what;
        bool archive;
        bool immediate;
    };
    const Case cases[] = {
        {"whole", false, false},
        {"archive", true, false},
        {"whole, immediate", false, true},
        {"archive, immediate", true, true},
    };
    for (const Case& c : cases) {
        // A pack kept from the case before would let the load go on at once, with no wait to look
        // at.
        m_g->m_CCC.ClearBlocking();
        WriteChrPack();
        if (c.archive) {
            ASSERT_TRUE(LoadPackAsArchive()) << c.what;
        }
        Prepare("load_chr 0x13 255", 3);
        // A set mark puts the section into immediate mode, where the command may not leave its
        // wait for a later frame.
        m_g->m_abSectionMark[0] = c.immediate ? 1 : 0;
        const ScriptThread& thread = Start(1, 0, 0);
        // The waiting command leaves the pc where it is, so the same load is read again in the
        // next frame.
        const uint32_t at = thread.m_dwPc;
        Frame();
        if (c.immediate) {
            EXPECT_EQ(Work(5), 1) << c.what << ": loaded in the first frame";
        } else {
            EXPECT_EQ(Work(5), 0) << c.what;
            EXPECT_EQ(thread.m_dwPc, at) << c.what;
            // The wait rests on the unmoved pc alone; the thread's own pack wait flag must stay
            // clear.
            EXPECT_EQ(thread.m_btState & ScriptThread::kThreadWaitsForPack, 0) << c.what;
            EXPECT_EQ(Script().m_anModelId[2], 0x12)
                << c.what << ": nothing released while waiting";
            EXPECT_TRUE(Loaded(0x12)) << c.what;
        }
        // The cache is stepped before the frame, so a pack that has just come in is used by the
        // very next run of the command. The limit of five rounds ends the test if the load never
        // finishes.
        for (int i = 0; i < 5 && Work(5) == 0; ++i) {
            m_g->m_CCC.Step(-1, 1);
            Frame();
        }
        // Put back so that immediate mode does not stay on after the last case.
        m_g->m_abSectionMark[0] = 0;
        EXPECT_EQ(Work(5), 1) << c.what;
        EXPECT_EQ(Script().m_anModelId[2], 0x13) << c.what;
        EXPECT_EQ(Script().GetModelCount(), 3) << c.what;
        EXPECT_TRUE(Loaded(0x13)) << c.what;
        m_g->ReleaseChrTex(0);
    }
}

// The containers a row of loads takes from the archive stay in the file
// cache until the last load of the row; the last one empties the cache.
TEST_F(LoadChrCommand, ARowOfLoadsEmptiesTheFileCacheOnlyAfterItsLast)
{
    WriteChrPack();
    ASSERT_TRUE(LoadPackAsArchive());
    // Starting from one model, both loads append: 0x12 goes to slot 1 and 0x13 to slot 2.
    Prepare("load_chr 0x12 1\nload_chr 0x13 2", 1);
    Start(1, 0, 0);
    // Shows that the check inside the loop was reached; without it the test would pass even if
    // both loads were done in one frame and the cache was never looked at between them.
    bool secondWaited = false;
    for (int i = 0; i < 10 && Work(5) == 0; ++i) {
        // The frame runs before the cache step, so the state with slot 1 filled and the second
        // load still waiting can be seen before the cache moves on.
        Frame();
        if (Script().m_anModelId[1] == 0x12 && Work(5) == 0) {
            secondWaited = true;
            EXPECT_TRUE(Cached(0x12)) << "the first load's container is kept";
        }
        m_g->m_CCC.Step(-1, 1);
    }
    EXPECT_TRUE(secondWaited);
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(Script().m_anModelId[2], 0x13);
    EXPECT_FALSE(Cached(0x12));
    EXPECT_FALSE(Cached(0x13));
}

TEST_F(LoadChrCommand, ScanModeOnlyStepsOverIt)
{
    // One slot is usable and the other is past the table; neither may release or load anything
    // while scanning.
    Prepare("load_chr 0x13 255\nload_chr 0x13 200", 3);
    EXPECT_TRUE(ScanToIdle(1));
    EXPECT_EQ(Script().m_anModelId[2], 0x12);
}

TEST_F(LoadChrCommand, TextureThrottleSpacesLoadsWhileTheDiscIsImitated)
{
    FakeFrameClock& clock = m_clock;
    Prepare("idle", 1);
    // The calls share one timer, so their order matters: a true answer means wait and ask again, a
    // false one means load now.
    EXPECT_FALSE(Script().WaitChrTexLoad(0x13, false)) << "no seek simulation: no throttle";
    SetSeekSimulate(true);
    EXPECT_FALSE(Script().WaitChrTexLoad(0x10, false)) << "already loaded";
    // This call starts the pause of 1500 ms. After 150 ms it still holds, and after 150 + 1400 =
    // 1550 ms it is over.
    EXPECT_TRUE(Script().WaitChrTexLoad(0x13, false));
    clock.Advance(150);
    EXPECT_TRUE(Script().WaitChrTexLoad(0x13, false));
    clock.Advance(1400);
    EXPECT_FALSE(Script().WaitChrTexLoad(0x13, false)) << "the first load after a pause: 1.5 s";
    // The next load follows closely: 200 ms; waiting sleeps until then.
    EXPECT_TRUE(Script().WaitChrTexLoad(0x13, false));
    clock.Advance(100);
    const uint32_t slept = clock.m_slept;
    // Of the 200 ms 100 have passed on the clock, so the call sleeps the other 100 itself and then
    // allows the load.
    EXPECT_FALSE(Script().WaitChrTexLoad(0x13, true));
    EXPECT_EQ(clock.m_slept - slept, 100u);
}

TEST_F(LoadChrCommand, ThrottledLoadWaitsInTheThread)
{
    Prepare("load_chr 0x13 255", 3);
    m_g->m_dwPackMode = kPackModeChrPacks;
    // Turned on after Prepare, so only the script's own load is held back.
    SetSeekSimulate(true);
    Start(1, 0, 0);
    Frame();
    EXPECT_EQ(Work(5), 0);
    EXPECT_EQ(Script().m_anModelId[2], 0x12) << "nothing released while waiting";
    // Exactly the length of the first pause: the wait ends when the time is reached, not one step
    // later.
    m_clock.Advance(1500);
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(Script().m_anModelId[2], 0x13);
    EXPECT_EQ(Script().GetModelCount(), 3);
}

// Rotation of a character's model.
class RotateChrCommand : public ScriptSceneTest {};

TEST_F(RotateChrCommand, TurnsAtOnceOrWaitsForTheTimedTurn)
{
    struct Case {
        const char* code;
        float rot[3];
    };
    // Operands are thousandths of a degree and the first two change places: 10000 20000 gives 20
    // on axis 0 and 10 on axis 1. Three operands of -1 together are a special case; if only two
    // are -1, they are plain values of -0.001.
    const Case cases[] = {
        {"rotate_chr 2 10000 20000 30000 0", {20.0f, 10.0f, 30.0f}},
        {"rotate_chr 2 -1 -1 -1 0", {0.0f, 20.0f, 0.0f}},
        {"rotate_chr 2 -1 -1 5000 0", {-0.001f, -0.001f, 5.0f}},
    };
    for (const Case& c : cases) {
        Load(0, {std::string(c.code) + "\nset_work 5 [1]\nidle"});
        m_g->m_SaveData.SetWork(5, 0);
        Start(1, 0, 0);
        Frame();
        EXPECT_EQ(Work(5), 1) << c.code;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(m_chrWork[2].m_afRot[i], c.rot[i]) << c.code << " axis " << i;
        }
    }
    // With a time of 1000 the command must hold the thread after the first frame, yet scan mode
    // has to pass it without waiting.
    Load(0, {"rotate_chr 2 0 90000 0 1000\nset_work 5 [1]\nidle"});
    m_g->m_SaveData.SetWork(5, 0);
    Start(1, 0, 0);
    Frame();
    EXPECT_EQ(Work(5), 0) << "a timed turn holds the thread";
    EXPECT_TRUE(ScanToIdle(1));
}

// Placed objects 0 (model with nodes "root" > "arm" > "hand") and 1
// without a model.
class MapObjModelCommands : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        m_model.Init();
        // The tree is root, arm, hand; m_arm and m_hand point into it and are not freed on their
        // own.
        m_arm = m_model.AddChild("arm", -1);
        ASSERT_NE(m_arm, nullptr);
        m_hand = m_arm->AddChild("hand", -1);
        ASSERT_NE(m_hand, nullptr);
        m_objects.assign(2, stObject{});
        m_objects[0].m_pModel = &m_model;
        for (stObject& object : m_objects) {
            object.m_mWorld = MakeIdentityMatrix();
            object.m_fAlpha = 1.0f;
        }
        OPSInfo& ops = m_g->m_Map.m_OPS;
        ops.m_pObject = m_objects.data();
        ops.m_nObject = 2;
    }
    void TearDown() override
    {
        // The map must let go of the objects first, since the model they point to is released
        // next.
        OPSInfo& ops = m_g->m_Map.m_OPS;
        ops.m_pObject = nullptr;
        ops.m_nObject = 0;
        m_model.Release(0);
        ScriptSceneTest::TearDown();
    }
    // Expects the command to finish within its frame, so only commands that do not wait can be run
    // through it.
    void Run(const std::string& code)
    {
        Load(0, {code + "\nset_work 5 [1]\nidle"});
        m_g->m_SaveData.SetWork(5, 0);
        Start(1, 0, 0);
        Frame();
        EXPECT_EQ(Work(5), 1) << code;
    }

    CModelNode m_model;
    CModelNode* m_arm = nullptr;
    CModelNode* m_hand = nullptr;
    std::vector<stObject> m_objects;
};

TEST_F(MapObjModelCommands, FadesSetTheObjectsFade)
{
    struct Case {
        const char* code;
        int32_t duration;
        float alpha;
    };
    // Mode 1 fades out: the duration is positive and alpha starts at 1. Mode 2 fades in: the
    // duration is stored negative and alpha starts at 0. A time of 0 sets the final alpha at once.
    // Mode 3 and object 2, which is past the table of two, leave the values 7 and 0.5 set before
    // the run.
    const Case cases[] = {
        {"mapobj_fade 0 1 0", 0, 0.0f},
        {"mapobj_fade 0 1 500", 500, 1.0f},
        {"mapobj_fade 0 2 0", 0, 1.0f},
        {"mapobj_fade 0 2 1000", -1000, 0.0f},
        {"mapobj_fade 0 3 1000", 7, 0.5f},
        {"mapobj_fade 2 1 1000", 7, 0.5f},
        // The most negative time is read as one more: it has no opposite.
        {"mapobj_fade 0 1 -2147483648", -2147483647, 1.0f},
        {"mapobj_fade 0 2 -2147483648", 2147483647, 0.0f},
    };
    for (const Case& c : cases) {
        m_objects[0].m_nFadeDuration = 7;
        m_objects[0].m_nFadeElapsed = 99;
        m_objects[0].m_fAlpha = 0.5f;
        Run(c.code);
        EXPECT_EQ(m_objects[0].m_nFadeDuration, c.duration) << c.code;
        EXPECT_FLOAT_EQ(m_objects[0].m_fAlpha, c.alpha) << c.code;
        // One frame update is run on each result, so that the extreme durations pass through its
        // arithmetic as well.
        m_g->UpdateMapModel(&m_g->m_Map);
    }
}

// A timed fade runs on the field map's frame update at 33 ms a frame.
TEST_F(MapObjModelCommands, TimedFadesRunOnTheMapsFrameUpdate)
{
    struct Case {
        const char* code;
        float from;
        float to;
        int frames;
    };
    // The frame count is the time divided by 33, rounded up: 1000 / 33 is 30.3, so 31 frames, and
    // 500 / 33 is 15.2, so 16. Object 1 has no model, and its fade must run all the same.
    const Case cases[] = {
        {"mapobj_fade 1 2 1000", 0.0f, 1.0f, 31},
        {"mapobj_fade 1 1 500", 1.0f, 0.0f, 16},
    };
    m_g->m_Camera.m_mView.SetIdentity();
    m_g->m_Camera.m_mProjection.SetIdentity();
    for (const Case& c : cases) {
        stObject& object = m_objects[1];
        // Alpha begins at the fade's end value, so the check after Run shows that the command
        // itself put it back to the start.
        object.m_fAlpha = c.to;
        object.m_nFadeDuration = 0;
        Run(c.code);
        EXPECT_FLOAT_EQ(object.m_fAlpha, c.from) << c.code;
        int frames = 0;
        float last = c.from;
        // A duration of 0 marks the end of the fade; the limit of 100 keeps a fade that never ends
        // from hanging the test.
        for (; frames < 100 && object.m_nFadeDuration != 0; ++frames) {
            m_g->UpdateMapModel(&m_g->m_Map);
            // The product is above zero only if alpha moved towards its end value, whichever way
            // the fade runs; a frame without change fails too.
            EXPECT_GT((object.m_fAlpha - last) * (c.to - c.from), 0.0f) << c.code;
            last = object.m_fAlpha;
            Frame();
        }
        EXPECT_EQ(frames, c.frames) << c.code;
        EXPECT_FLOAT_EQ(object.m_fAlpha, c.to) << c.code;
    }
}

TEST_F(MapObjModelCommands, GroundCommandPutsOnlyTheObjectsRidersBackOnTheGround)
{
    // Both characters stand on the same node and differ only in m_nStandObject, so the command has
    // to choose by object and not by node.
    for (int i : {2, 3}) {
        Place(i, 1.0f, 1.0f, 0.0f);
        m_chrWork[i].m_nIndex = i;
        m_chrWork[i].m_pStandNode = m_hand;
    }
    m_chrWork[2].m_nStandObject = 0;
    m_chrWork[3].m_nStandObject = 1;
    Run("mapobj_fade 0 4 0");
    EXPECT_EQ(m_chrWork[2].m_pStandNode, nullptr) << "its ground looked up again";
    EXPECT_EQ(m_chrWork[3].m_pStandNode, m_hand);
}

TEST_F(MapObjModelCommands, BlendCrossFadesOnlyForThreeFramesOrMore)
{
    // 1.7 rounds to 2, the start frame expected below. A time of 32 ms gives 32 / 33 = 0 blend
    // frames, while 250 ms gives 2 x 3 + 50 / 33 = 7.
    m_objects[0].m_fFrame = 1.7f;
    Run("mapobj_blend 0 32");
    EXPECT_EQ(m_objects[0].m_nBlend, 0);
    Run("mapobj_blend 0 250");
    EXPECT_EQ(m_objects[0].m_nBlend, 7);
    EXPECT_EQ(m_objects[0].m_wStart, 2);
    // Cleared because the 7 from the run before would hide whether this one set a blend.
    m_objects[0].m_nBlend = 0;
    m_objects[0].m_fFrame = -1.0f;
    Run("mapobj_blend 0 250");
    EXPECT_EQ(m_objects[0].m_nBlend, 0) << "no pose to blend from";
    // Object 1 has no model and 9 is past the table; Run itself checks that the thread goes on.
    Run("mapobj_blend 1 250");
    Run("mapobj_blend 9 250");
}

TEST_F(MapObjModelCommands, NodeFlagsCoverTheTreeBelowTheNode)
{
    // Framearm and the plain name arm below reach the same node. Kind 1 works on bit 32 of the
    // node and of what hangs below it, but not on its parent.
    Run("mapobj_node_set 0 Framearm 1");
    EXPECT_NE(m_arm->m_flags & 32u, 0u);
    EXPECT_NE(m_hand->m_flags & 32u, 0u);
    EXPECT_EQ(m_model.m_flags & 32u, 0u);
    Run("mapobj_node_clear 0 arm 1");
    EXPECT_EQ(m_hand->m_flags & 32u, 0u);
    Run("mapobj_node_set 0 - 0");
    EXPECT_NE(m_model.m_flags2 & 32u, 0u) << "a short name is the whole model";
    Run("mapobj_node_set 0 hand 2");
    EXPECT_NE(m_hand->m_flags & 4u, 0u);
    // An unknown kind, a name found nowhere in the tree and the node command with 7 must each
    // leave the flags as they are.
    const uint32_t before = m_hand->m_flags;
    Run("mapobj_node_set 0 hand 9");
    Run("mapobj_node_set 0 nothing 1");
    Run("mapobj_node 0 hand 7");
    EXPECT_EQ(m_hand->m_flags, before);
    // The start frame is the map clock with its fraction cut off, 41.6 to 41, unlike the blend
    // start, which is rounded.
    m_g->m_Map.m_fMapClock = 41.6f;
    Run("mapobj_node_anime 0 arm open");
    EXPECT_EQ(m_objects[0].m_wStart, 41);
    EXPECT_TRUE(ScanToIdle(1));
}

TEST_F(MapObjModelCommands, AttachFixesACharacterToANode)
{
    Place(2, 1.0f, 2.0f, 0.0f);
    // A name that opens with '#' needs a second one to end it; without that no node is added below
    // the hand and nothing is attached.
    Run("attach_chr 2 0 #hand");
    EXPECT_EQ(Script().m_apAttachNode[2], nullptr) << "no closing '#'";
    EXPECT_EQ(m_hand->m_numchild, 0);

    // A plain name attaches to the found node itself, while the form between two '#' used in the
    // next test gets a new child node.
    Run("attach_chr 2 0 arm");
    EXPECT_EQ(Script().m_apAttachNode[2], m_arm);
    EXPECT_NE(m_objectWork[2].m_wFlags & ObjectWork::kFlagOnObject, 0u);
    EXPECT_NE(m_chrWork[2].m_wFlags & 0x04u, 0u);

    // Object 255 detaches. The command still carries a name operand, which has to be stepped over.
    Run("attach_chr 2 255 x");
    EXPECT_EQ(Script().m_apAttachNode[2], nullptr);
    EXPECT_EQ(m_objectWork[2].m_wFlags & ObjectWork::kFlagOnObject, 0u);
    EXPECT_EQ(m_chrWork[2].m_wFlags & 0x04u, 0u);

    // The character is detached at this point, so a null node after an unknown name, an object
    // without a model and a character past the table shows that none of them attached it.
    Run("attach_chr 2 0 missing");
    EXPECT_EQ(Script().m_apAttachNode[2], nullptr);
    Run("attach_chr 2 1 arm");
    Run("attach_chr 40 0 arm");
    EXPECT_EQ(Script().m_apAttachNode[2], nullptr);
}

TEST_F(MapObjModelCommands, AttachedCharacterKeepsItsFacingRelativeToATurnedNode)
{
    constexpr float kTurn = 0.6f;
    // Both matrices get the same turn, so the node's local and world state agree when the command
    // reads them.
    m_hand->m_world = MakeRotateZMatrix(kTurn);
    m_hand->m_matrix = MakeRotateZMatrix(kTurn);
    m_chrWork[2].m_fFacing = 50.0f;
    // The part between the two '#' names the node, and the rest does not matter here. The
    // character hangs on a new child of the hand that bears the same name, so its own turn can be
    // kept apart from the hand's.
    Run("attach_chr 2 0 #hand#rest");
    CModelNode* node = Script().m_apAttachNode[2];
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_parent, m_hand);
    EXPECT_STREQ(node->m_name, "hand");
    EXPECT_EQ(Script().m_awAttachObject[2], 0);
    EXPECT_NE(m_model.m_flags2 & 64u, 0u);
    CMatrix world;
    node->CalcWorldMatrix(MakeIdentityMatrix(), 0.0f, &world, 1);
    // 50 degrees are 0.8727 rad. As the hand already turns by 0.6, the child has to hold the rest,
    // about 0.2727, for the sum to match the old facing. When the hand turns 0.3 further, the sum
    // becomes 1.1727.
    EXPECT_NEAR(GetMatrixYaw(world), 50.0f * 0.0174533f, 1e-4f);
    // The node turns further: the character turns with it.
    m_hand->m_matrix = MakeRotateZMatrix(kTurn + 0.3f);
    node->CalcWorldMatrix(MakeIdentityMatrix(), 0.0f, &world, 1);
    EXPECT_NEAR(GetMatrixYaw(world), 50.0f * 0.0174533f + 0.3f, 1e-4f);
}

} // namespace
