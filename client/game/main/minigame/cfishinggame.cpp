// Minigame 3, fishing: the flow of a cast from the rod choice to the catch
// messages, the fishing pack and the hook banner.
#include "game/main/minigame/cfishinggame.h"

#include <cmath>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/notebook/fish_table.h"
#include "game/main/whole_file.h"
#include "game/scenario/script_sound.h"
#include "host/system/crt_rand.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kPackModeFishing = 0x1000;
constexpr int kPackSlot = 2;
constexpr const char* kPackPath = "cclm/system/mg03.dat";
constexpr uint32_t kReportColour = 0x80FFFFFFu;
constexpr uint16_t kHiddenFlag = 0x8;
constexpr uint16_t kLeaderClearedFlags = 0x8 | 0x80;
constexpr uint16_t kCompanion = 82;
constexpr uint16_t kNoMember = 255;
// Fish 24 shows picture 12, so its file is fish12.itp, and kReward leaves it out of the records.
constexpr int kUnlistedFish = 24;
constexpr int kUnlistedPicture = 12;
// Indexed by the quarter turn between the angler's facing and the camera's yaw, see StartCast.
constexpr uint32_t kPoses[4] = {0x850161, 0x850162, 0x850163, 0x850160};
constexpr float kBiteMinSpeed = 0.1f;
constexpr uint32_t kLastBiteDelayMs = 500;

// The hook banner.
constexpr float kBannerSize = 192.0f;
constexpr float kBannerY = 24.0f;
// The slide covers 640 units: the banner enters from x = 0 - 496 = -496, rests at 640 - 496 = 144,
// which is kBannerRest, and leaves towards 144 + 640 = 784. The three values must change together.
constexpr int kBannerSlide = 640;
constexpr int kBannerHold = 496;
constexpr int kBannerRest = 144;
constexpr uint32_t kBannerHoldMs = 1000;

// The fish picture.
constexpr uint8_t kPictureSlot = 0;

// Drawing states of the banner.
constexpr int32_t kGuBannerOff[] = {12, 19, 9, 0};
constexpr int32_t kGuBannerOn = 3;

// Update runs these states, except kChooseRod and kChooseBait, which wait in Step for the menu.
// The numeric order counts: Update requests the pack in states below kClose.
enum State : int16_t {
    kStart = 0,
    kWaitFade = 1,
    kRodPrompt = 2,
    kRodList = 3,
    kPlaceParty = 5,
    kAskRod = 6,
    kChooseRod = 10,
    kRodChosen = 11,
    kAskBait = 20,
    kBaitPrompt = 21,
    kBaitList = 22,
    kChooseBait = 30,
    kBaitChosen = 31,
    kCast0 = 40,
    kCast1 = 41,
    kCast2 = 42,
    kCast3 = 43,
    kCast4 = 44,
    kWaitBite = 45,
    kDraw = 46,
    kBite = 50,
    kStrike = 51,
    kHooked = 60,
    kBanner = 61,
    kLand0 = 70,
    kLand1 = 71,
    kLand2 = 72,
    kShowCatch = 73,
    kNoFish = 100,
    kNoFish2 = 110,
    kGotAway = 120,
    kGotAway2 = 140,
    kGotAway3 = 150,
    kReadCatch = 199,
    kReward = 200,
    kReadReward = 201,
    kNextCast = 202,
    kReadEnd = 254,
    kClose = 255,
    kFinish = 256,
};

CGlobal& G()
{
    return *g_pGlobal;
}

void PlaySound(int n)
{
    ScriptSound::Current().SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

void PlayVoice(int n)
{
    ScriptSound::Current().PlayOnChannel(n, 100, 0, 0, 0);
}

bool CompanionInParty()
{
    return G().m_Script.IsInParty(kCompanion);
}

bool IsRod(int id)
{
    return id >= CFishingGame::kFirstRod && id <= CFishingGame::kLastRod;
}

// A bait: ids 350-399 of type 23, or of type 24 with byte 6 set to 1.
bool IsBait(int id)
{
    if (id < CFishingGame::kFirstBait || id > CFishingGame::kLastBait) {
        return false;
    }
    const uint8_t* record = G().m_ItemProc.GetItemRecord(id);
    return record != nullptr && (record[5] == 23 || (record[5] == 24 && record[6] == 1));
}

} // namespace

