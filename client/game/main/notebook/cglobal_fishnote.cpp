/*
 * Runs the fishing notebook in a block of its own, with the camp menu hidden until the notebook
 * has released its resources.
 */
#include <cstring>
#include <new>

#include "game/main/cglobal.h"
#include "game/main/notebook/cfishnote.h"
#include "system/cpu.h"
#include "system/debug_print.h"

void CGlobal::FishNote()
{
    void* block = CPU::New(sizeof(CFishNote), "FishNote");
    if (block == nullptr) {
        DebugPrint("CGlobal::FishNote: no room for the notebook\n");
        return;
    }
    std::memset(block, 0, sizeof(CFishNote));
    auto* note = new (block) CFishNote();
    note->BuildWindows();
    note->HideCampMenu();
    note->m_bDone = 0;
    note->m_nState = CFishNote::kStart;
    note->SetupWindows();
    note->Reset();
    // The table must be loaded first, as BuildFishList takes its lines from it.
    note->LoadFishTable();
    note->BuildFishList();
    note->Run();
    note->Release();
    note->ShowCampMenu();
    note->~CFishNote();
    CPU::Del(block);
}
