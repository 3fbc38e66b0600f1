/*
 * Does 3x3 matrix arithmetic, conversion to and from three angles, inversion and the eigenvalue
 * solution of symmetric matrices. Points are columns to the right of the matrix, so in a product
 * the right-hand factor acts first. The solver is a chain: EigenSolveSymmetric copies the matrix,
 * Tridiagonalize reduces the copy to two arrays and leaves its transform there, and QLAlgorithm
 * diagonalises the arrays while turning that transform into eigenvectors. Those two steps
 * overwrite their own matrix, and the second needs the arrays the first filled.
 */
#include "engine/main/math/Matrix3x3.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/math/EngineMath.h"

#include <cmath>

const Matrix3x3 Matrix3x3::IDENTITY{};

Matrix3x3::Matrix3x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
    : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
{
}

Matrix3x3& Matrix3x3::SetIdentity()
{
    *this = Matrix3x3();
    return *this;
}

Matrix3x3& Matrix3x3::SetZero()
{
    for (auto& row : m)
    {
        row[0] = row[1] = row[2] = 0.0f;
    }
    return *this;
}

Matrix3x3& Matrix3x3::SetColumns(const NiPoint3& c0, const NiPoint3& c1, const NiPoint3& c2)
{
    *this = Matrix3x3(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
    return *this;
}

Matrix3x3& Matrix3x3::SetRotationAboutX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = Matrix3x3(1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c);
    return *this;
}

Matrix3x3& Matrix3x3::SetRotationAboutY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = Matrix3x3(c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c);
    return *this;
}

// The sign convention of all the rotation setters shows here: with MultiplyPoint, an angle of pi/2
// takes (1,0,0) to (0,-1,0), clockwise when seen from +z.
Matrix3x3& Matrix3x3::SetRotationAboutZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = Matrix3x3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

// The axis must have unit length, as nothing normalises it. With the axis (0,0,1) the result
// equals SetRotationAboutZ.
Matrix3x3& Matrix3x3::SetRotationAboutAxis(float angle, float x, float y, float z)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float k = 1.0f - c;
    *this = Matrix3x3(c + k * x * x, s * z + k * x * y, k * x * z - s * y, k * x * y - s * z, c + k * y * y,
                      s * x + k * y * z, k * x * z + s * y, k * y * z - s * x, c + k * z * z);
    return *this;
}

bool Matrix3x3::Equals(const Matrix3x3& other) const
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            if (m[i][j] != other.m[i][j])
            {
                return false;
            }
        }
    }
    return true;
}

Matrix3x3 Matrix3x3::Add(const Matrix3x3& other) const
{
    Matrix3x3 out;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            out.m[i][j] = m[i][j] + other.m[i][j];
        }
    }
    return out;
}

Matrix3x3 Matrix3x3::Subtract(const Matrix3x3& other) const
{
    Matrix3x3 out;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            out.m[i][j] = m[i][j] - other.m[i][j];
        }
    }
    return out;
}

Matrix3x3 Matrix3x3::MultiplyScalar(float s) const
{
    Matrix3x3 out;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            out.m[i][j] = m[i][j] * s;
        }
    }
    return out;
}

Matrix3x3 Matrix3x3::Multiply(const Matrix3x3& other) const
{
    Matrix3x3 out;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            out.m[i][j] = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j] + m[i][2] * other.m[2][j];
        }
    }
    return out;
}

// Equals Transpose().Multiply(other) without the intermediate matrix. For a pure rotation the
// transpose is the inverse, so this also gives one rotation relative to another.
Matrix3x3 Matrix3x3::TransposeMultiply(const Matrix3x3& other) const
{
    Matrix3x3 out;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            out.m[i][j] = m[0][i] * other.m[0][j] + m[1][i] * other.m[1][j] + m[2][i] * other.m[2][j];
        }
    }
    return out;
}