// The parameter is the address of an stFishingSpot and may be null, so code that reads m_pSpot has
// to test it first. Rod, bait and fish start at -1, meaning none, and a banner time of -1 keeps
// DrawBanner idle.
void CFishingGame::Init(intptr_t param)
{
    Bind();
    m_pSpot = reinterpret_cast<const stFishingSpot*>(param);
    m_nTex = -1;
    m_chooser.m_list.m_pOwner = &m_chooser;
    m_nState = kStart;
    m_nSub = 0;
    m_nRod = -1;
    m_nBait = -1;
    m_nBannerTime = -1;
    m_bPosed = 0;
    m_nFish = -1;
    m_nSize = 0xFFFF;
    if (m_pSpot == nullptr) {
        DebugPrint("CFishingGame: started without a fishing spot; nothing bites\n");
    }
}

void CFishingGame::LoadData()
{
    m_nTex = m_pTexMgr->Load(m_pWindow->MakeDataPath("minigame/m03_0000.itp"), 0, 0, 0, 0, 0);
    CEffectMngr& fx = G().m_EffectMngr;
    fx.LoadFromEffectDir(&m_pCastDef, "eff/mgm03_00.eff", 0, 1, 1);
    fx.LoadFromEffectDir(&m_pLandDef, "eff/mgm03_01.eff", 0, 1, 1);
}

void CFishingGame::LoadFishTable()
{
    FreeText();
    int32_t size = 0;
    m_pText = static_cast<uint8_t*>(
        LoadWholeFile(m_pWindow->MakeDataPath(CFishTable::kPath), "txtFish", &size));
    m_dwTextSize = m_pText != nullptr ? static_cast<uint32_t>(size) : 0;
    if (m_pText == nullptr) {
        DebugPrint("CFishingGame: %s did not load; nothing bites\n", CFishTable::kPath);
    }
    Table().LogFaults();
}

CFishTable CFishingGame::Table() const
{
    return CFishTable(m_pText, static_cast<int32_t>(m_dwTextSize));
}

// Unsigned subtraction stays right when the clock wraps, but only while m_nTimer lies in the past;
// kCast4 sets it ahead, so kWaitBite compares by itself.
uint32_t CFishingGame::Since() const
{
    return G().m_Clock.m_dwTime - m_nTimer;
}

void CFishingGame::Restart()
{
    m_nTimer = G().m_Clock.m_dwTime;
}

// --- The fishing pack --------------------------------------------------------

void CFishingGame::RequestPack()
{
    CGlobal& g = G();
    if ((g.m_dwPackMode & kPackModeFishing) == 0 || m_pPack != nullptr || m_bPackRefused != 0) {
        return;
    }
    // The answer is dropped: this call only starts or advances the load while the player chooses,
    // and kBaitList later waits for the result.
    TakePack();
}

// True once the pack is held or will not come (the game then reads its
// files from their places).
bool CFishingGame::TakePack()
{
    CGlobal& g = G();
    if ((g.m_dwPackMode & kPackModeFishing) == 0 || m_pPack != nullptr || m_bPackRefused != 0) {
        return true;
    }
    const char* path = g.m_Window.MakeDataPath(kPackPath);
    const int pooled = g.m_FilePool.LoadAsync(path);
    // 0 is a failed load and 2 a finished one; with other values the load still runs, and the
    // caller asks again on a later step. A failure sets m_bPackRefused, which stops further tries.
    if (pooled == 0) {
        DebugPrint("CFishingGame: %s did not load; the files are read from their places\n", path);
        m_bPackRefused = 1;
        return true;
    }
    if (pooled != 2) {
        return false;
    }
    CCLmImage* image = nullptr;
    // Use lends the pooled file to LoadCCLm, so the loan is given back before Remove takes the
    // file out of the pool.
    if (g.m_FilePool.Use(path)) {
        image = CSafeFile::LoadCCLm(path, CPU::kPlaceGeneral, "FISHINGPACK");
        g.m_FilePool.ReleaseLent();
    }
    g.m_FilePool.Remove(path);
    if (image == nullptr) {
        DebugPrint("CFishingGame: %s is not a pack; the files are read from their places\n", path);
        m_bPackRefused = 1;
        return true;
    }
    CSafeFile::SetCCLm(image, kPackSlot);
    m_pPack = image;
    return true;
}

