/*
 * Runs short script texts through the script thread and checks what the map object and camera
 * commands leave in the placed objects, their models, the character works and the camera. SetUp
 * lends the fixture's objects and models to the global map by raw pointer, and TearDown takes them
 * back before the base fixture is torn down. Run adds a write of 1 to work 5 after the tested
 * code, so Work(5) tells whether the thread got past the command within that one frame. The last
 * test reads the same commands in scan mode, where they must leave the state alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "graphics/cmodelnode.h"
#include "support/script_scene_fixture.h"

namespace {

// A scene with three placed objects: 0 and 1 with a model of three
// animation frames (identity, a turn about z, a shift), 2 without a model.
class MapObjCommands : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        m_frames[0] = MakeIdentityMatrix();
        m_frames[1] = MakeRotateZMatrix(1.0f);
        m_frames[2] = MakeTranslateMatrix(4.0f, 0.0f, 0.0f);
        // The map is given data() of this vector below, so it must not grow or shrink afterwards.
        m_objects.assign(3, stObject{});
        for (int i = 0; i < 2; ++i) {
            m_models[i].m_animat = m_frames;
            m_models[i].m_numanimat = 3;
            // No animation frame has a shift of 9, so a matrix holding 9 shows an entry that was
            // not written from a frame.
            m_models[i].m_matrix = MakeTranslateMatrix(9.0f, 0.0f, 0.0f);
            m_objects[i].m_pModel = &m_models[i];
        }
        for (stObject& object : m_objects) {
            object.m_bySpeed = 30;
            object.m_mWorld = MakeIdentityMatrix();
        }
        OPSInfo& ops = m_g->m_Map.m_OPS;
        ops.m_pObject = m_objects.data();
        ops.m_nObject = 3;
        m_g->m_Script.m_dwMapObjMask = 0;
    }
    void TearDown() override
    {
        OPSInfo& ops = m_g->m_Map.m_OPS;
        ops.m_pObject = nullptr;
        ops.m_nObject = 0;
        // Both models point at the fixture's one m_frames array, which they do not own; the
        // pointers are cleared before the models are destroyed.
        for (CModelNode& model : m_models) {
            model.m_animat = nullptr;
            model.m_numanimat = 0;
        }
        ScriptSceneTest::TearDown();
    }
    // Runs `code` for one frame as function 0; `preInit` makes function 0
    // the scene's pre-init function.
    void Run(const std::string& code, bool preInit = false)
    {
        Load(0, {code + "\nset_work 5 [1]\nidle"});
        // 0xFF matches no function loaded here, so function 0 then runs as an ordinary one.
        m_files[0][scn::kPreInitFunction] = preInit ? 0 : 0xFF;
        // Cleared before the start: a 1 left by an earlier Run would look like a finished command.
        m_g->m_SaveData.SetWork(5, 0);
        Start(1, 0, 0);
        Frame();
    }
    std::string LoggedRun(const std::string& code)
    {
        testing::internal::CaptureStderr();
        Run(code);
        return testing::internal::GetCapturedStderr();
    }
    CCamera& Camera() { return m_g->m_Camera; }

    CMatrix m_frames[3];
    CModelNode m_models[2];
    std::vector<stObject> m_objects;
};

TEST_F(MapObjCommands, PlayCrossFadesOverTheLerpTimesBlendFrames)
{
    stObject& door = m_objects[0];
    // 0xFFFF as the start frame means the pose now shown: 0.7 rounds to frame 1, which becomes
    // m_wStart. The blend length takes 3 frames for each full 100 ms and one for each 33 ms of the
    // rest: 250 gives 2 x 3 + 50 / 33 = 7.
    door.m_fFrame = 0.7f;
    Run("mapobj_play 0 0xFFFF 2 250 0x800");
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(door.m_nBlend, 7) << "250 ms: 50 / 33 + 2 x 3";
    EXPECT_EQ(door.m_wStart, 1) << "the pose shown, rounded";
    EXPECT_EQ(door.m_wEnd, 2);
    EXPECT_NE(door.m_dwFlags & stObject::kPlaying, 0u);
    EXPECT_NE(door.m_dwFlags & 0x800u, 0u);
    // Eight poses saved: the eighth is frame 1's turn, the ninth is untouched.
    ASSERT_NE(m_models[0].m_matrixhist, nullptr);
    EXPECT_NEAR(m_models[0].m_matrixhist[7].m[0][0], std::cos(1.0f), 1e-4f);
    EXPECT_FLOAT_EQ(m_models[0].m_matrixhist[8].m[3][0], 9.0f);

    stObject& other = m_objects[1];
    // Set beforehand to show that a play with flags 0 ends an earlier loop. The 32 ms are less
    // than one frame of 33 ms, so 32 / 33 = 0 and no blend is prepared.
    other.m_dwFlags = stObject::kLoop;
    Run("mapobj_play 1 2 0 32 0");
    EXPECT_EQ(other.m_nBlend, 0);
    EXPECT_EQ(m_models[1].m_matrixhist, nullptr) << "no pose saved";
    EXPECT_EQ(other.m_dwFlags & stObject::kLoop, 0u);
    EXPECT_EQ(other.m_wStart, 2) << "played from the given frame";
    EXPECT_EQ(other.m_wEnd, 0);
}

TEST_F(MapObjCommands, FrameAndPlayOnAMissingObjectAreLoggedAndGoOn)
{
    // Object 2 is in the table but has no model, while 3 and 200 are past the table of three; both
    // kinds end in the same log line, and the thread goes on.
    for (const char* code : {"mapobj_frame 2 5", "mapobj_frame 3 5", "mapobj_play 2 0 5 0 0",
                             "mapobj_play 200 0 5 0 0"}) {
        // Each command in a scene of its own: a fault line is said once a scene.
        Script().m_ScriptFaults.Close("scene");
        const std::string log = LoggedRun(code);
        EXPECT_EQ(Work(5), 1) << code;
        EXPECT_NE(log.find("Failed: mapobj_"), std::string::npos) << code << log;
    }
    // Showing a fixed frame must stop playing and looping but keep unrelated bits, for which 0x1
    // stands here.
    m_objects[0].m_dwFlags = stObject::kPlaying | stObject::kLoop | 0x1;
    Run("mapobj_frame 0 2");
    EXPECT_EQ(m_objects[0].m_dwFlags, 0x1u);
    EXPECT_EQ(m_objects[0].m_wFrame, 2);
    EXPECT_FLOAT_EQ(m_objects[0].m_fFrame, 2.0f);
}

TEST_F(MapObjCommands, FlagCommandsInThePreInitFunctionOnlyKeepTheHideMask)
{
    struct Case {
        const char* code;
        bool preInit;
        uint32_t mask;     // before
        uint32_t wantMask; // after
        uint32_t wantFlags;
    };
    // In the pre-init function the object's flag word is left alone and only the bit 0x2000000
    // counts, kept in the mask under the object's number, which wraps at 32. Object 33 gives bit
    // 33 - 32 = 1, so the mask becomes 0x2; clearing it for object 1 turns 0x6 into 0x4. In an
    // ordinary function the number 255 reaches object 1 as well.
    const Case cases[] = {
        {"mapobj_set_flags 1 0x40", false, 0, 0, 0x40},
        {"mapobj_set_flags 255 0x40", false, 0, 0, 0x40},
        {"mapobj_set_flags 1 0x40", true, 0, 0, 0},
        {"mapobj_set_flags 33 0x2000040", true, 0, 0x2, 0},
        {"mapobj_clear_flags 1 0x2000000", true, 0x6, 0x4, 0},
        {"mapobj_clear_flags 1 0x40", true, 0x6, 0x6, 0},
    };
    for (const Case& c : cases) {
        // Flags and mask are set anew for each case, since the commands add to or take from what
        // is there.
        m_objects[1].m_dwFlags = 0;
        m_g->m_Script.m_dwMapObjMask = c.mask;
        Run(c.code, c.preInit);
        EXPECT_EQ(Work(5), 1) << c.code;
        EXPECT_EQ(m_g->m_Script.m_dwMapObjMask, c.wantMask) << c.code << " " << c.preInit;
        EXPECT_EQ(m_objects[1].m_dwFlags, c.wantFlags) << c.code << " " << c.preInit;
    }
}

TEST_F(MapObjCommands, WaitGoesOnWhenThePlayEndsOrTheObjectIsMissing)
{
    // No object 300 exists, so there is nothing to wait for and the thread goes on in the same
    // frame.
    Run("wait_mapobj 300");
    EXPECT_EQ(Work(5), 1);
    m_objects[0].m_dwFlags = stObject::kPlaying;
    Run("wait_mapobj 0");
    // The wait is tested again each frame: it holds over this second frame too, and ends in the
    // first frame that finds kPlaying cleared.
    Frame();
    EXPECT_EQ(Work(5), 0);
    m_objects[0].m_dwFlags = 0;
    Frame();
    EXPECT_EQ(Work(5), 1);
}

TEST_F(MapObjCommands, LinkingACharacterMovesItsObject)
{
    // The starting values give the link something to undo: character flag 0x1, the sprite kind,
    // the turn of 45 degrees and model bit 0x20 must go, while character flag 0x2 and model bit
    // 0x1 must stay. The object then takes over the character's position.
    ChrWork& chr = Place(3, 2.0f, 3.0f, 1.0f);
    chr.m_wFlags = 0x3;
    chr.m_btSpriteKind = 2;
    chr.m_afRot[1] = 45.0f;
    m_models[1].m_flags2 = 0x21;
    Run("mapobj_link_chr 1 3\nmapobj_frame_rate 1 60");
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(m_objectWork[3].m_btMapObject, 1);
    EXPECT_EQ(m_objects[1].m_wLinkChr, 3);
    EXPECT_EQ(m_models[1].m_flags2, 0x1u);
    EXPECT_EQ(chr.m_wFlags, 0x2);
    EXPECT_EQ(chr.m_btSpriteKind, 0);
    EXPECT_FLOAT_EQ(chr.m_afRot[1], 0.0f);
    EXPECT_FLOAT_EQ(m_objects[1].m_vPos.x, 2.0f);
    EXPECT_FLOAT_EQ(m_objects[1].m_vPos.y, 3.0f);
    EXPECT_FLOAT_EQ(m_objects[1].m_vPos.z, 1.0f);
    EXPECT_EQ(m_objects[1].m_bySpeed, 60);

    // An object past the table is linked all the same; nothing else moves.
    Run("mapobj_link_chr 50 4");
    EXPECT_EQ(m_objectWork[4].m_btMapObject, 50);
}

TEST_F(MapObjCommands, CameraCommandsReachTheirChannels)
{
    if (Camera().m_pParam == nullptr) {
        Camera().Init(&m_g->m_SaveData.m_Camera);
    }
    Place(2, 4.0f, 5.0f, 6.0f);
    Run("camera_target 1000 2000 3000 0");
    // The pointer is kept over the following runs, so each check reads what the latest command
    // wrote. Operands are thousandths: 1000 becomes 1.0.
    const float* target = Camera().m_pParam->m_afTarget;
    EXPECT_FLOAT_EQ(target[0], 1.0f);
    EXPECT_FLOAT_EQ(target[1], 3.0f) << "operands are x, height, y";
    EXPECT_FLOAT_EQ(target[2], 2.0f);
    Run("camera_target_chr 2 0");
    EXPECT_FLOAT_EQ(target[0], 4.0f);
    EXPECT_FLOAT_EQ(target[1], 6.0f) << "the work's y and height change places";
    EXPECT_FLOAT_EQ(target[2], 5.0f);

    struct Case {
        const char* code;
        int channel;
    };
    // With a time of 500 the move is still under way after the single frame, so its channel, and
    // no other of the eight, must be busy.
    for (const Case& c : {Case{"camera_target 1 2 3 500", 0}, Case{"camera_rotate 10 20 30 500", 1},
                          Case{"camera_distance 9000 500", 2}, Case{"camera_fov 1000 500", 4}}) {
        // A move left from the case before would keep its own channel busy and spoil the check.
        Camera().StopAllMoves();
        Run(c.code);
        EXPECT_EQ(Work(5), 1) << c.code;
        for (int channel = 0; channel < 8; ++channel) {
            EXPECT_EQ(Camera().IsChannelBusy(channel), channel == c.channel)
                << c.code << " channel " << channel;
        }
    }
    Camera().StopAllMoves();

    Run("camera_follow 2");
    EXPECT_EQ(Camera().m_wFollowChr, 2);
    EXPECT_NE(m_g->m_SaveData.TestMode(CSSaveData::kModeFollowChr), 0u);
    Run("camera_follow 255");
    EXPECT_EQ(m_g->m_SaveData.TestMode(CSSaveData::kModeFollowChr), 0u) << "255 ends following";
}

TEST_F(MapObjCommands, ScanModeOnlyStepsOverTheOperands)
{
    // A playing object would hold wait_mapobj in a normal run, so reaching idle also shows that
    // scan mode does not wait. The scan gets there only if each command steps over exactly its own
    // operands.
    m_objects[0].m_dwFlags = stObject::kPlaying;
    Load(0, {"camera_eye_mode 1\ncamera_target 1 2 3 4\ncamera_node 0 5\ncamera_target_chr 2 3\n"
             "camera_follow 2\ncamera_distance 1 2\ncamera_rotate 1 2 3 4\ncamera_fov 1 2\n"
             "mapobj_frame 0 2\nmapobj_play 0 1 2 250 8\nmapobj_set_flags 0 1\n"
             "mapobj_clear_flags 0 8\nmapobj_frame_rate 0 60\nmapobj_link_chr 0 3\n"
             "wait_mapobj 0\nidle"});
    EXPECT_TRUE(ScanToIdle(0));
    EXPECT_EQ(m_objects[0].m_dwFlags, stObject::kPlaying);
    EXPECT_EQ(m_objects[0].m_bySpeed, 30);
    EXPECT_EQ(m_objectWork[3].m_btMapObject, ObjectWork::kNone);
    EXPECT_EQ(m_models[0].m_matrixhist, nullptr);
}

} // namespace
