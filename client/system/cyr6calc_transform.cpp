// World matrices of placed objects and billboards.
#include "system/screen_view.h"
#include "system/cyr6calc.h"

namespace {

// Builds matrices for row-vector points, where the left factor acts first. MakeTransformSRT grows
// its matrix on the right, scale and then turn, while the direction, tilt and billboard builders
// start from a basis and put the turn and then the scale on its left, so the step written last
// acts first on the object. MakeBillboard, MakeBillboardAngle and MakeBillboardRoll read the view
// from GetScreenView at each call, so a result fits that view only and must be rebuilt when the
// camera moves.
constexpr float kDegToRad = 0.0174533f;
// The tilt builder always leans the object back by this much about x.
constexpr float kTiltDegrees = 10.0f;

// The rotation of three angles in degrees: flag 0 RotY(z) x RotX(y) x
// RotZ(x), otherwise the negated angles as RotZ(-z) x RotX(-y) x RotY(-x).
CMatrix AngleRotation(const CVector& angles, int flag)
{
    CMatrix r;
    if (flag == 0) {
        // angles.z goes in as c, the factor that acts first, so it turns the object before y and x
        // do.
        return CYr6Calc::MakeRotYXZ(r, angles.x * kDegToRad, angles.y * kDegToRad,
                                    angles.z * kDegToRad);
    }
    return CYr6Calc::MakeRotZXY(r, -angles.x * kDegToRad, -angles.y * kDegToRad,
                                -angles.z * kDegToRad);
}

bool IsUnitScale(const CVector& scale)
{
    return scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f;
}

// out = S x out for a scale that is given and not (1, 1, 1).
void PrependScale(CMatrix& out, const CVector* scale)
{
    if (scale != nullptr && !IsUnitScale(*scale)) {
        // On the left, the scale works along the object's own axes and leaves the translation row
        // alone; on the right it would scale the position too.
        out = MakeScaleMatrix(scale->x, scale->y, scale->z).Multiply(out);
    }
}

// out = turn x out, the turn about y (flag 0) or about -z (flag 1) by
// degrees.
void PrependRoll(CMatrix& out, float degrees, int flag)
{
    CMatrix turn = (flag == 0) ? MakeRotateYMatrix(degrees * kDegToRad)
                               : MakeRotateZMatrix(-degrees * kDegToRad);
    out = turn.Multiply(out);
}

} // namespace

CMatrix& CYr6Calc::MakeRotYXZ(CMatrix& out, float a, float b, float c)
{
    out.SetIdentity();
    // c replaces the identity rather than multiplying it, and the later factors go on the right to
    // act after it. Three zero angles leave the identity.
    if (c != 0.0f) {
        out = MakeRotateYMatrix(c);
    }
    if (b != 0.0f) {
        out = out.Multiply(MakeRotateXMatrix(b));
    }
    if (a != 0.0f) {
        out = out.Multiply(MakeRotateZMatrix(a));
    }
    return out;
}

CMatrix& CYr6Calc::MakeRotZXY(CMatrix& out, float a, float b, float c)
{
    out.SetIdentity();
    if (c != 0.0f) {
        out = MakeRotateZMatrix(c);
    }
    if (b != 0.0f) {
        out = out.Multiply(MakeRotateXMatrix(b));
    }
    if (a != 0.0f) {
        out = out.Multiply(MakeRotateYMatrix(a));
    }
    return out;
}

CMatrix& CYr6Calc::MakeRotY(CMatrix& out, float angle)
{
    return out = MakeRotateYMatrix(angle);
}

CMatrix& CYr6Calc::MakeRotZ(CMatrix& out, float angle)
{
    return out = MakeRotateZMatrix(angle);
}

CMatrix& CYr6Calc::MakeScale(CMatrix& out, float sx, float sy, float sz)
{
    return out = MakeScaleMatrix(sx, sy, sz);
}

CMatrix& CYr6Calc::MakeTranslate(CMatrix& out, float x, float y, float z)
{
    return out = MakeTranslateMatrix(x, y, z);
}

CMatrix& CYr6Calc::Invert(CMatrix& out, const CMatrix& m)
{
    return out = MatrixInverse(m);
}

CMatrix& CYr6Calc::MakeTransformSRT(CMatrix& out, const CVector* position, const CVector* scale,
                                    const CVector* angles, int flag)
{
    if (scale != nullptr) {
        out = MakeScaleMatrix(scale->x, scale->y, scale->z);
    } else {
        out.SetIdentity();
    }
    if (angles != nullptr && (angles->x != 0.0f || angles->y != 0.0f || angles->z != 0.0f)) {
        // On the right, the turn acts on the already scaled object; the other order would skew it
        // under an uneven scale.
        out = out.Multiply(AngleRotation(*angles, flag));
    }
    if (position != nullptr) {
        out.Translate(position->x, position->y, position->z);
    }
    return out;
}

CMatrix& CYr6Calc::MakeDirTransform(CMatrix& out, const CVector& position, const CVector* scale,
                                    const CVector& angles, const CVector& direction, int flag)
{
    if (direction.x != 0.0f || direction.y != 0.0f || direction.z != 0.0f) {
        MakeLookDir(out, position, direction);
    } else {
        out.SetIdentity();
    }
    // The angles turn the object about its own axes first, and the look basis then aims the turned
    // object.
    out = AngleRotation(angles, flag).Multiply(out);
    PrependScale(out, scale);
    return out;
}