// False while a load of the pack still runs (polled once a frame).
bool CFishingGame::ReleasePack()
{
    CGlobal& g = G();
    if ((g.m_dwPackMode & kPackModeFishing) == 0 && m_pPack == nullptr) {
        return true;
    }
    const char* path = g.m_Window.MakeDataPath(kPackPath);
    if (g.m_FilePool.Find(path) < 0 && g.m_FilePool.Step() == CFilePool::kReading) {
        return false;
    }
    g.m_FilePool.Remove(path);
    if (m_pPack != nullptr) {
        // The slot is emptied before the image is deleted, so that file reads cannot reach freed
        // memory through it.
        CSafeFile::SetCCLm(nullptr, kPackSlot);
        CSafeFile::DeleteCCLm(m_pPack);
        m_pPack = nullptr;
    }
    return true;
}

// --- The flow ----------------------------------------------------------------

void CFishingGame::PlaceParty()
{
    CSSaveData& save = G().m_SaveData;
    for (int p = 0; p < CSSaveData::kPartySlots; ++p) {
        if (save.m_Party[p] == kNoMember || p >= save.m_ChrWorkNum || save.m_ChrWork == nullptr) {
            continue;
        }
        ChrWork& chr = save.m_ChrWork[p];
        if (p != 0) {
            chr.m_wFlags = static_cast<uint16_t>(chr.m_wFlags | kHiddenFlag);
            continue;
        }
        // Kept before the bits are cleared, as kFinish writes the whole word back to the leader.
        m_nSavedFlags = chr.m_wFlags;
        chr.m_wFlags = static_cast<uint16_t>(chr.m_wFlags & ~kLeaderClearedFlags);
        if (m_pSpot != nullptr) {
            // The spot stores (x, height, y) while the character's position is (x, y, height), so
            // the last two are swapped.
            chr.m_afPos[0] = m_pSpot->m_afAngler[0];
            chr.m_afPos[1] = m_pSpot->m_afAngler[2];
            chr.m_afPos[2] = m_pSpot->m_afAngler[1];
            chr.m_fFacing = static_cast<float>(m_pSpot->m_wFacing);
            chr.m_fDrawFacing = chr.m_fFacing;
        }
    }
}

void CFishingGame::BuildList(bool rods)
{
    CItemProc& items = G().m_ItemProc;
    m_chooser.Clear();
    for (int id = rods ? kFirstRod : kFirstBait; id <= (rods ? kLastRod : kLastBait); ++id) {
        // Only owned items are listed. The id range alone is not enough for baits, which IsBait
        // also checks by type.
        if (items.GetItemNum(id, 0) > 0 && (rods ? IsRod(id) : IsBait(id))) {
            m_chooser.Add(id);
        }
    }
    m_chooser.Sort();
}

void CFishingGame::OpenChooser(bool rods)
{
    m_chooser.OpenHelp();
    // The previous choice is offered again; it is -1 before the first choice and after a cancel.
    m_chooser.m_nPreselect = static_cast<int16_t>(rods ? m_nRod : m_nBait);
    m_chooser.OpenList();
    m_chooser.OpenTitle(rods ? "     Choose Rod  " : "  Choose Bait  ");
}

