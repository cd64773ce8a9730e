/*
 * Turns a recorded row of commands back into device calls on the render thread. Replay walks the
 * row in order and carries a vertex buffer, an index buffer and a fetched texture from one command
 * to the next, so the order of recording decides what a draw sees. State commands go through
 * ApplyState, which ApplyStates also uses for a row whose draws are dropped. The row's cursor
 * links the two paths: Replay moves it forward, and HasStates and ApplyStates begin where it
 * stands.
 */
#include "platform/cdrawcue.h"
#include "platform/ctexmgr_link.h"
#include "platform/cwindow.h"

namespace {

// The 112-byte vertex of the mesh draws.
constexpr int kMeshStride = 112;

// Kinds 16 and 122 carry one constant by value: its index in w[0] and the four floats in the last
// four words, w[3] to w[6].
void FourFloats(const stCueCommand& command, float* values)
{
    for (int i = 0; i < 4; ++i) {
        values[i] = CueFloat(command.w[3 + i]);
    }
}

// Must name the same kinds as the cases of ApplyState, because HasStates relies on it to report
// whether a row still has states to apply. Pixel constants (122 and 123) are not in the set, so a
// flush leaves them out.
bool IsStateKind(int32_t kind)
{
    return (kind >= 6 && kind <= 8) || kind == 10 || kind == 16;
}

// Applies one state command: render, sampler and texture-stage states and
// vertex-shader constants. Other kinds are left alone.
void ApplyState(CWindow& window, HostDevice& device, const stCueCommand& command)
{
    const uint64_t* w = command.w;
    switch (command.kind) {
    case 6:
        window.SetRenderStateNow(static_cast<uint32_t>(w[0]), static_cast<uint32_t>(w[1]), 0);
        break;
    case 7:
        window.SetSamplerStateNow(static_cast<uint32_t>(w[0]), static_cast<uint32_t>(w[1]),
                                  static_cast<uint32_t>(w[2]));
        break;
    case 8:
        window.SetTextureStageStateNow(static_cast<uint32_t>(w[0]), static_cast<uint32_t>(w[1]),
                                       static_cast<uint32_t>(w[2]));
        break;
    case 10:
        // The floats are read in place through the recorded pointer, so the row must not be
        // released before this has run.
        device.SetVertexConstants(CueInt(w[0]), CuePointer<const float>(w[1]), CueInt(w[2]));
        break;
    case 16: {
        float values[4];
        FourFloats(command, values);
        device.SetVertexConstants(CueInt(w[0]), values, 1);
        break;
    }
    default:
        break;
    }
}

} // namespace

