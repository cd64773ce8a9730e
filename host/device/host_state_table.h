#pragma once

#include <array>
#include <cstdint>

#include "host/device/host_device_constants.h"

// Every render, texture-stage and sampler state of a device, with the values
// a device starts with (and returns to at a reset). Shared by the back ends
// so that both answer Get the same way.
class HostStateTable {
public:
    HostStateTable() { SetDefaults(); }

    void SetDefaults();

    // Out-of-range numbers are ignored on set and read as 0.
    bool SetRender(uint32_t state, uint32_t value);
    uint32_t Render(uint32_t state) const;
    bool SetStage(uint32_t stage, uint32_t state, uint32_t value);
    uint32_t Stage(uint32_t stage, uint32_t state) const;
    bool SetSampler(uint32_t sampler, uint32_t state, uint32_t value);
    uint32_t Sampler(uint32_t sampler, uint32_t state) const;

private:
    std::array<uint32_t, HostRs::Count> m_render{};
    std::array<std::array<uint32_t, HostTss::Count>, kHostStageCount> m_stage{};
    std::array<std::array<uint32_t, HostSamp::Count>, kHostStageCount> m_sampler{};
};
