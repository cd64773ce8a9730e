/*
 * Sets render, stage and sampler states and shader constants, mostly as commands queued in m_cue.
 * Shadow arrays remember the last value queued, so a repeat is dropped before it costs a command.
 * The Now setters go to the device through m_cue.Call, and the Direct ones also mark the shadow
 * unknown so that the next queued setting is recorded. SetGuState maps numbered requests onto the
 * queued setters and also opens, submits and closes the two display lists, whose times add up in
 * m_renderTime and m_busyTime.
 */
#include <cstring>

#include "system/debug_print.h"
#include "platform/cwindow.h"
#include "system/cpu.h"

namespace {

// The same bit pattern that InvalidateShadows writes, so an entry marked either way lets the next
// ordinary value through.
constexpr uint32_t kUnknown = 0xFFFFFFFFu;

// Draw-state bits of the two display lists.
constexpr int32_t kList0Open = 0x01;
constexpr int32_t kList1Open = 0x02;
constexpr int32_t kList0Submitted = 0x08;
constexpr int32_t kList1Submitted = 0x10;

struct stBlendMode {
    uint32_t op;
    uint32_t src;
    uint32_t dest;
};

// The factors weigh the new colour and the stored one. Mode 1 adds the new colour scaled by its
// alpha, mode 2 multiplies the stored colour by the new one, and mode 3 leaves the stored colour
// as it was. Mode 14 subtracts the new colour from the stored one, mode 15 the stored from the
// new. Every other number, 0 included, is plain alpha blending.
stBlendMode BlendModeOf(int32_t mode)
{
    switch (mode) {
    case 1:
        return {HostBlendOp::Add, HostBlend::SrcAlpha, HostBlend::One};
    case 2:
        return {HostBlendOp::Add, HostBlend::Zero, HostBlend::SrcColor};
    case 3:
        return {HostBlendOp::Add, HostBlend::Zero, HostBlend::One};
    case 9:
        return {HostBlendOp::Add, HostBlend::One, HostBlend::One};
    case 14:
        return {HostBlendOp::RevSubtract, HostBlend::SrcAlpha, HostBlend::One};
    case 15:
        return {HostBlendOp::Subtract, HostBlend::SrcAlpha, HostBlend::One};
    default:
        return {HostBlendOp::Add, HostBlend::SrcAlpha, HostBlend::InvSrcAlpha};
    }
}

uint32_t DepthFuncOf(int32_t value)
{
    switch (value) {
    case 2:
        return HostCmp::GreaterEqual;
    case 3:
        return HostCmp::Equal;
    case 4:
        return HostCmp::Always;
    case 5:
        return HostCmp::Less;
    default:
        return HostCmp::LessEqual;
    }
}

} // namespace

// --- Shadowed setters ----------------------------------------------------------------

int CWindow::SetRenderState(uint32_t state, uint32_t value)
{
    // The range test must come first because it guards the array index. A repeat returns 0 too, so
    // 0 does not by itself mean failure.
    if (state >= 256 || m_rsShadow[state] == value) {
        return 0;
    }
    if (!m_cue.Push(6, state, value)) {
        // After a failed push neither the old nor the new value may count as a repeat, so the
        // entry is forgotten.
        m_rsShadow[state] = kUnknown;
        return 0;
    }
    m_rsShadow[state] = value;
    return 1;
}

int CWindow::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    // Works as SetRenderState does, with a row of shadow entries for each stage.
    if (stage >= 16 || type >= 256 || m_tssShadow[stage][type] == value) {
        return 0;
    }
    if (!m_cue.Push(8, stage, type, value)) {
        m_tssShadow[stage][type] = kUnknown;
        return 0;
    }
    m_tssShadow[stage][type] = value;
    return 1;
}

int CWindow::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value)
{
    if (sampler >= 16 || type >= 256 || m_sampShadow[sampler][type] == value) {
        return 0;
    }
    if (!m_cue.Push(7, sampler, type, value)) {
        m_sampShadow[sampler][type] = kUnknown;
        return 0;
    }
    m_sampShadow[sampler][type] = value;
    return 1;
}

