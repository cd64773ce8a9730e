#pragma once

#include <functional>

class CGlobal;

// Steps the pending save-file operation once a nested frame, as the save
// screen steps it, for at most `frames` frames or until it answers or the
// window closes, drawing the list into display list 1 over the save
// interface's dimmer. `beforeFrame`, when set, runs before each frame with
// the frame's number. The layer's last answer.
int StepSaveListFrames(CGlobal& g, int frames, const std::function<void(int)>& beforeFrame = {});
