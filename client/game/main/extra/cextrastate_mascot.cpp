/*
 * Drives the extra mode's mascot: its speech window, voice, portrait and cheers. Say lays out and
 * shows a text, then passes the pose to SetMascotPose, which swaps the picture between two
 * portrait slots. m_nMascotSlot records which of the two holds the current picture, and the fades
 * and the next swap rely on it. The big mascot has a slot of its own and leaves that record alone.
 * If an observer is set, it is told of each speech, voice and picture just before the real call.
 */
#include <algorithm>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/extra/cextraobserver.h"
#include "game/main/extra/cextrastate.h"

namespace {

constexpr char kKeyWait = 2; // the key-wait code of message texts

// The speech window.
constexpr float kSpeechX = 120.0f;
constexpr float kSpeechY = -4.0f;
constexpr int32_t kWidthFromKind = 29;
constexpr int32_t kFittedX = 106;
constexpr int32_t kFittedXKind4 = 92;
constexpr int32_t kColumnPitch = 14;
constexpr int32_t kFittedColumns = 12;
constexpr int32_t kMinWidth = 12;
constexpr int32_t kMaxWidth = 47;
constexpr uint32_t kShowInterval = 20;
constexpr uint32_t kRevealInterval = 10; // the speech reveals twice as fast
constexpr uint16_t kSpeechFlags = kMsgRubyFlat | kMsgBalloon | kMsgTailLeft | kMsgNoMarker;

// The mascot pictures of the visual folder.
constexpr uint8_t kOverlaySlot = 1;
constexpr uint8_t kMascotSlotA = 3;
constexpr uint8_t kMascotSlotB = 4;
constexpr uint8_t kBigMascotSlot = 6;
constexpr int16_t kMascotX = 248;
constexpr int16_t kMascotY = 50;
constexpr int16_t kMascotSize = 256;
constexpr uint32_t kOpaque = 0xFFFFFFFF;
constexpr uint32_t kClear = 0x00FFFFFF;
constexpr int32_t kCrossFadeMs = 300;
constexpr int32_t kBigMascotPose = 3;

constexpr int32_t kCasualPose = -5;
constexpr int32_t kLivelyPose = -2;
constexpr int32_t kCasualChance = 75; // of 100

constexpr int32_t kCheerVoice = 1993;
// One cheer for each of the five main party members (characters 0-4),
// named from the character table.
constexpr const char* kCheers[5] = {
    "Go for it, %s!",
    "%s, you can do it!",
    "Hang in there, %s!",
    "I'm cheering for you, %s!",
    "%s, show them what you've got!",
};

// The name comes from the pose, so pose 3 loads "ex_pim03". `colour` is the starting tint: kOpaque
// shows the picture at once, kClear leaves it invisible until a fade is started.
void CreateMascot(CGlobal& g, uint8_t slot, int32_t pose, uint32_t colour, uint8_t layer)
{
    char name[16];
    std::snprintf(name, sizeof(name), "ex_pim%02d", static_cast<int>(pose));
    if (CExtraObserver::sm_pObserver != nullptr) {
        CExtraObserver::sm_pObserver->OnPortrait(slot, name);
    }
    g.m_Portrait.Create(slot, 0, 0, kMascotSize, kMascotSize, kMascotX, kMascotY, kMascotSize,
                        kMascotSize, 0, 0, kMascotSize, kMascotSize, colour, CPortrait::kSelVisual,
                        name, layer);
}

} // namespace

CExtraObserver* CExtraObserver::sm_pObserver = nullptr;

// The format receives a single argument, the key-wait code, so it may hold one %c and no other
// conversion. A text without %c passes through unchanged.
void CExtraState::FormatSpeech(char* out, size_t size, const char* format)
{
    std::snprintf(out, size, format, kKeyWait);
}

void CExtraState::Say(CGlobal& g, const char* text, int32_t pose, int32_t kind, uint8_t noWait,
                      int32_t columns)
{
    // The flag is used up by the one speech it suppresses. The test comes before the observer
    // call, so a skipped speech is not reported either.
    if (m_bSkipSay) {
        m_bSkipSay = 0;
        return;
    }
    float x = kSpeechX;
    int32_t width = kWidthFromKind;
    if (columns < 0) {
        if (kind == 1) {
            width += 1;
        } else if (kind == 2) {
            width += 2;
        } else if (kind == 0) {
            width -= 2;
        }
    } else {
        const int32_t base = kind == 4 ? kFittedXKind4 : kFittedX;
        // Short texts move the window right by 14 for each column below 12, and the width follows
        // the text within its limits. For kind 0, 8 columns give x 106 + 14 * 4 = 162 and width
        // 18; 30 columns give x 106 and width 62, cut to 47.
        x = static_cast<float>(base + kColumnPitch * std::max(kFittedColumns - columns, 0));
        width = std::clamp(2 * columns + 2, kMinWidth, kMaxWidth);
    }
    if (CExtraObserver::sm_pObserver != nullptr) {
        CExtraObserver::sm_pObserver->OnSpeech(text);
    }
    CMessageWindow& window = g.m_MainMessage;
    window.SetLayoutParams(0, 0, width, 2);
    window.m_Style.m_nColour = 0;
    window.m_Style.m_nPageColour = 0;
    window.SetName("");
    window.ShowMessage(nullptr, x, kSpeechY, -1, -1, text, kShowInterval);
    // A window without a work skips the flags and the faster pace, but the pose below still
    // changes.
    if (CMessageWork* work = window.GetWork()) {
        work->m_wFlags = static_cast<uint16_t>((work->m_wFlags | kSpeechFlags) & ~kMsgTyped);
        // Without a key wait the speech's waits end by themselves.
        if (noWait) {
            work->m_wFlags |= kMsgAuto;
        }
        work->m_dwInterval = kRevealInterval;
    }
    SetMascotPose(g, pose);
}

