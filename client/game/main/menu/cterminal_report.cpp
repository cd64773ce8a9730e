// The report to headquarters: each finished request is marked reported and
// paid, then shown on a report card that the player may hurry along.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/menu/cquestlog.h"
#include "game/main/menu/cterminal.h"
#include "game/main/menu/message_text_code.h"
#include "game/main/quest/cquestdef.h"
#include "game/scenario/script_sound.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr char kNothingToReport[] = "#5C%cNo requests that can be reported.";
// Said once the last card has gone, so the money the report gave is told
// in words as well as in the cards' figures, and covers none of them.
constexpr char kSalaryPaid[] = "#5C%cReceived %d Dalen in salary.";
constexpr char kReportSheet[] = "etc/tm_repo2.itp";
constexpr int kPreloadSounds[] = {9, 98, 512};
constexpr int kPreload = 3;
constexpr int kSetUpSound = 18;
constexpr int kTimedOnlyMode = 12;
constexpr int kClearingMode = 3;
constexpr int kQuestBonusDP = 4; // state record fields
constexpr int kQuestBonusSalary = 6;
constexpr int kCloseFrames = 2;
// The player's skip: decide or a left click, newly pressed.
constexpr uint32_t kSkipBits = kMenuDecide | kMenuMouseDecide;

int32_t SignedHalf(const uint8_t* field)
{
    return static_cast<int16_t>(ReadLE16(field));
}

} // namespace

int CTerminal::Report(int mode)
{
    CGlobal& g = *g_pGlobal;
    CQuestLog& log = g.m_QuestLog;
    uint16_t quests[kReportCards] = {};
    const int n =
        std::min(log.ListReportable(quests, mode == kTimedOnlyMode ? 1 : 0), kReportCards);
    if (n == 0) {
        char text[64];
        std::snprintf(text, sizeof(text), kNothingToReport, kTextTypedOff);
        g.ShowReport(text, 0, 0, 0, 0);
        g.RemoveWindow(&g.m_ReportWindow);
        return 0;
    }
    m_nReportTex = g.LoadDataSheet(kReportSheet);
    for (const int se : kPreloadSounds) {
        ScriptSound::Current().SoundEffectPlay(se, 0, kPreload, 100, 0, 35, 0);
    }
    for (CTerminalReportWindow& card : m_report) {
        card = CTerminalReportWindow{};
    }
    g.ModalBegin(0);
    CSSaveData& save = g.m_SaveData;
    int paid = 0; // at most 32 cards of two 16-bit amounts
    for (int i = 0; i < n; ++i) {
        const int q = quests[i];
        if (i >= 2) {
            m_report[i - 2].Destroy();
        }
        CTerminalReportWindow& card = m_report[i];
        card.m_pGlobal = &g;
        card.SetWindowByChars(0, 0, 0, 0);
        card.CYr6Window::Open(0);
        card.m_nQuest = q;
        card.m_nTex = m_nReportTex;
        card.m_nShownDP = save.m_RankPoints;
        card.m_dwMessages = 0;
        card.m_nStep = 1;
        if (card.m_ != nullptr) {
            card.m_->m_nX = 480;
            card.m_->m_fFadeSpeed = CTerminalReportWindow::kFadeRate;
            if (mode == kClearingMode) {
                card.m_->m_pfnBackdrop = &CGlobal::DrawClearBackdrop;
            }
        }
        g.AddWindow(&card, 1, 0);

        // Everything the report gives happens here, before the card is
        // shown, so a skip or a quit loses nothing.
        log.SetFlags(q, CQuestLog::kReported);
        const CQuestDef* def = log.GetQuestDef(q);
        const uint8_t* record = log.GetQuest(q);
        card.m_nPoints = def != nullptr ? def->points : 0;
        card.m_nSalary = def != nullptr ? ReadLE16(def->salary) : 0;
        card.m_nBonusDP = record != nullptr ? SignedHalf(record + kQuestBonusDP) : 0;
        card.m_nBonusSalary = record != nullptr ? SignedHalf(record + kQuestBonusSalary) : 0;
        card.m_nShownRank = save.m_Rank;
        CItemProc::AddRankPoints(card.m_nPoints + card.m_nBonusDP);
        card.m_nGoalDP = save.m_RankPoints;
        save.m_Rank = CQuestLog::CalcRank(save.m_RankPoints);
        card.m_nShownReward = 0;
        card.m_nTotalReward = card.m_nSalary + card.m_nBonusSalary;
        if (card.m_nTotalReward >= 0) {
            CItemProc::AddMoney(card.m_nTotalReward);
            paid += card.m_nTotalReward;
        } else {
            DebugPrint("CTerminal::Report: quest %d's reward %d is below 0, nothing paid\n", q,
                       card.m_nTotalReward);
        }
        if (save.m_Rank > card.m_nShownRank) {
            // Only the new rank's gift, however many ranks were passed.
            if (const int32_t gift = CQuestLog::GetRankRewardItem(save.m_Rank); gift != 0) {
                g.m_ItemProc.AddItem(gift, 1);
            }
        }
        ScriptSound::Current().SoundEffectPlay(kSetUpSound, 0, 0, 100, 0, 35, 0);

        for (bool next = false; !next && g.m_Window.m_quit == 0;) {
            int steps = 1;
            const int code = g.ModalFrameBegin(1, &card, &steps, 0);
            if (code == CGlobal::kModalAbort) {
                break;
            }
            if (code != CGlobal::kModalDone) {
                continue;
            }
            g.ModalCalcStep(1);
            if (g.m_Pad.m_dwMenuWord & kSkipBits) {
                next = card.Skip();
            }
            g.ModalFrameEnd(0);
        }
    }
    g.ModalLeave(0);
    for (int i = 0; i + 1 < n; ++i) {
        m_report[i].Destroy();
    }
    m_report[n - 1].Close();
    g.RunWindowModal(&m_report[n - 1], 0, 1, kCloseFrames);
    if (paid > 0 && g.m_Window.m_quit == 0) {
        char text[96];
        std::snprintf(text, sizeof(text), kSalaryPaid, kTextTypedOff, paid);
        g.ShowReport(text, 0, 0, 0, 0);
        g.RemoveWindow(&g.m_ReportWindow);
    }
    for (CTerminalReportWindow& card : m_report) {
        card.Destroy();
    }
    if (m_nReportTex >= 0) {
        g.m_TexMgr.Release(m_nReportTex, 1);
        m_nReportTex = -1;
    }
    return 0;
}
