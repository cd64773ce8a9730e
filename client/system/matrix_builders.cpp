// Matrix builders, the affine product and inverse, the conversions between
// rotation matrices and quaternions, and the decompositions.
#include <cmath>

#include "system/atan2safe.h"
#include "system/cmatrix.h"

namespace {

// Elements beyond this size make DecomposeMatrix refuse the matrix.
constexpr float kDecomposeLimit = 10000000.0f;

// The fourth element is left out, so column 3 never adds to a scale read from a row.
float RowLength(const CMatrix& m, int r)
{
    return std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
}

// Only an exact zero is caught: a row without length is then multiplied by 0 and stays zero, where
// 1 / 0 would fill it with NaN.
float InverseOrZero(float length)
{
    return length == 0.0f ? 0.0f : 1.0f / length;
}

} // namespace

CMatrix MakeIdentityMatrix()
{
    CMatrix r;
    return r.SetIdentity();
}

CMatrix MakeZeroMatrix()
{
    CMatrix r;
    for (auto& row : r.m) {
        for (float& e : row) {
            e = 0.0f;
        }
    }
    return r;
}

// The offset sits in row 3, so points are row vectors on the left of the matrix, and in a product
// the left matrix acts first.
CMatrix MakeTranslateMatrix(float x, float y, float z)
{
    CMatrix r = MakeIdentityMatrix();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

CMatrix MakeScaleMatrix(float sx, float sy, float sz)
{
    CMatrix r = MakeIdentityMatrix();
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

// With row vectors a positive angle turns y towards -z: a quarter turn takes (0, 1, 0) to row 1,
// (0, 0, -1). The Y and Z builders keep the same sense, taking x towards +z and x towards -y.
CMatrix MakeRotateXMatrix(float a)
{
    float c = std::cos(a);
    float s = std::sin(a);
    CMatrix r = MakeIdentityMatrix();
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
}

CMatrix MakeRotateYMatrix(float a)
{
    float c = std::cos(a);
    float s = std::sin(a);
    CMatrix r = MakeIdentityMatrix();
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
}

CMatrix MakeRotateZMatrix(float a)
{
    float c = std::cos(a);
    float s = std::sin(a);
    CMatrix r = MakeIdentityMatrix();
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}

// After the divide by w = z, depth is (z * q - q * zNear) / z, 0 at zNear and 1 at zFar: with 1
// and 101, q is 1.01 and z = 101 gives (102.01 - 1.01) / 101 = 1. zNear and zFar must differ. x
// and y share h, so no aspect ratio enters here.
CMatrix MakePerspectiveMatrix(float zNear, float zFar, float fov)
{
    float h = 1.0f / std::tan(fov * 0.5f);
    float q = zFar / (zFar - zNear);
    CMatrix r = MakeZeroMatrix();
    r.m[0][0] = h;
    r.m[1][1] = h;
    r.m[2][2] = q;
    r.m[2][3] = 1.0f;
    r.m[3][2] = -q * zNear;
    return r;
}

// `up` is not swapped along with the two points, so the caller gives it in the y-up space, where
// (0, 1, 0) is the world's z axis. It must not be parallel to the line of sight, or the cross
// product has no direction.
CMatrix MakeLookAtMatrix(CVector eye, CVector target, const CVector& up, float roll)
{
    if (eye.x == target.x && eye.y == target.y && eye.z == target.z) {
        return MakeIdentityMatrix();
    }
    // The view is built in a y-up space: swap the world's y and z.
    eye.Set4(eye.x, eye.z, eye.y, eye.w);
    target.Set4(target.x, target.z, target.y, target.w);

    CVector zAxis = target - eye;
    VecNormalize(zAxis);
    CVector xAxis = VecCross(up, zAxis);
    CVector yAxis = VecCross(zAxis, xAxis);
    VecNormalize(xAxis);
    VecNormalize(yAxis);

    CMatrix look = MakeIdentityMatrix();
    const CVector* axes[3] = {&xAxis, &yAxis, &zAxis};
    // Each axis fills a column, so a row vector's product is its dot product with that axis; row 3
    // subtracts the eye's own, which puts the eye at the origin.
    for (int c = 0; c < 3; ++c) {
        look.m[0][c] = axes[c]->x;
        look.m[1][c] = axes[c]->y;
        look.m[2][c] = axes[c]->z;
        look.m[3][c] = -VecDot(*axes[c], eye);
    }

    // The axes came from swapped coordinates, so world points need the same exchange of y and z
    // before `look` applies.
    CMatrix exchange = MakeZeroMatrix();
    exchange.m[0][0] = 1.0f;
    exchange.m[1][2] = 1.0f;
    exchange.m[2][1] = 1.0f;
    exchange.m[3][3] = 1.0f;
    CMatrix view = exchange.Multiply(look);

    // Same layout as MakeRotateZMatrix(-roll): a turn about the line of sight.
    if (roll != 0.0f) {
        float c = std::cos(-roll);
        float s = std::sin(-roll);
        CMatrix turn = MakeIdentityMatrix();
        turn.m[0][0] = c;
        turn.m[0][1] = -s;
        turn.m[1][0] = s;
        turn.m[1][1] = c;
        view = view.Multiply(turn);
    }
    return view;
}

CMatrix QuatToMatrix(const CQuat& q)
{
    CMatrix r;
    return r.SetQuat(q);
}

// Using 2 / n makes a non-unit quaternion give a pure rotation too; an all-zero one gives s = 0
// and so the identity. For (0, 0, 0.7071, 0.7071), n is 1 and both zz and wz are 1, so row 0 is
// (0, -1, 0), as MakeRotateZMatrix gives for a quarter turn.
CMatrix& CMatrix::SetQuat(const CQuat& q)
{
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    float s = n > 0.0f ? static_cast<float>(2.0 / static_cast<double>(n)) : 0.0f;
    float xx = q.x * (q.x * s);
    float yy = q.y * (q.y * s);
    float zz = q.z * (q.z * s);
    float xy = q.x * (q.y * s);
    float xz = q.x * (q.z * s);
    float yz = q.y * (q.z * s);
    float wx = q.w * (q.x * s);
    float wy = q.w * (q.y * s);
    float wz = q.w * (q.z * s);
    const float rows[4][4] = {{1.0f - (yy + zz), xy - wz, xz + wy, 0.0f},
                              {xy + wz, 1.0f - (xx + zz), yz - wx, 0.0f},
                              {xz - wy, yz + wx, 1.0f - (xx + yy), 0.0f},
                              {0.0f, 0.0f, 0.0f, 1.0f}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = rows[r][c];
        }
    }
    return *this;
}

// Elements are written while a and b are still being read, so neither may be this matrix. The
// result equals the full product when the top three elements of column 3 are 0 in both; a
// projection matrix breaks that rule.
CMatrix CMatrix::MultiplyAffine(const CMatrix& a, const CMatrix& b)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
        }
        m[r][3] = a.m[r][3] * b.m[3][3];
    }
    for (int c = 0; c < 3; ++c) {
        m[3][c] = a.m[3][0] * b.m[0][c] + a.m[3][1] * b.m[1][c] + a.m[3][2] * b.m[2][c] +
                  a.m[3][3] * b.m[3][c];
    }
    m[3][3] = a.m[3][3] * b.m[3][3];
    return *this;
}

