#pragma once

#include <cstdint>

// The numbers the game's drawing code passes for states and their values.
// They travel through the render queue and index the game's state shadows,
// so they are fixed: every back end reads them the same way.

// Render states (index 0..255).
namespace HostRs {
constexpr uint32_t ZEnable = 7;
constexpr uint32_t FillMode = 8;
constexpr uint32_t ZWriteEnable = 14;
constexpr uint32_t AlphaTestEnable = 15;
constexpr uint32_t SrcBlend = 19;
constexpr uint32_t DestBlend = 20;
constexpr uint32_t CullMode = 22;
constexpr uint32_t ZFunc = 23;
constexpr uint32_t AlphaRef = 24;
constexpr uint32_t AlphaFunc = 25;
constexpr uint32_t AlphaBlendEnable = 27;
constexpr uint32_t FogEnable = 28;
constexpr uint32_t SpecularEnable = 29;
constexpr uint32_t FogColor = 34;
constexpr uint32_t FogTableMode = 35;
constexpr uint32_t TextureFactor = 60;
constexpr uint32_t Lighting = 137;
constexpr uint32_t FogVertexMode = 140;
constexpr uint32_t ColorVertex = 141;
constexpr uint32_t DiffuseMaterialSource = 145;
constexpr uint32_t MultisampleAntialias = 161;
constexpr uint32_t BlendOp = 171;
constexpr uint32_t Count = 256;
}  // namespace HostRs

// Texture-stage states (per stage, index 0..255).
namespace HostTss {
constexpr uint32_t ColorOp = 1;
constexpr uint32_t ColorArg1 = 2;
constexpr uint32_t ColorArg2 = 3;
constexpr uint32_t AlphaOp = 4;
constexpr uint32_t AlphaArg1 = 5;
constexpr uint32_t AlphaArg2 = 6;
constexpr uint32_t TexCoordIndex = 11;
constexpr uint32_t Count = 256;
}  // namespace HostTss

// Sampler states (per sampler, index 0..255).
namespace HostSamp {
constexpr uint32_t AddressU = 1;
constexpr uint32_t AddressV = 2;
constexpr uint32_t MagFilter = 5;
constexpr uint32_t MinFilter = 6;
constexpr uint32_t MipFilter = 7;
constexpr uint32_t Count = 256;
}  // namespace HostSamp

constexpr int kHostStageCount = 16;

// Values of the states above.
namespace HostBlend {
constexpr uint32_t Zero = 1;
constexpr uint32_t One = 2;
constexpr uint32_t SrcColor = 3;
constexpr uint32_t InvSrcColor = 4;
constexpr uint32_t SrcAlpha = 5;
constexpr uint32_t InvSrcAlpha = 6;
constexpr uint32_t DestAlpha = 7;
constexpr uint32_t InvDestAlpha = 8;
constexpr uint32_t DestColor = 9;
constexpr uint32_t InvDestColor = 10;
}  // namespace HostBlend

namespace HostBlendOp {
constexpr uint32_t Add = 1;
constexpr uint32_t Subtract = 2;     // source - destination
constexpr uint32_t RevSubtract = 3;  // destination - source
constexpr uint32_t Min = 4;
constexpr uint32_t Max = 5;
}  // namespace HostBlendOp

namespace HostCmp {
constexpr uint32_t Never = 1;
constexpr uint32_t Less = 2;
constexpr uint32_t Equal = 3;
constexpr uint32_t LessEqual = 4;
constexpr uint32_t Greater = 5;
constexpr uint32_t NotEqual = 6;
constexpr uint32_t GreaterEqual = 7;
constexpr uint32_t Always = 8;
}  // namespace HostCmp

// Which winding is culled; triangles wound clockwise on screen face the viewer.
namespace HostCull {
constexpr uint32_t None = 1;
constexpr uint32_t Cw = 2;
constexpr uint32_t Ccw = 3;
}  // namespace HostCull

// Texture-stage operations and arguments.
namespace HostTop {
constexpr uint32_t Disable = 1;
constexpr uint32_t SelectArg1 = 2;
constexpr uint32_t SelectArg2 = 3;
constexpr uint32_t Modulate = 4;
constexpr uint32_t Modulate2x = 5;
constexpr uint32_t Modulate4x = 6;
constexpr uint32_t Add = 7;
constexpr uint32_t AddSigned = 8;
constexpr uint32_t Subtract = 10;
}  // namespace HostTop

namespace HostTa {
constexpr uint32_t Diffuse = 0;
constexpr uint32_t Current = 1;
constexpr uint32_t Texture = 2;
constexpr uint32_t TFactor = 3;
constexpr uint32_t Specular = 4;
constexpr uint32_t Complement = 0x10;
constexpr uint32_t AlphaReplicate = 0x20;
}  // namespace HostTa

namespace HostAddress {
constexpr uint32_t Wrap = 1;
constexpr uint32_t Mirror = 2;
constexpr uint32_t Clamp = 3;
}  // namespace HostAddress

namespace HostFilter {
constexpr uint32_t None = 0;
constexpr uint32_t Point = 1;
constexpr uint32_t Linear = 2;
constexpr uint32_t Anisotropic = 3;
}  // namespace HostFilter

// Where a material colour comes from: 1 the vertex's first colour.
namespace HostMaterialSource {
constexpr uint32_t Material = 0;
constexpr uint32_t Color1 = 1;
constexpr uint32_t Color2 = 2;
}  // namespace HostMaterialSource

// Primitive types.
namespace HostPrim {
constexpr uint32_t PointList = 1;
constexpr uint32_t LineList = 2;
constexpr uint32_t LineStrip = 3;
constexpr uint32_t TriangleList = 4;
constexpr uint32_t TriangleStrip = 5;
constexpr uint32_t TriangleFan = 6;
}  // namespace HostPrim

// Vertices a draw of `primitives` primitives of `type` reads; 0 for an
// unknown type.
constexpr int HostPrimVertexCount(uint32_t type, int primitives)
{
    switch (type) {
    case HostPrim::PointList:
        return primitives;
    case HostPrim::LineList:
        return primitives * 2;
    case HostPrim::LineStrip:
        return primitives + 1;
    case HostPrim::TriangleList:
        return primitives * 3;
    case HostPrim::TriangleStrip:
    case HostPrim::TriangleFan:
        return primitives + 2;
    default:
        return 0;
    }
}

// Clear flags.
namespace HostClear {
constexpr uint32_t Target = 1;
constexpr uint32_t Depth = 2;
constexpr uint32_t Stencil = 4;
}  // namespace HostClear

// Vertex formats of pre-transformed draws: a position (x, y, z, rhw) in
// target pixels, then the colours and texture co-ordinate pairs named.
namespace HostFvf {
constexpr uint32_t XyzRhw = 0x004;
constexpr uint32_t Diffuse = 0x040;
constexpr uint32_t Specular = 0x080;
constexpr uint32_t TexCountShift = 8;
constexpr uint32_t TexCountMask = 0xF00;
}  // namespace HostFvf

// Transform slots of SetTransform (kept by the device, unused by drawing).
namespace HostTransform {
constexpr uint32_t View = 2;
constexpr uint32_t Projection = 3;
constexpr uint32_t World = 256;
}  // namespace HostTransform
