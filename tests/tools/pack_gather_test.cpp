/*
 * Checks how the files an effect or a map placement depends on are gathered into a CPackList. The
 * tests build effect, object placement and effect placement files with writers, store them with
 * the files they name, run a gather function and compare the keys in list order. Several inputs
 * are cut short at chosen byte counts, to show that whole records still count and that the log
 * reports the rest. Sound numbers are resolved through the table that the fixture installs in
 * g_pPackToolSe.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../system/log_capture.h"
#include "pack_tool_fixture.h"
#include "platform/csemgr.h"
#include "support/eff_writer.h"
#include "support/eps_writer.h"
#include "support/op2_writer.h"
#include "support/sound_table_writers.h"
#include "tools/pack_gather.h"
#include "tools/pack_tool.h"

namespace {

using Strings = std::vector<std::string>;

// The polyType with which the name of a track counts as a model. A track with another value, such
// as the 3 used below, brings no model.
constexpr uint8_t kModelPart = 10;

EffTrackDesc ModelTrack(const std::string& model, uint16_t sound = 0)
{
    EffTrackDesc track;
    track.polyType = kModelPart;
    track.name = model;
    track.seId = sound;
    return track;
}

class PackGatherTest : public PackToolTest {
protected:
    void SetUp() override
    {
        PackToolTest::SetUp();
        SeTableWriter table;
        // These two entries cover both kinds of sound file: sound 12 leads to 40 and the file
        // yr7se040.vag, while sound 1000 leads to 1005 and yr7v0005.vag.
        table.Set(12, 40, 4);
        table.Set(1000, 1005, 4);
        std::string bytes = table.Bytes();
        ASSERT_TRUE(m_se.SetTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        // The gather functions find the table through this global, so it has to be set before a
        // test gathers an effect with sounds.
        g_pPackToolSe = &m_se;
    }
    void TearDown() override
    {
        m_se.Release();
        PackToolTest::TearDown();
    }

    CSeMgr m_se;
};

TEST_F(PackGatherTest, AnEffectBringsItsTexturesModelsSoundsAndChildrenOnceEach)
{
    EffFileDesc top;
    // Names are lower-cased and given the extension if they lack it, so Spark.ITP becomes
    // spark.itp and glow becomes glow.itp. Empty names are passed over.
    top.textures = {"Spark.ITP", "", "glow", ""};
    top.tracks[0] = ModelTrack("ring.it3", 12);
    top.tracks[3] = ModelTrack("RING", 0xFFFF); // the same model; no sound
    top.tracks[3].emitters.resize(2);           // keys between the tracks
    top.tracks[5] = ModelTrack("hidden", 1000);
    top.tracks[5].startBits = 0; // not used: neither its model nor its sound
    // A track without a model name still brings its sound. This one is the source of yr7v0005.vag,
    // since track 5, which has the same sound, is not used.
    top.tracks[7] = ModelTrack("", 1000);
    top.tracks[9] = ModelTrack("plain");
    top.tracks[9].polyType = 3; // not a model part
    // The effect names itself here and the child names it again. Neither adds a second entry, and
    // the circle does not keep the gathering going.
    top.subEffects = {"top.eff", "child.eff"};
    WriteFile("data/effect/top.eff", WriteEff(top));
    EffFileDesc child;
    child.textures = {"spark"};
    child.subEffects = {"top.eff", "four"}; // a name of 4 characters names no child
    WriteFile("data/effect/child.eff", WriteEff(child));
    // The files of the unused track and of the non-model track exist as well, so their absence
    // from the list comes from the track data and not from a missing file.
    for (const char* file : {"effect/texture/spark.itp", "effect/texture/glow.itp",
                             "effect/object/ring.it3", "effect/object/hidden.it3",
                             "effect/object/plain.it3", "se/yr7se040.vag", "se/yr7v0005.vag"}) {
        WriteFile(std::string("data/") + file, file);
    }

    CPackList list(kTextListCapacity);
    Capture([&] { EXPECT_TRUE(GatherEffectFiles("data/effect/top.eff", list, "data")); });
    EXPECT_EQ(Keys(list), (Strings{"top.eff", "spark.itp", "glow.itp", "ring.it3", "yr7se040.vag",
                                   "yr7v0005.vag", "child.eff"}));
    EXPECT_EQ(list[3].path, "data/effect/object/ring.it3");
    EXPECT_EQ(list[6].path, "data/effect/child.eff");
    EXPECT_EQ(std::string(list[4].data.begin(), list[4].data.end()), "se/yr7se040.vag");
}

TEST_F(PackGatherTest, ShortAndCutEffectsListWhatIsWhole)
{
    EffFileDesc effect;
    effect.textures = {"spark"};
    effect.tracks[0] = ModelTrack("first");
    effect.tracks[1] = ModelTrack("second");
    effect.tracks[1].emitters.resize(3);
    const std::string whole = WriteEff(effect);
    WriteFile("data/effect/texture/spark.itp", "t");
    WriteFile("data/effect/object/first.it3", "f");
    WriteFile("data/effect/object/second.it3", "s");
    struct Case {
        size_t bytes;
        Strings keys;
    };
    // The header takes 124 bytes and a track record 952, so 124 + 952 + 500 = 1576 bytes end 500
    // bytes into the second record. Texture names need the whole header, and a track counts only
    // if its keys are whole too: losing one byte at the end drops second.it3.
    const Case cases[] = {
        {whole.size(), {"cut.eff", "spark.itp", "first.it3", "second.it3"}},
        {whole.size() - 1, {"cut.eff", "spark.itp", "first.it3"}}, // a key cut off
        {124 + 952 + 500, {"cut.eff", "spark.itp", "first.it3"}},  // inside the second record
        {123, {"cut.eff"}},                                        // no whole header
        {0, {"cut.eff"}},
    };
    for (const Case& c : cases) {
        WriteFile("data/effect/cut.eff", whole.substr(0, c.bytes));
        CPackList list(kTextListCapacity);
        CapturedOutput out =
            Capture([&] { EXPECT_TRUE(GatherEffectFiles("data/effect/cut.eff", list, "data")); });
        EXPECT_EQ(Keys(list), c.keys) << c.bytes;
        EXPECT_EQ(list[0].size, c.bytes);
        // A cut effect is still listed with the bytes it has and the call returns true; the log is
        // the only sign of the damage.
        if (c.bytes != whole.size()) {
            EXPECT_NE(out.log.find("data/effect/cut.eff: "), std::string::npos) << c.bytes;
        }
    }
}

TEST_F(PackGatherTest, ChildEffectsStopAtTheDepthLimitAndAMissingEffectFails)
{
    // Twenty files in a row exceed the limit of 16. The list ends with chain15.eff, the sixteenth,
    // and the call still succeeds.
    for (int i = 0; i < 20; ++i) {
        EffFileDesc effect;
        effect.subEffects = {"chain" + std::to_string(i + 1) + ".eff", ""};
        WriteFile("data/effect/chain" + std::to_string(i) + ".eff", WriteEff(effect));
    }
    CPackList list(kTextListCapacity);
    CapturedOutput out =
        Capture([&] { EXPECT_TRUE(GatherEffectFiles("data/effect/chain0.eff", list, "data")); });
    EXPECT_EQ(list.Count(), static_cast<size_t>(kEffectDepthLimit));
    EXPECT_NE(out.log.find("nest deeper than 16"), std::string::npos);

    // Only a missing top effect makes the call return false, and then nothing is added.
    CPackList none(kTextListCapacity);
    Capture([&] { EXPECT_FALSE(GatherEffectFiles("data/effect/none.eff", none, "data")); });
    EXPECT_TRUE(none.Empty());
}

TEST_F(PackGatherTest, PlacedObjectsBringTheirModelsByLowerCaseName)
{
    Op2Desc placement;
    // The name is cut at the first dot and lower-cased, so Tree.Big and tree are one model and
    // give one entry. The empty name brings nothing, and gone has no file and is reported in the
    // log.
    for (const char* name : {"Tree.Big", "ROCK", "tree", "", "gone"}) {
        Op2ObjectDesc object;
        object.name = name;
        placement.objects.push_back(object);
    }
    Op2ObjectDesc longName;
    longName.name = std::string(16, 'w'); // fills the field: no terminator
    placement.objects.push_back(longName);
    const std::string bytes = WriteOp2(placement);
    WriteFile("data/map/objects/tree.it3", "tree");
    WriteFile("data/map/objects/rock.it3", "rock");
    WriteFile("data/map/objects/wwwwwwww.it3", "w");

    CPackList list(kTextListCapacity);
    CapturedOutput out = Capture([&] {
        WriteFile("data/map/m01.op2", bytes);
        GatherMapObjects("data/map/m01.op2", list, "data");
    });
    EXPECT_EQ(Keys(list), (Strings{"tree.it3", "rock.it3", std::string(16, 'w') + ".it3"}));
    EXPECT_EQ(list[0].path, "data/map/objects/tree.it3");
    EXPECT_NE(out.log.find("data/map/objects/gone.it3 is not found"), std::string::npos);

    // The count says 6 objects; only the first two records are whole.
    WriteFile("data/map/m02.op2", bytes.substr(0, 17 + 80 * 2 + 79));
    // The cut file holds 17 bytes of head, two records of 80 bytes and 79 bytes of the third, one
    // byte short of whole. Only Tree.Big and ROCK are left to list.
    CPackList cut(kTextListCapacity);
    out = Capture([&] { GatherMapObjects("data/map/m02.op2", cut, "data"); });
    EXPECT_EQ(Keys(cut), (Strings{"tree.it3", "rock.it3"}));
    EXPECT_NE(out.log.find("states 6 objects but holds 2 whole ones"), std::string::npos)
        << out.log;
}

TEST_F(PackGatherTest, PlacedEffectsBringTheirFilesFromWholeRecords)
{
    EffFileDesc fire;
    fire.textures = {"flame"};
    WriteFile("data/effect/map/fire.eff", WriteEff(fire));
    WriteFile("data/effect/map/smoke.eff", WriteEff(EffFileDesc{}));
    WriteFile("data/effect/texture/flame.itp", "f");
    EpsRecordDesc first;
    first.name = "Fire.eff";
    EpsRecordDesc second;
    second.name = "smoke";
    // The third record repeats the first and must add nothing. Each effect is followed by its own
    // files before the next record is taken, so flame.itp stands between the two effects.
    const std::string bytes = WriteEps({first, second, first});

    CPackList list(kTextListCapacity);
    Capture([&] {
        WriteFile("data/map/m01.eps", bytes);
        GatherMapEffects("data/map/m01.eps", list, "data");
    });
    EXPECT_EQ(Keys(list), (Strings{"fire.eff", "flame.itp", "smoke.eff"}));

    WriteFile("data/map/m02.eps", bytes.substr(0, 4 + 68 + 67));
    // After 4 bytes of head and one record of 68 bytes, 67 bytes of the second remain, so
    // smoke.eff is not listed. The stated count of 3 is not relied on.
    CPackList cut(kTextListCapacity);
    CapturedOutput out = Capture([&] { GatherMapEffects("data/map/m02.eps", cut, "data"); });
    EXPECT_EQ(Keys(cut), (Strings{"fire.eff", "flame.itp"}));
    EXPECT_NE(out.log.find("states 3 effects but holds 1 whole records"), std::string::npos)
        << out.log;
}

} // namespace
