// The inn: for the record's count byte in Dalen a head the party rests: the
// screen fades to black with the inn's jingle, the main members are healed
// and gain CP, the party gathers on the leader, and after three seconds the
// screen fades in again. A paid rest ends the shop.
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"
#include "game/main/shop/shop_frames.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_sound.h"

namespace {

constexpr int32_t kCaptureSlot = 1;
constexpr int32_t kCaptureSize = 512;
constexpr int kRestEntry = 0;
constexpr int kExchangeEntry = 1;
constexpr int kEndEntry = 2;
constexpr int kServiceExchange = 6;
constexpr int kSoundRefused = 3;
constexpr int kSoundJingle = 13;
constexpr int kSoundPayment = 20;
constexpr int kMusicFadeMs = 1000;
constexpr float kFadeSeconds = 0.8f;
constexpr int32_t kFadeGoal = 255;
constexpr int kRestTimer = 2;
constexpr uint32_t kRestMs = 3000;
constexpr char kFeeQuestion[] = "#5C%cThe hotel fee will be #3C%d Dalen#5C.\nIs it all right?";
constexpr char kNotEnoughDalen[] = "#5C%cNot enough Dalen.";

void PlaySound(int sound)
{
    ScriptSound::Current().SoundEffectPlay(sound, 1, 0, 100, 0, 35, 0);
}

} // namespace

// The count byte is the price for one head, so a record count of 10 with four in the party gives
// 40 Dalen. The byte is widened first, so the product is worked out in 32 bits.
int32_t CShopMenu::InnFee() const
{
    return int32_t{m_Record.m_bCount} * CItemProc::GetPartyNum();
}

// Runs the top menu until the player leaves, the game quits or a rest is paid for. The result is
// true on every path, even when the frame could not open.
bool CShopMenu::Inn()
{
    CGlobal& g = *m_pGlobal;
    const bool framed = OpenServiceFrame();
    const int32_t fee = InnFee();
    bool rested = false;
    while (framed && g.m_Window.m_quit == 0) {
        const int answer = RunShownMenu(g, m_TopMenu);
        if (answer == CYr6Menu::kCancel || answer == kEndEntry) {
            break;
        }
        if (answer == kRestEntry) {
            m_TopMenu.Close();
            SetState(kStateInn);
            if (AskAndPayFee(fee)) {
                rested = true;
                break;
            }
            // A declined or unaffordable rest has closed the menu already, so it is set up again
            // here with the cursor on the same entry.
            ReturnToTopMenu(kRestEntry);
        } else if (answer == kExchangeEntry) {
            m_TopMenu.Close();
            SetState(kStateExchange);
            CorvaneService(kServiceExchange);
        }
    }
    // A paid rest has already closed the windows and released the capture in AskAndPayFee; the
    // other ways out still have both to clean up.
    if (!rested) {
        CloseServiceFrame();
    }
    return true;
}

bool CShopMenu::AskAndPayFee(int32_t fee)
{
    CGlobal& g = *m_pGlobal;
    char text[128];
    std::snprintf(text, sizeof(text), kFeeQuestion, kControlChar, fee);
    m_bPaySound = 0;
    const int yes = g.ConfirmYesNo(1, text, &CGlobal::DrawPlainBackdrop, -3, 0, 0);
    // Raised again before either early return, so the flag is down only while the question is up.
    m_bPaySound = 1;
    if (yes == 0 || g.m_Window.m_quit != 0) {
        return false;
    }
    // Checked after the player agrees. Money equal to the fee is enough.
    if (g.m_SaveData.m_Money < fee) {
        PlaySound(kSoundRefused);
        std::snprintf(text, sizeof(text), kNotEnoughDalen, kControlChar);
        g.ShowReport(text, 0, 0, 0, 0);
        return false;
    }
    CItemProc::SubMoney(fee);
    PlaySound(kSoundPayment);
    CloseServiceWindows();
    Rest();
    // Rest releases the slot only if it filled it itself, so the capture made when the frame
    // opened is released here.
    g.m_Capture.ReleaseTextures(kCaptureSlot);
    return true;
}

void CShopMenu::Rest()
{
    CGlobal& g = *m_pGlobal;
    const bool captured = !g.m_Capture.HasTexture(kCaptureSlot);
    if (captured) {
        g.m_Capture.Capture(kCaptureSlot, 1, 0, 0, kCaptureSize, 0);
    }
    // Read before the music is changed to -1, so that the same piece can start again after the
    // rest. A negative id starts nothing.
    const int music = g.m_Bgm.GetCurrentId();
    g.m_Bgm.ChangeBgm(-1, kMusicFadeMs, 0);
    PlaySound(kSoundJingle);
    g.m_Capture.FadeOut(kFadeSeconds, kFadeGoal, 0);
    ShopBackdrop backdrop;
    g.ModalBegin(0);
    RunShopFrames(g, backdrop, [&] { return !g.m_Capture.IsFading(); });
    // Waits for the fade to end, so the party is moved to the leader behind a black screen. The
    // three seconds start after that, on top of the 0.8 second fade.
    HealParty(m_Record.m_bCount);
    g.m_Clock.SetTimer(kRestTimer, kRestMs);
    RunShopFrames(g, backdrop, [&] { return g.m_Clock.IsTimerDone(kRestTimer) != 0; });
    if (music >= 0) {
        g.m_Bgm.PlayBgm(music, 0, 0, 0);
    }
    g.m_Capture.FadeIn(kFadeSeconds, 0);
    g.ModalDrawEnd(0);
    if (captured) {
        g.m_Capture.ReleaseTextures(kCaptureSlot);
    }
}

// The same count byte that sets the fee arrives here as the CP gain, so a count of 10 costs 10
// Dalen a head and gives each healed member 10 CP.
void CShopMenu::HealParty(int cp)
{
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    for (uint16_t chr : save.m_Party) {
        if (!CScript::IsMainPartyChrNo(chr)) {
            continue;
        }
        PartyParameter* p = save.GetPartyParameter(chr);
        if (p == nullptr) {
            continue;
        }
        p->m_dwHP = p->m_dwMaxHP;
        p->m_wEP = p->m_wMaxEP;
        CGlobal::AddCP(p, cp);
        p->m_dwValueB = 0;
    }
    g.m_PartyTrain.Reset();
    ChrWork* works = save.m_ChrWork;
    if (works == nullptr || save.m_ChrWorkNum <= 0) {
        return;
    }
    const ChrWork& leader = works[0];
    // Slot 0 is the leader and the source of the copy. Party slots and character works are read by
    // the same index, so the loop stops at the shorter of the two.
    for (int i = 1; i < CSSaveData::kPartySlots && i < save.m_ChrWorkNum; ++i) {
        if (save.m_Party[i] == ChrWork::kNoCharacter) {
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            works[i].m_afPos[k] = leader.m_afPos[k];
        }
        works[i].m_fFacing = leader.m_fFacing;
        works[i].m_fDrawFacing = leader.m_fDrawFacing;
    }
}