int CWindow::SetVertexShaderConst(int32_t first, const float* data, int32_t count)
{
    // A register is four floats. First 90 with count 6 ends at c95 and passes; count 7 would reach
    // c96 and is refused.
    if (data == nullptr || first < 0 || count <= 0 || first + count > 96) {
        DebugPrint("SetVertexShaderConst: registers %d + %d outside c0-c95, refused\n", first,
                   count);
        return 0;
    }
    size_t bytes = static_cast<size_t>(count) * 16;
    // The range is compared as a whole: one changed register queues all of them again. The method
    // returns 0 on every path, so its result tells the caller nothing.
    if (std::memcmp(m_vsConstShadow[first], data, bytes) == 0) {
        return 0;
    }
    if (m_cue.Push(10, CueWord(first), CueWord(data), CueWord(count))) {
        std::memcpy(m_vsConstShadow[first], data, bytes);
    } else {
        // A float with all bits set is a NaN, so no finite constant matches it and the next call
        // is queued.
        std::memset(m_vsConstShadow[first], 0xFF, bytes);
    }
    return 0;
}

int CWindow::SetPixelShaderConst(int32_t first, const float* data, int32_t count)
{
    // Pixel constants have no shadow: every call is queued, repeats included.
    m_cue.Push(123, CueWord(first), CueWord(data), CueWord(count));
    return 0;
}

void CWindow::UnbindTexture0()
{
    m_cue.Push(9, 0);
    m_boundTexture[0] = kBoundNone;
}

void CWindow::UnbindTexture1()
{
    m_cue.Push(9, 1);
    m_boundTexture[1] = kBoundNone;
}

// --- Immediate setters ---------------------------------------------------------------

int CWindow::SetRenderStateNow(uint32_t state, uint32_t value, int32_t updateShadow)
{
    HostDevice* device = m_device.get();
    if (device != nullptr) {
        m_cue.Call([&] {
            // Asks the device instead of the shadow, because the shadow follows what was queued
            // and can differ from what the device holds.
            if (device->GetRenderState(state) != value) {
                device->SetRenderState(state, value);
            }
        });
    }
    // The shadow is updated even without a device; the bound protects the array.
    if (updateShadow != 0 && state < 256) {
        m_rsShadow[state] = value;
    }
    return 1;
}

// Leaves the shadow alone, unlike SetRenderStateNow; DirectStageState is the one that marks it
// unknown.
int CWindow::SetTextureStageStateNow(uint32_t stage, uint32_t type, uint32_t value)
{
    HostDevice* device = m_device.get();
    if (device != nullptr) {
        m_cue.Call([&] {
            if (device->GetStageState(stage, type) != value) {
                device->SetStageState(stage, type, value);
            }
        });
    }
    return 1;
}

int CWindow::SetSamplerStateNow(uint32_t sampler, uint32_t type, uint32_t value)
{
    HostDevice* device = m_device.get();
    if (device != nullptr) {
        m_cue.Call([&] {
            if (device->GetSamplerState(sampler, type) != value) {
                device->SetSamplerState(sampler, type, value);
            }
        });
    }
    return 1;
}

void CWindow::DirectRenderState(uint32_t state, uint32_t value)
{
    SetRenderStateNow(state, value, 0);
    // Unknown instead of the new value, so the next SetRenderState is queued even when it asks for
    // the same thing.
    if (state < 256) {
        m_rsShadow[state] = kUnknown;
    }
}

void CWindow::DirectStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    SetTextureStageStateNow(stage, type, value);
    if (stage < 16 && type < 256) {
        m_tssShadow[stage][type] = kUnknown;
    }
}

void CWindow::DirectSamplerState(uint32_t sampler, uint32_t type, uint32_t value)
{
    SetSamplerStateNow(sampler, type, value);
    if (sampler < 16 && type < 256) {
        m_sampShadow[sampler][type] = kUnknown;
    }
}

