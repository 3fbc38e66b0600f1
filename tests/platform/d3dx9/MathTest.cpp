/*
 * Checks the D3DX matrix and vector functions against results that can be worked out by hand.
 * Matrices follow the row-vector convention, with translation in the fourth row. Comparisons allow
 * small rounding errors where trigonometry, inversion or a perspective divide is involved.
 */
#include "platform/d3dx9/D3DX9Math.h"

#include <gtest/gtest.h>

namespace
{
// Uses non-fatal checks, so one run reports every differing element with its row and column.
void ExpectNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << r << "," << c;
        }
    }
}
} // namespace

TEST(D3DXMath, ProductAppliesLeftOperandFirst)
{
    D3DXMATRIX scale, move, both;
    D3DXMatrixScaling(&scale, 2, 2, 2);
    D3DXMatrixTranslation(&move, 1, 0, 0);
    D3DXMatrixMultiply(&both, &scale, &move);
    const D3DXVECTOR3 p(1, 1, 1);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &both);
    // Scaling first takes 1 to 2, and moving then gives 3. The opposite order would give (1 + 1) *
    // 2 = 4.
    EXPECT_FLOAT_EQ(out.x, 3.0f);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    // The output may alias an operand.
    D3DXMatrixMultiply(&scale, &scale, &move);
    ExpectNear(scale, both);
}

TEST(D3DXMath, InverseTransposeAndSingular)
{
    D3DXMATRIX rotation, move, m, inverse, product, identity;
    D3DXMatrixRotationY(&rotation, 0.7f);
    D3DXMatrixTranslation(&move, 3, -2, 5);
    D3DXMatrixMultiply(&m, &rotation, &move);
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &det, &m), nullptr);
    EXPECT_NEAR(det, 1.0f, 1e-5f);
    D3DXMatrixMultiply(&product, &m, &inverse);
    // Fills the identity matrix as well as comparing with it; the singular case below reuses it as
    // its starting value.
    ExpectNear(product, *D3DXMatrixIdentity(&identity));

    D3DXMATRIX t;
    D3DXMatrixTranspose(&t, &m);
    EXPECT_FLOAT_EQ(t.m[3][0], m.m[0][3]);
    EXPECT_FLOAT_EQ(t.m[0][3], m.m[3][0]);

    D3DXMATRIX singular;
    // A zero y scale makes the determinant 0. The inverse must then return null and leave its
    // output as it was, and the determinant pointer may be null.
    D3DXMatrixScaling(&singular, 1, 0, 1);
    D3DXMATRIX untouched = identity;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, nullptr, &singular), nullptr);
    ExpectNear(untouched, identity);
}

TEST(D3DXMath, VectorTransforms)
{
    D3DXMATRIX projection;
    // A 90 degree field of view with planes at 1 and 100. Depth is (z - 1) * 100 / 99 divided by
    // z, so z = 1 maps to 0 and z = 100 to 1.
    D3DXMatrixPerspectiveFovLH(&projection, 1.5707963f, 1.0f, 1.0f, 100.0f);
    const D3DXVECTOR3 nearPoint(0, 0, 1), farPoint(0, 0, 100);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &nearPoint, &projection);
    EXPECT_NEAR(out.z, 0.0f, 1e-6f);
    D3DXVec3TransformCoord(&out, &farPoint, &projection);
    EXPECT_NEAR(out.z, 1.0f, 1e-5f);

    const D3DXVECTOR4 v{1, 2, 3, 1};
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 10, 20, 30);
    D3DXVECTOR4 r;
    D3DXVec4Transform(&r, &v, &move);
    EXPECT_FLOAT_EQ(r.x, 11);
    EXPECT_FLOAT_EQ(r.z, 33);
    // With w = 1 the translation is added in full, 1 + 10 and 3 + 30, and w stays 1.
    EXPECT_FLOAT_EQ(r.w, 1);
}
