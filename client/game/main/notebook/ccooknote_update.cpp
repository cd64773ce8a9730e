/*
 * Advances the cooking notebook by one state a frame, from opening through browsing, quantity,
 * cook choice and scene to the results and back to browsing. Update counts down the shared timer,
 * handles the current state and then steps the page turn. A negative m_nTimer means the wait is
 * over, and both input and scene changes depend on it. Each cooking pack is asked for one stage
 * ahead, and the stage that needs it waits until it is ready. Ingredients leave the inventory when
 * the cook is confirmed, and dishes enter it one state later.
 */
#include <algorithm>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/notebook/ccooknote.h"
#include "game/main/notebook/cook_notes.h"
#include "system/debug_print.h"

// The cooking notebook's state machine, one step a frame: opening, browsing
// the recipes, the quantity and cook choices, the cooking scene and its
// results, and closing.

namespace {

constexpr int kSoundDecide = 1;
constexpr int kSoundCancel = 2;
constexpr int kSoundRefuse = 3;
constexpr int kSoundCursor = 4;
constexpr int kSoundFailure = 16;
constexpr int kSoundResult = 17;
constexpr int kSoundPage = 18;
constexpr int kSpecialSound = 1998;
constexpr int kCookingSound = 81; // + the cook's character
// These waits keep a press that has just been handled from being taken again by the next state.
constexpr int kInputWaitMs = 300;
constexpr int kPageWaitMs = 200;
constexpr int kCookWaitMs = 2000;
constexpr int kStep = 10;
// Alpha limits of the dark layer: kDarken stops at the top, and kBrighten clears the layer once it
// falls below the bottom.
constexpr int32_t kFadeTop = 200;
constexpr int32_t kFadeBottom = 10;
constexpr float kFadeSpeed = 1.5f;
constexpr uint8_t kRecordBigWins = 8;
constexpr uint8_t kRecordSurprises = 9;
// The advance press of the results: decide, cancel or a left click.
constexpr uint32_t kAdvanceBits = kMenuDecide | kMenuCancel | kMenuMouseDecide;
// Up and down of the quantity and the cook choice also come from the wheel.
constexpr uint32_t kUpBits = kMenuUp | kMenuWheelForward;
constexpr uint32_t kDownBits = kMenuDown | kMenuWheelBack;

void Sound(int n)
{
    g_pGlobal->m_Se.SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

// Loads effect n for play from memory and waits for it; nothing to wait for
// when it could not be asked for.
void LoadSound(int n)
{
    CSeMgr& se = g_pGlobal->m_Se;
    if (se.SoundEffectPlay(n, 1, 1, 100, 0, 35, 1) != 0) {
        se.WaitLoaded(n);
    }
}

int32_t StepMs()
{
    // The fraction of a millisecond is dropped, so timers run on whole milliseconds.
    return static_cast<int32_t>(g_pGlobal->m_Clock.m_fStep);
}

uint32_t FadeAlpha(uint32_t colour)
{
    return colour >> 24;
}

} // namespace

void CCookNote::Update()
{
    CGlobal& g = *g_pGlobal;
    // Stops at the first value below 0. With 16 ms steps, a wait of 300 reaches 12 after 18 steps
    // and ends at -4 on the 19th.
    if (m_nTimer >= 0) {
        m_nTimer -= StepMs();
    }
    switch (m_nState) {
    case kOpen: {
        LoadTextures();
        const CWindowWork* lw = m_Left.m_;
        const int32_t entry = lw != nullptr ? lw->m_nTopLine + lw->m_nCursor : -1;
        if (m_bSpecialCook != 0) {
            InitCookPack("cooking/acook00.ccc");
        } else if (entry >= 0 && entry < m_nLineCount) {
            RequestRecipePicture(m_anRecipe[entry]);
        }
        m_nState = kListCooks;
        break;
    }
    case kListCooks:
        BuildCookList();
        StartSlideIn();
        m_nState = kSlideIn;
        break;
    case kSlideIn:
        if (StepLineSlide(100.0f, 0.0f, 50.0f, 0.65f)) {
            m_nState = kSpecialWait;
        }
        m_fHandY = -2.0f * m_afLineOffset[0][0];
        break;
    case kSpecialWait:
        if (m_bSpecialCook != 0) {
            // Waiting for the pack first lets the special sound be found in it.
            if (!IsCookPackReady()) {
                break;
            }
            if (g.m_Se.PlayOnChannel(kSpecialSound, 100, 0, 0, 0) != 0) {
                g.m_Se.WaitLoaded(kSpecialSound);
            }
        }
        m_nState = kBrowse;
        break;
    case kBrowse:
        UpdateBrowse();
        break;
    case kEntryChanged: {
        const int32_t e = m_nLastEntry;
        // An entry outside the list is treated like an unlearnt recipe, which leaves nothing
        // selected and zeroes the dish counts.
        const uint32_t state = e >= 0 && e < kEntries ? m_adwState[e] : kUnknown;
        if (state == kCookable || state == kShort || state == kFull) {
            m_nSelected = m_anRecipe[e];
        } else {
            m_nSelected = -1;
        }
        RefreshDishCounts();
        if (m_nSelected >= 0) {
            RequestRecipePicture(m_nSelected);
        }
        m_nState = kBrowse;
        break;
    }
    case kRecipeChosen:
        // The picture asked for while browsing must finish before another request is made.
        if (IsPictureBusy()) {
            break;
        }
        if (m_nSelected < 0) {
            DebugPrint("Cooking select is error\n");
        } else {
            RequestRecipePicture(m_nSelected);
        }
        m_nState = kPrepare;
        break;
    case kPrepare:
        if (IsPictureBusy()) {
            break;
        }
        InitCookPack("cooking/acook01.ccc");
        // The ingredients set the limit first, then the room left for the dish. With 95 held and
        // ingredients for 10, 105 is over 99, so at most 4 can be made.
        m_nMaxCount = GetMaxCount(m_nSelected);
        if (m_abDishHeld[1] + m_nMaxCount > kMostHeld) {
            m_nMaxCount = kMostHeld - m_abDishHeld[1];
        }
        m_nCount = 1;
        m_nState = kQuantity;
        break;
    case kMessage:
        if (m_nTimer < 0 && g.PollReportClose() != 0) {
            m_nTimer = kInputWaitMs;
            m_nState = kBrowse;
        }
        break;
    case kQuantity:
        UpdateQuantity();
        break;
    case kPortraits:
        UpdatePortraits();
        break;
    case kCookChoice:
        UpdateCookChoice();
        break;
    case kCookStart:
        UpdateCookStart();
        break;
    case kDarken: {
        // With 16 ms steps alpha grows by 24 a frame: 24, 48 and so on to 192, then 216 passes the
        // top and is set back to 200.
        const uint32_t alpha =
            FadeAlpha(m_dwFade) + static_cast<uint32_t>(static_cast<float>(StepMs()) * kFadeSpeed);
        if (alpha > kFadeTop) {
            if (m_nChosenCook >= 0 && m_nChosenCook < m_nCookCount) {
                Sound(kCookingSound + m_awCook[m_nChosenCook]);
            }
            m_bResultCursor = 0;
            m_dwFade = static_cast<uint32_t>(kFadeTop) << 24;
            m_nState = kScene;
        } else {
            m_dwFade = alpha << 24;
        }
        break;
    }
    case kScene:
        StepAnimation(false);
        // The scene lasts until the wait started in UpdateCookChoice has run out and the results
        // pack is in, whichever is later.
        if (g.m_FilePool.Step() != CFilePool::kReading && IsCookPackReady() && m_nTimer < 0) {
            m_nResultsShown = 0;
            m_bResultCursor = 0;
            m_nState = kNextResult;
        }
        break;
    case kNextResult:
        StepAnimation(true);
        UpdateNextResult();
        break;
    case kResultShown:
        if ((g.m_Pad.m_dwMenuWord & kAdvanceBits) != 0) {
            // The cursor is one past the last outcome shown, so reaching kCookOutcomes means none
            // are left to look for.
            m_nState = m_bResultCursor < kCookOutcomes ? kNextResult : kResultsDone;
        }
        break;
    case kResultsDone:
        FinishResults();
        break;
    case kBrighten: {
        // Worked out signed, because an unsigned alpha would wrap to a huge value when the step is
        // larger than what is left. From 200 in steps of 24 it reaches 8, which is below 10, and
        // the layer is cleared.
        const int32_t alpha = static_cast<int32_t>(FadeAlpha(m_dwFade)) -
                              static_cast<int32_t>(static_cast<float>(StepMs()) * kFadeSpeed);
        if (alpha < kFadeBottom) {
            m_dwFade = 0;
            m_nState = kBrowse;
        } else {
            m_dwFade = static_cast<uint32_t>(alpha) << 24;
        }
        break;
    }
    case kClosing:
        // Leaving during a read would let Run tear down the pack while the pool still works on it.
        if (!IsPictureBusy() && !IsCookPackLoading()) {
            m_bDone = 1;
        }
        break;
    default:
        break;
    }
    StartPageTurn(0);
    StepPageTurn();
}

// Moving the cursor only starts the page turn. The new entry is taken up in a later frame without
// input, so running quickly through the list does not ask for a picture at each line.
void CCookNote::UpdateBrowse()
{
    CGlobal& g = *g_pGlobal;
    const int r = m_Left.Input(g.m_Pad.m_dwMenuWord);
    const CWindowWork* lw = m_Left.m_;
    const int32_t selected = lw != nullptr ? lw->m_nTopLine + lw->m_nCursor : -1;
    const bool inList = selected >= 0 && selected < m_nLineCount;
    if (r == CYr6Menu::kCancel) {
        Sound(kSoundCancel);
        m_nState = kClosing;
    } else if (r == CYr6Menu::kNone) {
        if (inList && selected != m_nLastEntry) {
            m_nLastEntry = selected;
            m_nState = kEntryChanged;
        }
    } else if (r == CYr6Menu::kMoved) {
        StartPageTurn(selected - m_nLastEntry);
    } else if (r == 0 && m_nTimer < 0 && inList) {
        // A result of 0 is a line being chosen. The timer is restarted even for a refusal, so the
        // message cannot be closed by the same press.
        m_nTimer = kInputWaitMs;
        const char* refusal = nullptr;
        switch (m_adwState[selected]) {
        case kCookable:
            m_nSelected = m_anRecipe[selected];
            Sound(kSoundDecide);
            m_nState = kRecipeChosen;
            break;
        case kShort:
            refusal = "#5CNot enough ingredients.";
            break;
        case kFull:
            refusal = "#5CCannot make any more.";
            break;
        default:
            refusal = "#5CYou don't have a recipe.";
            break;
        }
        if (refusal != nullptr) {
            g.ReportF("%s", refusal);
            Sound(kSoundRefuse);
            m_nState = kMessage;
        }
    } else if (r == CYr6Menu::kJump && m_nTimer < 0) {
        Sound(kSoundPage);
        m_bInfoPage = m_bInfoPage != 0 ? 0 : 1;
        m_nTimer = kPageWaitMs;
    }
    StepCursorBob(0.0f, 2.0f, 1.1f);
}

// The directions ignore the timer and only cancel and decide wait for it, so the count can be
// changed at once.
void CCookNote::UpdateQuantity()
{
    const uint32_t word = g_pGlobal->m_Pad.m_dwMenuWord;
    const int32_t before = m_nCount;
    if ((word & kMenuCancel) != 0 && m_nTimer < 0) {
        Sound(kSoundCancel);
        m_nTimer = kInputWaitMs;
        m_nState = kBrowse;
        return;
    }
    if ((word & kUpBits) != 0 && m_nCount < m_nMaxCount) {
        ++m_nCount;
    } else if ((word & kDownBits) != 0 && m_nCount >= 2) {
        --m_nCount;
    } else if ((word & kMenuRight) != 0 && m_nCount < m_nMaxCount) {
        // Steps of ten stop at the limits: with a maximum of 14, right goes 1, 11, 14 and left
        // goes 14, 4, 1.
        m_nCount = std::min(m_nCount + kStep, m_nMaxCount);
    } else if ((word & kMenuLeft) != 0 && m_nCount >= 2) {
        m_nCount = std::max(m_nCount - kStep, 1);
    } else if ((word & kMenuDecide) != 0 && m_nTimer < 0) {
        // Refused here because the later states index m_awCook with the chosen place and need at
        // least one cook.
        if (m_nCookCount == 0) {
            DebugPrint("CCookNote: no cook in the party; nothing is cooked\n");
            Sound(kSoundRefuse);
            return;
        }
        Sound(kSoundDecide);
        m_nChosenCook = 0;
        m_nTimer = kInputWaitMs;
        m_nState = kPortraits;
    }
    if (m_nCount != before) {
        Sound(kSoundCursor);
    }
}

// Loads the portrait and choice voice of each cook, and must finish all of them before it asks for
// the next pack, since InitCookPack drops the current one.
void CCookNote::UpdatePortraits()
{
    CGlobal& g = *g_pGlobal;
    if (!IsCookPackReady() || IsCookPackLoading()) {
        return;
    }
    stCookRecipe r;
    if (!SelectedRecipe(&r)) {
        m_nState = kBrowse;
        return;
    }
    g.m_Window.SetTexDir(g.m_Window.MakeDataPath("cooking"));
    for (int i = 0; i < m_nCookCount; ++i) {
        const int chr = m_awCook[i];
        const int level = r.chefLevel[chr];
        // The level depends on the recipe, so a portrait is reloaded only when another recipe
        // gives that cook a different level.
        if (m_anPortraitLevel[i] != level) {
            if (m_anPortrait[i] >= 0) {
                g.m_TexMgr.Release(m_anPortrait[i], 0);
            }
            char name[kNameSize];
            std::snprintf(name, sizeof(name), "cookch%d%d.itp", chr, level);
            m_anPortrait[i] = g.m_TexMgr.Load(name, 0, 0, 0, 0, 0);
            m_anPortraitLevel[i] = level;
        }
        const int voice = ChoiceVoice(chr, level);
        if (voice != 0) {
            LoadSound(voice);
        }
    }
    InitCookPack("cooking/acook02.ccc");
    PlayVoice(1);
    m_nState = kCookChoice;
}

// Cancel returns to the quantity with nothing spent, since the ingredients are taken only on
// decide.
void CCookNote::UpdateCookChoice()
{
    CGlobal& g = *g_pGlobal;
    const uint32_t word = g.m_Pad.m_dwMenuWord;
    const uint32_t directions = kMenuUp | kMenuDown | kMenuLeft | kMenuRight;
    if ((word & (directions | kMenuWheelForward | kMenuWheelBack)) != 0) {
        Sound(kSoundCursor);
    }
    if ((word & kMenuCancel) != 0 && m_nTimer < 0) {
        StopVoice();
        Sound(kSoundCancel);
        m_nTimer = kInputWaitMs;
        m_nState = kQuantity;
    } else if ((word & (kUpBits | kMenuRight)) != 0) {
        // Wraps at both ends: with three cooks, next from place 2 is 0 and previous from place 0
        // is 2.
        m_nChosenCook = m_nChosenCook + 1 >= m_nCookCount ? 0 : m_nChosenCook + 1;
        PlayVoice(1);
    } else if ((word & (kDownBits | kMenuLeft)) != 0) {
        m_nChosenCook = m_nChosenCook <= 0 ? m_nCookCount - 1 : m_nChosenCook - 1;
        PlayVoice(1);
    } else if ((word & kMenuDecide) != 0 && m_nTimer < 0) {
        stCookRecipe r;
        if (SelectedRecipe(&r)) {
            // There is no way to cancel after this point. Two of an item per portion and a count
            // of 3 take 6.
            for (int p = 0; p < stCookRecipe::kPairs; ++p) {
                if (r.item[p] != 0 && r.amount[p] != 0) {
                    g.m_ItemProc.RemoveItem(r.item[p], r.amount[p] * m_nCount);
                }
            }
        }
        // This wait also runs through the start and the darkening, so the scene itself gets only
        // what remains of the 2000 ms.
        m_nTimer = kCookWaitMs;
        m_nState = kCookStart;
    }
}

// Returns without changing state until the pack is ready, so Cook runs exactly once, in the frame
// that moves on to kDarken.
void CCookNote::UpdateCookStart()
{
    CGlobal& g = *g_pGlobal;
    if (!IsCookPackReady()) {
        return;
    }
    g.m_Window.SetTexDir(g.m_Window.MakeDataPath("cooking"));
    for (int i = 0; i < m_nCookCount; ++i) {
        if (m_anAnimation[i] >= 0) {
            g.m_TexMgr.Release(m_anAnimation[i], 0);
        }
        char name[kNameSize];
        std::snprintf(name, sizeof(name), "cook_ch%d.itp", m_awCook[i]);
        m_anAnimation[i] = g.m_TexMgr.Load(name, 0, 0, 0, 0, 0);
    }
    const int chr = m_awCook[m_nChosenCook];
    // Loaded ahead because kDarken plays it the moment the screen is dark, and before the next
    // call drops the pack.
    LoadSound(kCookingSound + chr);
    InitCookPack(m_bSpecialCook != 0 ? "cooking/acook04.ccc" : "cooking/acook03.ccc");
    Cook();
    m_nFrame = 0;
    m_nState = kDarken;
}

void CCookNote::UpdateNextResult()
{
    int outcome = m_bResultCursor;
    // Outcomes without portions are passed over: counts of 0, 3, 0, 1 show outcome 1, then outcome
    // 3.
    while (outcome < kCookOutcomes && m_Outcome.count[outcome] == 0) {
        ++outcome;
    }
    if (outcome >= kCookOutcomes) {
        m_nState = kResultsDone;
        return;
    }
    ++m_nResultsShown;
    m_Result[m_nResultsShown - 1].Show(outcome, m_nResultsShown - 1);
    Sound(outcome == kCookFailure ? kSoundFailure : kSoundResult);
    // Must be set before PlayVoice(0), which reads the outcome from the cursor.
    m_bResultCursor = static_cast<uint8_t>(outcome + 1);
    PlayVoice(0);
    m_nState = kResultShown;
}

void CCookNote::FinishResults()
{
    CGlobal& g = *g_pGlobal;
    CSSaveData& save = g.m_SaveData;
    for (CCookResultWnd& w : m_Result) {
        w.Close();
    }
    // The flags are set before the records are counted, so this cooking is included in both
    // totals.
    if (m_Outcome.count[kCookBigWin] != 0) {
        save.SetNoteFlag(cook_notes::BigWinMade(m_nSelected));
    }
    if (m_Outcome.count[kCookSurprise] != 0) {
        save.SetNoteFlag(cook_notes::SurpriseMade(m_nSelected));
    }
    g.UnlockRecord(kRecordBigWins, cook_notes::CountMade(save, cook_notes::kBigWinMade), 0);
    g.UnlockRecord(kRecordSurprises, cook_notes::CountMade(save, cook_notes::kSurpriseMade), 0);
    m_nTimer = kInputWaitMs;
    // The stock has changed, so lines may have become short or full. m_nSelected stays valid
    // because it is a table index, not a line.
    BuildRecipeList();
    RefreshDishCounts();
    m_nState = kBrighten;
}
