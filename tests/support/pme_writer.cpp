/*
 * Formats each cue in list order; {1, 20, 3, 0} becomes "1,20,3,0," plus the line end, and no cues
 * give "".
 */
#include "support/pme_writer.h"

std::string WritePme(const std::vector<PmeCue>& cues, const std::string& lineEnd)
{
    std::string text;
    for (const PmeCue& cue : cues) {
        for (int value : {cue.action, cue.frame, cue.sound, cue.param}) {
            text += std::to_string(value) + ",";
        }
        text += lineEnd;
    }
    return text;
}
