#pragma once
// Row-major 3x3 rotation matrix. Elementary rotations are the transposes of the textbook
// column-vector forms (a rotation about Z by t has m01 = sin t).
#include "engine/main/math/NiPoint3.h"

#include <string>

class NiStream;

class Matrix3x3
{
public:
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    Matrix3x3() = default;
    Matrix3x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);

    Matrix3x3& SetIdentity();
    Matrix3x3& SetZero();
    Matrix3x3& SetColumns(const NiPoint3& c0, const NiPoint3& c1, const NiPoint3& c2);
    NiPoint3 GetColumn(int column) const { return {m[0][column], m[1][column], m[2][column]}; }
    Matrix3x3& SetRotationAboutX(float angle);
    Matrix3x3& SetRotationAboutY(float angle);
    Matrix3x3& SetRotationAboutZ(float angle);
    // The axis must be unit length.
    Matrix3x3& SetRotationAboutAxis(float angle, float x, float y, float z);

    bool Equals(const Matrix3x3& other) const;
    bool operator==(const Matrix3x3& other) const { return Equals(other); }
    Matrix3x3 Add(const Matrix3x3& other) const;
    Matrix3x3 Subtract(const Matrix3x3& other) const;
    Matrix3x3 MultiplyScalar(float s) const;
    Matrix3x3 Multiply(const Matrix3x3& other) const;
    Matrix3x3 operator*(const Matrix3x3& other) const { return Multiply(other); }
    // transpose(this) x other
    Matrix3x3 TransposeMultiply(const Matrix3x3& other) const;
    Matrix3x3 Transpose() const;
    NiPoint3 MultiplyPoint(const NiPoint3& p) const;
    NiPoint3 operator*(const NiPoint3& p) const { return MultiplyPoint(p); }

    // False for |det| <= 1e-6, leaving the adjugate in the output.
    bool Invert(Matrix3x3& out) const;
    Matrix3x3 InverseOrZero() const;

    // Rz(first) x Ry(second) x Rx(third)
    Matrix3x3& ComposeFromAngles(float first, float second, float third);
    // Rx(first) x Ry(second) x Rz(third)
    Matrix3x3& ComposeFromAnglesXYZ(float first, float second, float third);
    // False in the gimbal case (third angle 0); the angles are usable either way.
    bool DecomposeToAngles(float& first, float& second, float& third) const;

    // Rows of the eigenvector output are unit eigenvectors in the order of the eigenvalues.
    bool EigenSolveSymmetric(NiPoint3& eigenvalues, Matrix3x3& eigenvectors) const;
    bool Tridiagonalize(float diagonal[3], float subdiagonal[3]);
    bool QLAlgorithm(float diagonal[3], float subdiagonal[3]);

    // Entries with 0 < |v| <= 1e-8 become exactly 0.
    void SnapNearZero();
    void ReadFromStream(NiStream& stream);
    // Snaps the matrix itself first.
    void WriteToStream(NiStream& stream);
    std::string MakeViewerString(const char* label) const;

    static const Matrix3x3 IDENTITY;
};

// transpose(matrix) x p: p taken as a row vector times the matrix.
NiPoint3& TransposeMultiplyPoint(NiPoint3& out, const NiPoint3& p, const Matrix3x3& matrix);
