/*
 * Creates, destroys and switches drawing targets, each a texture manager slot with an optional
 * depth buffer of its own. SetRenderTarget and CopyRenderTarget only queue commands;
 * ApplyRenderTarget does the device work when a switch is replayed. Depth buffers made here join
 * the m_zbuffers list, which ReleaseDeviceResources and DxInit walk around a device reset, so a
 * buffer must leave that list before its memory is freed.
 */
#include "platform/crendertarget.h"

#include <cstdio>
#include <new>

#include "platform/ctexmgr_link.h"
#include "system/debug_print.h"
#include "platform/cdxtexture.h"
#include "platform/cwindow.h"
#include "system/cpu.h"

namespace {

constexpr int32_t kMinSide = 32;
constexpr int32_t kMaxTextureWidth = 512;
// "urtg000" to "urtg999".
constexpr int32_t kNameCount = 1000;

// The program-wide counter of target names; it wraps after 999.
int32_t g_targetNameCounter = 0;

void* HeapNew(int32_t heap, int32_t size, const char* tag)
{
    switch (heap) {
    case 1:
        return CPU::NewBack(size, tag);
    case 2:
        return CPU::NewFront(size, tag, nullptr);
    default:
        return CPU::New(size, tag);
    }
}

bool ValidSlot(int32_t slot)
{
    return slot >= 0 && slot < 512;
}

} // namespace

// --- Caller targets ------------------------------------------------------------------------

RenderTargetInfo* CWindow::CreateRenderTarget(int32_t width, int32_t height, int32_t heap,
                                              int32_t depth, int32_t alpha)
{
    // Zero and negative sides become 32 as well. Only the height can be refused, since a large
    // width is cut to the texture width further down.
    width = width < kMinSide ? kMinSide : width;
    height = height < kMinSide ? kMinSide : height;
    if (height > CDxTexture::kMaxSide) {
        DebugPrint("CWindow::CreateRenderTarget: height %d refused\n", height);
        return nullptr;
    }
    void* block = HeapNew(heap, static_cast<int32_t>(sizeof(RenderTargetInfo)), "rendtginfo");
    if (block == nullptr) {
        return nullptr;
    }
    // Slot -1 and a null depth pointer mean nothing is owned yet, so DestroyRenderTarget can clean
    // up after any failure below.
    auto* info = new (block) RenderTargetInfo{-1, 0, 0, nullptr};

    char name[16] = {};
    bool named = false;
    // Each name is tried at most once. The counter moves on at every try, so the next call starts
    // behind the last name tested.
    for (int32_t tries = 0; tries < kNameCount && !named; ++tries) {
        std::snprintf(name, sizeof(name), "urtg%03d", g_targetNameCounter);
        g_targetNameCounter = (g_targetNameCounter + 1) % kNameCount;
        named = m_texMgr == nullptr || m_texMgr->FindSlot(name) < 0;
    }
    // The texture is wider than asked by half, in powers of two up to 512.
    int32_t textureWidth = 1;
    // Width 80 has a limit of 120 and gets a 128 texture; width 100 has a limit of 150, passes 128
    // and gets 256.
    while (textureWidth <= width + width / 2 && textureWidth < kMaxTextureWidth) {
        textureWidth <<= 1;
    }
    if (named && m_texMgr != nullptr) {
        info->m_slot = m_texMgr->CreateTexture(name, textureWidth, height, nullptr, nullptr,
                                               alpha != 0 ? 6 : 5);
    } else if (!named) {
        DebugPrint("CWindow::CreateRenderTarget: every target name is taken\n");
    }
    if (info->m_slot < 0) {
        DestroyRenderTarget(info);
        return nullptr;
    }
    // A request wider than the texture draws into all of it.
    info->m_width = width < textureWidth ? width : textureWidth;
    info->m_height = height;
    if (depth == 0) {
        return info;
    }
    void* depthBlock = HeapNew(heap, static_cast<int32_t>(sizeof(CZBuffer)), "czbuffer");
    if (depthBlock == nullptr) {
        DestroyRenderTarget(info);
        return nullptr;
    }
    info->m_depth = new (depthBlock) CZBuffer;
    info->m_depth->Init(this);
    // The depth surface spans the whole texture, not just the drawn part: 256 wide for a request
    // of 100.
    if (info->m_depth->Create(textureWidth, height) == 0) {
        DestroyRenderTarget(info);
        return nullptr;
    }
    // Linked only after Create succeeded, so every buffer enters the list with a real size that
    // DxInit can use to make it again.
    info->m_depth->m_next = m_zbuffers;
    m_zbuffers = info->m_depth;
    return info;
}

