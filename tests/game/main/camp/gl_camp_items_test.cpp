#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/gl_capture.h"
#include "gl_camp_script.h"
#include "support/key_for_pad_bit.h"
#include "support/sample_camp.h"
#include "support/sample_scene.h"

namespace {

class GlCampItems : public gl_camp::GlCampTest {
protected:
    // The villager's talk runs to its end, its offer taken with Decide: it
    // hands out the sample items and says so.
    void TalkToTheVillager(int decide)
    {
        ObjectWork& villager = m_g->m_SaveData.m_ObjectWork[sample_scene::kVillagerChr];
        ASSERT_EQ(villager.m_btTalkFunc, 1);
        m_g->m_Script.StartTalk(&villager);
        const ScriptThread& scene = m_g->m_SaveData.m_SceneThread;
        ASSERT_NE(scene.m_bActive, ScriptThread::kStateIdle);
        const CYr6Menu& menu = m_g->m_aScriptMenu[m_g->m_nScriptMenu % CGlobal::kScriptMenus];
        ASSERT_TRUE(FramesUntil([&] {
            return m_g->IsWindowListed(&menu) != 0 && menu.m_ != nullptr &&
                   menu.m_->m_nResult == CYr6Menu::kNone && (menu.m_->m_wFlags & kWorkOpen) != 0 &&
                   menu.m_->m_fAlpha >= 255.0f;
        })) << "the offer's choice"
            << LogTail();
        Tap(decide);
        // Decide reads each message that waits for a key: the gift's, and
        // the first request's being done.
        const CMessageWindow& message = m_g->m_MainMessage;
        for (int read = 0; read < kMessages; ++read) {
            ASSERT_TRUE(FramesUntil([&] {
                return scene.m_bActive == ScriptThread::kStateIdle ||
                       (m_g->IsWindowListed(&message) != 0 &&
                        (message.GetState() & kMsgWaiting) != 0);
            })) << LogTail();
            if (scene.m_bActive == ScriptThread::kStateIdle) {
                break;
            }
            Tap(decide);
        }
        ASSERT_EQ(scene.m_bActive, ScriptThread::kStateIdle) << LogTail();
    }
    static constexpr int kMessages = 4;
};

TEST_F(GlCampItems, TheSampleTonicHealsTheChosenHurtMember)
{
    // Up from the first entry of a list wraps to its last.
    const int up = KeyForPadBit(*m_g, m_input, kPadUp);
    const int decide = KeyForPadBit(*m_g, m_input, field_pad::kDecide);
    ASSERT_NE(up, 0);
    ASSERT_NE(decide, 0);
    EnterField();
    Frames(10);
    CSSaveData& save = m_g->m_SaveData;
    TalkToTheVillager(decide);
    ASSERT_EQ(Held(sample_camp::kTonic), 3) << "the villager's gift";
    // The sample keys move the lists up only: up from the first member
    // wraps to the fourth.
    ASSERT_EQ(save.m_Party[3], 3);
    PartyParameter& hurt = save.m_PartyParam[3];
    ASSERT_GT(hurt.m_dwMaxHP, static_cast<uint32_t>(sample_camp::kTonicHeal) + 1)
        << "the sample member's maximum leaves room for the whole heal";
    hurt.m_dwHP = 1;
    const uint32_t leaderHp = save.m_PartyParam[0].m_dwHP;

    // Page 3 (three times up), decide the tonic on the first line of the
    // first tab, "  Use", the fourth member, close the healing report;
    // cancel to the top menu and out.
    std::string help;
    const camp_keys::Script script = camp_keys::UseFirstItemOnFourth(up, decide);
    std::vector<uint16_t> page;
    int32_t tag = 0;
    int32_t top = 0;
    const int steps = RunCamp(script.keys, [&](int step) {
        if (step == 95) {
            const CWindowWork& w = *m_g->m_pCampMenu->m_ItemMenu.m_;
            tag = w.m_nX + w.m_nOuterWidth / 2;
            top = w.m_nY;
            page = gl_capture::Capture(m_g->m_Window);
        } else if (step == 145) {
            help = m_g->m_InfoWindow.GetText();
        }
    });
    ASSERT_GT(steps, script.last) << LogTail();
    ASSERT_LT(steps, gl_camp::kStepLimit) << "the camp closed";
    EXPECT_EQ(help, "Please select who will use the item.");
    // The list's title tag is lettered.
    ASSERT_FALSE(page.empty());
    gl_capture::WritePng(page, std::string(VARNEL_TEST_LOG_DIR) + "/camp_items.png");
    EXPECT_GT(gl_camp::LabelInk(page, tag, top + 2, tag + 35, top + 12), 8) << "Item";
    EXPECT_EQ(hurt.m_dwHP, 1u + static_cast<uint32_t>(sample_camp::kTonicHeal));
    EXPECT_EQ(save.m_PartyParam[0].m_dwHP, leaderHp) << "the leader was not chosen";
    EXPECT_EQ(Held(sample_camp::kTonic), 2);
    EXPECT_NE(m_log.find("item 40 used on 3"), std::string::npos) << LogTail();
}

} // namespace
