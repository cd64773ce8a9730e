/*
 * Draws a mesh part as an untextured wireframe, with the same fixed constants for each entry, and
 * queues every entry that has vertices as a draw of its own.
 */
#include "graphics/cmeshpart.h"
#include "host/device/host_device_constants.h"
#include "platform/cwindow.h"
#include "platform/polygon_draw.h"
#include "platform/shader_constants.h"

namespace {

constexpr uint32_t kFillWireframe = 2;

} // namespace

int CMeshPart::DrawWireframe(const CMatrix& world, const CMatrix& view, const CMatrix& projection)
{
    CWindow* window = CWindow::Device();
    if (window == nullptr || m_buffer < 0) {
        return 0;
    }
    CWindow& w = *window;
    w.UnbindTexture0();
    // The old blend mode is kept because the window's state is shared with other draws; it is put
    // back after the loop.
    const int32_t previousBlend = w.SetGuState(0, 0, 0);
    w.SetGuState(9, 0, 0);
    w.SetGuState(10, 1, 0);
    w.Cue().Push(2, CueWord(m_buffer));
    w.SelectVertexProgram(w.m_vertexSlot);
    LoadTransposed(w, 0, view.Multiply(NearPlaneOne(projection)));
    LoadMatrixRows(w, 8, world, 3);
    LoadConstant(w, 4, 0.4f, 0.2f, 0.2f, 1.0f);
    LoadConstant(w, 5, 0.0f, 0.0f, 0.0f, 1.0f);
    w.SetRenderState(HostRs::FillMode, kFillWireframe);
    for (int32_t i = 0; i < m_count; ++i) {
        if (m_vertexEnd[i] > m_vertexStart[i]) {
            QueueEntries(w, i, i);
        }
    }
    w.SetGuState(0, previousBlend, 0);
    w.SetGuState(10, 0, 0);
    return 1;
}
