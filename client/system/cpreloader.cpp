/*
 * Prints a message the first time each of its three entry points is called and does nothing else;
 * separate static flags keep repeated calls, such as a per-step Update, silent.
 */
#include "system/cpreloader.h"

#include "system/cpu.h"

namespace {

void ReportOnce(bool& reported, const char* call)
{
    if (!reported) {
        reported = true;
        CPU::Print("CPreLoader::%s: no preloader yet, nothing to do\n", call);
    }
}

} // namespace

void CPreLoader::Init()
{
    static bool s_reported = false;
    ReportOnce(s_reported, "Init");
}

void CPreLoader::Update(int32_t threaded)
{
    (void)threaded;
    static bool s_reported = false;
    ReportOnce(s_reported, "Update");
}

void CPreLoader::ReleaseTables()
{
    static bool s_reported = false;
    ReportOnce(s_reported, "ReleaseTables");
}
