// A report card: its fade and slide, its step machine and its drawing.
#include "game/main/menu/cterminalreportwindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/cquestlog.h"
#include "game/scenario/script_sound.h"
#include "host/system/crt_rand.h"

namespace {

// Plays one report card: it slides in, shows a quest's points and pay number by number, then the
// rank, a gift and the stamp. Update moves the card in or out by its flags and, while it stands
// open, hands over to RunSteps, which advances m_nStep by m_nTimer. Draw decides what is visible
// by comparing m_nStep and m_dwMessages. CTerminal::Report fills in the amounts and pays them
// before it runs the card's loop, so the steps and Skip change the figures shown, not the sum
// paid.
constexpr float kFullAlpha = 255.0f;
constexpr float kStartX = 480.0f;
constexpr uint32_t kWhite = 0xFFFFFFFF;

constexpr int kTickSound = 512;
constexpr int kCountSound = 98;
constexpr int kPromotionSound = 74;
constexpr int kGiftSound = 17;
constexpr int kStampSound = 6;
constexpr int kReportVoices[] = {2068, 2069, 2070};
constexpr int kPromotionVoices[] = {2071, 2072};
constexpr int kReportVoicePriority = 254;
constexpr int kPromotionVoicePriority = 255;
constexpr uint8_t kRankRecord = 26;
constexpr uint8_t kReportedRecord = 2;
// Count-up steps of the reward: at least one Dalen per update, so a small
// reward still ends.
constexpr int32_t kRewardSteps = 30;

// Text layout inside the card.
constexpr int kTextColour = 9;
constexpr int kTitleColour = 19;
constexpr int kGiftColour = 2;
constexpr int kNormal = 400;
constexpr int kOutlined = 900;
constexpr int kLabelClass = 2;
constexpr int kNumberClass = 3;
constexpr int kTitleGlyphClass = 3;
constexpr int kTitleGlyphDelta = 2; // 16-pixel glyphs
constexpr int kLabelX = 16;
constexpr int kPointsX = 170;
constexpr int kMoneyX = 148;
constexpr int kRankGlyph = 16;
constexpr float kRankScale = 0.9f;
constexpr int kStampX = 400;
constexpr int kStampY = 220;
constexpr int kStampSize = 48;
constexpr float kStampUV0 = 0.8125f;
constexpr float kStampUV1 = 0.99609375f;
// Quest titles stand in double corner brackets.
constexpr char kTitleFormat[] = "\x81\x77%s\x81\x78";

void PlaySe(int n)
{
    ScriptSound::Current().SoundEffectPlay(n, 0, 0, 100, 0, 35, 0);
}

// The index runs from 0 to count - 1, so count must not exceed the length of the table passed in.
void PlayVoice(const int* voices, int count, int priority)
{
    ScriptSound::Current().PlayOnChannel(voices[CrtRand() % count], 100, 0, priority, 0);
}

} // namespace

void CTerminalReportWindow::Update()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    const int32_t ms = m_pGlobal->m_Clock.m_wStep;
    m_nTimer += ms;
    w.m_dwColour = kWhite;
    // This test comes first, so kWorkClosing is not looked at until the card is open. Clearing the
    // timer on arrival keeps the slide's time out of the first waits.
    if (!(w.m_wFlags & kWorkOpen)) {
        w.m_fAlpha += kFadeRate * static_cast<float>(ms);
        if (w.m_fAlpha >= kFullAlpha) {
            w.m_fAlpha = kFullAlpha;
            m_nStep = 1;
            m_nTimer = 0;
            w.m_wFlags |= kWorkOpen;
        }
        // Position follows alpha: 0 puts the card at 480, just off the right edge, 127.5 at 240
        // and 255 at 0.
        w.m_nX = static_cast<int16_t>(kStartX - kStartX * (w.m_fAlpha / kFullAlpha));
        return;
    }
    if (w.m_wFlags & kWorkClosing) {
        w.m_fAlpha -= kFadeRate * static_cast<float>(ms);
        // Alpha goes into the colour's top byte. It can drop below 0 in the last update, and
        // converting a negative float to unsigned is undefined, hence the maximum.
        w.m_dwColour = static_cast<uint32_t>(std::max(w.m_fAlpha, 0.0f)) << 24 | 0xFFFFFF;
        if (w.m_fAlpha <= 0.0f) {
            w.m_dwColour = 0;
            w.m_fAlpha = 0.0f;
            // Assigned, not or-ed in: the open and closing flags go away together, and Draw stops
            // at kWorkClosed.
            w.m_wFlags = kWorkClosed;
        }
        return;
    }
    RunSteps();
}

