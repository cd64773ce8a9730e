// The bytes as a message text: the first byte chooses the mode words, the
// second a plain window or a balloon and the reveal interval, the rest is the
// text, ended by the terminator as its last byte so that reading past it is
// caught. The text is laid out, revealed, advanced by presses and drawn over
// 40 frames on a global object without a device, then the window is
// released. Arena blocks left over abort the run. Every input of the two
// leading bytes is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/scenario/script_thread.h"
#include "system/cpu.h"

namespace {

constexpr int kFrames = 40;
constexpr uint32_t kDecide = 0x40;

CGlobal* StartGlobal()
{
    CGlobal* g = StartFuzzGlobal();
    for (int i = 0; i < CGlobal::kUiColours; ++i) {
        g->m_aUiColour[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0B0B0B);
    }
    return g;
}

// One logic step and one draw of the window.
void Frame(CGlobal& g, CMessageWindow& window, uint32_t pad)
{
    g.m_Pad.m_dwMenuWord = pad;
    g.m_Clock.m_wRaw = 33;
    g.m_Clock.m_dwTime += 33;
    g.m_Clock.m_dwTotal += 33;
    window.Update();
    window.Redraw();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGlobal* g = StartGlobal();
    if (size < 2) {
        return 0;
    }
    MarkFuzzInputRead();
    g->m_SaveData.m_Mode = static_cast<uint32_t>(data[0] & 3) << 14;
    g->m_SaveData.m_Mode2 = (data[0] & 4) != 0 ? CMessageWindow::kMode2Plain : 0;
    const uint32_t interval = (data[1] >> 1) % 40;
    std::vector<char> text(data + 2, data + size);
    text.push_back('\0');

    const int32_t blocks = CPU::sm_totalcount;
    {
        CMessageWindow window;
        ChrWork speaker{};
        speaker.m_afPos[0] = 0.25f;
        if ((data[1] & 1) != 0) {
            window.ShowPopup(&speaker, "", text.data(), interval, 0);
        } else {
            window.ShowMessage("Name", -1.0f, -1.0f, -1, -1, text.data(), interval);
        }
        for (int frame = 0; frame < kFrames; ++frame) {
            Frame(*g, window, frame % 4 == 3 ? kDecide : 0);
        }
        g->RemoveWindow(&window);
        window.Release();
    }
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