// Row 3 is left alone, so the scale acts before the matrix and the translation keeps its size.
CMatrix& CMatrix::ScaleRows(float sx, float sy, float sz)
{
    const float s[3] = {sx, sy, sz};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[r][c] *= s[r];
        }
    }
    return *this;
}

// Row 3 is included, so the scale acts after the matrix: factors (2, 1, 1) turn an x translation
// of 5 into 10, where ScaleRows leaves 5.
CMatrix& CMatrix::ScaleAxes(float sx, float sy, float sz)
{
    const float s[3] = {sx, sy, sz};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[r][c] *= s[c];
        }
    }
    return *this;
}

// The comparison is exact, so rounding left by earlier products can make it false. Column 3 is not
// looked at.
bool CMatrix::IsIdentity() const
{
    return m[0][0] == 1.0f && m[1][1] == 1.0f && m[2][2] == 1.0f && m[1][0] == 0.0f &&
           m[2][0] == 0.0f && m[0][1] == 0.0f && m[2][1] == 0.0f && m[0][2] == 0.0f &&
           m[1][2] == 0.0f && m[3][0] == 0.0f && m[3][1] == 0.0f && m[3][2] == 0.0f;
}

CMatrix MatrixTranspose(const CMatrix& m)
{
    CMatrix t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t.m[r][c] = m.m[c][r];
        }
    }
    return t;
}

