/*
 * Queues the id of the chosen shader program; an out-of-range or empty vertex slot falls back to
 * kFallbackVertexProgram, while a pixel index gets no such substitute.
 */
#include "platform/cwindow.h"

void CWindow::SelectVertexProgram(int32_t slot)
{
    m_vertexSlot = slot;
    HostProgram program;
    if (slot >= 0 && slot < kVertexProgramSlots) {
        program = m_vertexPrograms[slot];
    }
    if (!program) {
        program = m_vertexPrograms[kFallbackVertexProgram];
    }
    m_cue.Push(14, m_vertexLayout.id, program.id);
}

void CWindow::SelectPixelProgram(int32_t index)
{
    HostProgram program;
    if (index >= 0 && index < kPixelPrograms) {
        program = m_pixelPrograms[index];
    }
    m_cue.Push(124, program.id);
}
