#pragma once

#include <cstdint>

#include "system/vertex2d.h"
#include "system/cmatrix.h"
#include "system/cvector.h"

// The calculation helpers shared by the interface, field, effect, battle and
// minigame code. Every window, menu and menu-item class derives from it; it
// holds no data and no helper touches the object, so any code may call them
// through the class.
//
// Arithmetic is single precision; angles are degrees unless a helper says
// radians, and headings run from +y (0) through +x (90). Sine, cosine and
// their inverses are the library's, not the tables'.
class CYr6Calc {
public:
    // Interpolation and easing.
    static float Lerp(float a, float b, float t);
    // Where x lies between a and b, clamped to 0..1; 0 when a == b.
    static float InvLerp(float a, float b, float x);
    // Cosine ease: slow at both ends, a at t = 0 and b at t = 1.
    static float CosLerp(float a, float b, float t);
    // a + (b - a) t rounded half up; a <= b.
    static uint32_t LerpInt(uint32_t a, uint32_t b, float t);
    // x, y, z only; w of out is not written.
    static CVector& LerpVec(CVector& out, const CVector& a, const CVector& b, float t);
    // Each 8-bit channel of two 32-bit colours, truncated.
    static uint32_t LerpColor(uint32_t c1, uint32_t c2, float t);
    // Four bytes each; the signed step is truncated and the sum wraps.
    static uint8_t* LerpColorBytes(uint8_t* out, const uint8_t* a, const uint8_t* b, float t);

    // Angles in degrees.
    static float WrapDeg(float angle);
    static int WrapDegInt(int angle);
    // to moved by a turn to within 180 of from.
    static float NearestAngle(float from, float to);
    // Direction of (x, y) in [0, 360): 0 along +x, 90 along +y; 0 for the
    // zero vector.
    static float AngleDeg2D(float x, float y);
    // Heading from p to q (0 toward +y, 90 toward +x).
    static float AngleDegTo(const CVector& p, const CVector& q);
    static float AngleDegOf(const CVector& v);
    static CVector& RotateYDeg(CVector& v, float angle);
    // p is a pair of floats, turned in place.
    static float* Rotate2DDeg(float* p, float angle);
    // Radians; arguments beyond -1..1 answer the end values.
    static float AsinClamped(float x);
    static float AcosClamped(float x);
    // Cosine of the angle between a and b; 1 when either has no length.
    static float CosAngle(const CVector& a, const CVector& b);

    // Distances.
    static float Distance2D(float x1, float y1, float x2, float y2);
    static float DistanceSq2D(float x1, float y1, float x2, float y2);
    static float Length(const CVector& v);
    static float LengthSq(const CVector& v);
    static float LengthXY(const CVector& v);
    static float LengthSqXY(const CVector& v);

