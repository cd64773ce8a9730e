#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/cmaterial.h"
#include "graphics/cvptree.h"
#include "platform/cvertex.h"
#include "system/cvector.h"

// Payloads of the ".it3" chunks beside the mesh encodings, each in its raw
// and packed forms, for the loader's tests and the fuzz seeds. Each answers
// the payload only; It3Writer::Chunk puts the tag and size in front.
namespace it3chunk {

// "LIGT", "LIG2" or "LIG3" (params p0..p4; the form takes what it holds).
std::vector<uint8_t> Light(const char* tag, const CVector& color, uint8_t type,
                           const float (&params)[5]);
// "BBOX": box minimum, maximum, sphere.
std::vector<uint8_t> Box(const CVector& lo, const CVector& hi, const CVector& sphere);
// "IKNG": lower and upper angle limits.
std::vector<uint8_t> IkLimits(const CVector& lower, const CVector& upper);
// "RTYP": the render type, second render type 0.
std::vector<uint8_t> RenderType(uint8_t type);
// "CAME": the five camera bytes.
std::vector<uint8_t> Camera(const uint8_t (&bytes)[5]);

// "MATE"/"MAT3" (raw) or "MAT2"/"MAT4" (one packed block).
std::vector<uint8_t> Materials(const std::vector<CMaterial>& materials, bool packed);

// "BONE", "BON2" or "BON3": the root, the skinned bones (palette order)
// and the skeleton's node names (68 entries for "BONE"/"BON2", c + 4 for
// "BON3" with c = links.size() - 4).
std::vector<uint8_t> Bones(const char* tag, const std::string& root,
                           const std::vector<std::string>& bones,
                           const std::vector<std::string>& links);

// One plug slot: its block (which begins with its own size word) and type.
struct stPlug {
    int32_t slot = 0;
    std::vector<uint8_t> block;
    uint32_t type = 0;
};
// "PLUG", "PLU2", "PLG2" or "PLU3" with the given slots (slot order).
std::vector<uint8_t> Plugs(const char* tag, const std::vector<stPlug>& plugs);
// A plug block of `size` bytes whose first word is its size.
std::vector<uint8_t> PlugBlock(int32_t size, uint8_t fill);

// "CDLO": 64 records (a count and up to 63 visible cells) and 64 boxes.
struct stCellTable {
    std::vector<uint8_t> visible[64];
    CVector box[64][2];
};
std::vector<uint8_t> CellTable(const stCellTable& table);

// "ATRE" of a box tree built over triangles: one primitive per triangle,
// a binary tree of leaves holding at most `perLeaf` primitives each, split
// at the median of the widest axis.
std::vector<uint8_t> BoxTree(const std::vector<CVector>& corners, int32_t perLeaf);
// "ATRE" from records given as they are (for damaged trees).
std::vector<uint8_t> BoxTreeRecords(const std::vector<stVPPrim>& prims,
                                    const std::vector<stVPNode>& nodes,
                                    const std::vector<uint16_t>& indices);

// Vertices for "VPA6" holding `strips` (each at least 3 vertices) one after
// the other, with the restart markers (fourth weight 0) and pad vertices
// between them that make the strip walk start every strip on an even
// vertex. The fourth weight of a strip vertex is 1/127, so the writer's
// scaling stores the marker byte 1. Answers the number of indices (3 per
// triangle) in `numIndex`.
std::vector<CVertex> StripVertices(const std::vector<std::vector<CVertex>>& strips,
                                   int32_t* numIndex);

} // namespace it3chunk