void CFishingGame::StartCast()
{
    CGlobal& g = G();
    m_chooser.m_list.Close();
    m_chooser.DestroyHelpAndTitle();
    m_status.Open(m_nRod, m_nBait);
    // The pose is set up for the first cast only. Binding again would take the fishing pose's
    // texture and speed as the character's own, and Restore could not bring the real ones back.
    if (m_bPosed == 0) {
        m_bPosed = 1;
        m_angler.Bind(0);
        const float facing = m_pSpot != nullptr ? static_cast<float>(m_pSpot->m_wFacing) : 0.0f;
        // fmod keeps the sign of its first argument, hence the correction below. Facing 0 and yaw
        // 400 give fmod(-40, 360) = -40, raised to 320, which is quadrant 3 and pose 0x850160.
        float turn = std::fmod(facing - g.m_Camera.GetYaw() + 360.0f, 360.0f);
        if (turn < 0.0f) {
            turn += 360.0f;
        }
        const int quadrant = static_cast<int>(turn) / 90;
        // The mask turns quadrant 4, possible when rounding makes turn exactly 360, back into 0.
        m_angler.SetPose(kPoses[quadrant & 3]);
    }
    m_angler.SetAnim(0, 0, 1.0f, 1);
    if (m_pSpot != nullptr) {
        CFishingAngler::PlaceAt(m_pSpot->m_afAngler[0], m_pSpot->m_afAngler[2],
                                m_pSpot->m_afAngler[1]);
    }
    Restart();
    m_nState = kCast0;
}

void CFishingGame::PutAtFloat(CBattleEffect** handle, EffData* def)
{
    if (m_pSpot == nullptr || def == nullptr) {
        return;
    }
    // The spot's float point is (x, height, y), the order effect works take
    // their positions in, so it is handed on as it stands; its height is the
    // ground the effect's parts bounce on.
    const CVector at(m_pSpot->m_afLanding[0], m_pSpot->m_afLanding[1], m_pSpot->m_afLanding[2]);
    const CVector none;
    const CVector unit(1.0f, 1.0f, 1.0f, 1.0f);
    G().m_EffectMngr.PutEffect0(handle, nullptr, nullptr, &at, nullptr, nullptr, &none, &unit,
                                nullptr, def, nullptr, 0, 0, 0, m_pSpot->m_afLanding[1], 0);
}

void CFishingGame::ReelIn()
{
    // The cast's effect stays on the water for as long as it is let run:
    // the wait for a bite is drawn at random and put off by the player, so
    // only the game knows when the line comes in.
    G().m_EffectMngr.EndEffect(&m_hCastEffect);
}

void CFishingGame::ShowCatch()
{
    CGlobal& g = G();
    char name[32];
    std::snprintf(name, sizeof(name), "fish%02d.itp",
                  m_nFish == kUnlistedFish ? kUnlistedPicture : m_nFish);
    g.m_Portrait.Create(kPictureSlot, -64, -64, 64, 64, 230, 150, 128, 128, 0, 0, 128, 128,
                        0xFFFFFFFFu, CPortrait::kSelFishNote, name, 1);
    // The picture comes in from nothing: grown from scale 0 to its whole
    // size while it turns three times (1,080 degrees), both over 500 ms.
    // Scales and angles go in thousandths.
    g.m_Portrait.StartAnime(kPictureSlot, CPortraitMgr::kScale, 0, 0, 0);
    g.m_Portrait.StartAnime(kPictureSlot, CPortraitMgr::kScale, 1000, 1000, 500);
    g.m_Portrait.StartAnime(kPictureSlot, CPortraitMgr::kRotate, 1080 * 1000, 500, 0);
    const int item = FishItem(m_nFish);
    g.ReportF("Caught #5C%s#0C (#3C%d#0C %s).\n\n\n\n\n", g.m_ItemProc.GetItemName(item), m_nSize,
              CFishTable::kSizeUnit);
    PlaySound(17);
    g.m_ItemProc.AddItem(item, 1);
    // A landed fish sets 1; kNextCast replaces it with 2 when the fish is a big one.
    g.m_Script.m_nResult = 1;
    PlaySizeReaction(m_nFish, m_nSize);
}

void CFishingGame::EndMessage(const char* text)
{
    // Passed through %s so that a percent sign in the text is not read as a format.
    G().ReportF("%s", text);
    m_nState = kReadEnd;
}

