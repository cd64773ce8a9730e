// The quest terminal's screen set-up, main menu and quest board.
#include "game/main/menu/cterminal.h"

#include <algorithm>
#include <iterator>

#include "game/main/cglobal.h"
#include "game/main/menu/cquestlog.h"
#include "system/ccc.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kPackModeTerminal = 0x4000;
constexpr char kTerminalPack[] = "cclm/system/terminal.bcc";
constexpr char kTerminalPackTag[] = "terminalCCLM";
constexpr int kTerminalPackSlot = 2;
constexpr const char* kTextures[] = {"etc/tm_back.itp", "face/ka01910.itp", "etc/tm_filt1.itp"};

// The quest that steers the main menu: its accepted flag unlocks leaving, and its done flag adds
// the report line.
constexpr int kQuestOne = 1;
constexpr int kMenuStride = 24;
constexpr int kMenuX = 24;
constexpr int kMenuY = 24;
constexpr int kMenuHeightWithReport = 70;
constexpr int kMenuHeight = 54;
constexpr int kOpenSound = 72;
constexpr int kListStride = 60;
constexpr int kListVisible = 9;
constexpr int kListY = 32;
constexpr int kListWidth = 340;
constexpr int kListHeight = 176;
constexpr int kDetailLines = 20;
constexpr int kDetailY = 16;
constexpr int kDetailWidth = 330;
constexpr int kDetailHeight = 212;
constexpr int kHeaderMenu = 0;
constexpr int kHeaderQuest = 2;
constexpr int kLeaveMinFrames = 2;
constexpr uint32_t kValueMask = 0x0FFFFFFF;
constexpr uint32_t kQuestMask = 0xFFFF;

// Sprite rectangle and place: 128 x 128 around (408, 88).
constexpr int16_t kSpriteHalf = 64;
constexpr int16_t kSpriteX = 408;
constexpr int16_t kSpriteY = 88;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// The sprites add nothing to their pictures: an added white would wash the
// face out to a white square.
constexpr uint32_t kNoAddedColour = 0;

// Waits for a closing window's fade.
void CloseAndWait(CGlobal& g, CYr6Window& window)
{
    window.Close();
    g.RunWindowModal(&window, 0, 1, kLeaveMinFrames);
}

} // namespace

// The set-up runs only while there is no window block, so later calls go straight to the mode.
// Mode 0 answers the menu choice and leaves the terminal open unless the choice was to leave;
// modes 2 and 12 report and keep it open; mode 3 reports and destroys it.
int CTerminal::Open(int mode)
{
    CGlobal& g = *g_pGlobal;
    if (m_ == nullptr) {
        m_pGlobal = &g;
        if (Init(&g.m_Window) == 0) {
            DebugPrint("CTerminal::Open: no window block, the terminal is not shown\n");
            return -1;
        }
        // Destroy releases every slot that is not negative, so the slots are marked empty before
        // any path can reach it. Mode 3 loads no textures and depends on this.
        std::fill(std::begin(m_nTex), std::end(m_nTex), -1);
        // The pack is put in its slot before the textures below are loaded. Without it the set-up
        // carries on, since the pack is optional.
        if (g.m_dwPackMode & kPackModeTerminal) {
            const char* path = g.m_Window.MakeDataPath(kTerminalPack);
            const int32_t size = CSafeFile::GetFileSize(path);
            // The size test comes first, so a missing or empty file never reaches the unsigned
            // cast.
            if (size <= 0 || (g.m_CCC.MakeRoom(static_cast<uint32_t>(size), 0, 0) & CCC::kNoFit)) {
                DebugPrint("CTerminal::Open: no room for %s, files are read from their places\n",
                           path);
            } else if ((m_pPack = CSafeFile::LoadCCLm(path, 1, kTerminalPackTag)) != nullptr) {
                CSafeFile::SetCCLm(m_pPack, kTerminalPackSlot);
            }
        }
        // Mode 3 skips the textures, the backdrop and the sprites and does not add the window.
        if (mode != 3) {
            for (int i = 0; i < 3; ++i) {
                m_nTex[i] = g.LoadDataSheet(kTextures[i]);
            }
            m_->m_pfnBackdrop = &CGlobal::DrawClearBackdrop;
            g.AddWindow(this, 1, 0);
            CYr6Window::Open(1);
            for (CAnimeSprite& sprite : m_sprite) {
                sprite.Set(-kSpriteHalf, -kSpriteHalf, kSpriteHalf - 1, kSpriteHalf - 1, 0.0f, 0.0f,
                           1.0f, 1.0f, kWhite, kNoAddedColour);
                sprite.SetPos(kSpriteX, kSpriteY);
                sprite.ScaleTo(0.0f, 0.0f, 0.0f, 0);
            }
            m_sprite[1].FadeToRGBA(255, 255, 255, 0, 0.0f);
            m_nState = kStateIdle;
        }
    }
    switch (mode) {
    case 0: {
        const int r = SetupMainMenu();
        if (r != kLeave) {
            return r;
        }
        // The window closes and is waited for before Destroy takes its block away.
        CloseAndWait(g, *this);
        Destroy();
        return kClosed;
    }
    case 2:
    case 12:
        Report(mode);
        return kClosed;
    case 3:
        Report(mode);
        Destroy();
        return kClosed;
    default:
        return -1;
    }
}

