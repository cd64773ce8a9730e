/*
 * Stores each draw call in a list of its own kind, in call order, so that it can be inspected
 * afterwards. The constructor points CParticleOne::sm_pSink at the object and the destructor sets
 * it to null. Order between different kinds of draw is not kept.
 */
#include "support/recording_eff_sink.h"

void RecordingEffSink::Polygons(int32_t tex, const CMatrix& world, const stVertexUVCP* vertices,
                                int32_t count, int32_t kind, const CVector* modulate,
                                const CVector* second)
{
    // The vertices are copied, so the record does not depend on the caller's array after the call.
    PolygonDraw draw{tex,  world, std::vector<stVertexUVCP>(vertices, vertices + count),
                     kind, {},    {}};
    // A null pointer leaves the optional empty, which keeps "not given" apart from a zero vector.
    if (modulate != nullptr) {
        draw.modulate = *modulate;
    }
    if (second != nullptr) {
        draw.second = *second;
    }
    m_polygons.push_back(std::move(draw));
}

void RecordingEffSink::Sprites(int32_t tex, const stVertexUVCS* vertices, int32_t count)
{
    // `count` is in sprites, so 3 sprites copy 6 vertices.
    m_sprites.push_back({tex, std::vector<stVertexUVCS>(vertices, vertices + 2 * count)});
}

void RecordingEffSink::Quad2D(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0,
                              float u1, float v1, float angle, uint32_t colour, uint32_t colour2)
{
    m_quads.push_back({tex, x0, y0, x1, y1, u0, v0, u1, v1, angle, colour, colour2});
}

std::vector<int32_t> RecordingEffSink::Counts() const
{
    std::vector<int32_t> counts;
    for (const PolygonDraw& draw : m_polygons) {
        counts.push_back(static_cast<int32_t>(draw.vertices.size()));
    }
    return counts;
}

// Empties the records only; the sink stays in place and goes on recording.
void RecordingEffSink::Clear()
{
    m_polygons.clear();
    m_sprites.clear();
    m_quads.clear();
    m_states.clear();
}
