/*
 * Checks the life of the camp's pack file: it is loaded only when a bit of the pack mode asks for
 * it, registered in slot 2 while the menu runs, and released with it. Each test writes its own
 * pack under the temporary root before the camp starts, and a listed probe notes from inside the
 * loop whether the pack was in use. Damaged files and an early quit must leave the slot empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "camp_fixture.h"
#include "support/cclm_builder.h"
#include "system/csafefile.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kPackModeCampPack = 0x2000;
constexpr char kPackPath[] = "data/cclm/system/dt0000.dat";

// A listed window that notes whether the camp pack was registered while
// the camp ran.
struct PackProbe : CRedraw {
    PackProbe() { m_ = &work; }
    void Update() override
    {
        const CCampMenu* camp = g_pGlobal->m_pCampMenu;
        // Both sides must agree in the same step: the menu holds the image and slot 2 counts one.
        // The note then stays true after the release.
        if (camp != nullptr && camp->m_pPackImage != nullptr && CSafeFile::GetCCLmCount(2) == 1) {
            registered = true;
        }
    }
    CWindowWork work{};
    bool registered = false;
};

class CampPack : public CampTest {
protected:
    void TearDown() override
    {
        // The global may be missing if the set-up failed. The bit is cleared before the base
        // teardown, while the global can still be reached.
        if (m_g != nullptr) {
            m_g->m_dwPackMode &= ~kPackModeCampPack;
        }
        CampTest::TearDown();
    }
    // Runs the camp to a cancel with a probe listed; answers the log.
    std::string RunWithProbe(PackProbe& probe, int& result)
    {
        m_g->AddWindow(&probe, 0, 0);
        const std::string log = Capture([&] { result = RunCamp({{24, kCancel}}, 200); }).log;
        m_g->RemoveWindow(&probe);
        return log;
    }
};

// A pack is there to be found, so only the missing bit can keep it out. The loader is called
// directly first, then a whole menu run confirms the same.
TEST_F(CampPack, WithoutThePackModeBitNothingIsLoaded)
{
    m_temp.WriteFile(kPackPath, CCLmBuilder().Raw("camp01.itp", "bytes").Build());
    CCampMenu& camp = NewCamp();
    camp.m_pGlobal = m_g;
    m_g->StartCampPackLoad();
    EXPECT_TRUE(m_g->ASynckLoadCampPack()) << "answers at once";
    EXPECT_EQ(camp.m_pPackImage, nullptr);
    EXPECT_FALSE(CSafeFile::IsCCLmSet(2));
    PackProbe probe;
    int result = -1;
    RunWithProbe(probe, result);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(probe.registered);
}

TEST_F(CampPack, ThePackServesTheMenuWhileItRunsAndGoesWithIt)
{
    m_temp.WriteFile(kPackPath, CCLmBuilder().Raw("camp01.itp", "bytes").Build());
    m_g->m_dwPackMode |= kPackModeCampPack;
    PackProbe probe;
    int result = -1;
    const std::string log = RunWithProbe(probe, result);
    EXPECT_EQ(result, 0) << log;
    EXPECT_TRUE(probe.registered) << log;
    EXPECT_NE(log.find(":LoadEnd."), std::string::npos) << log;
    EXPECT_EQ(CSafeFile::GetCCLmCount(2), 0) << "released with the menu";
    // A negative index means that the pool has no entry for the path.
    EXPECT_LT(m_g->m_FilePool.Find("data/cclm/system/dt0000.dat"), 0) << "not kept in the pool";
}

TEST_F(CampPack, ADamagedPackOrSheetIsLoggedAndTheMenuRunsWithoutIt)
{
    // Both files exist but hold junk, so this covers a refusal of the content and not a missing
    // file. The result of 0 shows that neither stops the menu.
    m_temp.WriteFile(kPackPath, "CCLm-truncated");
    m_temp.WriteFile("data/etc/camp00.itp", std::string(12, '\x7F'));
    m_g->m_dwPackMode |= kPackModeCampPack;
    PackProbe probe;
    int result = -1;
    const std::string log = RunWithProbe(probe, result);
    EXPECT_EQ(result, 0) << log;
    EXPECT_FALSE(probe.registered);
    EXPECT_NE(log.find("ASynckLoadCampPack"), std::string::npos) << log;
    EXPECT_NE(log.find("camp00"), std::string::npos) << "the sheet's refusal is logged: " << log;
    EXPECT_FALSE(CSafeFile::IsCCLmSet(2));
}

TEST_F(CampPack, LeavingWhileThePackLoadsRegistersNothing)
{
    // A quit request in the first step ends the menu while the pool still
    // reads the pack: the read is left to finish in the pool.
    m_temp.WriteFile(kPackPath, CCLmBuilder().Raw("camp01.itp", std::string(4096, 'x')).Build());
    m_g->m_dwPackMode |= kPackModeCampPack;
    struct QuitAtOnce : CRedraw {
        QuitAtOnce() { m_ = &work; }
        void Update() override
        {
            if (g_pGlobal->m_pCampMenu != nullptr) {
                // Asked for on the first update that finds a camp, before the read of the pack has
                // ended.
                g_pGlobal->m_Window.m_quit = 1;
            }
        }
        CWindowWork work{};
    } quit;
    m_g->AddWindow(&quit, 0, 0);
    NewCamp();
    RunInFrame([&](CGlobal& g) {
        g.CampMenu();
        g.m_Window.m_quit = 0;
    });
    FreeCamp();
    m_g->RemoveWindow(&quit);
    EXPECT_FALSE(CSafeFile::IsCCLmSet(2)) << "no image was registered";
    EXPECT_EQ(CSafeFile::GetCCLmCount(2), 0);
    int state = CFilePool::kReading;
    // Steps the pool by hand now that the menu is gone. The bound of 1000 turns a read that never
    // ends into a failure instead of a hang.
    for (int i = 0; i < 1000 && state == CFilePool::kReading; ++i) {
        state = m_g->m_FilePool.Step();
    }
    EXPECT_NE(state, CFilePool::kReading) << "the pool's read ends on its own";
    // The menu did not stay to collect the finished read, so the test takes the entry out of the
    // pool.
    m_g->m_FilePool.Remove(kPackPath);
}

} // namespace