void CTerminalReportWindow::RunSteps()
{
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    // Each case either ends the update (return) or moves on and falls into
    // the next step's case in the same update.
    auto to = [this](int32_t step) {
        m_nStep = step;
        m_nTimer = 0;
    };
    // As a step change clears the timer, falling into a step with a wait returns there at once,
    // and the wait counts from 0. The numbers in DrawNumbers appear by step, so a renumbered step
    // must be changed there too.
    switch (m_nStep) {
    case 1:
        PlayVoice(kReportVoices, 3, kReportVoicePriority);
        to(2);
        [[fallthrough]];
    case 2:
        if (m_nTimer < 1000) {
            return;
        }
        PlaySe(kTickSound);
        to(3);
        [[fallthrough]];
    case 3:
        if (m_nTimer < 250) {
            return;
        }
        PlaySe(kTickSound);
        // Without a bonus the step that reveals it is passed over, and the total comes next.
        to(m_nBonusDP != 0 ? 4 : 5);
        return;
    case 4:
        if (m_nTimer < 250) {
            return;
        }
        PlaySe(kTickSound);
        to(5);
        [[fallthrough]];
    case 5:
        if (m_nTimer < 250) {
            return;
        }
        to(6);
        return;
    case 6:
        if (m_nTimer < 250) {
            return;
        }
        PlaySe(kTickSound);
        to(m_nBonusSalary != 0 ? 7 : 9);
        return;
    case 7:
        if (m_nTimer < 500) {
            return;
        }
        PlaySe(kTickSound);
        to(8);
        [[fallthrough]];
    case 8:
        if (m_nTimer < 250) {
            return;
        }
        to(9);
        [[fallthrough]];
    case 9:
        // Adds once per update, whatever the time passed. A total of 600 grows by 20 and is
        // reached after 30 updates; a total of 20 divides to 0 and grows by 1. A total of 0 or
        // less fails the test at once and is shown as it is.
        if (m_nShownReward < m_nTotalReward) {
            PlaySe(kCountSound);
            m_nShownReward += std::max(1, m_nTotalReward / kRewardSteps);
        } else {
            m_nShownReward = m_nTotalReward;
            to(10);
        }
        return;
    case 10:
        if (m_nTimer < 500) {
            return;
        }
        // The timer is not cleared while counting, so after the first 500 the points rise by one
        // in each update. A goal at or below the shown points is taken over in one go.
        if (m_nShownDP < m_nGoalDP) {
            PlaySe(kTickSound);
            ++m_nShownDP;
            return;
        }
        m_nShownDP = m_nGoalDP;
        to(11);
        [[fallthrough]];
    case 11:
        if (m_nTimer < 500) {
            return;
        }
        m_nStep = 12;
        [[fallthrough]];
    case 12:
        m_nTimer = 0;
        // Reached from step 11 and from Skip, so the rank is worked out here for both ways.
        // m_nShownRank still holds the rank from before the report and must be compared before it
        // is overwritten.
        save.m_Rank = CQuestLog::CalcRank(save.m_RankPoints);
        // Only a higher rank is a promotion; a lower total shows none.
        m_nStep = save.m_Rank > m_nShownRank ? 13 : 16;
        m_nShownRank = save.m_Rank;
        return;
    case 13:
        if (m_nTimer < 500) {
            return;
        }
        g.UnlockRecord(kRankRecord, save.m_Rank, 0);
        PlayVoice(kPromotionVoices, 2, kPromotionVoicePriority);
        PlaySe(kPromotionSound);
        m_dwMessages |= kPromoted;
        to(14);
        [[fallthrough]];
    case 14:
        if (m_nTimer < 1000) {
            return;
        }
        m_dwMessages |= kGiftShown;
        to(15);
        PlaySe(kGiftSound);
        [[fallthrough]];
    case 15:
        if (m_nTimer < 1000) {
            return;
        }
        to(16);
        return;
    case 16:
        if (m_nTimer < 500) {
            return;
        }
        to(17);
        PlaySe(kStampSound);
        [[fallthrough]];
    case 17:
        if (m_nTimer < 500) {
            return;
        }
        m_nStep = 18;
        return;
    case 18:
        // The step moves on in the same update, so the report is counted once per card.
        g.CountRecordCondition(kReportedRecord);
        m_nStep = kLastStep;
        return;
    default:
        return;
    }
}