// Returns 1 while the game goes on and 0 when it is over. A step normally runs one state and names
// the next, which then starts a step later; only kWaitBite, kDraw and kBite fall through into the
// state below them.
int CFishingGame::Update()
{
    CGlobal& g = G();
    const uint32_t now = g.m_Clock.m_dwTime;
    if (m_nState < kClose) {
        RequestPack();
    }
    switch (m_nState) {
    case kStart: {
        bool rod = false;
        bool bait = false;
        for (int id = kFirstRod; id <= kLastRod; ++id) {
            rod = rod || g.m_ItemProc.GetItemNum(id, 0) > 0;
        }
        for (int id = kFirstBait; id <= kLastBait; ++id) {
            bait = bait || (g.m_ItemProc.GetItemNum(id, 0) > 0 && IsBait(id));
        }
        if (!rod) {
            EndMessage("Don't have any rods.");
        } else if (!bait) {
            EndMessage("Don't have any baits.");
        } else {
            // The fade starts one step before the party is moved, and kWaitFade holds the rod
            // prompt until it has ended.
            g.m_Capture.CrossFade(0.3f);
            m_nState = kPlaceParty;
        }
        break;
    }
    case kPlaceParty:
        PlaceParty();
        m_nState = kAskRod;
        break;
    case kAskRod:
        g.ReportF("Which rod will you use?");
        m_nState = kWaitFade;
        break;
    case kWaitFade:
        if (!g.m_Capture.IsFading()) {
            m_nState = kRodPrompt;
        }
        break;
    case kRodPrompt:
        if (IsDecidePressed()) {
            g.RemoveFinishedWindows();
            PlaySound(0);
            m_nState = kRodList;
        }
        break;
    case kRodList:
        BuildList(true);
        OpenChooser(true);
        m_nState = kChooseRod;
        break;
    case kRodChosen:
        m_chooser.m_list.Close();
        m_chooser.DestroyHelpAndTitle();
        // A cancelled rod list ends the game, whereas a cancelled bait list only goes back to the
        // rods.
        if (m_nRod == -1) {
            m_bPosed = 0;
            m_nState = kClose;
        } else {
            g.RemoveFinishedWindows();
            m_nState = kAskBait;
        }
        break;
    case kAskBait:
        g.ReportF("Which bait will you attach?");
        m_nState = kBaitPrompt;
        break;
    case kBaitPrompt:
        if (IsDecidePressed()) {
            PlaySound(0);
            m_nState = kBaitList;
        }
        break;
    case kBaitList:
        if (m_pPack == nullptr) {
            if (g.m_ReportWindow.m_ != nullptr) {
                g.m_ReportWindow.m_->m_dwColour = kReportColour;
            }
            // The state is kept until the pack is in or refused, so this branch is run again on
            // the next step. It comes before LoadData so that the files can be read from the pack.
            if (!TakePack()) {
                break;
            }
        }
        // kBaitList is entered again before each further cast, but the files are loaded once.
        if (m_bDataLoaded == 0) {
            LoadData();
            LoadFishTable();
            m_bDataLoaded = 1;
        }
        g.RemoveFinishedWindows();
        BuildList(false);
        if (m_chooser.Count() == 0) {
            EndMessage("Ran out of bait.");
            break;
        }
        OpenChooser(false);
        MarkRodBaits(m_nRod);
        m_nState = kChooseBait;
        break;
    case kBaitChosen:
        if (m_nBait == -1) {
            m_chooser.m_list.Close();
            m_chooser.DestroyHelpAndTitle();
            m_nState = kRodList;
        } else {
            StartCast();
        }
        break;
    case kCast0:
        // The five cast states last at least 1000, 400, 800, 500 and 1000 ms, 3700 ms in all, each
        // timed from the step in which the one before it ended.
        if (Since() > 999) {
            m_angler.SetAnim(0, 6, 1.5f, 1);
            PlayVoice(1073);
            Restart();
            m_nState = kCast1;
        }
        break;
    case kCast1:
        if (Since() > 399) {
            PlaySound(533);
            Restart();
            m_nState = kCast2;
        }
        break;
    case kCast2:
        if (Since() > 799) {
            PlaySound(12);
            PutAtFloat(&m_hCastEffect, m_pCastDef);
            Restart();
            m_nState = kCast3;
        }
        break;
    case kCast3:
        if (Since() > 499) {
            if (CompanionInParty()) {
                PlayVoice(CrtRand() % 2 == 0 ? 1992 : 1993);
            }
            Restart();
            m_nState = kCast4;
        }
        break;
    case kCast4:
        if (Since() > 999) {
            m_angler.ShowMark(CFishingAngler::kMarkWait);
            // From here m_nTimer is a time ahead, not a start: the bite falls 3500 to 6499 ms from
            // now.
            m_nTimer = now + 3500 + static_cast<uint32_t>(CrtRand() % 3000);
            m_nState = kWaitBite;
        }
        break;
    case kWaitBite:
        // The signed difference keeps working when the clock wraps.
        if (static_cast<int32_t>(m_nTimer - now) > 0) {
            // A decide in the last 500 ms puts the bite off. With 200 ms left, adding 500 to 1499
            // leaves 700 to 1699 ms, and it can be done again when those run low.
            if (m_nTimer - now <= kLastBiteDelayMs && IsDecidePressed()) {
                m_nTimer += 500 + static_cast<uint32_t>(CrtRand() % 1000);
            }
            break;
        }
        m_nState = kDraw;
        [[fallthrough]];
    case kDraw:
        if (!DrawCatch(&m_nFish, &m_nSize)) {
            m_nState = kNoFish;
            break;
        }
        // The bait goes only once a fish has been drawn, so kNoFish costs none.
        g.m_ItemProc.RemoveItem(m_nBait, 1);
        m_nState = kBite;
        [[fallthrough]];
    case kBite: {
        m_angler.ShowMark(CFishingAngler::kMarkBite);
        PlaySound(28);
        Restart();
        // Bigger fish pull faster: size 30 gives speed 1 and size 120 gives speed 2. Loops 0
        // repeats the pull until another SetAnim.
        const float speed = std::sqrt(static_cast<float>(m_nSize) / 30.0f);
        m_angler.SetAnim(5, 6, speed < kBiteMinSpeed ? kBiteMinSpeed : speed, 0);
        m_nState = kStrike;
        // The window opens in this step: a decide of this step counts.
        [[fallthrough]];
    }
    case kStrike:
        // The result of IsHooked is added to kStrikeMs as milliseconds, so fish and rod can change
        // how long the window stays open.
        if (now < m_nTimer + kStrikeMs + static_cast<uint32_t>(IsHooked(m_nFish, m_nRod - 50))) {
            if (IsDecidePressed()) {
                m_nState = kHooked;
                Restart();
            }
        } else {
            m_angler.SetAnim(6, 6, 1.0f, 1);
            // After the window the game waits here until the player presses; that late press loses
            // the fish.
            if (IsDecidePressed()) {
                m_nState = kGotAway;
            }
        }
        break;
    case kHooked:
        Restart();
        m_nSub = 0;
        // The mask keeps the time from going negative as an int32, since DrawBanner takes a
        // negative value as no banner.
        m_nBannerTime = static_cast<int32_t>(now & 0x7FFFFFFF);
        m_nBannerPhase = 0;
        PlaySound(9);
        m_nState = kBanner;
        break;
    case kBanner:
        // m_nSub serves as a latch: it turns -1 after 1500 ms, and the step after that starts the
        // landing. The banner itself needs about 1000 + 213 ms, so it is normally gone by then.
        if (m_nSub == 0) {
            if (Since() > 1500) {
                m_nSub = -1;
            }
        } else {
            Restart();
            m_angler.SetAnim(6, 1, 1.5f, 1);
            m_nState = kLand0;
            m_nSub = 0;
        }
        break;
    case kLand0:
        if (Since() > 150) {
            ReelIn();
            PutAtFloat(&m_hLandEffect, m_pLandDef);
            PlaySound(11);
            Restart();
            m_nState = kLand1;
        }
        break;
    case kLand1:
        if (Since() > 1000) {
            m_angler.SetAnim(16, 18, 1.5f, 1);
            // Asked before kReward records the catch; afterwards the fish could be compared with
            // itself.
            if (IsNewRecord(m_nFish, m_nSize)) {
                m_angler.ShowMark(CFishingAngler::kMarkRecord);
            }
            Restart();
            m_nState = kLand2;
        }
        break;
    case kLand2:
        if (Since() > 250) {
            m_nState = kShowCatch;
        }
        break;
    case kShowCatch:
        ShowCatch();
        m_nState = kReadCatch;
        break;
    case kNoFish:
    case kNoFish2:
        ReelIn();
        g.ReportF("Appears you can't catch it");
        PlayVoice(CompanionInParty() ? 2030 : 1092);
        m_angler.SetAnim(6, 6, 1.0f, 1);
        m_nState = kReadCatch;
        break;
    case kGotAway:
    case kGotAway2:
    case kGotAway3: {
        ReelIn();
        g.ReportF("It got away.");
        // With -1, kReward neither gives nor records anything.
        m_nFish = -1;
        static constexpr int kVoices[3] = {1093, 1081, 1031};
        PlayVoice(CompanionInParty() ? 1972 : kVoices[CrtRand() % 3]);
        PlaySound(16);
        m_angler.SetAnim(6, 6, 1.0f, 1);
        m_nState = kReadCatch;
        break;
    }
    case kReadCatch:
        if (IsDecidePressed()) {
            PlaySound(0);
            g.m_Portrait.Release(CPortraitMgr::kAll);
            g.RemoveFinishedWindows();
            m_nState = kReward;
        }
        break;
    case kReward: {
        const int reward = m_nFish >= 0 ? SpatOut(m_nFish, m_nSize) : 0;
        m_nState = reward == 0 ? kNextCast : kReadReward;
        if (m_nFish >= 0 && m_nFish != kUnlistedFish) {
            // The bait is passed as an offset from kFirstBait and the spot as its low byte, with 0
            // when there is no spot.
            RecordCatch(m_nFish, m_nSize, m_nBait - kFirstBait, reward,
                        m_pSpot != nullptr ? m_pSpot->m_wSpot & 0xFF : 0, 1);
        }
        break;
    }
    case kReadReward:
        if (IsDecidePressed()) {
            PlaySound(0);
            m_nState = kNextCast;
        }
        break;
    case kNextCast:
        // Smaller fish, and the -1 of one that got away, lead to another cast with the same rod; a
        // big one ends the game.
        if (m_nFish < kBigFish) {
            m_nState = kBaitList;
        } else {
            g.m_Script.m_nResult = 2;
            m_angler.Restore();
            m_angler.Release();
            m_nState = kClose;
        }
        break;
    case kReadEnd:
        if (IsDecidePressed()) {
            m_nState = kClose;
        }
        break;
    case kClose:
        g.RemoveFinishedWindows();
        g.CloseReport();
        m_chooser.DestroyAll();
        m_status.Destroy();
        g.m_Capture.CrossFade(0.7f);
        m_nState = kFinish;
        break;
    case kFinish:
        // Zero counts as nothing saved, so the leader's flags are then left alone.
        if (m_nSavedFlags != 0 && g.m_SaveData.m_ChrWork != nullptr &&
            g.m_SaveData.m_ChrWorkNum > 0) {
            g.m_SaveData.m_ChrWork[0].m_wFlags = m_nSavedFlags;
        }
        // This state repeats until no modal window is open and the pack's load has ended; writing
        // the flags again does no harm.
        if (g.IsModalWindowOpen() || !ReleasePack()) {
            break;
        }
        return 0;
    default:
        break;
    }
    return 1;
}

