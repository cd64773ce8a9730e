#include "game/main/menu/cscreencapture.h"

#include "system/debug_print.h"

void CScreenCapture::Init()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScreenCapture::Init: no screen capture yet\n");
}

void CScreenCapture::Draw(int32_t mode)
{
    (void)mode;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScreenCapture::Draw: no screen capture yet, nothing drawn\n");
}

void CScreenCapture::DrawSlot(uint32_t colour, int32_t slot)
{
    (void)colour;
    (void)slot;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScreenCapture::DrawSlot: no screen capture yet, nothing drawn\n");
}

void CScreenCapture::Capture(int32_t slot, int32_t fromTop, int32_t x, int32_t y, int32_t size,
                             int32_t extra)
{
    (void)slot;
    (void)fromTop;
    (void)x;
    (void)y;
    (void)size;
    (void)extra;
    ++m_nCaptureRequests;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScreenCapture::Capture: no screen capture yet, nothing kept\n");
}

void CScreenCapture::ReleaseTextures(int32_t slot)
{
    DebugPrint("CScreenCapture::ReleaseTextures(%d): no screen capture yet\n", slot);
}

void CScreenCapture::UpdateFade(float ms)
{
    (void)ms;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScreenCapture::UpdateFade: no capture fade yet\n");
}
