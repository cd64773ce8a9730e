#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"

// Texts shown during an action: message balloons above the actors, the
// art or craft name at the top of the screen, the waits for them to close,
// and the after-images of an actor.

namespace {

constexpr uint8_t kNoOwner = 253;
constexpr uint32_t kMessageBytes = 256; // 255 characters and the zero
constexpr uint32_t kArtsNameBytes = 128;
// After-images are kept for the actors' bodies 0-19 only.
constexpr uint8_t kAfterImageActors = 20;

// Copies `text` into `out` (`size` bytes) with every "#N" replaced by
// `name`; what does not fit is cut. True when nothing was cut.
bool ReplaceNameCode(const char* text, const char* name, char* out, uint32_t size)
{
    uint32_t at = 0;
    bool whole = true;
    auto put = [&](char c) {
        if (at + 1 < size) {
            out[at++] = c;
        } else {
            whole = false;
        }
    };
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '#' && p[1] == 'N') {
            for (const char* n = name; *n != '\0'; ++n) {
                put(*n);
            }
            ++p;
        } else {
            put(*p);
        }
    }
    out[at] = '\0';
    return whole;
}

} // namespace

bool CBattle::ReadScriptText(BtScriptThread* thread, char* out, uint32_t size, const char* name)
{
    const uint32_t start = thread->m_Ip.m_dwOffset;
    ReadText(thread, out, size);
    if (!thread->IsRunning()) {
        return false;
    }
    const uint32_t chars = thread->m_Ip.m_dwOffset - start - 1;
    if (chars >= size) {
        m_ScriptFaults.Print("%s: a text of %u bytes is cut to %u\n", name, chars, size - 1);
    }
    return true;
}

int CBattle::cas_message(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    char text[kMessageBytes];
    if (!ReadScriptText(thread, text, sizeof(text), "cas_message")) {
        return 0;
    }
    const uint32_t time = ReadU32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_bEffectSkip != 0) {
        return 0;
    }
    if (chr == kNoOwner) {
        BtPutMessage(nullptr, text, time);
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_message");
    if (n >= 0) {
        BtPutMessage(m_aChrWork[n].m_pBody, text, time);
    }
    return 0;
}

int CBattle::cas_message_wait(BtChrWork*, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    for (CBtMessage& message : m_aMessage) {
        if (m_bEffectSkip != 0) {
            message.Destroy();
        }
        if (m_pGlobal->IsWindowListed(&message) != 0) {
            thread->m_Ip.m_dwOffset = start;
            return 1;
        }
    }
    return 0;
}

int CBattle::cas_arts_name(BtChrWork* self, BtScriptThread* thread)
{
    char text[kArtsNameBytes];
    if (!ReadScriptText(thread, text, sizeof(text), "cas_arts_name")) {
        return 0;
    }
    const uint32_t time = ReadU32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_bEffectSkip != 0) {
        return 0;
    }
    const char* name = "";
    if (std::strstr(text, "#N") != nullptr && HasSelf(self, "cas_arts_name") &&
        self->m_pBody != nullptr) {
        name = self->m_pBody->m_szName;
    }
    char shown[kArtsNameBytes];
    if (!ReplaceNameCode(text, name, shown, sizeof(shown))) {
        m_ScriptFaults.Print("cas_arts_name: the text with the name is cut to %u bytes\n",
                             kArtsNameBytes - 1);
    }
    // A line end overflows the window's one line, which raises the
    // assertion box: once per battle and record, so that a script repeating
    // it cannot hold the player in boxes. Later names are cut to their first
    // line, which is what the window shows after the box.
    size_t lineEnd = 0;
    if (CArtsNameWindow::FindLineEnd(shown, &lineEnd) &&
        !m_ScriptFaults.First(m_ScriptFaults.Owner(),
                              "cas_arts_name: a name of more than the window's one line")) {
        m_ScriptFaults.Print("cas_arts_name: \"%s\" has more than the window's one line; it is cut "
                             "at its first line end\n",
                             shown);
        shown[lineEnd] = '\0';
    }
    m_ArtsName.OpenText(shown, static_cast<float>(time), 0);
    return 0;
}

int CBattle::cas_arts_name_wait(BtChrWork*, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    if (m_bEffectSkip != 0) {
        m_ArtsName.Destroy();
    }
    if (m_pGlobal->IsWindowListed(&m_ArtsName) != 0) {
        thread->m_Ip.m_dwOffset = start;
    }
    return 1;
}

int CBattle::cas_after_image(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint16_t interval = ReadU16(thread);
    const uint16_t time = ReadU16(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_bEffectSkip != 0) {
        return 0;
    }
    const uint8_t n = GetScriptActor(self, thread, chr);
    if (n < kAfterImageActors && m_aChrWork[n].m_pBody != nullptr && m_pGlobal != nullptr) {
        m_pGlobal->m_AfterImage.SetChr(m_aChrWork[n].m_pBody, interval, time);
    }
    return 0;
}

int CBattle::cas_after_image_off(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const uint8_t n = GetScriptActor(self, thread, chr);
    if (n < kAfterImageActors && m_aChrWork[n].m_pBody != nullptr && m_pGlobal != nullptr) {
        m_pGlobal->m_AfterImage.ClearChr(m_aChrWork[n].m_pBody);
    }
    return 0;
}
