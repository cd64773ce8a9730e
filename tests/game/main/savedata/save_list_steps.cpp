#include "save_list_steps.h"

#include "game/main/cglobal.h"
#include "game/main/savedata/cfadewindow.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_interface.h"

int StepSaveListFrames(CGlobal& g, int frames, const std::function<void(int)>& beforeFrame)
{
    // The save interface's dimmer at its full fade lies under the list, as
    // in the game: each frame it covers what the frame target still holds
    // from two frames before.
    CFadeWindow fade;
    fade.m_nFade = CSaveInterface::kFadeMax;
    g.AddWindow(&fade, 0, 0);
    int answer = kSaveFileBusy;
    g.ModalBegin(0);
    int active = 1;
    for (int frame = 0; frame < frames && answer == kSaveFileBusy && g.m_Window.m_quit == 0;
         ++frame) {
        if (beforeFrame) {
            beforeFrame(frame);
        }
        int steps = 1;
        if (g.ModalFrameBegin(active, &fade, &steps, 0) != CGlobal::kModalDone) {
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
    g.RemoveWindow(&fade);
    return answer;
}
