#pragma once

#include <cstdint>

class CWindow;
struct CDrawEnv;
struct CMatrix;
struct CVector;

// Loads of the shader set's constant registers c0-c95. Every load goes
// through the window's register shadow, so an unchanged register queues
// nothing. A matrix goes in as the rows of its transpose: register i holds
// column i, and a program takes a point through it with one dot product per
// register.

// The first `rows` rows of the transposed matrix from register `first`: 3
// for world rows (c8-c10, c4-c6), 4 for a full transform (c0-c3, c24-c27).
void LoadMatrixRows(CWindow& window, int32_t first, const CMatrix& matrix, int32_t rows);

// The bone palette c11-c34 of a skinned sub-mesh, slot s at c(11 + 3s): an
// entry 0 loads the world matrix, an entry e of 3 or more (a multiple of 3)
// bone (e - 3) / 3 of `bones`. An entry that names no bone of the mesh
// leaves its registers as they are and is logged.
void LoadBonePalette(CWindow& window, const int32_t entries[8], const CMatrix& world,
                     const CMatrix* bones, int32_t boneCount);

// The light block of the lit programs 66-73: c20 position (or negated
// direction), c21 colour, c22 second colour, c23 (attenuation c0, c1, c2,
// parameter), c24-c27 the world matrix.
void LoadLightBlock(CWindow& window, const CMatrix& world);

// c80 the window's fog reference point, c81 its fog parameters.
void LoadFog(CWindow& window);

// The depth-of-field map (programs 22 and 23): c90 the fog reference point
// with its distance to `focus` in w, c91 = (0, 0.000001, 1, 2.25e6), c4 = 0.
void LoadDepthOfField(CWindow& window, const CVector& focus);

// Push parameters at `first` (87 for Push, 83 for Push-c83) and the centre
// after them: (90000, 0, strength x 0.00055, w), then `centre`.
void LoadPush(CWindow& window, int32_t first, const CVector& centre, float strength, float w);

// The four shadow circles of programs 14 and 15: c86-c89 the centres (floor
// in w), c85 one over each radius squared (0 for a radius of 0).
void LoadShadowCircles(CWindow& window, const CVector centres[4], const float radii[4]);

// The coloured lights: c90-c95 the three directions and colours of `env`
// (the first direction's w is set to 1.0 in the record), c7 its entry 16,
// the ambient with the floor of the products in w.
void LoadColouredLights(CWindow& window, CDrawEnv& env);

// The fourth light of programs 14, 15 and 35: c6 the fourth direction of
// `env`, c7 the fixed ambient (0.54, 0.405, 0.27, 0), c5 (0.075, 0.075,
// 0.075, 0.5).
void LoadFourthLight(CWindow& window, const CDrawEnv& env);

// The six point lights of programs 21, 27 and 50: c84-c95 from `env`.
void LoadPointLights(CWindow& window, const CDrawEnv& env);

// The toon programs 29, 30, 32 and 43: c5 = (0.01, 0.99, 0, 0), the clamp
// of the ramp co-ordinate, and c6 the draw's colour.
void LoadToonRamp(CWindow& window, const CVector& colour);

// The fog colour as the fog render state takes it: opaque, each channel
// the colour's (0..1, 1 or more counting as 1) times 255, truncated.
uint32_t FogColourArgb(const float colour[4]);