// Menu input counts only in the two choosing states. A cancel is stored as -1 for Update to act
// on, and kNone leaves the state as it is. The angler's animation moves on whatever the state.
void CFishingGame::Step()
{
    if (m_nState == kChooseRod || m_nState == kChooseBait) {
        const int line = m_chooser.Input(G().m_Pad.m_dwMenuWord);
        if (line != CYr6Menu::kNone) {
            const int item = line == CYr6Menu::kCancel ? -1 : m_chooser.GetChosen();
            if (m_nState == kChooseRod) {
                m_nRod = item;
                m_nState = kRodChosen;
            } else {
                m_nBait = item;
                m_nState = kBaitChosen;
            }
        }
    }
    m_angler.Update();
}

void CFishingGame::Draw()
{
    CGlobal& g = G();
    g.GameDraw3D();
    m_pWindow->SetGuState(3, 1, 15);
    m_pTexMgr->SetTexColor(g.m_nTexWhite, 0, 0, 0);
    DrawBanner();
}

// Phase 0 notes the start, phase 1 slides the banner in and holds it, phase 2 slides it out while
// it fades, and the end sets m_nBannerTime back to -1. The phases keep their own clock, apart from
// the timer that Update uses.
void CFishingGame::DrawBanner()
{
    if (m_nBannerTime < 0) {
        return;
    }
    const uint32_t now = G().m_Clock.m_dwTime;
    if (m_nBannerPhase == 0) {
        m_dwBannerStart = now;
        m_nBannerPhase = 1;
    }
    for (int32_t kind : kGuBannerOff) {
        m_pWindow->SetGuState(kind, 0, 0);
    }
    m_pWindow->SetGuState(kGuBannerOn, 1, 0);
    const auto draw = [&](int x, float alpha) {
        if (m_nTex >= 0) {
            const float fx = static_cast<float>(x);
            m_pTexMgr->DrawSprite(m_nTex, fx, kBannerY, fx + kBannerSize, kBannerY + kBannerSize,
                                  0.0f, 0.0f, 1.0f, 1.0f, 0.0f, alpha, 0.0f, 0xFFFFFF, 0, 1);
        }
    };
    const int elapsed = static_cast<int>(now - m_dwBannerStart);
    // Three units per millisecond, so the 640 units of the slide take about 213 ms.
    int d = 3 * elapsed;
    if (m_nBannerPhase == 1) {
        int flash = 0;
        if (d > kBannerSlide) {
            // Once the slide is over, a second copy is drawn on top and fades. At 300 ms d is 900,
            // so flash is 255 - 130 = 125, drawn at alpha 0.49; from d = 1150 it is 0.
            flash = 255 - (d - kBannerSlide) / 2;
            flash = flash < 0 ? 0 : flash;
            d = kBannerSlide;
        }
        draw(d - kBannerHold, 1.0f);
        if (flash > 0) {
            draw(d - kBannerHold, static_cast<float>(flash) / 255.0f);
        }
        if (static_cast<uint32_t>(elapsed) > kBannerHoldMs) {
            m_nBannerPhase = 2;
            m_dwBannerStart = now;
        }
        return;
    }
    if (d <= kBannerSlide) {
        // Alpha reaches 0 at d = 510, before the slide ends at 640, so the clamp holds it there.
        const int alpha = 255 - d / 2;
        draw(d + kBannerRest, static_cast<float>(alpha < 0 ? 0 : alpha) / 255.0f);
        return;
    }
    m_nBannerPhase = 0;
    m_nBannerTime = -1;
}

