/*
 * Runs the battle's number and text popups, the action name window and the target information
 * window, and reads load entries from actor scripts. Popups live in fixed pools: an add call takes
 * the first one that is not running, and when none is free the request is dropped. Actor texts are
 * also pushed to a queue for their actor, while miss texts use a bank of their own without a
 * queue. UpdatePopups moves everything on and DrawPopups only reads it; ResetPopups empties pools
 * and queues together.
 */
#include "game/main/battle/cbattle.h"

#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr float kOtherKindDelayMs = 800.0f;
constexpr uint32_t kLoadChipsAt = 6;      // after the script's head
constexpr char kWideSpace[] = "\x81\x40"; // the full-width space of the game's code page
constexpr float kActionNameMs = 1500.0f;
constexpr float kScreenHalf = 240.0f;
constexpr int32_t kInfoRightX = 327;
constexpr int32_t kInfoLeftX = 44;
constexpr uint8_t kInfoEnemyView = 0;
constexpr uint8_t kInfoPartyView = 1;
constexpr int32_t kFullInfoEffect = 172; // equipment effects that reveal every entry
constexpr int32_t kFullInfoEffect2 = 168;

// The entries of an enemy the monster notebook has earned: hit groups 0x1-
// 0x8 as they are, resist (0x10) and Vyrite (0x20) crossed over, one bit per
// element seen and one per drop obtained.
uint32_t NoteKnowledge(const CMonsNoteEntry& entry)
{
    uint32_t bits = entry.m_byInfo & 0xFu;
    if ((entry.m_byInfo & kMonsInfoResist) != 0) {
        bits |= 0x20;
    }
    if ((entry.m_byInfo & kMonsInfoVyrite) != 0) {
        bits |= 0x10;
    }
    // The multiplication shifts the mask up to the first element flag, so a mask of 5 sets the
    // flags of elements 0 and 2.
    bits |= static_cast<uint32_t>(entry.m_byElements & 0x7F) * CBtlWindow::kShowElement0;
    bits |= static_cast<uint32_t>(entry.m_byItems & 0x3) * CBtlWindow::kShowItem0;
    return bits;
}
constexpr uint32_t kMissColour = 0xFFFF2200u;
constexpr int kQueuedBank = 0;
constexpr int kMissBank = 1;

} // namespace

void CBattle::AddPopup(const BtChrWork* actor, int32_t kind, int32_t value)
{
    const BtChrObj* body = actor->m_pBody;
    if (body == nullptr) {
        return;
    }
    float delay = 0.0f;
    bool shift = false;
    for (const CBtPopup& popup : m_aPopup) {
        if (!popup.IsRunning() || popup.m_pBody != body) {
            continue;
        }
        shift = true;
        // Each running popup of another kind over the same body adds 800 ms, so two of them delay
        // the new one by 1600 ms. Kind 0 does not wait, but is still shifted.
        if (kind != 0 && popup.m_byKind != kind) {
            delay += kOtherKindDelayMs;
        }
    }
    for (CBtPopup& popup : m_aPopup) {
        if (!popup.IsRunning()) {
            popup.StartAtActor(body, value, static_cast<uint8_t>(kind), delay, shift);
            return;
        }
    }
    if (m_bPopupDropLogged == 0) {
        m_bPopupDropLogged = 1;
        DebugPrint("CBattle::AddPopup: all %d popups are running; %d (kind %d) over actor %u is "
                   "not shown (logged once per battle)\n",
                   kPopups, value, kind, actor->m_wNo);
    }
}

// Returns 0 once a popup has started and kPopups when all are running; unlike AddPopup, it logs
// nothing then.
int32_t CBattle::AddPopupAt(float x, float y, uint8_t kind)
{
    for (CBtPopup& popup : m_aPopup) {
        if (!popup.IsRunning()) {
            popup.StartAtScreen(x, y, kind);
            return 0;
        }
    }
    return kPopups;
}

