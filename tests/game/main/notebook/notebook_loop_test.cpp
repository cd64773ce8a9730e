/*
 * Runs the monster, fishing and cooking notebooks from opening to closing on a started shell and
 * judges them by log text and game state. The fixture supplies the data root, the key codes and
 * two sheets; each test adds its own tables and records, then hands RunWithKeys a timed key
 * script, a limit and the call that opens the notebook. Each script ends with cancel, so a
 * notebook that fails to close shows up as a timeout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "game/main/menu/keyed_shell_fixture.h"
#include "game/main/notebook/ccooknote.h"
#include "game/main/notebook/cmonsdef.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "support/notebook_writers.h"
#include "support/sample_cooking.h"
#include "support/temp_root.h"
#include "support/texture_writer.h"
#include "system/log_capture.h"

namespace {

// The notebooks' whole modal loops on the started shell, with their files
// in a temp root and keys scripted.
class NotebookLoop : public KeyedShellTest {
protected:
    // Slots index m_keyCodes, while the letters are the codes stored there and also what the
    // scripts send. The two must agree: a scripted 'B' counts as decide because slot 8 holds 'B'.
    static constexpr int kLeftSlot = 1;
    static constexpr int kDownSlot = 3;
    static constexpr int kDecideSlot = 8;
    static constexpr int kCancelSlot = 9;
    static constexpr int kDown = 'X';
    static constexpr int kDecide = 'B';
    static constexpr int kCancel = 'S';

    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        KeyedShellTest::SetUp();
        m_g->m_Window.SetDataRoot("./data/");
        m_g->m_Input.m_keyCodes[kDownSlot] = kDown;
        m_g->m_Input.m_keyCodes[kDecideSlot] = kDecide;
        m_g->m_Input.m_keyCodes[kCancelSlot] = kCancel;
        const std::string sheet = WriteItp(1000, MakeTexturePicture(64, 64, 4, false));
        m_temp.WriteFile("data/etc/c_note.itp", sheet);
        m_temp.WriteFile("data/etc/c_note_i.itp", sheet);
        std::memset(m_g->m_abNoteBlock, 0, sizeof(m_g->m_abNoteBlock));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: table, shell, then temp root. This follows every test, also
        // those that load no monster table themselves.
        FreeMonsNoteTable();
        KeyedShellTest::TearDown();
        m_temp.Leave();
    }

    TempRoot m_temp;
};

TEST_F(NotebookLoop, TheMonsterNotebookShowsARecordedMonsterAndCancelsBackOut)
{
    MonsDataRow wolf;
    // The same id stands in t_mons, in the notebook data and in the recorded entry, tying the
    // three to one monster.
    wolf.id = 0x30000001;
    wolf.name = "Wolf";
    wolf.description = "Runs in packs.";
    m_temp.WriteFile("data/text/t_mons._dt", WriteMonsDef({{0x30000001, 0, 1, 0}}));
    m_temp.WriteFile("data/monsnote/monsnote.dt2", WriteMonsNoteData({wolf}));
    m_temp.WriteFile("data/monsnote/mn00001.itp",
                     WriteItp(1000, MakeTexturePicture(128, 128, 4, false)));
    Capture([] { LoadMonsNoteTable(); });
    MonsNoteEntries()[0] = {0x30000001, 1, 0, 0x01, 0};
    bool timedOut = true;
    const std::string log = Capture([&] {
                                timedOut =
                                    RunWithKeys({{40, kDecide}, {100, kCancel}, {160, kCancel}},
                                                400, [](CGlobal& g) { g.MonsNote(); });
                            }).log;
    EXPECT_FALSE(timedOut) << log;
    EXPECT_NE(log.find("CNoteBase::Success"), std::string::npos) << "the picture was made";
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
}

TEST_F(NotebookLoop, TheFishingNotebookOpensAndCloses)
{
    FishRow carp;
    // Number 0 goes with the save record m_Fish[0] and the picture name fish00.itp, so the row,
    // the count and the expected log line must change together.
    carp.number = 0;
    carp.item = 300;
    carp.description = "A carp.";
    m_temp.WriteFile("data/text/t_fish._dt", WriteFishTable({carp}, {}));
    m_g->m_SaveData.m_Fish[0].m_awCount[0] = 1;
    bool timedOut = true;
    const std::string log = Capture([&] {
                                timedOut = RunWithKeys({{60, kDown}, {100, kCancel}}, 300,
                                                       [](CGlobal& g) { g.FishNote(); });
                            }).log;
    EXPECT_FALSE(timedOut) << log;
    // The table's fish has no picture file: it is asked for once.
    const size_t asked = log.find("Wait(fish00.itp");
    // The first hit gives a position, and the next search starts one character past it, so a hit
    // there would be a second request.
    ASSERT_NE(asked, std::string::npos) << log;
    EXPECT_EQ(log.find("Wait(fish00.itp", asked + 1), std::string::npos) << log;
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
}

// Stands in for the cooking's random source: every draw gives 50, so the outcome does not vary
// between runs.
int FixedSuccess()
{
    return 50;
}

TEST_F(NotebookLoop, TheSampleCookingIsCookedThroughItsPacks)
{
    for (const auto& [name, bytes] : sample_cooking::Files()) {
        m_temp.WriteFile("data/" + name, bytes);
    }
    Capture([&] { m_g->m_ItemProc.LoadTable(kCookTable, "./data/text/t_cook._dt"); });
    CSSaveData& save = m_g->m_SaveData;
    for (int i = 0; i < CSSaveData::kPartySlots; ++i) {
        save.m_Party[i] = i < 2 ? static_cast<uint16_t>(i) : 255;
    }
    save.SetNoteFlag(sample_cooking::kRecipeId);
    // The shell's key table also gives the decide key to left; the cook
    // choice would take it as a move.
    m_g->m_Input.m_keyCodes[kLeftSlot] = 0;
    // Three of each, so that one cooking leaves 2, which differs from none cooked (3) and from two
    // (1).
    save.m_Inventory[0] = {sample_cooking::kFirstIngredient, 3};
    save.m_Inventory[1] = {sample_cooking::kSecondIngredient, 3};
    // The pointer is static and outlives the test, so it is put back straight after the loop,
    // before an ASSERT below can return early.
    const CookRandFn saved = CCookNote::s_pfnRand;
    CCookNote::s_pfnRand = &FixedSuccess;
    bool timedOut = true;
    const std::string log =
        Capture([&] {
            timedOut = RunWithKeys(
                {{40, kDecide}, {100, kDecide}, {180, kDecide}, {330, kDecide}, {400, kCancel}},
                500, [](CGlobal& g) { g.CookNote(); });
        }).log;
    CCookNote::s_pfnRand = saved;
    EXPECT_FALSE(timedOut) << log;
    EXPECT_NE(log.find("CNoteBase::Success"), std::string::npos) << "the stew's picture";
    // Each search resumes where the last pack was found, so the packs have to finish loading in
    // the order 01, 02, 03.
    size_t at = 0;
    for (const char* pack : {"acook01", "acook02", "acook03"}) {
        const std::string line =
            std::string("ASynckLoadCookPack( ./data/cooking/") + pack + ".ccc ):LoadEnd.";
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    EXPECT_NE(log.find("ReleaseCookPack( cooking/acook03.ccc )"), std::string::npos);
    EXPECT_EQ(m_g->m_ItemProc.GetItemNum(sample_cooking::kFirstIngredient, 0), 2);
    EXPECT_EQ(m_g->m_ItemProc.GetItemNum(sample_cooking::kSecondIngredient, 0), 2);
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
}

} // namespace