// Has to cope with a game left in the middle as well as one that reached kFinish. What has already
// been let go is marked, for instance by an m_nTex of -1 or the angler's null character.
int CFishingGame::Result()
{
    CGlobal& g = G();
    if (m_nTex >= 0) {
        m_pTexMgr->Release(m_nTex, 0);
        m_nTex = -1;
    }
    FreeText();
    m_angler.Restore();
    m_angler.Release();
    // A quit request may end the game with the line still out.
    ReelIn();
    g.m_EffectMngr.ReleaseEffect(&m_pCastDef, 0, 0);
    g.m_EffectMngr.ReleaseEffect(&m_pLandDef, 0, 0);
    m_chooser.DestroyAll();
    m_status.Destroy();
    // The answer is not waited for here; at a normal end kFinish has already polled until it was
    // true.
    ReleasePack();
    CSSaveData& save = g.m_SaveData;
    if (save.m_ChrWork != nullptr) {
        for (int p = 0; p < CSSaveData::kPartySlots && p < save.m_ChrWorkNum; ++p) {
            if (save.m_Party[p] != kNoMember) {
                save.m_ChrWork[p].m_wFlags =
                    static_cast<uint16_t>(save.m_ChrWork[p].m_wFlags & ~kHiddenFlag);
            }
        }
    }
    if (save.m_ObjectWorkNum > 0) {
        g.m_PartyTrain.GatherParty(save.m_ObjectWork);
    }
    if (save.m_ChrWork != nullptr && save.m_ChrWorkNum > 0) {
        // Comes after Restore, which may have moved the leader.
        g.m_Camera.SetTargetVec(save.m_ChrWork[0].Position());
    }
    return 0;
}
