/*
 * Tests the way of an effect file from raw bytes to the parts in use. Each test describes a file,
 * has it written to a string, and passes it on to ScanEffFile, which refuses faulty files and
 * finds the track offsets, and to ReadEffHeader and ReadEffTrack, which decode it. ConvertTrack
 * then mends settings that clash, and CheckUvWidths works on the finished definition once the
 * texture widths are known. Problems are reported on stderr, so many checks capture that log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/eff_file.h"
#include "game/main/effect/effdata.h"
#include "support/eff_writer.h"
#include "support/log_lines.h"

namespace {

// The pointer reaches into the string, so the string has to outlive every use of it.
const uint8_t* Bytes(const std::string& file)
{
    return reinterpret_cast<const uint8_t*>(file.data());
}

// The definition and part of track `track` of a file, as the loader
// converts them; the log of the conversion in *log.
struct Converted {
    EffData def{};
    EffPartData part{};
    std::string log;
};

Converted Convert(const EffFileDesc& desc, int track = 0)
{
    const std::string file = WriteEff(desc);
    Converted out;
    // The path is filled in by hand because the conversion messages begin with it.
    std::strcpy(out.def.m_szPath, "eff/test.eff");
    EffFileLayout layout;
    EXPECT_TRUE(ScanEffFile(Bytes(file), file.size(), "eff/test.eff", &layout));
    ReadEffHeader(Bytes(file), &out.def);
    // Capturing starts after the scan, so the log holds the messages of ConvertTrack and nothing
    // else.
    testing::internal::CaptureStderr();
    CEffectMngr::ConvertTrack(&out.part, Bytes(file) + layout.trackOffset[track], &out.def, track);
    out.log = testing::internal::GetCapturedStderr();
    return out;
}

// Texture 0 gets a name so that the conversion does not report a missing one and hide the part.
EffFileDesc Textured(const EffTrackDesc& track)
{
    EffFileDesc desc;
    desc.textures[0] = "tex0";
    desc.tracks[0] = track;
    return desc;
}

TEST(EffFile, DecodesHeaderTrackKeysAndEmitters)
{
    EffFileDesc desc;
    desc.radius = 10;
    desc.flags = 0x80;
    // The names keep their slots: "ring" stays at index 3 although the two before it are empty.
    desc.textures = {"spark", "", "", "ring"};
    desc.subEffects = {"eff_sub1.eff", ""};
    EffTrackDesc& t = desc.tracks[3];
    t.polyType = 10;
    // The directory and the extension are dropped and the rest is put in lower case, which leaves
    // "sword01".
    t.name = "Object/Sword01.IT3";
    t.renderFlags = 0x4;
    t.flags = 0x1000001;
    t.life = 500;
    t.layer = 7;
    t.moveMode = 2;
    t.uv = {0.0f, 0.25f, 0.5f, 1.0f};
    t.gravity = -9.5f;
    t.seId = 0x1234;
    t.loopEnd = 777;
    // Table 2 of the vector keys is the scale table, and this is its second key; the first is left
    // at its defaults.
    t.vecKeys[2][1] = {5, 300, {1, 2, 3}, {4, 5, 6}};
    t.colorKeys[1][3] = {900, 40, {1, 2, 3, 4}};
    // One count per key table: the third belongs to the scale keys and the last to the second
    // colour table, whose four keys include the one at index 3 above.
    t.keyCounts = {1, 0, 2, 0, 1, 4};
    t.uvMode = 2;
    t.frameTime = 33;
    t.emitters = {{0, 5, 255, 3, 1, 7, 10, 20, 5, 2}, {1, 1, 254, 1, 2, 0, 0, 0, 0, 0}};
    desc.tracks[9].texIndex = 3;

    const std::string file = WriteEff(desc);
    // A header of 124 bytes, 952 for each track and 24 for each emitter. Track 3 has two emitters,
    // so the file has 124 + 952 + 48 + 952 = 2076 bytes.
    EXPECT_EQ(file.size(), 124u + 952 + 2 * 24 + 952);
    EffFileLayout layout;
    ASSERT_TRUE(ScanEffFile(Bytes(file), file.size(), "eff/a.eff", &layout));
    EXPECT_EQ(layout.trackMask, (1 << 3) | (1 << 9));
    // Emitters follow directly after their own track, so track 9 starts at 124 + 952 + 48 = 1124.
    // Track numbers missing from the mask take no space.
    EXPECT_EQ(layout.trackOffset[9], 124u + 952 + 48);

    EffData def{};
    ReadEffHeader(Bytes(file), &def);
    EXPECT_EQ(def.m_wRadius, 10);
    EXPECT_EQ(def.m_wFlags, 0x80);
    EXPECT_STREQ(def.m_aszTexName[0], "spark");
    EXPECT_STREQ(def.m_aszTexName[3], "ring");
    EXPECT_STREQ(def.m_aszSubName[0], "eff_sub1.eff");

    EffPartData part{};
    ReadEffTrack(Bytes(file) + layout.trackOffset[3], &part);
    EXPECT_EQ(part.m_nTrack, 3);
    EXPECT_EQ(part.polyType, 10);
    EXPECT_STREQ(part.m_szName, "sword01");
    EXPECT_EQ(part.m_dwFlags, 0x1000001u);
    EXPECT_FLOAT_EQ(part.m_fLife, 500);
    EXPECT_EQ(part.m_nLayer, 7);
    EXPECT_EQ(part.m_nMoveMode, 2);
    EXPECT_FLOAT_EQ(part.m_afUV[3], 1.0f);
    EXPECT_FLOAT_EQ(part.m_fGravity, -9.5f);
    EXPECT_EQ(part.m_wSeId, 0x1234);
    EXPECT_EQ(part.m_dwLoopEnd, 777u);
    EXPECT_EQ(part.m_aScaleKey[1].m_nFlags, 5);
    EXPECT_EQ(part.m_aScaleKey[1].m_dwTime, 300u);
    EXPECT_FLOAT_EQ(part.m_aScaleKey[1].m_afMax[2], 6);
    EXPECT_EQ(part.m_aColor2Key[3].m_dwTime, 900u);
    EXPECT_EQ(part.m_aColor2Key[3].m_wRandomTime, 40);
    EXPECT_EQ(part.m_aColor2Key[3].m_abColor[3], 4);
    EXPECT_EQ(part.m_anKeys[5], 4);
    EXPECT_EQ(part.m_wUvMode, 2);
    EXPECT_EQ(part.m_dwFrameTime, 33u);
    ASSERT_EQ(part.m_nEmitters, 2);
    EXPECT_EQ(part.m_aEmitter[0].m_nTarget, 5);
    EXPECT_EQ(part.m_aEmitter[0].m_nPlacement, 7);
    EXPECT_FLOAT_EQ(part.m_aEmitter[0].m_fTimer, 2);
    EXPECT_EQ(part.m_aEmitter[1].m_nLimit, 254);
    // Entries past the emitter count stay zero.
    EXPECT_EQ(part.m_aEmitter[2].m_nCount, 0);
    // Decoding only stores the model's name; no model is attached at this stage.
    EXPECT_EQ(part.m_pModel, nullptr);
}

TEST(EffFile, NamesAreCutToTheirFields)
{
    EffFileDesc desc;
    desc.textures[0] = "abcdefghijklmnopqrstu"; // fills its 16 bytes with no terminator
    desc.subEffects[1] = "0123456789abcdefXYZ";
    desc.tracks[0].polyType = 10;
    desc.tracks[0].name = std::string(28, 'm');
    const std::string file = WriteEff(desc);
    EffData def{};
    ReadEffHeader(Bytes(file), &def);
    // A field of 16 bytes keeps 15 characters and a terminator. Without the cut, a name that fills
    // its field would run on into the next one.
    EXPECT_STREQ(def.m_aszTexName[0], "abcdefghijklmno");
    EXPECT_STREQ(def.m_aszSubName[1], "0123456789abcde");
    EXPECT_EQ(def.m_aszTexName[1][0], '\0');
    EffPartData part{};
    // The first track follows the header directly, at byte 124.
    ReadEffTrack(Bytes(file) + 124, &part);
    EXPECT_STREQ(part.m_szName, "mmmmmmmm"); // an 8.3 name
}

TEST(EffFile, RefusesFaultyFiles)
{
    struct Case {
        const char* what;
        // Takes a sound file of two tracks and puts a single fault in it, so a refusal can have
        // only one cause.
        void (*spoil)(EffFileDesc&);
        const char* field;
        // Most cases spoil track 1, so a message that names track 0 would be caught.
        const char* track = "track 1";
    };
    // Key count 4 and texture index 3 pass in the decoding test, so 5 and 4 here are the first
    // values refused. The first field of an emitter says what the second one means: with 0 it is a
    // track, with 1 a sub-effect slot. The mask 0x7 announces three tracks where only two are
    // written, and emitterCount does the same for emitters.
    const Case cases[] = {
        {"nine emitters", [](EffFileDesc& d) { d.tracks[1].emitters.resize(9); }, "emitter count"},
        {"key count 5", [](EffFileDesc& d) { d.tracks[1].keyCounts[2] = 5; }, "key count"},
        {"texture index 4", [](EffFileDesc& d) { d.tracks[1].texIndex = 4; }, "texture index"},
        {"layer 12", [](EffFileDesc& d) { d.tracks[1].layer = 12; }, "display layer"},
        {"emitter track 16",
         [](EffFileDesc& d) { d.tracks[1].emitters = {{0, 16}}; }, "emitter track"},
        {"sub-effect slot 2",
         [](EffFileDesc& d) { d.tracks[1].emitters = {{1, 2}}; }, "emitter sub-effect slot"},
        {"track past the end", [](EffFileDesc& d) { d.trackMask = 0x7; }, "record past the end",
         "track 2"},
        {"emitters past the end",
         [](EffFileDesc& d) { d.tracks[1].emitterCount = 2; }, "emitters past the end"},
        {"an infinite position key",
         [](EffFileDesc& d) {
             // With a count of 2, key 1 is in use and has to be checked.
             d.tracks[1].keyCounts[0] = 2;
             d.tracks[1].vecKeys[0][1].min[0] = INFINITY;
         },
         "position key 1"},
        {"a scale key that is not a number",
         [](EffFileDesc& d) {
             // With a count of 1, key 0 is in use, and a bad maximum must be found just like a bad
             // minimum.
             d.tracks[1].keyCounts[2] = 1;
             d.tracks[1].vecKeys[2][0].max[2] = NAN;
         },
         "scale key 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffFileDesc desc;
        desc.tracks[0] = {};
        desc.tracks[1] = {};
        c.spoil(desc);
        const std::string file = WriteEff(desc);
        EffFileLayout layout;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ScanEffFile(Bytes(file), file.size(), "eff/bad.eff", &layout));
        const std::string log = testing::internal::GetCapturedStderr();
        // The message has to name the file, the field and the track, so that the faulty spot can
        // be found from the log.
        EXPECT_NE(log.find("\"eff/bad.eff\""), std::string::npos) << log;
        EXPECT_NE(log.find(std::string(c.field)), std::string::npos) << log;
        EXPECT_NE(log.find(c.track), std::string::npos) << log;
    }

    EffFileLayout layout;
    // One byte over the largest size allowed.
    const std::string big(EffFile::kMaxSize + 1, '\0');
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ScanEffFile(Bytes(big), big.size(), "eff/big.eff", &layout));
    // 123 bytes is one short of the header, so the scan has to stop before it reads any field.
    EXPECT_FALSE(ScanEffFile(Bytes(big), 123, "eff/short.eff", &layout));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(log, "refused"), 2u);

    // A haze track's layer is set by the loader whatever the file says.
    EffFileDesc haze;
    haze.tracks[0].renderFlags = 0x2000;
    // 200 would be refused on another track, as layer 12 is above. With render flag 0x2000 the
    // conversion replaces the layer by 2.
    haze.tracks[0].layer = 200;
    const std::string file = WriteEff(haze);
    EXPECT_TRUE(ScanEffFile(Bytes(file), file.size(), "eff/haze.eff", &layout));

    // Keys past a table's count are never read.
    EffFileDesc unused;
    // Only key 0 is in use, so the broken number in key 1 must not matter.
    unused.tracks[0].keyCounts[3] = 1;
    unused.tracks[0].vecKeys[3][1].min[0] = NAN;
    const std::string spare = WriteEff(unused);
    EXPECT_TRUE(ScanEffFile(Bytes(spare), spare.size(), "eff/spare.eff", &layout));
}

TEST(EffConvert, MendsSettingsThatExcludeEachOther)
{
    struct Case {
        const char* what;
        uint32_t render;
        uint32_t behaviour;
        uint32_t expected;
        const char* message; // nullptr: none
    };
    // Of several blends the first in the order 0x2, 0x4, 0x40 stays, and of the two cullings 0x800
    // stays, each with one message about the invalid setting. The screen lock is a behaviour flag
    // that only adds render flag 0x400, so it is no fault and logs nothing.
    const Case cases[] = {
        {"three blends", 0x2 | 0x4 | 0x40, 0, 0x2, "ブレンドモード設定が不正"},
        {"add and 0x40", 0x4 | 0x40, 0, 0x4, "ブレンドモード設定が不正"},
        {"one blend", 0x40, 0, 0x40, nullptr},
        {"both cullings", 0x800 | 0x8000, 0, 0x800, "カリング設定が不正"},
        {"screen lock", 0, 0x10000, 0x400, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffTrackDesc track;
        track.renderFlags = c.render;
        track.flags = c.behaviour;
        const Converted out = Convert(Textured(track));
        EXPECT_EQ(out.part.m_dwRenderFlags, c.expected);
        if (c.message != nullptr) {
            EXPECT_EQ(CountOf(out.log, c.message), 1u) << out.log;
            // The message gives the path and then the track number, here 0.
            EXPECT_NE(out.log.find("eff/test.eff : スレッド0"), std::string::npos) << out.log;
        } else {
            EXPECT_EQ(out.log, "");
        }
    }

    EffFileDesc screen = Textured({});
    // Flag 0x20 in the header has the same effect as the track's screen lock, without any flag on
    // the track.
    screen.flags = 0x20;
    EXPECT_EQ(Convert(screen).part.m_dwRenderFlags, 0x400u);

    EffTrackDesc haze;
    haze.renderFlags = 0x2000;
    haze.layer = 9;
    EXPECT_EQ(Convert(Textured(haze)).part.m_nLayer, 2);
}

TEST(EffConvert, PartWithoutTextureIsNotDrawnUnlessAModel)
{
    EffTrackDesc quad;
    // Only texture 0 has a name, so index 1 points to an empty slot.
    quad.texIndex = 1;
    EffFileDesc desc = Textured(quad);
    Converted out = Convert(desc);
    // Render flag 0x1 keeps the part from being drawn, and the log says that no texture name was
    // given.
    EXPECT_EQ(out.part.m_dwRenderFlags, 0x1u);
    EXPECT_EQ(CountOf(out.log, "テクスチャ名指定なし"), 1u);

    // Type 10 is a model, which can do without a texture name here, so neither the flag nor the
    // message may appear.
    desc.tracks[0].polyType = 10;
    out = Convert(desc);
    EXPECT_EQ(out.part.m_dwRenderFlags, 0u);
    EXPECT_EQ(out.log, "");
}

TEST(EffConvert, InsetsWideUvPairsOnlyWithoutUvAnimation)
{
    constexpr float e = 1.0f / 256.0f;
    EffTrackDesc track;
    // The order is u0, v0, u1, v1. The u pair is too narrow to move. The v pair falls from 0.75 to
    // 0.25, so its ends must move towards each other: 0.75 - 1/256 and 0.25 + 1/256.
    track.uv = {0.5f, 0.75f, 0.5f + e, 0.25f}; // u 1/256 apart, v 0.5 apart and falling
    Converted out = Convert(Textured(track));
    EXPECT_FLOAT_EQ(out.part.m_afUV[0], 0.5f);
    EXPECT_FLOAT_EQ(out.part.m_afUV[2], 0.5f + e);
    EXPECT_FLOAT_EQ(out.part.m_afUV[1], 0.75f - e);
    EXPECT_FLOAT_EQ(out.part.m_afUV[3], 0.25f + e);

    track.uv = {0, 0, 1, 1};
    out = Convert(Textured(track));
    EXPECT_FLOAT_EQ(out.part.m_afUV[0], e);
    EXPECT_FLOAT_EQ(out.part.m_afUV[2], 1 - e);

    // With a UV mode set the pair is left alone, so the full range 0 to 1 comes through unchanged.
    track.uvMode = 1;
    out = Convert(Textured(track));
    EXPECT_FLOAT_EQ(out.part.m_afUV[0], 0);
    EXPECT_FLOAT_EQ(out.part.m_afUV[3], 1);
}

TEST(EffConvert, WideQuadsAreSplitIntoColumns)
{
    struct Case {
        float du;
        uint8_t column;
        const char* message;
    };
    const Case cases[] = {{0.6f, 0x04, "UV参照幅128超"}, {0.3f, 0x02, "UV参照幅64超"}, {0.2f, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.du);
        EffTrackDesc track;
        // The UV mode keeps the conversion from insetting the pair, so the width tested is exactly
        // du.
        track.uvMode = 1;
        track.uv = {0.1f, 0, 0.1f + c.du, 1};
        EffTrackDesc hidden = track;
        hidden.renderFlags = 0x1;
        EffFileDesc desc = Textured(track);
        desc.tracks[1] = hidden;
        Converted out = Convert(desc);
        EffPartData hiddenPart = out.part;
        // The copy differs from the visible part by flag 0x1 alone, so it shows that hidden parts
        // are neither split nor reported.
        hiddenPart.m_dwRenderFlags = 0x1;
        out.def.m_apPart[0] = &out.part;
        out.def.m_apPart[1] = &hiddenPart;
        // Texture 0 is 256 wide: 0.6 covers 153.6 texels, over 128, and gives column value 0x04;
        // 0.3 covers 76.8, over 64, and gives 0x02; 0.2 covers 51.2 and needs no split.
        const int32_t widths[4] = {256, 0, 0, 0};
        testing::internal::CaptureStderr();
        CEffectMngr::CheckUvWidths(&out.def, widths);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.part.m_nColumn, c.column);
        EXPECT_EQ(hiddenPart.m_nColumn, 0);
        if (c.column != 0) {
            // Exactly one message, although two parts have the same wide pair.
            EXPECT_EQ(CountOf(log, c.message), 1u) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

} // namespace
