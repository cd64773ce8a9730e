#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "game/main/effect/cparticleone.h"

// Records what the part draw sends to the texture manager and the 2D quad,
// and puts itself in place of them while it lives.
class RecordingEffSink : public EffDrawSink {
public:
    struct PolygonDraw {
        int32_t tex;
        CMatrix world;
        std::vector<stVertexUVCP> vertices;
        int32_t kind;
        std::optional<CVector> modulate;
        std::optional<CVector> second;
    };
    struct SpriteDraw {
        int32_t tex;
        std::vector<stVertexUVCS> vertices; // two per sprite
    };
    struct QuadDraw {
        int32_t tex;
        int x0, y0, x1, y1;
        float u0, v0, u1, v1;
        float angle;
        uint32_t colour, colour2;
    };

    RecordingEffSink() { CParticleOne::sm_pSink = this; }
    ~RecordingEffSink() override { CParticleOne::sm_pSink = nullptr; }
    RecordingEffSink(const RecordingEffSink&) = delete;
    RecordingEffSink& operator=(const RecordingEffSink&) = delete;

    void Polygons(int32_t tex, const CMatrix& world, const stVertexUVCP* vertices, int32_t count,
                  int32_t kind, const CVector* modulate, const CVector* second) override;
    void Sprites(int32_t tex, const stVertexUVCS* vertices, int32_t count) override;
    void Quad2D(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1,
                float angle, uint32_t colour, uint32_t colour2) override;
    void RenderState(uint32_t flags, uint32_t previous) override
    {
        m_states.push_back({flags, previous});
    }

    // The vertex count of each polygon draw, in order.
    std::vector<int32_t> Counts() const;
    void Clear();

    std::vector<PolygonDraw> m_polygons;
    std::vector<SpriteDraw> m_sprites;
    std::vector<QuadDraw> m_quads;
    std::vector<std::pair<uint32_t, uint32_t>> m_states; // (flags, previous) of each change
};