void CBattle::AddTextPopup(const BtChrWork* actor, const char* text, uint32_t color)
{
    // The actor number indexes the text queues below, so numbers from kGauges up are turned away
    // first.
    if (actor->m_wNo >= kGauges) {
        return;
    }
    for (CBtTextPopup& popup : m_aaTextPopup[kQueuedBank]) {
        if (popup.IsRunning()) {
            continue;
        }
        // Only a popup that really started goes into the queue. If Start fails, the text is
        // dropped and no other popup is tried.
        if (popup.Start(actor->m_pBody, 0, text, color)) {
            popup.SetQueued();
            m_aTextQueue[actor->m_wNo].Push(&popup);
        }
        return;
    }
}

void CBattle::AddMissPopup(const BtChrObj* body, int32_t suppress)
{
    if (suppress != 0) {
        return;
    }
    for (CBtTextPopup& popup : m_aaTextPopup[kMissBank]) {
        if (!popup.IsRunning()) {
            popup.Start(body, 0, "MISS", kMissColour);
            // The popup shows by itself, without waiting behind the actor's queued texts.
            popup.ClearQueued();
            return;
        }
    }
}

int32_t CBattle::IsPopupBusy() const
{
    for (const auto& bank : m_aaTextPopup) {
        for (const CBtTextPopup& popup : bank) {
            if (popup.IsRunning()) {
                return 1;
            }
        }
    }
    for (const CBtPopup& popup : m_aPopup) {
        if (popup.IsRunning()) {
            return 1;
        }
    }
    return 0;
}

// Maps a character to its index: C gives 2, the exclamation mark 26 and the digit 7 gives 39.
// Anything else, lower case included, gives 0 like A.
int32_t CBattle::LetterIndex(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c == '!') {
        return 26;
    }
    if (c >= '0' && c <= '9') {
        return 32 + (c - '0');
    }
    return 0;
}

void CBattle::ResetPopups()
{
    // The queues hold pointers into the text popups, so they are emptied along with them;
    // otherwise a queue would still list a popup that was stopped or reused.
    for (CBtTextQueue& queue : m_aTextQueue) {
        queue.Clear();
    }
    for (auto& bank : m_aaTextPopup) {
        for (CBtTextPopup& popup : bank) {
            popup.Stop();
        }
    }
    for (CBtPopup& popup : m_aPopup) {
        popup.Reset();
    }
    StopBodyGauges();
    ClearScriptDisplays();
}

void CBattle::ClearScriptDisplays()
{
    std::memset(m_aabScriptDisplay, 0, sizeof(m_aabScriptDisplay));
}

// Walks the script's list of 32-bit little-endian entries up to entry n. A result of -1 can mean
// the list's end mark, a bad argument or a script that is too short.
int32_t CBattle::GetLoadChip(int32_t actor, int32_t n) const
{
    if (actor < 0 || actor >= kActors || n < 0) {
        DebugPrint("CBattle::GetLoadChip(%d, %d): no such actor or entry\n", actor, n);
        return -1;
    }
    const BtScriptRecord& record = m_aScript[actor];
    for (int32_t i = 0; i <= n; ++i) {
        const uint32_t at = kLoadChipsAt + static_cast<uint32_t>(i) * 4;
        // The whole entry must fit: entry 2 starts at byte 14 and needs a script of at least 18
        // bytes.
        if (at + 4 > record.Length()) {
            DebugPrint("CBattle::GetLoadChip(%d, %d): entry %d lies past the script's %u bytes\n",
                       actor, n, i, record.Length());
            return -1;
        }
        const uint8_t* p = record.m_abyData + at;
        const int32_t chip = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | p[1] << 8 |
                                                  p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
        // The walk stops at the end mark, so an n beyond the list gives -1 and not the bytes that
        // follow it.
        if (chip == -1 || i == n) {
            return chip;
        }
    }
    return -1;
}

