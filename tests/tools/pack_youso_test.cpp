/*
 * Checks how a list of element paths becomes a pack. The first test joins a root and an element
 * into one path with forward slashes; the second runs MakeCCLM_fromYouso over elements that are
 * found, missing, repeated or resident. It then reads the pack back and looks for the missing
 * element in the log and the result counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../system/log_capture.h"
#include "pack_tool_fixture.h"
#include "support/eff_writer.h"
#include "support/list_text_writer.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_result.h"
#include "tools/pack_youso.h"

namespace {

TEST(PackYousoPath, ElementsAreTakenUnderTheRootUnlessTheyHoldIt)
{
    struct Case {
        const char* root;
        const char* element;
        const char* full;
    };
    // The second element already starts with the root, which is not added twice; an empty root
    // adds no leading slash.
    const Case cases[] = {
        {"data", "battle\\dat\\as12345.dat", "data/battle/dat/as12345.dat"},
        {"data", "data\\battle\\dat\\as12345.dat", "data/battle/dat/as12345.dat"},
        {"d:\\x\\data", "battle\\a.dat", "d:/x/data/battle/a.dat"},
        {"", "battle\\a.dat", "battle/a.dat"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YousoFullPath(c.root, c.element), c.full) << c.element;
    }
}

using PackYousoTest = PackToolTest;

TEST_F(PackYousoTest, ThePackHoldsTheElementsFoundWithTheirEffectFiles)
{
    EffFileDesc effect;
    effect.textures = {"spark"};
    WriteFile("data/battle/eff/hit.eff", WriteEff(effect));
    WriteFile("data/effect/texture/spark.itp", "spark");
    WriteFile("data/battle/dat/as12345.dat", "script");
    WriteFile("data/battle/dat/resident.dat", "resident");
    WriteFile("data/cclm/sysonmem.txt", ListTextWriter().Line("battle/dat/resident.dat").Bytes());
    // The fixture leaves this false; set, it makes the run skip resident.dat, which sysonmem.txt
    // names.
    g_bPackToolSkipResident = true;

    CapturedOutput out = Capture([] {
        EXPECT_EQ(MakeCCLM_fromYouso("data/as12345.bcc", "data",
                                     {"battle\\dat\\as12345.dat", "battle\\dat\\gone.dat",
                                      "battle\\eff\\hit.eff", "data\\battle\\dat\\as12345.dat",
                                      "battle\\dat\\resident.dat"}),
                  1);
    });
    std::vector<std::string> keys;
    for (const stCCLmEntry& entry : PackDirectory("data/as12345.bcc")) {
        keys.emplace_back(entry.name);
    }
    // Five elements give three keys: gone.dat is missing, the fourth repeats the first with the
    // root in front, resident.dat is skipped, and spark.itp comes in through hit.eff.
    EXPECT_EQ(keys, (std::vector<std::string>{"as12345.dat", "hit.eff", "spark.itp"}));
    EXPECT_EQ(PackEntry("data/as12345.bcc", "as12345.dat"), "script");
    EXPECT_NE(out.log.find("MakeCCLM_fromYouso ややっ！？ data/battle/dat/gone.dat"),
              std::string::npos)
        << out.log;
    EXPECT_NE(out.log.find("MakeCCLM_fromYouso add \"data/battle/dat/as12345.dat\""),
              std::string::npos);
    EXPECT_EQ(PackToolResult().failures, 1) << "the missing element fails the run";
    EXPECT_EQ(PackToolResult().packsWritten, 1);
}

} // namespace
