/*
 * Puts up, tracks and removes the battle's messages, kept in the fixed pool m_aMessage.
 * BtPutMessage closes what the same speaker still has up, claims the first free slot and fills its
 * speaker, anchor and coded text before it opens the popup. While a slot is in use,
 * FollowMessageSpeakers rewrites its anchor from the speaker's position, so a speaker must outlive
 * its message. DestroyMessages ends the slots in use without going through Close().
 */
#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "game/main/menu/message_text_code.h"
#include "system/debug_print.h"

namespace {

constexpr float kUpperHalf = 136.0f;
constexpr uint32_t kRevealMs = 20;
constexpr int32_t kTextSize = 3;
constexpr char kWait = 0x02;

} // namespace

void CBattle::BtPutMessage(const BtChrObj* speaker, const char* text, uint32_t time)
{
    if (m_pGlobal == nullptr || text == nullptr) {
        return;
    }
    // Null compares equal to null here, so a new message without a speaker also closes the earlier
    // speakerless ones. A closing slot that is still in use is passed over by the search below.
    for (CBtMessage& message : m_aMessage) {
        if (message.InUse() && message.m_pSpeaker == speaker) {
            message.Close();
            if ((message.GetWorkFlags() & kWorkClosing) == 0) {
                // Still fading in: it fades out from where it has got to.
                message.SetWorkFlags(kWorkOpen | kWorkClosing);
            }
        }
    }
    CBtMessage* slot = nullptr;
    for (CBtMessage& message : m_aMessage) {
        if (!message.InUse()) {
            slot = &message;
            break;
        }
    }
    if (slot == nullptr) {
        DebugPrint("BtPutMessage(): 見つからない\n");
        return;
    }
    CGlobal& g = *m_pGlobal;
    if (slot->Init(&g.m_Window) == 0) {
        return;
    }
    slot->SetLayoutParams(-1, -1, -1, -1);
    slot->SetTextSize(kTextSize);
    std::memset(slot->m_szText, 0, sizeof(slot->m_szText));
    std::memset(&slot->m_Anchor, 0, sizeof(slot->m_Anchor));
    slot->m_pSpeaker = speaker;
    const uint32_t tenths = time / 100;

    ChrWork* anchor = nullptr;
    bool placed = true;
    if (speaker != nullptr) {
        if (speaker->m_pWork != nullptr) {
            slot->m_Anchor.m_wChr = speaker->m_pWork->m_wNo;
        }
        CVector position;
        // The anchor holds the position with Y and Z swapped; FollowMessageSpeakers has to write
        // the same order.
        CopySwapYZ(position, speaker->m_vPos);
        position.w = 1.0f;
        slot->m_Anchor.m_afPos[0] = position.x;
        slot->m_Anchor.m_afPos[1] = position.y;
        slot->m_Anchor.m_afPos[2] = position.z;
        slot->m_Anchor.m_afPos[3] = 1.0f;
        CVector screen;
        CYr6Calc::ProjectToScreen(position, screen, nullptr);
        // A speaker shown above y 136 loses the #5P part; a message without a speaker keeps it.
        placed = screen.y * g.m_Window.m_invScaleY >= kUpperHalf;
        anchor = &slot->m_Anchor;
    }
    char prefix[32];
    // With a time of 2550 the prefix is #5P#050W#25A, 12 bytes. It cannot pass 18 bytes, so head
    // is the length really written.
    const int head =
        std::snprintf(prefix, sizeof(prefix), "%s#050W#%uA", placed ? "#5P" : "", tenths);
    // The prefix, the text, the wait byte and the terminator stay within
    // the coded text; a longer text is cut.
    const size_t room = sizeof(slot->m_szText) - static_cast<size_t>(head) - 2;
    const size_t length = FitTextLength(text, room);
    if (text[length] != '\0') {
        DebugPrint("BtPutMessage(): \"%s\" cut to %zu bytes\n", text, length);
    }
    std::memcpy(slot->m_szText, prefix, static_cast<size_t>(head));
    std::memcpy(slot->m_szText + head, text, length);
    slot->m_szText[static_cast<size_t>(head) + length] = kWait;
    slot->m_szText[static_cast<size_t>(head) + length + 1] = '\0';

    slot->ShowPopup(anchor, "", slot->m_szText, kRevealMs, 0);
    if (speaker == nullptr) {
        slot->Centre(1, 1);
    }
}

void CBattle::FollowMessageSpeakers()
{
    for (CBtMessage& message : m_aMessage) {
        if (!message.InUse() || message.m_pSpeaker == nullptr) {
            continue;
        }
        CVector position;
        CopySwapYZ(position, message.m_pSpeaker->m_vPos);
        float* pos = message.m_Anchor.m_afPos;
        pos[0] = position.x;
        pos[1] = position.y;
        pos[2] = position.z;
    }
}

void CBattle::DestroyMessages()
{
    for (CBtMessage& message : m_aMessage) {
        if (message.InUse()) {
            message.Destroy();
        }
    }
}