// Builds the menu on the first call and reopens it afterwards, runs it until there is a real
// answer, and returns the chosen line's value. The menu is closed only for kLeave; after any other
// choice it stays up for the caller.
int CTerminal::SetupMainMenu()
{
    CGlobal& g = *g_pGlobal;
    const CQuestLog& log = g.m_QuestLog;
    const uint8_t accepted = log.TestFlags(kQuestOne, CQuestLog::kAccepted) != 0 ? 1 : 0;
    if (m_menu.m_ == nullptr) {
        m_menu.m_pGlobal = &g;
        if (!m_menu.Setup(kMenuLines, kMenuStride, kMenuLines, nullptr, m_menuValues,
                          m_menuEnables)) {
            DebugPrint("CTerminal::SetupMainMenu: no line buffer for the menu, left at once\n");
            return kLeave;
        }
        const bool report = log.TestFlags(kQuestOne, CQuestLog::kDone) != 0;
        m_menu.AddItem("Check Requests", kCheckRequests, 1);
        if (report) {
            m_menu.AddItem("Report to HQ", kReportToHQ, 1);
        }
        m_menu.AddItem("Leave", kLeave, accepted);
        // The taller box makes room for the third line, the report.
        m_menu.AutoSize(kMenuX, kMenuY, -1, report ? kMenuHeightWithReport : kMenuHeight, 1, 0);
        g.m_Se.SoundEffectPlay(kOpenSound, 1, 0, 100, 0, 35, 0);
        m_menu.m_nHeader = kHeaderMenu;
    } else {
        m_menu.Open(1);
    }
    // Until the first request is taken neither cancel nor "Leave" (still
    // disabled) closes the first visit.
    m_menu.SetCancelEnabled(accepted);
    // A disabled line that was chosen answers nothing: the menu runs on.
    int r = CYr6Menu::kDisabled;
    while (r < 0) {
        r = g.RunMenuModal(&m_menu, accepted, 1, 0, 0, 1, 0);
        // A quit request counts as leaving; otherwise the loop would keep running a menu that no
        // longer answers.
        if (r == CYr6Menu::kCancel || (r < 0 && g.m_Window.m_quit != 0)) {
            r = kLeave;
        } else if (r >= 0) {
            r = static_cast<int>(m_menu.GetCursorValue() & kValueMask);
        }
    }
    if (r == kLeave) {
        CloseAndWait(g, m_menu);
    }
    return r;
}

