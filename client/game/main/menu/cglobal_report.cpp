/*
 * Sends requests for reports, notebooks, maps and books to the debug log. ReportF formats its
 * arguments and hands the result to ShowReport, which logs on every call. The notebook and map
 * methods go through NotYet instead, and the map methods also answer false or 0 so that their
 * callers carry on.
 */
#include <cstdarg>
#include <cstdio>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The report window's text box and the field's notebooks, maps and book
// reader are not built yet: each call says what it could not show.

namespace {

constexpr int kReportBuffer = 256;

// The flag is a static local of the calling method, so each method logs once per run however often
// it is called, without silencing the others.
void NotYet(bool& reported, const char* what)
{
    if (!reported) {
        reported = true;
        DebugPrint("CGlobal::%s: not built yet, nothing shown\n", what);
    }
}

} // namespace

void CGlobal::ShowReport(const char* text)
{
    DebugPrint("CGlobal::ShowReport: no report window yet: %s\n", text);
}

void CGlobal::ReportF(const char* format, ...)
{
    char text[kReportBuffer];
    va_list args;
    va_start(args, format);
    // Text beyond 255 bytes is cut, leaving room for the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    ShowReport(text);
}

void CGlobal::PoliceNote()
{
    static bool s_reported = false;
    NotYet(s_reported, "PoliceNote");
}

void CGlobal::CookNote()
{
    static bool s_reported = false;
    NotYet(s_reported, "CookNote");
}

void CGlobal::FishNote()
{
    static bool s_reported = false;
    NotYet(s_reported, "FishNote");
}

void CGlobal::MonsNote()
{
    static bool s_reported = false;
    NotYet(s_reported, "MonsNote");
}

bool CGlobal::CanUseRegionMap()
{
    static bool s_reported = false;
    NotYet(s_reported, "CanUseRegionMap (no region map)");
    return false;
}

int CGlobal::RegionMap()
{
    static bool s_reported = false;
    NotYet(s_reported, "RegionMap");
    return 0;
}

int CGlobal::TownMap()
{
    static bool s_reported = false;
    NotYet(s_reported, "TownMap");
    return 0;
}

void CGlobal::ShowBook(int32_t book, int16_t a, int16_t b, int fromMenu, int x, int y, int w, int h)
{
    (void)a, (void)b, (void)fromMenu, (void)x, (void)y, (void)w, (void)h;
    DebugPrint("CGlobal::ShowBook: no book reader yet, book %d not shown\n", book);
}