// Replays one row on the device (render thread). The current buffers and
// texture start as none with every row. Results of device calls are not
// looked at: a lost device makes them fail without effect.
void CDrawCue::Replay(int32_t row)
{
    CWindow& window = *m_owner;
    HostDevice* device = window.GetDevice();
    CTexMgrLink* texMgr = window.GetTexMgr();
    if (device == nullptr) {
        return;
    }
    window.BeginScene();
    HostBuffer vertices;
    HostBuffer indices;
    HostTexture texture;
    const int32_t count = m_count[row];
    for (int32_t i = 0; i < count; ++i) {
        // Stored before the command runs, so the cursor names the command in progress. Relaxed
        // order is enough, since the ready word orders the hand-over of the row.
        m_cursor[row].store(i, std::memory_order_relaxed);
        const stCueCommand& command = m_cmd[row][i];
        const uint64_t* w = command.w;
        switch (command.kind) {
        case 1:
            // Draws with the pair set by the last kind 2 of this row.
            device->SetIndices(indices);
            device->SetStream(vertices, 0, kMeshStride);
            device->DrawIndexed(static_cast<uint32_t>(w[0]), 0, CueInt(w[1]), CueInt(w[2]),
                                CueInt(w[3]), CueInt(w[4]));
            break;
        case 2: {
            HostBuffer v;
            HostBuffer x;
            // The lookup fills temporaries, so when it fails the earlier pair stays current as a
            // whole.
            if (texMgr != nullptr && texMgr->GetDeviceBuffers(CueInt(w[0]), &v, &x)) {
                vertices = v;
                indices = x;
            }
            break;
        }
        case 3:
            // Fetches without binding; a later kind 5 with a zero handle binds the result.
            // BindStage records slot, texture, width, height and format in w[0] to w[4], and the
            // object itself in w[5], which is not read here.
            texture = texMgr != nullptr
                          ? texMgr->GetTextureCopy(CueInt(w[0]), {static_cast<uint32_t>(w[1])},
                                                   CueInt(w[2]), CueInt(w[3]), CueInt(w[4]))
                          : HostTexture{};
            break;
        case 5:
            // Stages above 1 are ignored. A handle in w[1] is bound directly, while zero stands
            // for the texture the last kind 3 fetched.
            if (w[0] <= 1) {
                HostTexture bound{static_cast<uint32_t>(w[1])};
                device->SetTexture(static_cast<uint32_t>(w[0]), bound ? bound : texture);
            }
            break;
        case 9:
            device->SetTexture(static_cast<uint32_t>(w[0]), {});
            device->SetTexture(2, {});
            device->SetTexture(3, {});
            break;
        case 11:
            // The depth is recorded as 16.16 fixed point: 65536 clears to 1.0 and 32768 to 0.5.
            device->Clear(static_cast<uint32_t>(w[0]), static_cast<uint32_t>(w[1]),
                          static_cast<float>(CueInt(w[2])) / 65536.0f);
            break;
        case 12:
            device->DrawUserIndexed(static_cast<uint32_t>(w[0]), 0, CueInt(w[1]), CueInt(w[2]),
                                    CuePointer<const uint16_t>(w[3]),
                                    CuePointer<const void>(w[5]), CueInt(w[6]));
            break;
        case 13:
            device->DrawUser(static_cast<uint32_t>(w[0]), CueInt(w[1]),
                             CuePointer<const void>(w[2]), CueInt(w[3]));
            break;
        case 14:
            device->SetLayout({static_cast<uint32_t>(w[0])});
            device->SetVertexProgram({static_cast<uint32_t>(w[1])});
            break;
        case 15:
            // The vertex program is cleared as well, so one set by an earlier kind 14 does not run
            // on these vertices.
            device->SetPretransformedFormat(static_cast<uint32_t>(w[0]));
            device->SetVertexProgram({});
            break;
        case 18:
            device->SetTransform(static_cast<uint32_t>(w[0]), CuePointer<const float>(w[1]));
            break;
        case 30: {
            // Number 0 returns to the frame target, 1 to 4 go to the texture manager, and other
            // numbers change nothing.
            int32_t number = CueInt(w[0]);
            if (number == 0) {
                window.BeginFrameTarget();
            } else if (number >= 1 && number <= 4 && texMgr != nullptr) {
                texMgr->SwitchRenderTarget(number, CuePointer<const void>(w[1]));
            }
            break;
        }
        case 122: {
            float values[4];
            FourFloats(command, values);
            device->SetPixelConstants(CueInt(w[0]), values, 1);
            break;
        }
        case 123:
            device->SetPixelConstants(CueInt(w[0]), CuePointer<const float>(w[1]), CueInt(w[2]));
            break;
        case 124:
            device->SetPixelProgram({static_cast<uint32_t>(w[0])});
            break;
        case CTexMgrLink::kQueueDrawCommand:
            if (texMgr != nullptr) {
                texMgr->QueueDrawHook(static_cast<uint32_t>(w[0]), static_cast<uint32_t>(w[1]),
                                      static_cast<uint32_t>(w[2]), static_cast<uint32_t>(w[3]),
                                      static_cast<uint32_t>(w[4]), static_cast<uint32_t>(w[5]),
                                      static_cast<uint32_t>(w[6]));
            }
            break;
        default:
            // States; 31 keeps the current target and every other kind is
            // skipped.
            ApplyState(window, *device, command);
            break;
        }
    }
    window.EndScene();
}

bool CDrawCue::HasStates(int32_t row) const
{
    // With 10 commands and the cursor at 10 the loop does not run and the answer is false.
    for (int32_t i = m_cursor[row].load(std::memory_order_relaxed); i < m_count[row]; ++i) {
        if (IsStateKind(m_cmd[row][i].kind)) {
            return true;
        }
    }
    return false;
}

// Applies the state commands of a row that the render thread did not
// replay, in order (on the render thread, the game thread waiting).
void CDrawCue::ApplyStates(int32_t row)
{
    HostDevice* device = m_owner->GetDevice();
    if (device == nullptr) {
        return;
    }
    // Draws, binds and clears reach the default case of ApplyState and do nothing. Recorded order
    // matters, because the last value given to a state must win.
    for (int32_t i = m_cursor[row].load(std::memory_order_relaxed); i < m_count[row]; ++i) {
        ApplyState(*m_owner, *device, m_cmd[row][i]);
    }
}
