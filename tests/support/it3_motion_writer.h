#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cvertex.h"
#include "support/it3_writer.h"
#include "system/cmatrix.h"
#include "system/cvector.h"

// Builders of the motion chunks of ".it3" files and of the node chunks the
// animation tests need besides them.
struct stIt3Key {
    int32_t time = 0;
    CVector value;
    uint8_t flags = 0;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
};
using It3Track = std::vector<stIt3Key>;
using It3Tracks = std::array<It3Track, 5>;
// Mode words 0-4: colour track, colour inherit, offset track, offset
// inherit, linear rotation.
using It3Modes = std::array<uint32_t, 5>;

// "KAN4", "KAN5" or "KAN6" of five tracks (position, rotation quaternion,
// scale, colour, colour offset).
It3Writer& WriteKeyTracks(It3Writer& writer, const char* tag, const It3Tracks& tracks,
                          const It3Modes& modes = {});
// "MANI" (raw) or "MAN2" (one packed block).
It3Writer& WriteMatrixFrames(It3Writer& writer, const char* tag,
                             const std::vector<CMatrix>& frames);
// "GLK2" (32-bit times) or "GLK3".
It3Writer& WriteGlowKeys(It3Writer& writer, const char* tag, const It3Track& keys);
// "INFO" with a local matrix.
It3Writer& WriteNodeInfo(It3Writer& writer, const std::string& name, const CMatrix& local,
                         uint32_t flags = 0, int32_t group = 0);

struct stIt3Segment {
    std::string name;
    int32_t start = 0;
    int32_t end = 0;
    int32_t flags = 0;
};
// "PLUG" with a FrameController in slot 6: the segments, then the play
// list of segment names.
It3Writer& WriteFrameControllerPlug(It3Writer& writer, const std::vector<stIt3Segment>& segments,
                                    const std::vector<std::string>& playList,
                                    uint32_t flags = 0x1);
// "BON3" of a skinned node: root name and bone names (also the second
// list, whose first entry names the skeleton's first node).
It3Writer& WriteBoneSet(It3Writer& writer, const std::string& root,
                        const std::vector<std::string>& bones,
                        const std::vector<std::string>& links);

// One vertex pack of a skinned mesh: its vertices (bone words 3 x palette
// index), its triangles' indices into its own vertices and the palette
// indices of the bones it uses (at most 8).
struct stIt3SkinPack {
    std::vector<CVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<int32_t> paletteBones;
};
// Two quads, (-1..1, 0..1) on bone word `lower` and (-1..1, 2..3) on
// `upper`, facing -z, white, with u 0.25 and 0.75; the corner (1, 3) leans
// 0.75 on `upper` and 0.25 on `lower`.
stIt3SkinPack TwoSkinnedQuads(float lower, float upper);
// "VPA7" of palette-skinned packs: each pack's header carries the skin
// byte and its bone words (palette index + 1, times 3).
It3Writer& WriteSkinnedPacks(It3Writer& writer, const std::vector<stIt3SkinPack>& packs);
