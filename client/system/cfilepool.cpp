#include "system/cfilepool.h"

#include "system/cpu.h"

void CFilePool::Init()
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        CPU::Print("CFilePool::Init: no file pool yet, nothing to do\n");
    }
}

void CFilePool::Clear()
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        CPU::Print("CFilePool::Clear: no file pool yet, nothing to do\n");
    }
}