void CWindow::DestroyRenderTarget(RenderTargetInfo* info)
{
    if (info == nullptr) {
        return;
    }
    if (CZBuffer* depth = info->m_depth; depth != nullptr) {
        // Walking the links instead of the buffers lets the head of the list be removed like any
        // other entry. A buffer whose Create failed was never linked, and the loop then changes
        // nothing.
        for (CZBuffer** link = &m_zbuffers; *link != nullptr; link = &(*link)->m_next) {
            if (*link == depth) {
                *link = depth->m_next;
                break;
            }
        }
        // The surface handle lives in the block, so it has to be released before the memory goes.
        depth->Release();
        CPU::Del(depth);
    }
    if (ValidSlot(info->m_slot) && m_texMgr != nullptr) {
        m_texMgr->Release(info->m_slot, 1);
    }
    CPU::Del(info);
}

// --- Switching -------------------------------------------------------------------------------

CWindow* CWindow::SetRenderTarget(int32_t number, RenderTargetInfo* info)
{
    m_renderTargetNumber = number;
    // The caller target's size is noted at once, while the switch itself waits in the queue.
    if (number == kTargetCaller && info != nullptr && ValidSlot(info->m_slot)) {
        m_callerTargetWidth = info->m_width;
        m_callerTargetHeight = info->m_height;
    }
    // The replay unbinds the stages: the next bind must be recorded.
    m_boundTexture[0] = kBoundChanged;
    m_boundTexture[1] = kBoundChanged;
    m_cue.Push(30, CueWord(number), CueWord(info));
    return this;
}

void CWindow::CopyRenderTarget(int32_t n)
{
    if (n >= 0) {
        m_cue.Push(31, CueWord(n));
    }
}

// Render thread: the replay of a switch to a sub target (1-3) or a caller
// target (4). A target that is missing is ignored.
void CWindow::ApplyRenderTarget(int32_t number, const RenderTargetInfo* info)
{
    HostDevice* device = m_device.get();
    if (device == nullptr || m_texMgr == nullptr) {
        return;
    }
    int32_t slot = -1;
    if (number >= 1 && number <= 3) {
        slot = m_glowSlot[number - 1];
    } else if (number == kTargetCaller && info != nullptr) {
        slot = info->m_slot;
    }
    const CDxTexture* texture = ValidSlot(slot) ? m_texMgr->GetTexture(slot) : nullptr;
    if (texture == nullptr || !texture->m_surface) {
        return;
    }
    // No stage may go on reading a texture that is about to be drawn into. The checks above come
    // first, so a missing target leaves the bindings as they are.
    for (uint32_t stage = 0; stage < 4; ++stage) {
        device->SetTexture(stage, {});
    }
    if (number != kTargetCaller) {
        device->SetRenderTarget(texture->m_surface);
        // Zero-based, so targets 1 to 3 become 0 to 2; a caller target stores -1.
        m_subTarget = number - 1;
        device->SetDepthSurface(m_depthSurface);
        uint32_t side = static_cast<uint32_t>(m_subSize);
        // DxInit makes the first sub target as large as the frame targets, so it is drawn at
        // window size; the other two are squares of m_subSize and are filled whole.
        if (number == 1) {
            device->SetViewport({0, 0, static_cast<uint32_t>(m_width),
                                 static_cast<uint32_t>(m_height), 0.0f, 1.0f});
        } else {
            device->SetViewport({0, 0, side, side, 0.0f, 1.0f});
        }
        return;
    }
    bool selected = device->SetRenderTarget(texture->m_surface);
    // Set even if the device refused the target; the depth surface and viewport then stay
    // unchanged.
    m_subTarget = -1;
    if (!selected) {
        return;
    }
    bool ownDepth = info->m_depth != nullptr && info->m_depth->m_surface;
    // A target without a live depth surface of its own shares the one of the frame targets.
    device->SetDepthSurface(ownDepth ? info->m_depth->m_surface : m_depthSurface);
    device->SetViewport({0, 0, static_cast<uint32_t>(info->m_width),
                         static_cast<uint32_t>(info->m_height), 0.0f, 1.0f});
}