// Fills the board only once. While its block exists it is just reopened with its old lines, and
// numbers and count are not read; a new selection shows up only after the board has been
// destroyed.
void CTerminal::ShowQuestList(const uint16_t* numbers, int count)
{
    CGlobal& g = *g_pGlobal;
    if (m_questList.m_ != nullptr) {
        m_questList.Open(1);
        return;
    }
    m_questList.m_pGlobal = &g;
    if (!m_questList.Setup(count, kListStride, kListVisible, nullptr, m_questValues,
                           m_questEnables)) {
        DebugPrint("CTerminal::ShowQuestList: no line buffer for the quest board\n");
        return;
    }
    m_questList.m_nHeader = kHeaderQuest;
    for (int i = 0; i < count; ++i) {
        m_questList.AddItem(g.m_QuestLog.GetQuestTitle(numbers[i]), numbers[i], 1);
    }
    m_questList.AutoSize(-1, kListY, kListWidth, kListHeight, 1, 0);
}

void CTerminal::CloseQuestList()
{
    if (m_questList.m_ != nullptr) {
        CloseAndWait(*g_pGlobal, m_questList);
    }
}

// Alternates between the board and the details of the chosen quest. The only answer is kCancel,
// given when the player cancels, the game quits or the board has no block.
int CTerminal::RunRequestList(const uint16_t* numbers, int count)
{
    CGlobal& g = *g_pGlobal;
    count = std::clamp(count, 0, kMaxRequests);
    for (;;) {
        ShowQuestList(numbers, count);
        const int r = g.RunMenuModal(&m_questList, 1, 1, 0, 0, 1, 0);
        // The missing block is tested here because ShowQuestList returns nothing on failure, and
        // going round again would only repeat it.
        if (r == CYr6Menu::kCancel || g.m_Window.m_quit != 0 || m_questList.m_ == nullptr) {
            CloseQuestList();
            return CYr6Menu::kCancel;
        }
        // Any other negative answer, such as a disabled line, shows the board again.
        if (r < 0) {
            continue;
        }
        const int q = static_cast<int>(m_questList.GetCursorValue() & kQuestMask);
        m_details.m_pGlobal = &g;
        // The details window is set up anew for each quest and destroyed at the end of the round.
        // If the set-up fails the quest is not accepted, because the flag is set further down.
        if (!m_details.Setup(kDetailLines, 1, CTerminalQuestWindow::kVisible, nullptr, nullptr,
                             nullptr)) {
            DebugPrint("CTerminal::RunRequestList: no line buffer for quest %d's details\n", q);
            continue;
        }
        m_details.m_nHeader = kHeaderQuest;
        m_details.AutoSize(-1, kDetailY, kDetailWidth, kDetailHeight, 1, 0);
        m_details.m_nQuest = q;
        m_details.m_nTop = 0;
        m_details.Rebuild();
        // Opening the details is what accepts the request; nothing more is asked of the player.
        g.m_QuestLog.SetFlags(q, CQuestLog::kAccepted);
        if (q == kQuestOne) {
            m_menuEnables[1] = 1;
        }
        g.RunMenuModal(&m_details, 1, 1, 0, 0, 1, 0);
        CloseAndWait(g, m_details);
        m_details.Destroy();
    }
}

// Only marks the state and silences the voices; windows, textures and pack stay until Destroy.
void CTerminal::Finish()
{
    m_nState = kStateClose;
    g_pGlobal->m_Se.StopAllVoices();
}

// Takes everything down in turn: textures, child windows, the terminal's own window, then the
// pack. Released textures become -1 and the pack pointer null, so a second call does not release
// them again.
void CTerminal::Destroy()
{
    CGlobal& g = *g_pGlobal;
    for (int32_t& tex : m_nTex) {
        if (tex >= 0) {
            g.m_TexMgr.Release(tex, 1);
            tex = -1;
        }
    }
    m_details.Destroy();
    m_questList.Destroy();
    m_menu.Destroy();
    CYr6Window::Destroy();
    if (m_pPack != nullptr) {
        // The slot is cleared before the pack is deleted so that it never refers to freed memory.
        CSafeFile::SetCCLm(nullptr, kTerminalPackSlot);
        CSafeFile::DeleteCCLm(m_pPack);
        m_pPack = nullptr;
    }
}
