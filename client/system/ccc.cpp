#include "system/ccc.h"

#include "system/cpu.h"

namespace {

void ReportOnce(bool& reported, const char* call)
{
    if (!reported) {
        reported = true;
        CPU::Print("CCC::%s: no pack cache yet, nothing to do\n", call);
    }
}

} // namespace

void CCC::Init()
{
    static bool s_reported = false;
    ReportOnce(s_reported, "Init");
}

void CCC::Step(int32_t slot, int32_t count)
{
    (void)slot;
    (void)count;
    static bool s_reported = false;
    ReportOnce(s_reported, "Step");
}

void CCC::ClearBlocking()
{
    static bool s_reported = false;
    ReportOnce(s_reported, "ClearBlocking");
}
