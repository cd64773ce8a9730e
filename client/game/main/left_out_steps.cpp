/*
 * Logs each distinct step name once per object, comparing by text so repeats stay silent.
 */
#include "game/main/left_out_steps.h"

#include <algorithm>

#include "system/debug_print.h"

void CLeftOutSteps::Note(const char* step)
{
    if (std::find(m_reported.begin(), m_reported.end(), step) != m_reported.end()) {
        return;
    }
    m_reported.emplace_back(step);
    DebugPrint("%s: not built yet, left out\n", step);
}
