/*
 * Keeps device states in plain arrays indexed by state number, and by stage or sampler first where
 * there are several. Setters check the numbers, store the value as it is and report whether it was
 * stored, so a back end can skip its own work for a refused state.
 */
#include "host/device/host_state_table.h"

void HostStateTable::SetDefaults()
{
    // Zero comes first because the lines below name just the states that start with a chosen
    // value; a repeated call thus also wipes every earlier change.
    m_render.fill(0);
    m_render[HostRs::ZEnable] = 1;
    m_render[HostRs::FillMode] = 3;
    m_render[HostRs::ZWriteEnable] = 1;
    m_render[HostRs::SrcBlend] = HostBlend::One;
    m_render[HostRs::DestBlend] = HostBlend::Zero;
    m_render[HostRs::CullMode] = HostCull::Ccw;
    m_render[HostRs::ZFunc] = HostCmp::LessEqual;
    m_render[HostRs::AlphaFunc] = HostCmp::Always;
    m_render[HostRs::TextureFactor] = 0xFFFFFFFFu;
    m_render[HostRs::Lighting] = 1;
    m_render[HostRs::ColorVertex] = 1;
    m_render[HostRs::DiffuseMaterialSource] = HostMaterialSource::Color1;
    m_render[HostRs::MultisampleAntialias] = 1;
    m_render[HostRs::BlendOp] = HostBlendOp::Add;

    for (uint32_t stage = 0; stage < kHostStageCount; ++stage) {
        auto& s = m_stage[stage];
        s.fill(0);
        // Stage 0 alone starts active: it multiplies texture and current colour, but takes alpha
        // from the texture alone through SelectArg1.
        s[HostTss::ColorOp] = stage == 0 ? HostTop::Modulate : HostTop::Disable;
        s[HostTss::ColorArg1] = HostTa::Texture;
        s[HostTss::ColorArg2] = HostTa::Current;
        s[HostTss::AlphaOp] = stage == 0 ? HostTop::SelectArg1 : HostTop::Disable;
        s[HostTss::AlphaArg1] = HostTa::Texture;
        s[HostTss::AlphaArg2] = HostTa::Current;
        // Each stage starts with the coordinate set of its own number, so stage 2 reads set 2.
        s[HostTss::TexCoordIndex] = stage;

        // Samplers are counted by kHostStageCount too, which lets one loop fill both tables.
        auto& p = m_sampler[stage];
        p.fill(0);
        p[HostSamp::AddressU] = HostAddress::Wrap;
        p[HostSamp::AddressV] = HostAddress::Wrap;
        p[HostSamp::MagFilter] = HostFilter::Point;
        p[HostSamp::MinFilter] = HostFilter::Point;
        p[HostSamp::MipFilter] = HostFilter::None;
    }
}

bool HostStateTable::SetRender(uint32_t state, uint32_t value)
{
    if (state >= HostRs::Count) {
        return false;
    }
    m_render[state] = value;
    return true;
}

uint32_t HostStateTable::Render(uint32_t state) const
{
    return state < HostRs::Count ? m_render[state] : 0;
}

bool HostStateTable::SetStage(uint32_t stage, uint32_t state, uint32_t value)
{
    if (stage >= kHostStageCount || state >= HostTss::Count) {
        return false;
    }
    m_stage[stage][state] = value;
    return true;
}

uint32_t HostStateTable::Stage(uint32_t stage, uint32_t state) const
{
    // Both numbers are tested before the arrays are indexed, since std::array does no checking of
    // its own here.
    return stage < kHostStageCount && state < HostTss::Count ? m_stage[stage][state] : 0;
}

bool HostStateTable::SetSampler(uint32_t sampler, uint32_t state, uint32_t value)
{
    if (sampler >= kHostStageCount || state >= HostSamp::Count) {
        return false;
    }
    m_sampler[sampler][state] = value;
    return true;
}

uint32_t HostStateTable::Sampler(uint32_t sampler, uint32_t state) const
{
    return sampler < kHostStageCount && state < HostSamp::Count ? m_sampler[sampler][state] : 0;
}
