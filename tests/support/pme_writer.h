#pragma once

#include <string>
#include <vector>

// Writes movie sound-cue files (".pme"): one cue a line, four values each
// followed by a comma, in the order action, frame, sound, parameter.
struct PmeCue {
    int action;
    int frame;
    int sound;
    int param;
};

// The cues' lines, each ended by `lineEnd`.
std::string WritePme(const std::vector<PmeCue>& cues, const std::string& lineEnd = "\r\n");
