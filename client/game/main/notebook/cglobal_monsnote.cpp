/*
 * Runs the monster notebook in a block of its own and restores the camp menu afterwards; a failed
 * allocation leaves the menu as it was.
 */
#include <cstring>
#include <new>

#include "game/main/cglobal.h"
#include "game/main/notebook/cmonsnote.h"
#include "system/cpu.h"
#include "system/debug_print.h"

void CGlobal::MonsNote()
{
    void* block = CPU::New(sizeof(CMonsNote), "MonsNote");
    if (block == nullptr) {
        DebugPrint("CGlobal::MonsNote: no room for the notebook\n");
        return;
    }
    std::memset(block, 0, sizeof(CMonsNote));
    auto* note = new (block) CMonsNote();
    note->BuildWindows();
    note->HideCampMenu();
    note->m_nState = CMonsNote::kStart;
    note->SetupWindows();
    note->m_pPlaceNames = nullptr;
    note->Reset();
    note->Run();
    note->Release();
    note->ShowCampMenu();
    // The destructor must run while the block still exists, so it comes before CPU::Del.
    note->~CMonsNote();
    CPU::Del(block);
}
