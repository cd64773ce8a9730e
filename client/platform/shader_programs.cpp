/*
 * Gathers the program texts into one table indexed by slot and answers lookups from it. The first
 * lookup with an index in range builds the table; later ones reuse it. The returned pointers refer
 * to the table's own strings, so callers must not free them.
 */
#include "platform/shader_programs.h"

#include <array>
#include <string>

#include "platform/shaders/program_texts.h"

namespace {

constexpr int32_t kVertexSlots = 81;
constexpr int32_t kPixelIndices = 8;

// The full texts, built once: every vertex program after the building
// blocks. An empty text is a slot without a program.
struct stProgramTable {
    std::array<std::string, kVertexSlots> vertex;
    std::array<std::string, kPixelIndices> pixel;

    stProgramTable()
    {
        for (auto family : {PlainVertexPrograms(), LitVertexPrograms(), FogVertexPrograms(),
                            EffectVertexPrograms(), LightBlockVertexPrograms()}) {
            for (const stProgramText& program : family) {
                // The blocks go in front because the programs call their functions. A slot listed
                // twice keeps the later text.
                vertex[program.slot] = std::string(kVertexBlocks) + program.text;
            }
        }
        for (const stProgramText& program : PixelPrograms()) {
            pixel[program.slot] = program.text;
        }
    }
};

const stProgramTable& Table()
{
    static const stProgramTable table;
    return table;
}

} // namespace

const char* VertexProgramText(int32_t slot)
{
    // The range tests come first so that a bad slot never indexes the array.
    if (slot < 0 || slot >= kVertexSlots || Table().vertex[slot].empty()) {
        return nullptr;
    }
    return Table().vertex[slot].c_str();
}

const char* PixelProgramText(int32_t index)
{
    if (index < 0 || index >= kPixelIndices || Table().pixel[index].empty()) {
        return nullptr;
    }
    return Table().pixel[index].c_str();
}