// Brings the figures to their final values and shortens the steps. It answers true when the card
// stands at kLastStep, which CTerminal::Report takes as leave to go on to the next card.
bool CTerminalReportWindow::Skip()
{
    if (!TakesSkip()) {
        return false;
    }
    const CSSaveData& save = m_pGlobal->m_SaveData;
    m_nTimer = 0;
    m_nShownDP = save.m_RankPoints;
    m_nShownReward = m_nTotalReward;
    // Step 12 is the earliest target because it checks the rank: a skipped count still leads to
    // the promotion.
    if (m_nStep < 12) {
        m_nStep = 12;
    } else if (m_nStep == 15) {
        if (save.m_Rank > m_nShownRank) {
            m_nShownRank = save.m_Rank;
            m_dwMessages |= kPromoted | kGiftShown;
        }
        m_nStep = 16;
    } else if (m_nStep == 16) {
        // Overrides the 0 set above, so the wait before the stamp is over at the next update.
        m_nTimer = 500;
    }
    return m_nStep == kLastStep;
}

void CTerminalReportWindow::Draw()
{
    if (m_ == nullptr || (m_->m_wFlags & kWorkClosed) || m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    g.DrawFullScreenPicture(m_nTex, w.m_nX, w.m_nY, w.m_dwColour);
    if (m_nStep >= 1) {
        // The two brackets take 2 bytes each, which the 8 extra bytes cover.
        char title[CQuestLog::kTitleBytes + 8];
        std::snprintf(title, sizeof(title), kTitleFormat, g.m_QuestLog.GetQuestTitle(m_nQuest));
        SetFontSize(kTitleGlyphClass, kTitleGlyphDelta);
        PutText(4, 32, title, kTitleColour, kOutlined, 1.0f);
    }
    SetFontSize(kLabelClass, 0);
    PutText(kLabelX, 80, "BaseDP", kTextColour, kNormal, 1.0f);
    if (m_nBonusDP != 0) {
        PutText(kLabelX, 98, "Bonus DP", kTextColour, kNormal, 1.0f);
    }
    PutText(kLabelX, 116, "Total", kTextColour, kNormal, 1.0f);
    PutText(kLabelX, 160, "Base Reward", kTextColour, kNormal, 1.0f);
    if (m_nBonusSalary != 0) {
        PutText(kLabelX, 178, "Bonus Reward", kTextColour, kNormal, 1.0f);
    }
    PutText(kLabelX, 196, "Total", kTextColour, kNormal, 1.0f);
    DrawNumbers();
    DrawRankTitle();
    if (m_dwMessages & kPromoted) {
        PutText(232, 98, "You have been promoted.", kTextColour, kNormal, 1.0f);
    }
    if (m_dwMessages & kGiftShown) {
        DrawGift();
    }
    if (m_nStep >= 17) {
        // The stamp is a square cell of the card's window sheet; the report
        // background's own texels all lie on the screen.
        SetDrawTexture(w.m_nFrameTex);
        // The stamp is placed from the card's own position, so it moves with the card.
        const int32_t x = w.m_nX + kStampX;
        const int32_t y = w.m_nY + kStampY;
        DrawTexRect(x, y, x + kStampSize, y + kStampSize, kStampUV0, kStampUV0, kStampUV1,
                    kStampUV1, w.m_dwColour, 0, 0);
    }
}

// Each number appears once the step before it has finished its wait: the base points at step 3,
// the salary at step 7. The running DP total has no such test and is drawn from the start.
void CTerminalReportWindow::DrawNumbers()
{
    char text[16];
    auto put = [&](int x, int y, const char* format, int32_t value) {
        std::snprintf(text, sizeof(text), format, value);
        PutText(x, y, text, kTextColour, kNormal, 1.0f);
    };
    SetFontSize(kNumberClass, 0);
    if (m_nStep >= 3) {
        put(kPointsX, 80, "%2d", m_nPoints);
    }
    if (m_nStep >= 4 && m_nBonusDP != 0) {
        put(kPointsX, 98, "%2d", m_nBonusDP);
    }
    if (m_nStep >= 5) {
        put(kPointsX, 116, "%2d", m_nPoints + m_nBonusDP);
    }
    put(408, 52, "%3d", m_nShownDP);
    if (m_nStep >= 7) {
        put(kMoneyX, 160, "%5d", m_nSalary);
    }
    if (m_nStep >= 8 && m_nBonusSalary != 0) {
        put(kMoneyX, 178, "%5d", m_nBonusSalary);
    }
    if (m_nStep >= 9) {
        put(kMoneyX, 196, "%5d", m_nShownReward);
    }
}

void CTerminalReportWindow::DrawRankTitle()
{
    const CWindowWork& w = *m_;
    const char* title = CQuestLog::GetRankTitle(m_nShownRank);
    const int32_t bytes = static_cast<int32_t>(std::strlen(title));
    float s = kRankScale;
    if (m_nStep == 13) {
        // The new title shrinks into place.
        s = (1.0f - static_cast<float>(m_nTimer) / 500.0f) * 2.0f + kRankScale;
    }
    const int32_t x = w.m_nX - bytes * 6 + 442 - static_cast<int32_t>((s - kRankScale) * 32.0f);
    const int32_t y = w.m_nY + 48;
    m_pGlobal->m_Font.DrawString(x, y, title, x, y, x + bytes * kRankGlyph, y + kRankGlyph, kWhite,
                                 0.0f, w.m_fAlpha / kFullAlpha, kRankScale, s / kRankScale);
}

void CTerminalReportWindow::DrawGift()
{
    const CGlobal& g = *m_pGlobal;
    // Looks up the gift by the saved rank, as CTerminal::Report does when it adds the item, so the
    // name shown is that of the item given.
    const int32_t item = CQuestLog::GetRankRewardItem(g.m_SaveData.m_Rank);
    if (item == 0) {
        return; // a rank without a gift
    }
    PutText(232, 130, "You have been given", kTextColour, kNormal, 1.0f);
    char text[96];
    const char* name = g.m_ItemProc.GetItemName(item);
    std::snprintf(text, sizeof(text),
                  g.m_ItemProc.GetItemType(item) == CItemProc::kQuartzType ? "Quartz[%s]"
                                                                           : "accessory[%s]",
                  name != nullptr ? name : "");
    const int32_t bytes = static_cast<int32_t>(std::strlen(text));
    // Centres the text in a band 208 wide from 240, at 8 pixels per byte: 20 bytes take 160,
    // leaving 24 on each side, so it starts at 264.
    PutText((208 - bytes * 8) / 2 + 240, 146, text, kGiftColour, kNormal, 1.0f);
    PutText(320, 162, "for your promotion.", kTextColour, kNormal, 1.0f);
}