// --- The handheld-style state switch ------------------------------------------------------

void CWindow::CloseListTimes(int32_t list)
{
    // Adds up each list's own time and the time in which at least one list was busy, counting
    // overlap once. Say list 0 is submitted at 100 and list 1 at 130. Closing list 0 at 150 adds
    // 50 to its render time but only 30 to the busy time; closing list 1 at 170 adds 40 to both.
    // The busy time is then 70, the span from 100 to 170.
    int32_t other = 1 - list;
    uint32_t submitted = m_submitTime[list];
    if (submitted == 0) {
        return; // closed without a submission: no render time to count
    }
    uint32_t now = m_clock->Now();
    uint32_t otherSubmitted = m_submitTime[other];
    if (otherSubmitted == 0) {
        m_busyTime += now - submitted;
    } else if (static_cast<int32_t>(otherSubmitted - submitted) > 0) {
        // The signed difference keeps the order right across a wrap of the 32-bit clock:
        // 0xFFFFFFF0 followed by 0x10 gives 32. If the other list was submitted earlier, nothing
        // is added here, since its own close covers this span.
        m_busyTime += otherSubmitted - submitted;
    }
    m_renderTime[list] += now - submitted;
    // Zero marks the list as closed: a second close counts nothing, and the other list sees that
    // it is alone.
    m_submitTime[list] = 0;
}

