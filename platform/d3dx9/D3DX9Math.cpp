/*
 * Builds and applies 4x4 matrices for row vectors in a left-handed system. A vector stands to the
 * left of the matrix, so translation sits in row 3 and a product applies its left operand first.
 * The matrix builders mostly start from the identity and overwrite the cells that differ; the
 * point and direction transforms go through D3DXVec4Transform and differ in the w they supply.
 * Functions that fill `out` also return it, so calls can be nested, but D3DXMatrixInverse returns
 * null when there is no inverse. No state is kept between calls.
 */
#include "platform/d3dx9/D3DX9Math.h"

#include <cmath>

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            out->m[r][c] = r == c ? 1.0f : 0.0f;
        }
    }
    return out;
}

// Order matters: v * (a * b) equals (v * a) * b, so world * view * projection is multiplied in
// that order.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // `out` may alias either operand.
    D3DXMATRIX result;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            result.m[r][c] =
                a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] + a->m[r][3] * b->m[3][c];
        }
    }
    *out = result;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // Built aside so that `out` may be `m` itself; writing in place would overwrite m[0][1] before
    // it is read for m[1][0].
    D3DXMATRIX result;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            result.m[r][c] = m->m[c][r];
        }
    }
    *out = result;
    return out;
}

namespace
{
// Cofactor expansion over 2x2 sub-determinants; double precision keeps near-singular
// matrices (long view-projection chains) stable.
bool Invert(const D3DXMATRIX& in, D3DXMATRIX& out, double& det)
{
    // Flattened row by row, index = row * 4 + column, so a[6] is m[1][2]. `inv` uses the same
    // layout.
    double a[16];
    for (int i = 0; i < 16; ++i)
    {
        a[i] = in.m[i / 4][i % 4];
    }
    // Filled with the cofactors in transposed position: inv[4], in row 1 and column 0, is the
    // cofactor of a[1], in row 0 and column 1. The input times this matrix is the determinant
    // times the identity, so one division at the end completes the inverse.
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands along the first row, whose cofactors are in inv[0], inv[4], inv[8] and inv[12]. For
    // a scaling by 2, 3 and 4, inv[0] is 3 * 4 = 12 and det is 2 * 12 = 24; the first cell of the
    // result is then 12 / 24 = 0.5.
    det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero counts as singular; the second test catches infinities and NaN from the
    // input. `det` is already set at this point, so callers can use it after a false return.
    if (det == 0.0 || !std::isfinite(det))
    {
        return false;
    }
    const double scale = 1.0 / det;
    for (int i = 0; i < 16; ++i)
    {
        out.m[i / 4][i % 4] = static_cast<float>(inv[i] * scale);
    }
    return true;
}
} // namespace

// The determinant is written whether or not an inverse exists, and may be null if not wanted. For
// a singular matrix `out` keeps its old content, so the return value must be checked.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    D3DXMATRIX result;
    double det = 0.0;
    const bool ok = Invert(*m, result, det);
    if (determinant)
    {
        *determinant = static_cast<float>(det);
    }
    if (!ok)
    {
        return nullptr;
    }
    *out = result;
    return out;
}

float D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    D3DXMATRIX unused;
    double det = 0.0;
    // The result flag can be ignored: `det` is set before the singular test, so a singular matrix
    // yields 0.
    Invert(*m, unused, det);
    return static_cast<float>(det);
}

// Moves points by adding row 3: (1, 2, 3) through a translation by (10, 0, 0) gives (11, 2, 3).
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->m[0][0] = x;
    out->m[1][1] = y;
    out->m[2][2] = z;
    return out;
}

// Angles are in radians. A quarter turn gives c = 0 and s = 1, so row 1 becomes (0, 0, 1) and +Y
// turns to +Z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->m[1][1] = c;
    out->m[1][2] = s;
    out->m[2][1] = -s;
    out->m[2][2] = c;
    return out;
}

// A quarter turn takes +Z to +X. The negative sine is in row 0 here, not in the lower row as for X
// and Z, because the cycle X, Y, Z, X wraps round.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->m[0][0] = c;
    out->m[0][2] = -s;
    out->m[2][0] = s;
    out->m[2][2] = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->m[0][0] = c;
    out->m[0][1] = s;
    out->m[1][0] = -s;
    out->m[1][1] = c;
    return out;
}

