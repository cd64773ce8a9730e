#include <cstring>
#include <new>

#include "game/main/cglobal.h"
#include "game/main/notebook/ccooknote.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// The camp's item list, which a notebook opened from it should rebuild
// after cooking, is not built yet: say so when the camp menu is open.
void ReportCampItemList()
{
    if (g_pGlobal->m_pCampMenu != nullptr) {
        DebugPrint("CGlobal::CookNote: the camp's item list is not built yet; it is not "
                   "rebuilt after cooking\n");
    }
}

} // namespace

void CGlobal::CookNote()
{
    void* block = CPU::New(sizeof(CCookNote), "CookNote");
    if (block == nullptr) {
        DebugPrint("CGlobal::CookNote: no room for the notebook\n");
        return;
    }
    std::memset(block, 0, sizeof(CCookNote));
    auto* note = new (block) CCookNote();
    note->BuildWindows();
    note->m_nState = CCookNote::kOpen;
    note->m_bDone = 0;
    note->HideCampMenu();
    note->SetupWindows();
    note->Reset();
    note->BuildRecipeList();
    note->Run();
    note->Release();
    note->ShowCampMenu();
    ReportCampItemList();
    note->~CCookNote();
    CPU::Del(block);
}
