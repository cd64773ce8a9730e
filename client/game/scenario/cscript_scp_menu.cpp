// The script menus: a menu filled from an inline item text and opened
// (ScpMenu, the body of the menu command), and the menu command 0xCE that
// prepares a menu, adds its lines one by one, shows it and sets its
// enable table, frame style and cursor.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_alert.h"
#include "game/scenario/script_thread.h"
#include "system/debug_print.h"

namespace {

constexpr int kVisibleLines = 12;
constexpr int kLineRoom = CScript::kScpMenuLineBytes - 1;
constexpr int kMinY = 10;
// The menu command's line-by-line menus.
constexpr int kCmdLines = 32;
constexpr int kCmdStride = 50;
constexpr int kCmdTextBytes = 128;
constexpr int kCmdLineLimit = 32; // a line of this many bytes or more is refused
constexpr int kSharedEnableTables = 2;

// The lines of an inline item text. Bytes 1 and 10 and backslash-n end a
// line; only ended lines count. A line keeps at most kLineRoom bytes, cut
// on a character boundary.
struct MenuText {
    char line[CScript::kScpMenuLines][CScript::kScpMenuLineBytes] = {};
    int lines = 0;
    bool overflow = false; // a 17th line end stopped the parse
    bool cut = false;      // a line was cut to its room
};

class MenuTextParser {
public:
    explicit MenuTextParser(MenuText* out) : m_out(out) {}

    // Copies one character (1 or 2 bytes) into the open line.
    void Put(const uint8_t* bytes, int count)
    {
        if (m_out->lines >= CScript::kScpMenuLines) {
            return; // bytes after the 16th line end make no line
        }
        if (m_full || m_column + count > kLineRoom) {
            m_full = true;
            m_out->cut = true;
            return;
        }
        std::memcpy(&m_out->line[m_out->lines][m_column], bytes, static_cast<size_t>(count));
        m_column += count;
    }
    // Ends the open line; false when it would be the 17th.
    bool EndLine()
    {
        if (m_out->lines >= CScript::kScpMenuLines) {
            m_out->overflow = true;
            return false;
        }
        ++m_out->lines;
        m_column = 0;
        m_full = false;
        return true;
    }

private:
    MenuText* m_out;
    int m_column = 0;
    bool m_full = false;
};

// Parses the item text from the reader's position and leaves the reader
// past its terminator (failed when the text has none). After a 17th line
// end the rest is skipped to the terminator.
void ParseMenuText(ScriptOperands& in, MenuText* out)
{
    MenuTextParser parser(out);
    bool parsing = true;
    while (in.Ok()) {
        uint8_t c = in.U8();
        if (c == 0 || !in.Ok()) {
            return;
        }
        if (!parsing) {
            continue;
        }
        if (c >= 0x80) {
            const uint8_t pair[2] = {c, in.U8()};
            if (pair[1] == 0) {
                return; // a lead byte at the end: the half character is dropped
            }
            parser.Put(pair, 2);
        } else if (c == '\\') {
            const uint8_t next = in.U8();
            if (next == 0) {
                return;
            }
            if (next == 'n') {
                parsing = parser.EndLine();
            }
        } else if (c == 0x01 || c == '\n') {
            parsing = parser.EndLine();
        } else {
            parser.Put(&c, 1);
        }
    }
}

int LongestLine(const MenuText& text)
{
    int longest = 0;
    for (int i = 0; i < text.lines; ++i) {
        longest = std::max(longest, static_cast<int>(std::strlen(text.line[i])));
    }
    return longest;
}

} // namespace

uint32_t CScript::ScpMenu(uint32_t position, uint16_t menu, uint16_t x, uint16_t y,
                          int cancelAllowed, ScriptThread* thread)
{
    uint32_t size = 0;
    const uint8_t* code = SlotCode(thread->m_btScript, &size);
    ScriptOperands in(code, size, position);
    MenuText text;
    ParseMenuText(in, &text);
    if (!in.Ok()) {
        return kNoPosition;
    }
    if (m_cRunMode != 0) {
        return in.Position();
    }
    if (text.overflow) {
        char message[64];
        std::snprintf(message, sizeof(message), "menu() %d/%d 行数オーバー",
                      CScript::kScpMenuLines + 1, CScript::kScpMenuLines);
        ScriptAlert("CScript::ScpMenu", message);
    }
    if (text.cut) {
        DebugPrint("CScript::ScpMenu: a menu line was cut to %d bytes\n", kLineRoom);
    }
    if (menu >= CGlobal::kScriptMenus) {
        DebugPrint("CScript::ScpMenu: menu %d refused (0-7)\n", menu);
        return in.Position();
    }
    CYr6Menu& window = g_pGlobal->m_aScriptMenu[menu];
    CWindow* context = m_pContext != nullptr ? m_pContext : &g_pGlobal->m_Window;
    if (window.m_ == nullptr && window.Init(context) == 0) {
        DebugPrint("CScript::ScpMenu: menu %d has no work block\n", menu);
        return in.Position();
    }
    window.ReleaseLineBuffer();
    if (!window.AllocLineBuffer(kScpMenuLines, kScpMenuLineBytes)) {
        DebugPrint("CScript::ScpMenu: no line buffer is free for menu %d\n", menu);
        return in.Position();
    }
    CWindowWork& w = *window.m_;
    for (int i = 0; i < text.lines; ++i) {
        std::memcpy(w.m_ppszMenu + i * kScpMenuLineBytes, text.line[i], kScpMenuLineBytes);
    }

    const int longest = LongestLine(text);
    const int visible = std::min(text.lines, kVisibleLines);
    stWindowLayout layout;
    layout.x = x;
    if (x == 0xFFFF) {
        const auto inner = static_cast<int>(longest * (w.m_nGlyphWidth + 0.5) * 0.5);
        layout.x = 240 - (inner + 32) / 2;
    }
    layout.y = y;
    if (y == 0xFFFF) {
        layout.y = std::max(kMinY, 136 - (w.m_nLineHeight * visible + w.m_nTitleMargin + 28) / 2);
    }
    layout.visibleLines = visible;
    layout.columns = longest;
    layout.lineCount = text.lines;
    stWindowLayout before;
    window.GetLayout(&before);
    window.SetLayout(layout);
    const bool moved = before.x != layout.x || before.y != layout.y ||
                       before.visibleLines != layout.visibleLines ||
                       before.columns != layout.columns || before.lineCount != layout.lineCount;
    if (g_pGlobal->IsWindowListed(&window) == 0 || moved) {
        g_pGlobal->AddWindow(&window, 1, 1);
        window.ClearWorkFlags(0xFFFF);
    }
    window.SetCancelEnabled(static_cast<uint8_t>(cancelAllowed != 0));
    window.Open(1);
    g_pGlobal->m_nScriptMenu = menu;
    return in.Position();
}