// Divides the cofactors of the upper 3x3 by its determinant and takes column 3 as (0, 0, 0, 1)
// whatever it holds. A singular matrix answers the identity, which the caller cannot tell from a
// real result.
CMatrix MatrixInverse(const CMatrix& m)
{
    const float(*a)[4] = m.m;
    // The determinant's six terms are summed by sign so that its size can
    // be judged against the size of its parts.
    const float terms[6] = {a[0][0] * a[1][1] * a[2][2],    a[0][1] * a[1][2] * a[2][0],
                            a[0][2] * a[1][0] * a[2][1],    -(a[0][2] * a[1][1] * a[2][0]),
                            -(a[0][1] * a[1][0] * a[2][2]), -(a[0][0] * a[1][2] * a[2][1])};
    float positive = 0.0f;
    float negative = 0.0f;
    for (float t : terms) {
        if (t >= 0.0f) {
            positive += t;
        } else {
            negative += t;
        }
    }
    float det = positive + negative;
    float spread = positive - negative;
    // The ratio does not depend on the matrix's scale: a uniform scale of 0.001 has a determinant
    // of about 1e-9, but the spread is the same, so the ratio is 1 and it is still inverted.
    if (spread == 0.0f || det == 0.0f ||
        std::fabs(static_cast<double>(det) / static_cast<double>(spread)) < 1e-15) {
        return MakeIdentityMatrix();
    }
    float k = 1.0f / det;
    CMatrix inv;
    inv.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * k;
    inv.m[1][0] = -(a[1][0] * a[2][2] - a[1][2] * a[2][0]) * k;
    inv.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * k;
    inv.m[0][1] = -(a[0][1] * a[2][2] - a[0][2] * a[2][1]) * k;
    inv.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k;
    inv.m[2][1] = -(a[0][0] * a[2][1] - a[0][1] * a[2][0]) * k;
    inv.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k;
    inv.m[1][2] = -(a[0][0] * a[1][2] - a[0][2] * a[1][0]) * k;
    inv.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k;
    for (int c = 0; c < 3; ++c) {
        // Carries the translation back through the inverted rows, so those must be complete first.
        inv.m[3][c] = -(a[3][0] * inv.m[0][c] + a[3][1] * inv.m[1][c] + a[3][2] * inv.m[2][c]);
    }
    inv.m[0][3] = 0.0f;
    inv.m[1][3] = 0.0f;
    inv.m[2][3] = 0.0f;
    inv.m[3][3] = 1.0f;
    return inv;
}