int CWindow::SetGuState(int32_t kind, int32_t value, int32_t extra)
{
    // Until the device is ready nothing changes and the result is 0. After that, kinds 0 and 3
    // return the previous setting so a caller can restore it, and all others return 1, unknown
    // kinds included.
    if (!m_deviceReady) {
        return 0;
    }
    switch (kind) {
    case 0: {
        int32_t previous = m_blendMode;
        m_blendMode = value;
        stBlendMode mode = BlendModeOf(value);
        SetRenderState(HostRs::BlendOp, mode.op);
        SetRenderState(HostRs::SpecularEnable, 1);
        SetRenderState(HostRs::AlphaBlendEnable, 1);
        SetRenderState(HostRs::SrcBlend, mode.src);
        SetRenderState(HostRs::DestBlend, mode.dest);
        return previous;
    }
    case 2: {
        uint32_t address = value == 1   ? HostAddress::Clamp
                           : value == 2 ? HostAddress::Mirror
                                        : HostAddress::Wrap;
        SetSamplerState(0, HostSamp::AddressU, address);
        SetSamplerState(0, HostSamp::AddressV, address);
        return 1;
    }
    case 3: {
        int32_t previous = m_alphaRef;
        // Here value is the switch and extra the reference, which alpha must exceed to pass.
        // Switching off stores 0, so a returned 0 can mean either off or a reference of 0.
        if (value != 0) {
            SetRenderState(HostRs::AlphaTestEnable, 1);
            SetRenderState(HostRs::AlphaRef, static_cast<uint32_t>(extra));
            SetRenderState(HostRs::AlphaFunc, HostCmp::Greater);
            m_alphaRef = extra;
        } else {
            SetRenderState(HostRs::AlphaTestEnable, 0);
            m_alphaRef = 0;
        }
        return previous;
    }
    case 4:
        // The alpha byte is forced to full, so 0x00102030 clears to 0xFF102030.
        m_cue.Push(11, HostClear::Target | HostClear::Depth,
                   static_cast<uint32_t>(value) | 0xFF000000u, CueWord(int32_t{65536}));
        return 1;
    case 7: {
        uint32_t filter = value == 1   ? HostFilter::Linear
                          : value == 2 ? HostFilter::Anisotropic
                                       : HostFilter::Point;
        // Both texture samplers get the same filter; the mip filter keeps its setting.
        for (uint32_t sampler = 0; sampler < 2; ++sampler) {
            SetSamplerState(sampler, HostSamp::MagFilter, filter);
            SetSamplerState(sampler, HostSamp::MinFilter, filter);
        }
        return 1;
    }
    case 9:
        SetRenderState(HostRs::ZWriteEnable, value != 0 ? 1 : 0);
        return 1;
    case 10:
        // Any other value leaves the culling as it is, yet still returns 1.
        if (value >= 0 && value <= 2) {
            static const uint32_t kCull[3] = {HostCull::Ccw, HostCull::None, HostCull::Cw};
            SetRenderState(HostRs::CullMode, kCull[value]);
        }
        return 1;
    case 11:
        m_cue.Push(11, HostClear::Depth, 0, CueWord(value));
        return 1;
    case 12:
    case 19:
        SetRenderState(HostRs::ZEnable, value != 0 ? 1 : 0);
        return 1;
    case 14:
        SetRenderState(HostRs::ZFunc, DepthFuncOf(value));
        return 1;
    case 15:
        SetRenderState(HostRs::FogEnable, static_cast<uint32_t>(value));
        // Switching fog off keeps the last fog colour and saves a command.
        if (value != 0) {
            SetRenderState(HostRs::FogColor, static_cast<uint32_t>(extra));
        }
        SetRenderState(HostRs::FogVertexMode, 0);
        SetRenderState(HostRs::FogTableMode, 0);
        return 1;
    case 17:
        m_cue.Open(0);
        // The atomic or touches just this bit, so the state of the other list survives.
        CPU::sm_isdraw.fetch_or(kList0Open);
        return 1;
    case 18:
        m_cue.Open(1);
        CPU::sm_isdraw.fetch_or(kList1Open);
        return 1;
    case 20:
        // The time is taken before Submit so that the submission itself counts as render time.
        m_submitTime[1] = m_clock->Now();
        m_cue.Submit(1);
        CPU::sm_isdraw.fetch_or(kList1Submitted);
        return 1;
    case 21:
    case 25:
        // The sync comes before the bits are cleared and the clock is read, so the list still
        // shows as open meanwhile and the time spent here is counted.
        m_cue.Sync(0);
        m_cue.FlushStates(0);
        CPU::sm_isdraw.fetch_and(~(kList0Open | kList0Submitted));
        CloseListTimes(0);
        return 1;
    case 22:
    case 24:
        m_cue.Sync(1);
        m_cue.FlushStates(1);
        CPU::sm_isdraw.fetch_and(~(kList1Open | kList1Submitted));
        CloseListTimes(1);
        return 1;
    case 23:
        m_submitTime[0] = m_clock->Now();
        m_cue.Submit(0);
        CPU::sm_isdraw.fetch_or(kList0Submitted);
        return 1;
    case 32:
        // Reversed from kind 3: 0 turns the alpha test on. The reference and m_alphaRef are not
        // touched.
        SetRenderState(HostRs::AlphaTestEnable, value == 0 ? 1 : 0);
        return 1;
    case 40:
        m_cue.Push(11, HostClear::Target, static_cast<uint32_t>(value) | 0xFF000000u,
                   CueWord(int32_t{65536}));
        return 1;
    default:
        return 1;
    }
}

// --- Frame operations ----------------------------------------------------------------------

// Counted in half steps: the factor plus a quarter, truncated and doubled.
// That gives only whole steps, so factors below 1.75 take one step.
int CWindow::GetFrameSteps() const
{
    // Factor 1.5 makes 1.75, truncated to 1 and doubled to 2: one step. Factor 1.75 makes 2 and
    // then 4: two steps. Factor 3 makes 6 and still gives two, the upper limit.
    int32_t halfSteps = static_cast<int32_t>(m_speedFactor + 0.25f) * 2;
    return halfSteps >= 4 ? 2 : 1;
}

void CWindow::StartCrossFade(int32_t frames)
{
    // A count of zero or less leaves a running fade alone; a positive one restarts it.
    // ConsumeExtraSteps later lowers m_crossFadeLeft, while m_crossFadeLength keeps the total.
    if (frames <= 0) {
        return;
    }
    m_savedPictureRequest = 1;
    m_crossFadeLeft = frames;
    m_crossFadeLength = frames;
}