int CScript::scp_menu_cmd(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t command = in.U8();
    const uint8_t no = in.U8();
    char line[kCmdTextBytes] = {};
    int16_t x = 0;
    int16_t y = 0;
    uint8_t value = 0;
    switch (command) {
    case 1:
        in.Text(line, sizeof(line));
        break;
    case 2:
        x = static_cast<int16_t>(in.U16());
        y = static_cast<int16_t>(in.U16());
        value = in.U8();
        break;
    case 3:
    case 4:
    case 5:
        value = in.U8();
        break;
    default:
        break;
    }
    if (const auto answer = EndOperands(thread, in, "scp_menu_cmd")) {
        return *answer;
    }
    // Sub-commands 0-3 act on menu `no`; 4 and 5 always on menu 0.
    if (command <= 3 && no >= CGlobal::kScriptMenus) {
        DebugPrint("scp_menu_cmd %d: menu %d refused (0-7)\n", command, no);
        return 1;
    }
    CYr6Menu* menus = g_pGlobal->m_aScriptMenu;
    CWindowWork* w = command <= 3 ? menus[no].m_ : menus[0].m_;
    switch (command) {
    case 0:
        if (no < kSharedEnableTables) {
            std::memset(g_pGlobal->m_aMenuEnable[no], 1, sizeof(g_pGlobal->m_aMenuEnable[no]));
        }
        menus[no].ReleaseLineBuffer();
        if (!menus[no].Setup(kCmdLines, kCmdStride, kVisibleLines, nullptr, nullptr,
                             g_pGlobal->m_aMenuEnable[no])) {
            DebugPrint("scp_menu_cmd: menu %d could not be set up\n", no);
        }
        if (menus[no].m_ != nullptr) {
            menus[no].m_->m_nLineCount = 0;
        }
        break;
    case 1:
        if (w == nullptr) {
            break;
        }
        if (w->m_nLineCount >= kCmdLines) {
            ScriptAlert("CScript::scp_menu_cmd", "menu行数オーバー\n");
        } else if (std::strlen(line) >= kCmdLineLimit) {
            ScriptAlert("CScript::scp_menu_cmd", "menu文字数オーバー\n");
        } else {
            menus[no].AddItem(line, 0, 1);
        }
        break;
    case 2: {
        if (w == nullptr) {
            break;
        }
        int longest = 0;
        for (int i = 0; i < w->m_nLineCount; ++i) {
            const char* text = menus[no].GetItemText(i);
            longest = std::max(longest, text != nullptr ? static_cast<int>(std::strlen(text)) : 0);
        }
        const int left = x == -1 ? 240 - (longest * 8 + 32) / 2 : x;
        const int top = y == -1 ? 120 - (w->m_nLineCount * 20 + 32) / 2 : y;
        w->m_nVisibleLines = static_cast<int16_t>(std::min<int>(w->m_nLineCount, kVisibleLines));
        menus[no].AutoSize(left, top, -1, -1, static_cast<uint8_t>(value != 0), 0);
        g_pGlobal->m_nScriptMenu = no;
        break;
    }
    case 3:
        if (no < kSharedEnableTables) {
            g_pGlobal->m_aMenuEnable[no][value] = 0;
        }
        break;
    case 4:
        if (w != nullptr && value == 0) {
            w->m_bStyle = 0;
            w->m_nShadow = 1;
        } else if (w != nullptr && value == 3) {
            w->m_bStyle = 3;
            w->m_nShadow = 0;
            w->m_nOuterHeight -= 14;
            w->m_nInnerHeight = static_cast<int16_t>(w->m_nInnerHeight - 14);
        }
        break;
    case 5:
        if (w != nullptr) {
            w->m_nCursor = value;
        }
        break;
    default:
        break;
    }
    return 1;
}