Matrix3x3 Matrix3x3::Transpose() const
{
    return Matrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

NiPoint3 Matrix3x3::MultiplyPoint(const NiPoint3& p) const
{
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
}

NiPoint3& TransposeMultiplyPoint(NiPoint3& out, const NiPoint3& p, const Matrix3x3& matrix)
{
    const auto& m = matrix.m;
    // The full result is built before the assignment, so out may be the same object as p.
    out = NiPoint3(m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z, m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z,
                   m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z);
    return out;
}

// Fills out with the transposed cofactors, then divides by the determinant. The out matrix must
// not be this one, since the elements are still read while out is written. On failure out holds
// the undivided cofactors, not an inverse.
bool Matrix3x3::Invert(Matrix3x3& out) const
{
    out.m[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    out.m[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    out.m[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    out.m[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    out.m[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    out.m[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    out.m[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    out.m[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    out.m[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const float det = m[0][0] * out.m[0][0] + m[0][1] * out.m[1][0] + m[0][2] * out.m[2][0];
    // The limit is absolute, so small scales count as singular too: the identity times 0.005 has
    // determinant 1.25e-7 and is refused.
    if (std::fabs(det) <= 1e-6f)
    {
        return false;
    }
    const float inverse = 1.0f / det;
    out = out.MultiplyScalar(inverse);
    return true;
}

Matrix3x3 Matrix3x3::InverseOrZero() const
{
    Matrix3x3 out;
    if (!Invert(out))
    {
        out.SetZero();
    }
    return out;
}

// Applied to a point, the rotation about X by the third angle acts first and the one about Z last.
// DecomposeToAngles expects this order, not that of ComposeFromAnglesXYZ.
Matrix3x3& Matrix3x3::ComposeFromAngles(float first, float second, float third)
{
    Matrix3x3 rz, ry, rx;
    rz.SetRotationAboutZ(first);
    ry.SetRotationAboutY(second);
    rx.SetRotationAboutX(third);
    *this = rz * ry * rx;
    return *this;
}

Matrix3x3& Matrix3x3::ComposeFromAnglesXYZ(float first, float second, float third)
{
    Matrix3x3 rx, ry, rz;
    rx.SetRotationAboutX(first);
    ry.SetRotationAboutY(second);
    rz.SetRotationAboutZ(third);
    *this = rx * ry * rz;
    return *this;
}

bool Matrix3x3::DecomposeToAngles(float& first, float& second, float& third) const
{
    const float halfPi = EngineMathConstants::HalfPi;
    // Rounding can push the element slightly past 1 in size, where asin would give NaN, so the
    // ends are handled apart.
    if (m[2][0] >= 1.0f)
    {
        second = halfPi;
    }
    else if (m[2][0] <= -1.0f)
    {
        second = -halfPi;
    }
    else
    {
        second = std::asin(m[2][0]);
    }
    if (second > -halfPi && second < halfPi)
    {
        // ComposeFromAngles leaves -sin(first) * cos(second) in m[1][0] and cos(first) *
        // cos(second) in m[0][0]. The cosine of second is positive here and drops out of the
        // ratio, and the negation undoes the minus sign; third works the same way.
        first = -ApproxAtan2(m[1][0], m[0][0]);
        third = -ApproxAtan2(m[2][1], m[2][2]);
        return true;
    }
    first = second >= halfPi ? -ApproxAtan2(-m[0][1], m[0][2]) : ApproxAtan2(-m[0][1], m[0][2]);
    third = 0.0f;
    return false;
}

// Reads the upper triangle only and assumes symmetry. One reflection in the last two axes moves
// m02 into m01, and the matrix becomes that reflection. True means it was needed, which leaves a
// determinant of -1; otherwise the matrix becomes the identity.
bool Matrix3x3::Tridiagonalize(float diagonal[3], float subdiagonal[3])
{
    const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2];
    const float m11 = m[1][1], m12 = m[1][2], m22 = m[2][2];
    diagonal[0] = m00;
    subdiagonal[2] = 0.0f;
    if (std::fabs(m02) >= 1e-8f)
    {
        // With m01 = 3, m02 = 4, m11 = 1, m12 = 0 and m22 = 2, length is 5, a = 0.6, b = 0.8 and q
        // = 0.8; the new diagonal ends in 1.64 and 1.36, so the trace is kept.
        const float length = std::sqrt(m01 * m01 + m02 * m02);
        const float a = m01 / length;
        const float b = m02 / length;
        const float q = 2.0f * a * m12 + b * (m22 - m11);
        diagonal[1] = m11 + b * q;
        diagonal[2] = m22 - b * q;
        subdiagonal[0] = length;
        subdiagonal[1] = m12 - a * q;
        *this = Matrix3x3(1.0f, 0.0f, 0.0f, 0.0f, a, b, 0.0f, b, -a);
        return true;
    }
    diagonal[1] = m11;
    diagonal[2] = m22;
    subdiagonal[0] = m01;
    subdiagonal[1] = m12;
    SetIdentity();
    return false;
}

namespace
{
// True when adding e[i] no longer changes the float sum of its two diagonal neighbours, so the
// limit scales with the matrix: beside 1 and 1, an entry of 1e-7 is negligible and 1e-6 is not.
bool Negligible(const float* d, const float* e, int i)
{
    const float sum = std::fabs(d[i]) + std::fabs(d[i + 1]);
    return sum + std::fabs(e[i]) == sum;
}

// Diagonalises the 2x2 block at rows i, i + 1: smaller eigenvalue first, the rotation applied to
// the two columns so that they stay a proper rotation.
void SolveBlock(float* d, const float* e, int i, Matrix3x3& vectors)
{
    // A block that is already diagonal keeps its present order, so callers cannot rely on sorted
    // eigenvalues.
    if (Negligible(d, e, i))
    {
        return;
    }
    const float p = d[i];
    const float r = d[i + 1];
    const float diff = p - r;
    const float root = std::sqrt(4.0f * e[i] * e[i] + diff * diff);
    const float sum = p + r;
    const float larger = (sum + root) * 0.5f;
    const float smaller = (sum - root) * 0.5f;
    // This is the eigenvector of the larger eigenvalue. Each branch subtracts from the larger
    // diagonal entry, which avoids cancellation. For p = r = 2 and e = 1 the eigenvalues are 3 and
    // 1 and the vector is (1,1) before scaling.
    NiPoint3 rotation = diff >= 0.0f ? NiPoint3(p - smaller, e[i], 0.0f) : NiPoint3(e[i], r - smaller, 0.0f);
    Point3Unitize(rotation);
    const float c = rotation.x;
    const float s = rotation.y;
    d[i] = smaller;
    d[i + 1] = larger;
    for (int row = 0; row < 3; ++row)
    {
        const float a = vectors.m[row][i];
        const float b = vectors.m[row][i + 1];
        vectors.m[row][i] = s * a - c * b;
        vectors.m[row][i + 1] = c * a + s * b;
    }
}
} // namespace

// Repeats shifted sweeps until one off-diagonal entry is negligible, then solves the remaining 2x2
// block directly. It gives up after 32 sweeps and returns false, with the arrays only partly
// reduced.
bool Matrix3x3::QLAlgorithm(float diagonal[3], float subdiagonal[3])
{
    float* d = diagonal;
    float* e = subdiagonal;
    for (int sweep = 0; sweep < 32; ++sweep)
    {
        if (Negligible(d, e, 0))
        {
            SolveBlock(d, e, 1, *this);
            e[0] = 0.0f;
            e[1] = 0.0f;
            return true;
        }
        if (Negligible(d, e, 1))
        {
            e[1] = 0.0f;
            SolveBlock(d, e, 0, *this);
            e[0] = 0.0f;
            return true;
        }
        float g = (d[1] - d[0]) / (2.0f * e[0]);
        float r = std::sqrt(g * g + 1.0f);
        // The difference of d[2] and the shift, the eigenvalue of the leading 2x2 block nearer
        // d[0]. Matching the sign of r to g keeps the divisor at least 1 in size. For d[0] = 1,
        // d[1] = 3 and e[0] = 1 the shift is 1 - 0.414 = 0.586.
        g = g >= 0.0f ? d[2] - d[0] + e[0] / (g + r) : d[2] - d[0] + e[0] / (g - r);
        float sine = 1.0f;
        float cosine = 1.0f;
        float p = 0.0f;
        for (int i = 1; i >= 0; --i)
        {
            float f = sine * e[i];
            const float b = cosine * e[i];
            // Dividing the smaller value by the larger keeps the ratio within 1, so its square
            // cannot overflow.
            if (std::fabs(f) >= std::fabs(g))
            {
                cosine = g / f;
                r = std::sqrt(cosine * cosine + 1.0f);
                e[i + 1] = f * r;
                sine = 1.0f / r;
                cosine *= sine;
            }
            else
            {
                sine = f / g;
                r = std::sqrt(sine * sine + 1.0f);
                e[i + 1] = g * r;
                cosine = 1.0f / r;
                sine *= cosine;
            }
            g = d[i + 1] - p;
            r = (d[i] - g) * sine + 2.0f * b * cosine;
            p = sine * r;
            d[i + 1] = g + p;
            g = cosine * r - b;
            // The same rotation is applied to the columns, so they stay in step with the diagonal
            // entries.
            for (int row = 0; row < 3; ++row)
            {
                f = m[row][i + 1];
                m[row][i + 1] = sine * m[row][i] + cosine * f;
                m[row][i] = cosine * m[row][i] - sine * f;
            }
        }
        d[0] -= p;
        e[0] = g;
        // This slot is only scratch space for the i = 1 pass, which writes e[i + 1].
        e[2] = 0.0f;
    }
    return false;
}

// Row i of eigenvectors belongs to component i of eigenvalues, since the solver's columns are
// transposed. Both outputs are written even when the result is false, so check it before using
// them.
bool Matrix3x3::EigenSolveSymmetric(NiPoint3& eigenvalues, Matrix3x3& eigenvectors) const
{
    Matrix3x3 copy = *this;
    float d[3];
    float e[3];
    const bool reflected = copy.Tridiagonalize(d, e);
    const bool converged = copy.QLAlgorithm(d, e);
    eigenvalues = NiPoint3(d[0], d[1], d[2]);
    eigenvectors = copy.Transpose();
    // The reflection left a determinant of -1. Negating one row makes the result a proper
    // rotation, and a negated eigenvector is still an eigenvector.
    if (reflected)
    {
        for (float& v : eigenvectors.m[2])
        {
            v = -v;
        }
    }
    return converged;
}

void Matrix3x3::SnapNearZero()
{
    for (auto& row : m)
    {
        for (float& v : row)
        {
            if (v != 0.0f && std::fabs(v) <= 1e-8f)
            {
                v = 0.0f;
            }
        }
    }
}

void Matrix3x3::ReadFromStream(NiStream& stream)
{
    for (auto& row : m)
    {
        for (float& v : row)
        {
            stream.Read(v);
        }
    }
}

// Not const: tiny elements of this matrix itself become 0 before the nine floats go out row by
// row, the order ReadFromStream expects.
void Matrix3x3::WriteToStream(NiStream& stream)
{
    SnapNearZero();
    for (const auto& row : m)
    {
        for (float v : row)
        {
            stream.Write(v);
        }
    }
}

std::string Matrix3x3::MakeViewerString(const char* label) const
{
    return FormatViewerText("%s = ((%g,%g,%g),(%g,%g,%g),(%g,%g,%g))", label, static_cast<double>(m[0][0]),
                            static_cast<double>(m[0][1]), static_cast<double>(m[0][2]), static_cast<double>(m[1][0]),
                            static_cast<double>(m[1][1]), static_cast<double>(m[1][2]), static_cast<double>(m[2][0]),
                            static_cast<double>(m[2][1]), static_cast<double>(m[2][2]));
}
