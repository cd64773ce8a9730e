/*
 * Runs the cooking notebook from allocation to release, hiding the camp menu meanwhile; without
 * memory it logs and returns before touching the menu.
 */
#include <cstring>
#include <new>

#include "game/main/cglobal.h"
#include "game/main/notebook/ccooknote.h"
#include "system/cpu.h"
#include "system/debug_print.h"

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
    // Placement new built the object, so it is destroyed by hand before its block is freed.
    note->~CCookNote();
    CPU::Del(block);
}
