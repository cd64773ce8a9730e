/*
 * Draw calls addressed by texture slot, handed on to the slot's texture object, or to the texture
 * class when no slot is involved. The three immediate draws first ask IsDrawOpen whether commands
 * can be taken now, and return 0 without drawing when they cannot or when the slot yields no
 * texture. Colouring a slot and queueing a command skip that test.
 */
#include "graphics/ctexmgr.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/vertex2d.h"

namespace {

// Draw-state bits of CPU::sm_isdraw.
constexpr int32_t kListsOpen = 0x03;
constexpr int32_t kList0Submitted = 0x08;
constexpr int32_t kList1Submitted = 0x10;

} // namespace

bool CTexMgr::IsDrawOpen() const
{
    if (m_window == nullptr || !m_window->IsDrawLocked()) {
        return false;
    }
    // The bits are loaded once so that the tests below all judge the same snapshot.
    const int32_t bits = CPU::sm_isdraw.load();
    if ((bits & kListsOpen) == 0) {
        return false;
    }
    // A submitted list takes no more commands.
    const int32_t list = m_window->GetDrawListId();
    // With bits 0x0B, lists open and list 0 submitted, the answer is false while list 0 is current
    // and true while list 1 is.
    return !((bits & kList0Submitted) != 0 && list == 0) &&
           !((bits & kList1Submitted) != 0 && list == 1);
}

int CTexMgr::DrawVertices(int32_t slot, const stVertexUVCS* vertices, int32_t count, int32_t,
                          int32_t type, uint8_t texelMode)
{
    CDxTexture* texture = GetTexture(slot);
    if (texture == nullptr || !IsDrawOpen()) {
        return 0;
    }
    return texture->DrawArray(vertices, count, 0, type, texelMode);
}

int CTexMgr::DrawColorVertices(const stVertexCS* vertices, int32_t count, int32_t, int32_t type)
{
    if (!IsDrawOpen()) {
        return 0;
    }
    return CDxTexture::DrawArrayTemp(vertices, count, 0, type);
}

int CTexMgr::DrawPolygons(int32_t slot, const CMatrix& world, const CMatrix& view,
                          const CMatrix& projection, const stVertexUVCP* vertices, int32_t count,
                          int32_t type, const CVector* colour, const CVector* normal,
                          const CVector* uvOffset, int32_t shaderFlag)
{
    CDxTexture* texture = GetTexture(slot);
    if (texture == nullptr || !IsDrawOpen()) {
        return 0;
    }
    return texture->DrawPolygons(world, view, projection, vertices, count, type, colour, normal,
                                 uvOffset, shaderFlag);
}

int CTexMgr::SetTexColor(int32_t slot, int32_t red, int32_t green, int32_t blue)
{
    if (slot < 0) {
        return 0;
    }
    // A slot of 0 or more that fails InRange changes nothing and still returns 1.
    if (InRange(slot)) {
        m_tex[slot].SetColor(static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                             static_cast<uint8_t>(blue));
    }
    return 1;
}

int CTexMgr::QueueDraw(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4, uint32_t w5,
                       uint32_t w6, uint32_t w7)
{
    // Without a window the command is dropped, yet the result is still 1.
    if (m_window != nullptr) {
        m_window->Cue().Push(kQueueDrawCommand, w1, w2, w3, w4, w5, w6, w7);
    }
    return 1;
}
