// The list screen on the global object.
#include "game/main/savedata/save_list_game_host.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_icon.h"
#include "game/main/title/ctitlemenu.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

// The question window's button row and its offset.
constexpr int kQuestionButtons = 0;
constexpr int kQuestionOffset = 0;

} // namespace

bool CGameSaveListHost::IsClosing()
{
    // Without a global object the game counts as closing, so CSaveListScreen::Update releases its
    // pictures and returns -1 before any input step or drawing.
    return g_pGlobal == nullptr || g_pGlobal->m_Window.m_quit != 0;
}

const CPadState& CGameSaveListHost::GetPad()
{
    // Static because the method returns a reference, which must outlive the call.
    static const CPadState kNone;
    return g_pGlobal != nullptr ? g_pGlobal->m_Pad : kNone;
}

bool CGameSaveListHost::IsCarryOverChoice()
{
    // The cast is unchecked: m_pTitleData has to be null or point to a CTitleMenu.
    const auto* title =
        g_pGlobal != nullptr ? static_cast<const CTitleMenu*>(g_pGlobal->m_pTitleData) : nullptr;
    return title != nullptr && title->IsCarryOverChoice();
}

bool CGameSaveListHost::Ask(const char* question)
{
    // Only the answer 1 is a yes. For anything else CSaveListScreen::Step keeps the list open and
    // the slot unchosen.
    return g_pGlobal != nullptr &&
           g_pGlobal->ConfirmYesNo(1, question, &CGlobal::DrawPlainBackdrop, 0, kQuestionButtons,
                                   kQuestionOffset) == 1;
}

int32_t CGameSaveListHost::LoadPicture(const char* path, const char* name)
{
    if (g_pGlobal == nullptr) {
        return -1;
    }
    CTexMgr_Y& textures = g_pGlobal->m_TexMgr;
    const int32_t texture = textures.Load(path, 0, 0, 0, 0, 0);
    if (texture < 0) {
        return -1;
    }
    // Every slot's picture is "icon0.png": named after its slot, the next
    // one loads as a texture of its own.
    textures.RenameSlot(texture, name);
    // The name is read back to confirm the rename took. On a mismatch the texture is released
    // here, since the caller gets only -1 and could not free it.
    const char* given = textures.GetName(texture);
    if (given == nullptr || std::strcmp(given, name) != 0) {
        DebugPrint("SaveList: the picture %s cannot be named %s; left out\n", path, name);
        textures.Release(texture, 0);
        return -1;
    }
    return texture;
}

void CGameSaveListHost::ReleasePicture(int32_t texture)
{
    // CSaveListScreen::FinishScroll passes a slot's picture on without testing it, so -1 has to be
    // accepted here.
    if (g_pGlobal != nullptr && texture >= 0) {
        g_pGlobal->m_TexMgr.Release(texture, 0);
    }
}

void CGameSaveListHost::Draw(const std::vector<stSaveListDraw>& items)
{
    CGlobal* g = g_pGlobal;
    if (g == nullptr) {
        return;
    }
    g->Set2DPassStates();
    for (const stSaveListDraw& item : items) {
        switch (item.kind) {
        case stSaveListDraw::kRect:
            CYr6Calc::FillRect2D(item.colour, item.x, item.y, item.width, item.height, 0.0f);
            break;
        case stSaveListDraw::kPicture: {
            // The picture is a 288 x 160 icon in the top left of its
            // texture.
            const int32_t width = g->m_TexMgr.GetWidth(item.texture);
            const int32_t height = g->m_TexMgr.GetHeight(item.texture);
            // Both sizes are divisors below; a texture without a size is skipped and the remaining
            // items are still drawn.
            if (width <= 0 || height <= 0) {
                break;
            }
            // The far texture corner is the icon's share of the texture: in one of 512 x 256 it is
            // 288 / 512 = 0.5625 and 160 / 256 = 0.625.
            CYr6Calc::DrawTexRectWH(
                item.texture, item.x, item.y, item.width, item.height, 0.0f, 0.0f,
                static_cast<float>(kIconWidth) / static_cast<float>(width),
                static_cast<float>(kIconHeight) / static_cast<float>(height), item.colour, 0, 0.0f);
            break;
        }
        case stSaveListDraw::kText:
            g->DrawTextShadow(item.x, item.y, item.text.c_str(), 0, 0, CWindow::kVirtualWidth,
                              CWindow::kVirtualHeight, item.colour, 0.0f, 1.0f, 0, item.scale);
            break;
        }
    }
}

CSaveListScreen& GetGameSaveList()
{
    // The screen keeps a reference to the host, so the host is built first and, as statics are
    // destroyed in reverse order, goes last.
    static CGameSaveListHost host;
    static CSaveListScreen screen(host);
    return screen;
}