CMatrix& CYr6Calc::MakeTiltTransform(CMatrix& out, const CVector& position, const CVector& angles,
                                     const CVector* scale, int flag)
{
    // Rows 0 to 2 of out are the caller's and get multiplied in below, so out must hold a valid
    // matrix on entry.
    out.SetTranslation(position);
    // angles.x takes no part. With angles.y = 20 the tilt is 30 degrees, and flag 1 negates the
    // whole sum to -30.
    float tilt = (angles.y + kTiltDegrees) * kDegToRad;
    float turn = angles.z * kDegToRad;
    CMatrix lean = (flag == 0) ? MakeRotateYMatrix(turn).Multiply(MakeRotateXMatrix(tilt))
                               : MakeRotateZMatrix(-turn).Multiply(MakeRotateXMatrix(-tilt));
    out = lean.Multiply(out);
    PrependScale(out, scale);
    return out;
}

CMatrix& CYr6Calc::MakeLookDir(CMatrix& out, const CVector& position, const CVector& direction)
{
    CVector d = direction;
    VecNormalize(d);
    // Being perpendicular to the z axis, x stays level. Its length shrinks as d nears that axis,
    // hence the second normalise, and direction must not be parallel to z. The last cross product
    // joins two perpendicular unit vectors and needs no normalising.
    CVector x = VecCross(CVector(0.0f, 0.0f, -1.0f), d);
    VecNormalize(x);
    CVector z = VecCross(d, x);
    const CVector* rows[3] = {&x, &d, &z};
    for (int r = 0; r < 3; ++r) {
        out.m[r][0] = rows[r]->x;
        out.m[r][1] = rows[r]->y;
        out.m[r][2] = rows[r]->z;
        out.m[r][3] = 0.0f;
    }
    out.m[3][0] = position.x;
    out.m[3][1] = position.y;
    out.m[3][2] = position.z;
    out.m[3][3] = 1.0f;
    return out;
}

CMatrix& CYr6Calc::MakeBillboardBasis(CMatrix& out, const CMatrix& view, const CVector* position)
{
    const float(*v)[4] = view.m;
    // The columns of a view's rotation are the camera's axes in world space, so columns 0, 2
    // (negated) and 1 become rows. An identity view gives (1,0,0), (0,0,-1), (0,1,0). Copying them
    // before out is written lets out be the view itself.
    const float rows[3][3] = {
        {v[0][0], v[1][0], v[2][0]}, {-v[0][2], -v[1][2], -v[2][2]}, {v[0][1], v[1][1], v[2][1]}};
    for (int r = 0; r < 3; ++r) {
        out.m[r][0] = rows[r][0];
        out.m[r][1] = rows[r][1];
        out.m[r][2] = rows[r][2];
        out.m[r][3] = 0.0f;
    }
    out.m[3][0] = position != nullptr ? position->x : 0.0f;
    out.m[3][1] = position != nullptr ? position->y : 0.0f;
    out.m[3][2] = position != nullptr ? position->z : 0.0f;
    out.m[3][3] = 1.0f;
    return out;
}

CMatrix& CYr6Calc::MakeBillboard(CMatrix& out, const CVector* position, const CVector* scale,
                                 const CVector* angles, int flag)
{
    MakeBillboardBasis(out, GetScreenView().view, position);
    if (angles != nullptr) {
        // Placed on the left, the angles turn the object within the billboard's own axes and keep
        // its position.
        out = AngleRotation(*angles, flag).Multiply(out);
    }
    PrependScale(out, scale);
    return out;
}

CMatrix& CYr6Calc::MakeBillboardAngle(CMatrix& out, const CVector* position, const CVector* scale,
                                      float angle, int flag)
{
    MakeBillboardBasis(out, GetScreenView().view, position);
    if (angle != 0.0f) {
        PrependRoll(out, angle, flag);
    }
    PrependScale(out, scale);
    return out;
}

CMatrix& CYr6Calc::MakeBillboardRoll(CMatrix& out, const CVector& position, const CVector* scale,
                                     float angle, int flag)
{
    MakeBillboardBasis(out, GetScreenView().view, &position);
    PrependRoll(out, angle, flag);
    PrependScale(out, scale);
    return out;
}

CMatrix& CYr6Calc::MakeBillboardToward(CMatrix& out, const CVector& position, const CVector* scale,
                                       const CVector& p, const CVector& q, int flag)
{
    CVector sp;
    CVector sq;
    // No world matrix is passed, so p and q must already be in world space.
    ProjectToScreen(p, sp, nullptr);
    ProjectToScreen(q, sq, nullptr);
    // With q 50 less in y than p on screen, AngleDeg2D(-50, 0) is 180 and the sum 360, which shows
    // no roll; q 50 further in x gives 270. The sum may pass 360 and stays unwrapped, as whole
    // turns do not alter a rotation.
    float angle = AngleDeg2D(sq.y - sp.y, sq.x - sp.x) + 180.0f;
    return MakeBillboardRoll(out, position, scale, angle, flag);
}
