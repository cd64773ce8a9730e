/*
 * Exercises the way of a character frame from the table to the screen. LoadChrTex fills table
 * entries, GetChrTex uploads a frame into a cache slot when it is asked for, and GetChrTexUV and
 * DrawChrTex work from the texture number it returns. Entries and slots point at each other, and
 * the counters in ChrTexTable show how much scanning and uploading a request cost. The draw tests
 * record into the 2D list and read vertices and states back from it, so each draw follows a
 * GetChrTex for the same frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chrtex_fixture.h"
#include "host/device/host_device_constants.h"
#include "system/cmatrix.h"
#include "system/vertex2d.h"

namespace {

constexpr int kId = 0x100;

TEST_F(ChrTexTest, AnUploadedFrameIsNamedByIdAndFrameAndFoundThroughTheHint)
{
    WriteChr(kId, Frames(101, 4, 16, 16));
    // Loading uploads nothing. The upload count of 1 checked below comes from the GetChrTex call
    // alone.
    ASSERT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), 1);
    const ChrTexTable& t = m_g->m_ChrTex;

    // The hint goes both ways: it names the slot to try first and comes back as the slot where the
    // frame was found or put. Starting at 0 with an empty cache it matches nothing, which does no
    // harm.
    uint8_t hint = 0;
    const int16_t texture = m_g->GetChrTex(kId, 0, 3, 0, &hint);
    ASSERT_GE(texture, 0);
    EXPECT_STREQ(m_g->m_TexMgr.GetName(texture), "001003");
    EXPECT_EQ(m_g->m_TexMgr.m_protect[texture], ChrTexTable::kProtectLevel);
    EXPECT_EQ(t.m_slotTexture[hint], texture);
    EXPECT_EQ(t.m_statUploads, 1);

    // The hint's slot is the first one scanned.
    const int32_t scanned = t.m_statSlots;
    // The counter rises by exactly one slot, so the hint was tried first and the scan ended there.
    EXPECT_EQ(m_g->GetChrTex(kId, 0, 3, 0, &hint), texture);
    EXPECT_EQ(t.m_statSlots, scanned + 1);
    EXPECT_EQ(t.m_statUploads, 1);

    // A hint naming another frame is ignored.
    uint8_t stale = hint;
    // Frame 2 is uploaded to a slot of its own and stale is moved to it. Frame 3 keeps its texture
    // and its slot.
    const int16_t other = m_g->GetChrTex(kId, 0, 2, 0, &stale);
    ASSERT_GE(other, 0);
    EXPECT_NE(other, texture);
    EXPECT_NE(stale, hint);
    EXPECT_EQ(t.m_slotTexture[stale], other);

    EXPECT_EQ(m_g->GetChrTex(-1, 0, 3, 0, nullptr), -1);
    // The frame number is the third argument plus 8 times the fourth, so 0 + 8 x 20 is 160, one
    // past the last frame, 159.
    EXPECT_EQ(m_g->GetChrTex(kId, 0, 0, 20, nullptr), -1) << "frame 160";
    EXPECT_EQ(m_g->GetChrTex(kId, 0, 4, 0, nullptr), -1) << "not stored";
    // Frame 0 of character 0 has the key a free entry holds: not stored
    // either, and nothing is uploaded for it.
    const int32_t uploads = t.m_statUploads;
    // Without this refusal the search for key 0 would match the first free entry and try to upload
    // data that is not there.
    EXPECT_EQ(m_g->GetChrTex(0, 0, 0, 0, nullptr), -1) << "a free entry";
    EXPECT_EQ(t.m_statUploads, uploads);

    // Textures only: the frames stay and upload again.
    EXPECT_EQ(m_g->ReleaseChrTex(1), 0);
    EXPECT_FALSE(m_g->m_TexMgr.IsLive(texture));
    EXPECT_GE(m_g->GetChrTex(kId, 0, 3, 0, &hint), 0);
    EXPECT_EQ(t.m_statUploads, 3);
    // The flush empties the slots and leaves the table alone, so the character still counts as
    // loaded and no file has to be read again.
    m_g->FlushChrTexCache();
    EXPECT_EQ(t.m_slotEntry[hint], -1);
    EXPECT_EQ(m_g->IsChrTexLoaded(kId, 0), 1);
}

TEST_F(ChrTexTest, TheStatisticsStopAtTheIntegerLimit)
{
    WriteChr(kId, Frames(101, 4, 16, 16));
    ASSERT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), 1);
    ChrTexTable& t = m_g->m_ChrTex;
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Two counters start one short of the limit and the third starts at it. The miss adds more
    // than one to the slot count, so plain addition would overflow a signed integer.
    t.m_statSlots = kMax - 1;
    t.m_statEntries = kMax - 1;
    t.m_statUploads = kMax;
    // A miss scans every slot and entries up to the frame's, then uploads.
    ASSERT_GE(m_g->GetChrTex(kId, 0, 3, 0, nullptr), 0);
    EXPECT_EQ(t.m_statSlots, kMax);
    EXPECT_EQ(t.m_statEntries, kMax);
    EXPECT_EQ(t.m_statUploads, kMax);
}

// With every slot in use, the slot idle longest past 68 uses is evicted, or
// slot 0 when none is.
TEST_F(ChrTexTest, AFullCacheEvictsTheLongestIdleSlotOrSlotZero)
{
    // Two characters of 128 frames give the 256 that fill the cache. The third supplies two more
    // frames, one for each eviction below.
    WriteChr(0x200, Frames(101, 128, 16, 16));
    WriteChr(0x201, Frames(101, 128, 16, 16));
    WriteChr(0x202, Frames(101, 2, 16, 16));
    for (int id : {0x200, 0x201, 0x202}) {
        ASSERT_EQ(m_g->LoadChrTex(id, 0, nullptr, 0), 1);
    }
    for (int frame = 0; frame < 256; ++frame) {
        // Frame 200, for example, is frame 72 of character 0x201.
        ASSERT_GE(m_g->GetChrTex(0x200 + frame / 128, 0, frame % 128, 0, nullptr), 0) << frame;
    }
    ChrTexTable& t = m_g->m_ChrTex;
    for (int32_t s = 0; s < ChrTexTable::kSlots; ++s) {
        ASSERT_GE(t.m_slotEntry[s], 0) << s;
        // With all slots used just now, none is idle past 68 and the choice has to fall on slot 0.
        t.m_slotLastUse[s] = t.m_useCounter;
    }
    // Entry and texture name are noted before the request, because the eviction hands slot 0 to
    // the new frame and they could not be read from it afterwards.
    const int32_t evicted = t.m_slotEntry[0];
    const std::string evictedName = m_g->m_TexMgr.GetName(t.m_slotTexture[0]);
    uint8_t hint = 0;
    ASSERT_GE(m_g->GetChrTex(0x202, 0, 0, 0, &hint), 0);
    EXPECT_EQ(hint, 0);
    // The evicted entry must lose its link to the slot. A stale link would make the old frame
    // answer with the new frame's texture.
    EXPECT_EQ(t.m_cacheSlot[evicted], -1);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot(evictedName.c_str()), -1) << evictedName;

    // Both slots are past 68 uses, at 100 and 90. Slot 7 has waited longer and must win; a search
    // that stopped at a slot merely past the limit would not be told apart if 7 were the younger.
    t.m_slotLastUse[7] = t.m_useCounter - 100;
    t.m_slotLastUse[9] = t.m_useCounter - 90;
    ASSERT_GE(m_g->GetChrTex(0x202, 0, 1, 0, &hint), 0);
    EXPECT_EQ(hint, 7);
}

TEST_F(ChrTexTest, TextureCoordinatesFollowTheSizeOrTheFrameParameters)
{
    // The 256 x 256 frames are over 32,768 bytes.
    ItcSpec spec;
    spec.frames = {{0, Image(128, 128)},
                   {1, Image(256, 256)},
                   {2, Image(64, 64)},
                   {3, Image(256, 256), {0.25f, 0.0f, 1.0f, 1.0f}},
                   {4, Image(128, 64), {0.0f, 0.1f, 2.0f, 0.5f}}};
    WriteChr(kId, spec);
    ASSERT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), 1);
    // Without parameters the range is 0.5 plus and minus 128 / size: 64 gives -1.5 to 2.5, 256
    // gives 0 to 1. With them the size is first divided by the last two and the first two are
    // added as an offset. Frame 4 has a = 128 / 2 = 64 and b = 64 / 0.5 = 128, so v is -0.5 + 0.1
    // to 1.5 + 0.1. Frame 1 is as large as frame 3 but has no parameters and is not halved.
    const struct {
        int frame;
        float u0, v0, u1, v1;
    } cases[] = {
        {0, -0.5f, -0.5f, 1.5f, 1.5f}, {1, 0.0f, 0.0f, 1.0f, 1.0f},
        {2, -1.5f, -1.5f, 2.5f, 2.5f}, {3, -0.25f, -0.5f, 1.75f, 1.5f}, // a = 256 is halved to 128
        {4, -1.5f, -0.4f, 2.5f, 1.6f}, // a = 64, b = 128: not halved
    };
    for (const auto& c : cases) {
        const int16_t texture = m_g->GetChrTex(kId, 0, c.frame, 0, nullptr);
        float uv[4] = {};
        ASSERT_EQ(m_g->GetChrTexUV(texture, &uv[0], &uv[1], &uv[2], &uv[3]), 1) << c.frame;
        EXPECT_FLOAT_EQ(uv[0], c.u0) << c.frame;
        EXPECT_FLOAT_EQ(uv[1], c.v0) << c.frame;
        EXPECT_FLOAT_EQ(uv[2], c.u1) << c.frame;
        EXPECT_FLOAT_EQ(uv[3], c.v1) << c.frame;
    }
    // A version-100 frame has no parameters.
    ItcSpec plain;
    plain.version = 100;
    plain.frames = {{0, Image(128, 32)}};
    WriteChr(0x101, plain);
    ASSERT_EQ(m_g->LoadChrTex(0x101, 0, nullptr, 0), 1);
    float uv[4] = {};
    ASSERT_EQ(
        m_g->GetChrTexUV(m_g->GetChrTex(0x101, 0, 0, 0, nullptr), &uv[0], &uv[1], &uv[2], &uv[3]),
        1);
    EXPECT_EQ(uv[0], -0.5f);
    EXPECT_EQ(uv[2], 1.5f);
    // A height of 32 gives the same v as a height of 64, not a wider range.
    EXPECT_EQ(uv[1], -1.5f);

    // All four outputs share one variable, so a write to any of them would replace the 7. A
    // refused texture must leave them untouched.
    float u0 = 7.0f;
    EXPECT_EQ(m_g->GetChrTexUV(-1, &u0, &u0, &u0, &u0), 0);
    EXPECT_EQ(u0, 7.0f);
}

// Draws of the current frame, recorded into the 2D list.
class ChrTexDrawTest : public ChrTexTest {
protected:
    void SetUp() override
    {
        ChrTexTest::SetUp();
        // The sway depends on the clock. At time 0 its phase is known and the vertices can be
        // checked against fixed numbers.
        m_g->m_pClock->m_dwTime = 0;
        ItcSpec spec;
        spec.frames = {{0, Image(64, 64)}, {1, Image(128, 128)}, {2, Image(256, 256)}};
        WriteChr(kId, spec);
        ASSERT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), 1);
        // The frames are uploaded before the list is opened, so setting up leaves no draws in it.
        for (int frame = 0; frame < 3; ++frame) {
            m_texture[frame] = m_g->GetChrTex(kId, 0, frame, 0, nullptr);
            ASSERT_GE(m_texture[frame], 0);
        }
        Open();
    }
    void TearDown() override
    {
        // Recording ends before the base class releases the frames and their textures.
        Close();
        ChrTexTest::TearDown();
    }
    // The polygon draws recorded so far.
    std::vector<std::vector<CVertex>> Polygons()
    {
        std::vector<std::vector<CVertex>> polygons;
        for (const stCueCommand& draw : Draws()) {
            polygons.push_back(Polygon(draw));
        }
        return polygons;
    }
    int Draw(int frame, uint32_t shape, int divisor = 1, int onePass = 1)
    {
        // The result is dropped because m_texture already holds it. The call makes this frame the
        // current one for DrawChrTex.
        m_g->GetChrTex(kId, 0, frame, 0, nullptr);
        return m_g->DrawChrTex(m_texture[frame], m_identity, m_identity, m_identity, m_white,
                               nullptr, 0, nullptr, onePass, shape, 0.5f, divisor);
    }

    int16_t m_texture[3] = {};
    const CMatrix m_identity = MakeIdentityMatrix();
    const float m_white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

TEST_F(ChrTexDrawTest, TheShapeChoosesTheVertices)
{
    // A plain quad has 4 vertices, and 8 once width / divisor is 128: frame 2 is 256 wide, split
    // at divisor 2 but not at 4. Sway makes 5 rows of 2. A bulge makes 8 strips of 9 rows of 2,
    // which is 144, and takes precedence when sway is set too, as in 0xE. Bit 0x1 does not change
    // the vertices.
    const struct {
        int frame;
        uint32_t shape;
        int divisor;
        size_t vertices;
    } cases[] = {
        {0, 0x0, 1, 4},   {1, 0x0, 1, 8},   {2, 0x0, 2, 8},   {2, 0x0, 4, 4}, {0, 0x2, 1, 10},
        {0, 0x4, 1, 144}, {1, 0x8, 1, 144}, {0, 0xE, 1, 144}, {1, 0x1, 1, 8},
    };
    for (const auto& c : cases) {
        const size_t before = Draws().size();
        ASSERT_EQ(Draw(c.frame, c.shape, c.divisor), 1);
        const std::vector<std::vector<CVertex>> polygons = Polygons();
        // Exactly one more polygon: the split halves and the eight strips go out as a single draw.
        ASSERT_EQ(polygons.size(), before + 1) << c.shape;
        EXPECT_EQ(polygons.back().size(), c.vertices)
            << "shape " << c.shape << " frame " << c.frame << " divisor " << c.divisor;
    }
    EXPECT_EQ(m_g->DrawChrTex(-1, m_identity, m_identity, m_identity, m_white, nullptr, 0, nullptr,
                              1, 0, 0.5f, 1),
              0);
}

TEST_F(ChrTexDrawTest, VerticesOfTheQuadTheSplitTheSwayAndTheBulge)
{
    // 128 wide, no parameters: u -0.5 to 1.5, split at u 0.5.
    ASSERT_EQ(Draw(1, 0x0), 1);
    std::vector<CVertex> v = Polygons().back();
    EXPECT_FLOAT_EQ(v[0].m_pos.x, -0.5f);
    EXPECT_FLOAT_EQ(v[0].m_pos.y, 0.975f);
    EXPECT_FLOAT_EQ(v[0].m_uv.x, -0.5f);
    EXPECT_FLOAT_EQ(v[1].m_uv.x, 0.5f);
    EXPECT_FLOAT_EQ(v[7].m_pos.x, 0.5f);
    EXPECT_FLOAT_EQ(v[7].m_uv.y, 1.5f);

    // Sway of amplitude 0.1 at clock 0: vertex k moves by sin(k pi / 4) / 10.
    ASSERT_EQ(Draw(2, 0x2 | 100u << 16), 1);
    v = Polygons().back();
    EXPECT_NEAR(v[2].m_pos.x, -0.4f, 1e-5);
    EXPECT_NEAR(v[2].m_pos.y, 0.73125f + 0.1f, 1e-5);
    EXPECT_NEAR(v[2].m_uv.y, 0.25f, 1e-5);
    EXPECT_NEAR(v[9].m_pos.x, 0.5f + 0.1f * std::sin(9 * 0.7853982f), 1e-5);

    // Bulge: u pulled toward the centre by cos(0.9 |row - c|) / 2.
    const struct {
        uint32_t shape;
        float u; // strip 0, row 4, left side; 256 wide: u0 0, u1 1
    } bulges[] = {{0x4, 0.5f * 0.5f * std::cos(0.45f)}, {0x8, 0.25f}};
    for (const auto& b : bulges) {
        ASSERT_EQ(Draw(2, b.shape), 1);
        v = Polygons().back();
        // Two vertices to a row put row 4 at index 8, halfway down. Shape 0x8 is centred there, so
        // cos(0) pulls u from 0 to 0.25. Shape 0x4 is centred half the height away and reaches
        // about 0.225.
        EXPECT_NEAR(v[8].m_uv.x, b.u, 1e-5) << b.shape;
        EXPECT_FLOAT_EQ(v[8].m_pos.y, 0.4875f);
        EXPECT_FLOAT_EQ(v[8].m_uv.y, 0.5f);
        EXPECT_FLOAT_EQ(v[143].m_pos.x, 0.5f);
        EXPECT_FLOAT_EQ(v[143].m_uv.x, 1.0f);
    }
}

TEST_F(ChrTexDrawTest, ACallersBufferTakesOnlyAQuad)
{
    auto drawInto = [&](int frame, stVertexUVCP* buffer) {
        m_g->GetChrTex(kId, 0, frame, 0, nullptr);
        return m_g->DrawChrTex(m_texture[frame], m_identity, m_identity, m_identity, m_white,
                               nullptr, 0, buffer, 1, 0, 0.5f, 1);
    };
    stVertexUVCP buffer[4] = {};
    ASSERT_EQ(drawInto(0, buffer), 1);
    EXPECT_FLOAT_EQ(buffer[3].x, 0.5f);
    EXPECT_FLOAT_EQ(buffer[3].u, 2.5f);
    EXPECT_EQ(buffer[3].a, 255);

    // Frame 1 is 128 wide and splits into 8 vertices, more than the buffer's 4. The buffer stays
    // zero and the vertices go into the list instead.
    stVertexUVCP untouched[4] = {};
    ASSERT_EQ(drawInto(1, untouched), 1);
    EXPECT_EQ(untouched[3].x, 0.0f);
    EXPECT_EQ(Polygons().back().size(), 8u);
}

// The states a two-pass draw sets around its draws, in order.
TEST_F(ChrTexDrawTest, TwoPassesDrawDepthAtAlpha176ThenColourWithoutDepthWrites)
{
    // The depth draw is opaque when the colour's alpha is above the limit: 0.75 against 0.5 gives
    // 1, while 0.4 is kept as it is. A limit of -1 makes even 0.4 draw depth at 1. Shape bit 0x1
    // also turns the depth test off around the colour draw.
    const struct {
        uint32_t shape;
        float alpha;
        float alphaLimit;
        float depthAlpha;
        std::vector<std::string> states;
    } cases[] = {
        {0x1,
         0.75f,
         0.5f,
         1.0f,
         {"clamp", "ref 176", "draw", "ref 15", "zwrite 0", "ztest 0", "draw", "ztest 1",
          "zwrite 1", "wrap"}},
        {0x0,
         0.4f,
         0.5f,
         0.4f,
         {"clamp", "ref 176", "draw", "ref 15", "zwrite 0", "draw", "zwrite 1", "wrap"}},
        {0x0,
         0.4f,
         -1.0f,
         1.0f,
         {"clamp", "ref 176", "draw", "ref 15", "zwrite 0", "draw", "zwrite 1", "wrap"}},
    };
    // The 15 set here is the reference that has to return after the depth draw, seen as "ref 15"
    // in the lists above.
    m_g->m_Window.SetGuState(3, 1, 15);
    for (const auto& c : cases) {
        const CDrawCue& cue = m_g->m_Window.Cue();
        // Earlier commands stay in the row, so the count taken here marks where this draw's
        // commands begin.
        const int32_t row = cue.OpenRow();
        const int32_t first = cue.Count(row);
        const float colour[4] = {1.0f, 1.0f, 1.0f, c.alpha};
        m_g->GetChrTex(kId, 0, 1, 0, nullptr);
        ASSERT_EQ(m_g->DrawChrTex(m_texture[1], m_identity, m_identity, m_identity, colour, nullptr,
                                  0, nullptr, 0, c.shape, c.alphaLimit, 1),
                  1);
        std::vector<std::string> states;
        std::vector<float> drawnAlpha;
        // Holds the alpha of the latest colour constant, copied at each draw. The -1 would show a
        // draw made before a colour was set.
        float materialAlpha = -1.0f;
        for (int32_t i = first; i < cue.Count(row); ++i) {
            const stCueCommand& command = cue.Commands(row)[i];
            const auto state = static_cast<uint32_t>(command.w[0]);
            const auto value = static_cast<uint32_t>(command.w[1]);
            if (command.kind == 6 && state == HostRs::AlphaRef) {
                states.push_back("ref " + std::to_string(value));
            } else if (command.kind == 6 && state == HostRs::ZWriteEnable) {
                states.push_back("zwrite " + std::to_string(value));
            } else if (command.kind == 6 && state == HostRs::ZEnable) {
                states.push_back("ztest " + std::to_string(value));
            } else if (command.kind == 7 && state == 0 &&
                       static_cast<uint32_t>(command.w[1]) == HostSamp::AddressU) {
                const auto address = static_cast<uint32_t>(command.w[2]);
                states.push_back(address == HostAddress::Clamp ? "clamp" : "wrap");
            } else if (command.kind == 16 && CueInt(command.w[0]) == 95) {
                materialAlpha = CueFloat(command.w[6]);
            } else if (command.kind == 13) {
                states.push_back("draw");
                drawnAlpha.push_back(materialAlpha);
            }
        }
        EXPECT_EQ(states, c.states) << "shape " << c.shape << " alpha " << c.alpha;
        ASSERT_EQ(drawnAlpha.size(), 2u);
        EXPECT_FLOAT_EQ(drawnAlpha[0], c.depthAlpha) << c.alphaLimit;
        EXPECT_FLOAT_EQ(drawnAlpha[1], c.alpha);
    }
}

TEST_F(ChrTexDrawTest, TheColourFormUnpacksArgbAndAddsASecondColourOnlyWhenGiven)
{
    // Zero stands for no second colour. The other value has alpha 0 and still counts as given,
    // with red 0x33 in x and blue 0x99 in z.
    for (uint32_t argb2 : {0u, 0x00336699u}) {
        m_g->GetChrTex(kId, 0, 0, 0, nullptr);
        ASSERT_EQ(m_g->DrawChrTexColor(m_texture[0], m_identity, m_identity, m_identity,
                                       0x80FF0000u, argb2, 0, 1, 0, 0.5f, 1),
                  1);
        const CVertex vertex = Polygons().back()[0];
        EXPECT_FLOAT_EQ(vertex.m_color2.x, argb2 == 0 ? 0.0f : 0x33 / 255.0f);
        EXPECT_FLOAT_EQ(vertex.m_color2.z, argb2 == 0 ? 0.0f : 0x99 / 255.0f);
    }
}

} // namespace
