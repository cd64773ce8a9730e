/*
 * Checks the fog range, then stores the colour and the derived start and scale in the window for
 * later drawing.
 */
#include "graphics/model_fog.h"

#include "platform/cwindow.h"
#include "system/debug_print.h"

int SetModelFog(const CVector& colour, float start, float end, float density)
{
    CWindow* window = CWindow::Device();
    if (window == nullptr) {
        return 1;
    }
    // Written as a negation so that a NaN start or end is refused too.
    if (!(end > start)) {
        DebugPrint("SetModelFog: fog end %f not beyond start %f, refused\n", end, start);
        return 0;
    }
    window->m_fogColor[0] = colour.x;
    window->m_fogColor[1] = colour.y;
    window->m_fogColor[2] = colour.z;
    window->m_fogColor[3] = colour.w;
    const float span = end - start;
    const float open = 1.0f - density;
    window->m_fogParam[0] = start;
    // Density 1 has its own case because span / open would divide by zero. For start 10, end 30
    // and density 0.5, span is 20 and open 0.5, so the scale is 1 / (40 + 20) = 1/60.
    window->m_fogParam[1] = open == 0.0f ? 1.0f / span : 1.0f / (span / open + span);
    window->m_fogParam[2] = 0.0f;
    window->m_fogParam[3] = 0.0f;
    return 1;
}