// Expects unit rows and 1 in m[3][3], which makes the trace 4 * w * w: the identity has trace 4, s
// = 4 and w = 1. `axisHint` and `axisOut` matter only when the trace is below 1; otherwise
// *axisOut is not written.
CQuat MatrixToQuat(const CMatrix& m, int axisHint, int* axisOut)
{
    const float(*a)[4] = m.m;
    float trace = a[0][0] + a[1][1] + a[2][2] + a[3][3];
    if (trace >= 1.0f) {
        float s = 2.0f * std::sqrt(trace);
        float f = 1.0f / s;
        return {(a[2][1] - a[1][2]) * f, (a[0][2] - a[2][0]) * f, (a[1][0] - a[0][1]) * f,
                s * 0.25f};
    }
    int i;
    // With w small, the division goes by the largest of x, y and z instead, found from the largest
    // diagonal element. A half turn about x has diagonal 1, -1, -1, so i = 0, s = 4 and the answer
    // is (1, 0, 0, 0).
    if (axisHint == -1) {
        i = (a[1][1] >= a[0][0]) ? 1 : 0;
        if (a[i][i] < a[2][2]) {
            i = 2;
        }
    } else if (axisHint == 0 || axisHint == 1) {
        i = axisHint;
    } else {
        i = 2;
    }
    int j = (i + 1) % 3;
    int k = (j + 1) % 3;
    float s = 2.0f * std::sqrt(a[i][i] - a[j][j] - a[k][k] + 1.0f);
    float f = (s < 1e-7f) ? 0.0f : 1.0f / s;
    float v[3];
    v[i] = s * 0.25f;
    v[j] = (a[j][i] + a[i][j]) * f;
    v[k] = (a[k][i] + a[i][k]) * f;
    if (axisOut != nullptr) {
        *axisOut = i;
    }
    return {v[0], v[1], v[2], (a[k][j] - a[j][k]) * f};
}

// Both elements come from row 0, so a scale on that row changes them alike; pitch and roll also
// read one row each.
float GetMatrixYaw(const CMatrix& m)
{
    return Atan2Safe(m.m[0][0], m.m[0][1]);
}

float GetMatrixPitch(const CMatrix& m)
{
    return 1.570796f - Atan2Safe(m.m[0][0], m.m[0][2]);
}

float GetMatrixRoll(const CMatrix& m)
{
    return Atan2Safe(m.m[1][1], m.m[1][2]);
}

CMatrix GetMatrixRotation(const CMatrix& m)
{
    CMatrix r = m;
    r.m[3][0] = 0.0f;
    r.m[3][1] = 0.0f;
    r.m[3][2] = 0.0f;
    return r.ScaleRows(InverseOrZero(RowLength(r, 0)), InverseOrZero(RowLength(r, 1)),
                       InverseOrZero(RowLength(r, 2)));
}

// Going through a quaternion also removes shear, which dividing the rows by their lengths would
// keep.
CMatrix RemoveMatrixScale(const CMatrix& m)
{
    CQuat q = MatrixToQuat(GetMatrixRotation(m), -1);
    q.Normalize();
    CMatrix r;
    r.SetQuat(q);
    return r.SetTranslation(m.GetTranslation());
}

// Lengths carry no sign, so a scale of -2 reads as 2.
CMatrix GetMatrixScale(const CMatrix& m)
{
    return MakeScaleMatrix(RowLength(m, 0), RowLength(m, 1), RowLength(m, 2));
}

// Splits the matrix into row lengths, the rotation left after dividing by them, and row 3. Answers
// 0, or 1 with fixed values in all three outputs when an element is refused.
int DecomposeMatrix(const CMatrix& m, CVector& scale, CQuat& rotation, CVector& translation)
{
    for (const auto& row : m.m) {
        for (float e : row) {
            // NaN fails both comparisons and needs its own test; infinities fall to the limits.
            if (e < -kDecomposeLimit || e > kDecomposeLimit || std::isnan(e)) {
                scale.Set4(1.0f, 1.0f, 1.0f, 0.0f);
                rotation.Set(1.0f, 0.0f, 0.0f, 0.0f);
                translation.Set4(0.0f, 0.0f, 0.0f, 0.0f);
                return 1;
            }
        }
    }
    translation.Set4(m.m[3][0], m.m[3][1], m.m[3][2], 0.0f);
    CMatrix r = m;
    r.m[3][0] = 0.0f;
    r.m[3][1] = 0.0f;
    r.m[3][2] = 0.0f;
    scale.x = RowLength(r, 0);
    scale.y = RowLength(r, 1);
    scale.z = RowLength(r, 2);
    r.ScaleRows(InverseOrZero(scale.x), InverseOrZero(scale.y), InverseOrZero(scale.z));
    rotation = MatrixToQuat(r, -1);
    rotation.Normalize();
    return 0;
}