    // Tests and intersections in 2D; edges and corners count as inside, in
    // either winding.
    static bool PointInTriangle(float x1, float y1, float x2, float y2, float x3, float y3,
                                float px, float py);
    static bool PointInQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                            float y4, float px, float py);
    // Whether the segment p1-p2 comes within radius of centre.
    static bool SphereHitsSegment(float radius, const CVector& centre, const CVector& p1,
                                  const CVector& p2);
    // Crossing of the line through 1 and 2 with the line through 3 and 4,
    // truncated to integers; (0, 0) for parallel lines.
    static int* LineIntersect2D(int* out, float x1, float y1, float x2, float y2, float x3,
                                float y3, float x4, float y4);

    // Random values from the runtime generator.
    // An integer in [0, n); 0 without a draw when n is 0.
    static int RandN(uint16_t n);
    // One 8-bit draw per axis, x then y then z; w = 1.
    static CVector& RandomInBox(CVector& out, const CVector& low, const CVector& high);

    // Bit 7: set for the first byte of a two-byte character.
    static int Bit7(int value);
    // The decide input (0x40), or a mouse click (0x10000) when the low byte
    // of mouseFlag is set.
    static bool IsDecidePressed(uint32_t buttons, int mouseFlag);
    // The cancel input (0x10) or the other mouse button (0x20000).
    static bool IsCancelPressed(uint32_t buttons);

    // Base 36 with digits 0-9 and a-z, at most 6 digits (higher ones are
    // lost), leading zeros only within minDigits; 0 with minDigits 0 is the
    // empty text. out must hold 7 bytes.
    static char* ToBase36(char* out, uint32_t value, int minDigits);
    // Leading hexadecimal digits in wrapping 32-bit arithmetic; 0 for none.
    static uint32_t ParseHex(const char* text);

    // 2D vertex setters. Positions are truncated to 16 bits; z is always
    // 0xFFFF (nearest) and the last two bytes are left alone.
    static stVertexUVCS* SetVertexUVCS(stVertexUVCS* out, int x, int y, int unusedZ, uint8_t r,
                                       uint8_t g, uint8_t b, uint8_t a, float u, float v);
    static stVertexUVCP* SetVertexUVCP(stVertexUVCP* out, float x, float y, float z, uint8_t r,
                                       uint8_t g, uint8_t b, uint8_t a, float u, float v);
    static stVertexUVCP* SetVertexColor(stVertexUVCP* out, uint8_t r, uint8_t g, uint8_t b,
                                        uint8_t a);
    // The rectangle between corner1 and corner2 as a strip of 4 vertices
    // (x1 y1, x2 y1, x1 y2, x2 y2), each with its own colour.
    static stVertexUVCS* SetQuadStrip(stVertexUVCS* out, const CVector& corner1,
                                      const CVector& corner2, float ua, float va, float ub,
                                      float vb, uint8_t r0, uint8_t g0, uint8_t b0, uint8_t a0,
                                      uint8_t r1, uint8_t g1, uint8_t b1, uint8_t a1, uint8_t r2,
                                      uint8_t g2, uint8_t b2, uint8_t a2, uint8_t r3, uint8_t g3,
                                      uint8_t b3, uint8_t a3);
    // The same rectangle as two triangles (0, 1, 2) and (1, 3, 2) of the
    // strip: 6 vertices.
    static stVertexUVCS* SetQuadTriangles(stVertexUVCS* out, const CVector& corner1,
                                          const CVector& corner2, float ua, float va, float ub,
                                          float vb, uint8_t r0, uint8_t g0, uint8_t b0, uint8_t a0,
                                          uint8_t r1, uint8_t g1, uint8_t b1, uint8_t a1,
                                          uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a2,
                                          uint8_t r3, uint8_t g3, uint8_t b3, uint8_t a3);

    // The 2D drawing primitives of the interface, on the 480 x 272 virtual
    // screen. Each writes its vertices into the open display list's data and
    // queues one draw on texture slot `tex` (a negative slot draws nothing).
    // Colours are ARGB; a secondary colour or a rotation (radians, clockwise
    // about the centre) sends a rectangle through the polygon path. They are
    // defined with the interface code, which owns the texture manager and the
    // font they draw through.
    static void DrawTexRect(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0,
                            float u1, float v1, uint32_t colour, uint32_t colour2, float angle);
    static void DrawTexRectWH(int32_t tex, int x, int y, int width, int height, float u0,
                              float v0, float u1, float v1, uint32_t colour, uint32_t colour2,
                              float angle);
    // A rectangle of the white texture.
    static void FillRect2D(uint32_t colour, int x, int y, int width, int height, float angle);
    // Corner colours top-left, top-right, bottom-left, bottom-right.
    static void DrawTexRectGradient(int32_t tex, int x0, int y0, int x1, int y1, float u0,
                                    float v0, float u1, float v1, uint32_t topLeft,
                                    uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight,
                                    uint32_t colour2, float angle);
    // Vertical strips of `sliceWidth` pixels, each its own sprite; a width of
    // 0 or less draws nothing.
    static void DrawTexRectSliced(int32_t tex, int16_t x0, int16_t y0, int16_t x1, int16_t y1,
                                  float u0, float v0, float u1, float v1, uint32_t colour,
                                  int sliceWidth);
    static void DrawTexRectF(int32_t tex, float x0, float y0, float x1, float y1, float u0,
                             float v0, float u1, float v1, uint32_t colour, uint32_t colour2,
                             float angle);

    // Projection.
    // (x, y, z, 1) x m, then x, y, z divided by w unless w is 1 (all four 0
    // when w is 0); w keeps its value.
    static CVector& TransformW(CVector& out, const CVector& point, const CMatrix& m);
    // Screen position of point through world x view x projection (absent
    // matrices are left out) into rect (left, top, right, bottom); out.w is
    // the homogeneous w and out.z is not written. Points behind the eye are
    // not mirrored. reuse has no effect.
    static CVector& WorldToScreen(CVector& out, const CVector& point, const float rect[4],
                                  const CMatrix* projection, const CMatrix* view,
                                  const CMatrix* world, int reuse);
    // WorldToScreen into the game window with the camera's matrices.
    static CVector& ProjectToScreen(const CVector& point, CVector& out, const CMatrix* world);
    // Perspective with a horizontal field of view at aspect 4/3.
    static CMatrix& MakeProjection(CMatrix& out, float fov, float aspect, float zNear, float zFar);

    // Transform builders; angles of these six are radians.
    //
    // The one reading of a turn for the whole engine: with points as rows
    // (v x M) the left factor applies first, so the third angle c is the
    // innermost turn and the first angle a the outermost. The turn about the
    // height axis (a character's or an actor's facing, yaw) is always the
    // third angle: in effect order (height second) MakeRotYXZ's c turns
    // about y; in scene order (height third: models, sprites, the field
    // chips) MakeRotZXY's c turns about z. A facing passed as the first
    // angle would roll or tilt what it turns.
    // RotY(c) x RotX(b) x RotZ(a), leaving out factors whose angle is 0.
    static CMatrix& MakeRotYXZ(CMatrix& out, float a, float b, float c);
    // RotZ(c) x RotX(b) x RotY(a), leaving out factors whose angle is 0.
    static CMatrix& MakeRotZXY(CMatrix& out, float a, float b, float c);
    static CMatrix& MakeRotY(CMatrix& out, float angle);
    static CMatrix& MakeRotZ(CMatrix& out, float angle);
    static CMatrix& MakeScale(CMatrix& out, float sx, float sy, float sz);
    static CMatrix& MakeTranslate(CMatrix& out, float x, float y, float z);
    static CMatrix& Invert(CMatrix& out, const CMatrix& m);

    // Placed objects. angles are degrees (x, y, z); flag 0 turns by
    // RotY(z) x RotX(y) x RotZ(x), flag 1 by RotZ(-z) x RotX(-y) x RotY(-x).
    // A scale of (1, 1, 1) counts as none; absent operands are null.
    static CMatrix& MakeTransformSRT(CMatrix& out, const CVector* position, const CVector* scale,
                                     const CVector* angles, int flag);
    static CMatrix& MakeDirTransform(CMatrix& out, const CVector& position, const CVector* scale,
                                     const CVector& angles, const CVector& direction, int flag);
    // Sets only the translation row of out before turning it, and always
    // adds a 10-degree tilt about x.
    static CMatrix& MakeTiltTransform(CMatrix& out, const CVector& position, const CVector& angles,
                                      const CVector* scale, int flag);
    // A basis with the normalised direction as row 1 and the position as
    // row 3.
    static CMatrix& MakeLookDir(CMatrix& out, const CVector& position, const CVector& direction);

    // Billboards face the camera: the object's x axis follows the camera's
    // right axis, its y axis points back toward the camera and its z axis
    // follows the camera's up axis.
    // The billboard rotation of a view matrix with the position (0 when
    // absent) as translation.
    static CMatrix& MakeBillboardBasis(CMatrix& out, const CMatrix& view, const CVector* position);
    static CMatrix& MakeBillboard(CMatrix& out, const CVector* position, const CVector* scale,
                                  const CVector* angles, int flag);
    // Turned by angle degrees (RotY, or RotZ(-angle) with flag 1) when it is
    // not 0.
    static CMatrix& MakeBillboardAngle(CMatrix& out, const CVector* position, const CVector* scale,
                                       float angle, int flag);
    // The same, with the turn applied for every angle.
    static CMatrix& MakeBillboardRoll(CMatrix& out, const CVector& position, const CVector* scale,
                                      float angle, int flag);
    // Rolled to follow the screen direction from p to q.
    static CMatrix& MakeBillboardToward(CMatrix& out, const CVector& position, const CVector* scale,
                                        const CVector& p, const CVector& q, int flag);
};

// Shortens a path to 8.3 names: lower case, '/' separators, one doubled
// separator collapsed, each name cut to 8 characters and each part after a
// dot to 3. The "disc0:/PSP_GAME/USRDIR/" prefix keeps its case. out must
// hold strlen(path) + 1 bytes; the result is never longer than the path.
char* NormalizePath(char* out, const char* path);

const char* StrStr(const char* text, const char* pattern);
const char* StrChr(const char* text, int character);
