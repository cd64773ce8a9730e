#pragma once

#include <cstdint>

class CWindow;

// How texture stages 0 and 1 combine for a render type (the letters name
// the combinations: D the default modulate of diffuse and texture with stage
// 1 off, the others as ApplyMeshStages sets them).
enum class MeshStages : uint8_t { D, P, Q, R, S, S1, A1, L, L2, T, N, C };

// The set-up a render type draws a mesh part with: the row of the choice
// table that matched (1-58), the vertex program slot, the stage
// combination, and whether the fog colour is sent again, texture addressing
// mirrors, the part is drawn in wireframe and its entries are drawn singly
// with culling off.
struct stMeshSetup {
    int32_t row = 58;
    int32_t slot = 74;
    MeshStages stages = MeshStages::D;
    bool fogColour = false;
    bool mirror = false;
    bool wireframe = false;
    bool single = false;
};

// The first row of the choice table whose condition holds for `renderType`,
// the window's switches and whether a light/fog record is given. Lit rows
// (render types 30, 51, 52, 56) take the lit program of the window's light
// while lighting is on. Render type 28 without a record takes the last row.
stMeshSetup ChooseMeshSetup(const CWindow& window, int32_t renderType, bool hasEnv);

// Stage `stage`'s colour operation and arguments, then its alpha ones.
void SetStageStates(CWindow& window, uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2,
                    uint32_t alphaOp, uint32_t alphaArg1, uint32_t alphaArg2);

// Sets the stage operations of `stages` over the defaults (both stages'
// defaults are set before).
void ApplyMeshStages(CWindow& window, MeshStages stages);

// The set-up's stage combination; the fog colour again (fog on with the
// window's colour) when the set-up asks for it and fog is on; wireframe fill;
// mirror addressing of stage 0.
void ApplyMeshSetupStates(CWindow& window, const stMeshSetup& setup);