// Builds the view matrix. With the eye at (0, 0, -5) looking at the origin and +Y up, the axes are
// the world axes and m[3][2] is 5, which puts the origin 5 units ahead. `eye` and `at` must
// differ, and `up` must not be parallel to the view direction; otherwise axes collapse to zero.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    D3DXVECTOR3 zaxis(at->x - eye->x, at->y - eye->y, at->z - eye->z);
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVECTOR3 xaxis;
    // The operand order gives left-handed axes; swapping it would mirror the picture.
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVECTOR3 yaxis;
    // Needs no normalising, because both operands are unit length and perpendicular.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    D3DXMatrixIdentity(out);
    // The axes fill columns, not rows: that is the inverse of the camera's own rotation, so world
    // points come out in camera space.
    out->m[0][0] = xaxis.x;
    out->m[1][0] = xaxis.y;
    out->m[2][0] = xaxis.z;
    out->m[0][1] = yaxis.x;
    out->m[1][1] = yaxis.y;
    out->m[2][1] = yaxis.z;
    out->m[0][2] = zaxis.x;
    out->m[1][2] = zaxis.y;
    out->m[2][2] = zaxis.z;
    // The negated eye position measured along the camera axes, which takes the eye itself to the
    // origin.
    out->m[3][0] = -D3DXVec3Dot(&xaxis, eye);
    out->m[3][1] = -D3DXVec3Dot(&yaxis, eye);
    out->m[3][2] = -D3DXVec3Dot(&zaxis, eye);
    return out;
}

// `fovY` is the full vertical angle in radians, `aspect` is width over height, and the two planes
// must differ. Depth runs from 0 to 1 after the divide by w: with planes at 1 and 5 the factors
// are 1.25 and -1.25, so z = 1 gives 0 and z = 5 gives (6.25 - 1.25) / 5 = 1.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    // Cleared in full instead of starting from the identity, since m[3][3] must be 0 for w to
    // equal the view depth.
    for (auto& row : out->m)
    {
        for (float& v : row)
        {
            v = 0.0f;
        }
    }
    out->m[0][0] = xScale;
    out->m[1][1] = yScale;
    out->m[2][2] = zFar / (zFar - zNear);
    out->m[2][3] = 1.0f;
    out->m[3][2] = -zNear * zFar / (zFar - zNear);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zNear, float zFar)
{
    return D3DXMatrixOrthoOffCenterLH(out, -width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, zNear, zFar);
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top, float zNear,
                                       float zFar)
{
    // The identity keeps w at 1, so there is no perspective. With left 0 and right 800, m[0][0] is
    // 0.0025 and m[3][0] is -1: x = 0 lands on -1 and x = 800 on 1. Passing bottom 600 and top 0
    // makes y run downwards, as in pixels.
    D3DXMatrixIdentity(out);
    out->m[0][0] = 2.0f / (right - left);
    out->m[1][1] = 2.0f / (top - bottom);
    out->m[2][2] = 1.0f / (zFar - zNear);
    out->m[3][0] = (left + right) / (left - right);
    out->m[3][1] = (top + bottom) / (bottom - top);
    out->m[3][2] = zNear / (zNear - zFar);
    return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    // Copied first, because `out` may be `v` and each component needs all four inputs.
    const D3DXVECTOR4 in = *v;
    out->x = in.x * m->m[0][0] + in.y * m->m[1][0] + in.z * m->m[2][0] + in.w * m->m[3][0];
    out->y = in.x * m->m[0][1] + in.y * m->m[1][1] + in.z * m->m[2][1] + in.w * m->m[3][1];
    out->z = in.x * m->m[0][2] + in.y * m->m[1][2] + in.z * m->m[2][2] + in.w * m->m[3][2];
    out->w = in.x * m->m[0][3] + in.y * m->m[1][3] + in.z * m->m[2][3] + in.w * m->m[3][3];
    return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // w = 1 makes row 3, the translation, count in full.
    const D3DXVECTOR4 in{v->x, v->y, v->z, 1.0f};
    return D3DXVec4Transform(out, &in, m);
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    // Divides by w to return from projected space: (4, 2, 6, 2) becomes (2, 1, 3). A w of 0 is
    // replaced by 1 to avoid dividing by zero.
    const float w = r.w != 0.0f ? r.w : 1.0f;
    *out = D3DXVECTOR3(r.x / w, r.y / w, r.z / w);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // w = 0 leaves the translation out, since a direction has no position. The result is not
    // normalised, and under uneven scaling surface normals need the inverse transpose as the
    // matrix.
    const D3DXVECTOR4 in{v->x, v->y, v->z, 0.0f};
    D3DXVECTOR4 r;
    D3DXVec4Transform(&r, &in, m);
    *out = D3DXVECTOR3(r.x, r.y, r.z);
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float length = D3DXVec3Length(v);
    // A zero vector has no direction; it stays zero instead of becoming NaN, and
    // D3DXMatrixLookAtLH passes such a result on.
    if (length == 0.0f)
    {
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return out;
    }
    *out = D3DXVECTOR3(v->x / length, v->y / length, v->z / length);
    return out;
}

// X cross Y gives Z, and swapping the operands flips the sign. The new vector is complete before
// it is assigned, so `out` may be `a` or `b`.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    return out;
}

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(D3DXVec3Dot(v, v));
}