void CExtraState::PlayVoice(CGlobal& g, int32_t sound)
{
    if (CExtraObserver::sm_pObserver != nullptr) {
        CExtraObserver::sm_pObserver->OnVoice(sound);
    }
    g.m_Se.PlayOnChannel(sound, 100, 0, 0, 0);
}

void CExtraState::CloseSpeech(CGlobal& g)
{
    g.m_MainMessage.Close();
}

// Starts the slot alternation at 3, so the next pose change builds its picture in slot 4.
void CExtraState::InitMascot(CGlobal& g)
{
    m_nMascotSlot = kMascotSlotA;
    CreateMascot(g, kMascotSlotA, 0, kOpaque, 0);
}

void CExtraState::SetMascotPose(CGlobal& g, int32_t pose)
{
    const int32_t current = m_nPose;
    int32_t a = pose;
    if (pose == kCasualPose) {
        // The first roll decides whether anything happens: 75 or more leaves `a` at -5, which ends
        // the loop and is rejected below. Once a roll has picked the current pose, `a` is no
        // longer negative, so the loop goes on until the other pose comes up.
        do {
            if (CYr6Calc::RandN(100) < kCasualChance) {
                a = CYr6Calc::RandN(2);
            }
        } while (a == current);
    } else if (pose == kLivelyPose) {
        // Repeats until the result differs from the current pose, so this request changes the
        // picture whenever it is made.
        do {
            a = CYr6Calc::RandN(2) == 0 ? 1 : 3;
        } while (a == current);
    }
    if (a < 0 || a == current) {
        return;
    }
    m_nPrevPose = m_nPose;
    m_nPose = static_cast<uint8_t>(a);
    const uint8_t old = m_nMascotSlot;
    m_nMascotSlot = old == kMascotSlotA ? kMascotSlotB : kMascotSlotA;
    // The new picture starts opaque in the free slot, and the old one is raised over it and faded
    // out. Only the old picture changes alpha, so the mascot does not turn see-through halfway.
    // Without the raise, the new picture could cover the old one and the change would look abrupt.
    CreateMascot(g, m_nMascotSlot, a, kOpaque, 0);
    g.m_Portrait.Raise(old);
    g.m_Portrait.StartAnime(old, CPortraitMgr::kFade, static_cast<int32_t>(kClear), kCrossFadeMs,
                            0);
    // The overlay is raised last, because raising the old mascot picture could have put that above
    // it.
    g.m_Portrait.Raise(kOverlaySlot);
}

void CExtraState::ShowMascot(CGlobal& g, int32_t show, int32_t ms)
{
    if (show != 0 && show != 1) {
        return;
    }
    const uint32_t colour = show == 1 ? kOpaque : kClear;
    // Fades the slot in use now, so after a pose change it acts on the new picture and not on the
    // one fading out.
    g.m_Portrait.StartAnime(m_nMascotSlot, CPortraitMgr::kFade, static_cast<int32_t>(colour), ms,
                            0);
}

void CExtraState::ShowBigMascot(CGlobal& g)
{
    // Created clear so that the fade has something to bring in; the pose is fixed and m_nPose
    // stays as it was.
    CreateMascot(g, kBigMascotSlot, kBigMascotPose, kClear, 1);
    g.m_Portrait.StartAnime(kBigMascotSlot, CPortraitMgr::kFade, static_cast<int32_t>(kOpaque),
                            kCrossFadeMs, 0);
    m_bOverlay = 1;
}

void CExtraState::HideBigMascot(CGlobal& g)
{
    g.m_Portrait.StartAnime(kBigMascotSlot, CPortraitMgr::kFade, static_cast<int32_t>(kClear),
                            kCrossFadeMs, 0);
    m_bOverlay = 0;
}

// Cheer, character and voice share one index: 2 takes the third line, the name of character 2 and
// voice 1995.
int32_t CExtraState::PickCheer(CGlobal& g, char* text, size_t size)
{
    int32_t a = 0;
    // At most three of the five cheers are barred, so at least two remain and the loop can end.
    // The 255 entries left by Init match no cheer.
    do {
        a = CYr6Calc::RandN(5);
    } while (std::find(m_anLastCheer, m_anLastCheer + 3, a) != m_anLastCheer + 3);
    // The oldest pick drops out at the front: 4, 1, 0 followed by 2 becomes 1, 0, 2.
    m_anLastCheer[0] = m_anLastCheer[1];
    m_anLastCheer[1] = m_anLastCheer[2];
    m_anLastCheer[2] = static_cast<uint8_t>(a);
    const char* name = g.GetChrName(a);
    char line[128];
    std::snprintf(line, sizeof(line), kCheers[a], name != nullptr ? name : "");
    // The key-wait code goes on after the line is complete. If `size` is too small, the cut falls
    // at the end and takes this code first, so the buffer must have room for it.
    std::snprintf(text, size, "%s%c", line, kKeyWait);
    return kCheerVoice + a;
}
