#include "save_list_steps.h"

#include "game/main/cglobal.h"
#include "game/main/savedata/save_file.h"

int StepSaveListFrames(CGlobal& g, int frames, const std::function<void(int)>& beforeFrame)
{
    int answer = kSaveFileBusy;
    g.ModalBegin(0);
    int active = 1;
    for (int frame = 0; frame < frames && answer == kSaveFileBusy && g.m_Window.m_quit == 0;
         ++frame) {
        if (beforeFrame) {
            beforeFrame(frame);
        }
        int steps = 1;
        if (g.ModalFrameBegin(active, nullptr, &steps, 0) != CGlobal::kModalDone) {
            break;
        }
        if (g.ModalCalcStep(active) == 0) {
            g.OpenDrawList(1);
            answer = SaveFileUpdate(steps);
            g.SubmitDrawList(1);
            g.CloseDrawList(1);
        }
        g.ModalFrameEnd(0);
    }
    g.ModalDrawEnd(0);
    return answer;
}
