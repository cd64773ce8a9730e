/*
 * Runs the police notebook in a block of its own, with the camp menu hidden from set-up until
 * release.
 */
#include <cstring>
#include <new>

#include "game/main/cglobal.h"
#include "game/main/notebook/cpolicenote.h"
#include "system/cpu.h"
#include "system/debug_print.h"

void CGlobal::PoliceNote()
{
    void* block = CPU::New(sizeof(CPoliceNote), "PoliceNote");
    if (block == nullptr) {
        DebugPrint("CGlobal::PoliceNote: no room for the notebook\n");
        return;
    }
    std::memset(block, 0, sizeof(CPoliceNote));
    auto* note = new (block) CPoliceNote();
    note->BuildWindows();
    note->HideCampMenu();
    note->m_bClose = 0;
    note->m_nState = CPoliceNote::kStart;
    note->SetupWindows();
    note->m_nShownLine = -1;
    note->m_nPicture = -1;
    note->Reset();
    note->BuildChapterList();
    note->Run();
    note->Release();
    note->ShowCampMenu();
    note->~CPoliceNote();
    CPU::Del(block);
}