void CBattle::ShowActionName(const BtChrWork* actor)
{
    const char* name = GetMagicName(actor, actor->m_wActId);
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    char text[CArtsNameWindow::kLineBytes];
    std::snprintf(text, sizeof(text), "%s%s%s", kWideSpace, name, kWideSpace);
    m_ArtsName.OpenText(text, kActionNameMs, 0);
}

// Rebuilds the window only when the target in entry 2 differs from the one last handled in entry
// 3. An invalid target therefore closes the window and opens none.
void CBattle::UpdateTargetInfo(int32_t)
{
    const int32_t target = m_anTarget[2];
    bool changed = false;
    if (target != m_anTarget[3]) {
        m_BtlWindow.Close();
        m_anTarget[3] = target;
        m_BtlWindow.Close();
        m_dwFlags &= ~kFlagTargetInfo;
        changed = true;
    }
    if (target < 0 || target >= kActors || !changed || (m_dwFlags & kFlagTargetInfo) != 0 ||
        m_pGlobal == nullptr) {
        return;
    }
    m_dwFlags |= kFlagTargetInfo;
    // The axes are swapped on a copy, so the actor's own position stays as it is.
    CVector point = m_aChrObj[target].m_vPos;
    point.w = 1.0f;
    SwapYZ(point);
    CVector screen;
    CYr6Calc::ProjectToScreen(point, screen, nullptr);
    // The window goes to the side away from the target: a scaled x of 100 puts it at 327, and 240
    // or more at 44.
    const int32_t x =
        screen.x * m_pGlobal->m_Window.m_invScaleX < kScreenHalf ? kInfoRightX : kInfoLeftX;

    // A window still listed and open is taken off the list before it is set up again.
    if (m_pGlobal->IsWindowListed(&m_BtlWindow) != 0 &&
        (m_BtlWindow.GetWorkFlags() & kWorkOpen) != 0) {
        m_pGlobal->RemoveWindow(&m_BtlWindow);
    }
    m_BtlWindow.m_pGlobal = m_pGlobal;
    m_BtlWindow.Init(&m_pGlobal->m_Window);
    m_BtlWindow.SetHelpMode(kInfoEnemyView);

    const BtChrWork& shown = m_aChrWork[target];
    if (IsPartySlot(target)) {
        m_BtlWindow.SetHelpMode(kInfoPartyView);
        m_BtlWindow.m_dwKnowledge = 0;
    } else {
        // The element block is shown for every enemy. Either equipment effect on the current actor
        // reveals the rest, and without one only what the notebook entry holds is added.
        uint32_t bits = CBtlWindow::kShowElementBlock;
        if (HasEquipEffect(m_nCurrentActor, kFullInfoEffect) != 0 ||
            HasEquipEffect(m_nCurrentActor, kFullInfoEffect2) != 0) {
            bits |= CBtlWindow::kShowEverything;
        } else if (shown.m_pNoteEntry != nullptr) {
            bits |= NoteKnowledge(*shown.m_pNoteEntry);
        }
        m_BtlWindow.m_dwKnowledge = bits;
    }
    m_BtlWindow.SetWindowByChars(x, 0, m_nCurrentActor, target);
}

void CBattle::UpdatePopups(float dt)
{
    // Only the first bank of gauges is stepped here.
    for (CBattleDrawBar& gauge : m_aaDrawBar[0]) {
        gauge.Update(dt);
    }
    for (CBtPopup& popup : m_aPopup) {
        popup.Update(dt);
    }
    for (auto& bank : m_aaTextPopup) {
        for (CBtTextPopup& popup : bank) {
            popup.Update(dt);
        }
    }
    for (CBtTextQueue& queue : m_aTextQueue) {
        queue.Update(dt);
    }
}

void CBattle::DrawPopups()
{
    for (const auto& bank : m_aaTextPopup) {
        for (const CBtTextPopup& popup : bank) {
            popup.Draw(*this);
        }
    }
    for (const CBtPopup& popup : m_aPopup) {
        popup.Draw(*this);
    }
}
