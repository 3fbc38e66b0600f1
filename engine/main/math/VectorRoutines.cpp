/*
 * Transforms, rotates, normalizes and blends arrays of vectors. TransformPoints and RotatePoints
 * jump through two file-level pointers that start on the plain routines, so they work before any
 * selection. SelectVectorRoutines resets both pointers from a cached processor probe, and the two
 * setters replace them one at a time. Normalizing and weighted adding are called directly and do
 * not use the pointers.
 */
#include "engine/main/math/VectorRoutines.h"

#include "engine/main/math/EngineMath.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/math/Transform.h"

#include <cmath>
#include <cpuid.h>
#include <cstring>
#include <memory>

namespace
{
bool s_bProbed = false;
ProcessorKind s_eProcessorKind = PROCESSOR_UNKNOWN;
TransformPointsRoutine s_pfnTransform = &TransformPointsPlain;
RotatePointsRoutine s_pfnRotate = &RotatePointsPlain;

void NormalizeOne(NiPoint3& v, const std::uint32_t* table)
{
    const float l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    // Very small components reach this branch too: 1e-30 squared underflows to 0 in a float, so
    // such a vector collapses to zero instead of being divided by a zero root.
    if (l2 == 0.0f)
    {
        v = v * 0.0f;
        return;
    }
    if (!table)
    {
        // Outside the main library's lifetime there is no table; the exact root serves.
        const float scale = 1.0f / std::sqrt(l2);
        v.x *= scale;
        v.y *= scale;
        v.z *= scale;
        return;
    }
    std::int32_t bits;
    std::memcpy(&bits, &l2, sizeof(bits));
    // This is the unbiased power of two. The shift below halves it rounding down, so -3 becomes -2
    // and the odd power left over is accounted for by the table half that is chosen.
    const std::int32_t exponent = ((bits >> 23) & 0xFF) - 127;
    // The byte holds the lowest exponent bit and the top seven mantissa bits. Reading it as signed
    // and adding 128 sends even powers to entries 0 to 127 and odd powers to 128 to 255. For 4.0
    // the byte is 0x80, giving index 0; for 2.0 it is 0x00, giving index 128.
    const auto index = static_cast<std::int8_t>((bits >> 16) & 0xFF) + 128;
    const std::uint32_t rootBits = (static_cast<std::uint32_t>((exponent >> 1) + 127) << 23) | table[index];
    float root;
    std::memcpy(&root, &rootBits, sizeof(root));
    const float scale = 1.0f / root;
    v.x *= scale;
    v.y *= scale;
    v.z *= scale;
}
} // namespace

ProcessorKind DetectProcessorKind()
{
    if (s_bProbed)
    {
        return s_eProcessorKind;
    }
    // Set before the probe so that each return below leaves a cached answer.
    s_bProbed = true;
    unsigned int a = 0, b = 0, c = 0, d = 0;
    // The highest extended leaf is asked for first, because leaf 0x80000001 may be read only when
    // the processor reports it. A 3DNow! processor is settled here, even if it also has SSE.
    if (__get_cpuid(0x80000000u, &a, &b, &c, &d) && (a & 0x80000000u) && a >= 0x80000001u &&
        __get_cpuid(0x80000001u, &a, &b, &c, &d) && (d & 0x80000000u))
    {
        s_eProcessorKind = PROCESSOR_3DNOW;
        return s_eProcessorKind;
    }
    if (!__get_cpuid(1, &a, &b, &c, &d))
    {
        s_eProcessorKind = PROCESSOR_UNKNOWN;
        return s_eProcessorKind;
    }
    const bool mmx = (d & (1u << 23)) != 0;
    const bool cmov = (d & (1u << 15)) != 0;
    if (!mmx)
    {
        s_eProcessorKind = cmov ? PROCESSOR_CMOV : PROCESSOR_PLAIN;
    }
    else
    {
        s_eProcessorKind = cmov ? PROCESSOR_MMX_CMOV : PROCESSOR_MMX;
        // SSE is looked at only when MMX is present, and it replaces the MMX kinds set just above.
        if (d & (1u << 25))
        {
            s_eProcessorKind = PROCESSOR_SSE;
        }
    }
    return s_eProcessorKind;
}

// Overwrites whatever the setters installed, so a custom routine has to be set after this call.
void SelectVectorRoutines()
{
    const ProcessorKind kind = DetectProcessorKind();
    s_pfnTransform = kind == PROCESSOR_UNKNOWN ? &TransformPointsPlain : &TransformPointsPrescaled;
    s_pfnRotate = &RotatePointsPlain;
}

// The pointer is later called without a test, so the routine must not be null.
void SetTransformPointsRoutine(TransformPointsRoutine routine)
{
    s_pfnTransform = routine;
}

void SetRotatePointsRoutine(RotatePointsRoutine routine)
{
    s_pfnRotate = routine;
}

void TransformPoints(std::uint16_t count, const NiPoint3* source, NiPoint3* destination, const Transform& transform)
{
    s_pfnTransform(count, source, destination, transform);
}

void RotatePoints(std::uint16_t count, const NiPoint3* source, NiPoint3* destination, const Matrix3x3& rotation)
{
    s_pfnRotate(count, source, destination, rotation);
}

void TransformPointsPlain(std::uint16_t count, const NiPoint3* source, NiPoint3* destination,
                          const Transform& transform)
{
    const float(&m)[3][3] = transform.m_Rotate.m;
    const float s = transform.m_fScale;
    const NiPoint3& t = transform.m_Translate;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        // The copy lets source and destination be the same array; otherwise the new x would feed
        // into y and z.
        const NiPoint3 p = source[i];
        destination[i].x = (m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z) * s + t.x;
        destination[i].y = (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z) * s + t.y;
        destination[i].z = (m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z) * s + t.z;
    }
}

// Folds the scale into the matrix once. That costs nine multiplications and saves three per point,
// so it pays from the fourth point on; rounding may differ from the plain routine in the last
// bits.
void TransformPointsPrescaled(std::uint16_t count, const NiPoint3* source, NiPoint3* destination,
                              const Transform& transform)
{
    float m[3][3];
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            m[r][c] = transform.m_Rotate.m[r][c] * transform.m_fScale;
        }
    }
    const NiPoint3& t = transform.m_Translate;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const NiPoint3 p = source[i];
        destination[i].x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x;
        destination[i].y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y;
        destination[i].z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z;
    }
}

void RotatePointsPlain(std::uint16_t count, const NiPoint3* source, NiPoint3* destination, const Matrix3x3& rotation)
{
    const float(&m)[3][3] = rotation.m;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const NiPoint3 p = source[i];
        destination[i].x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z;
        destination[i].y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z;
        destination[i].z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z;
    }
}

void NormalizeVectorArray(NiPoint3* first, std::uint32_t count, std::uint32_t strideBytes)
{
    const std::uint32_t* table = GetSqrtTable();
    auto* bytes = reinterpret_cast<std::uint8_t*>(first);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The stride is in bytes, so the vectors may sit inside larger vertex records. The index
        // is widened before multiplying to keep large offsets from wrapping at 32 bits where
        // size_t is wider.
        NormalizeOne(*reinterpret_cast<NiPoint3*>(bytes + static_cast<std::size_t>(i) * strideBytes), table);
    }
}

// Accumulates, so the destination must hold its starting values: (1, 0, 0) plus weight 0.5 times
// (2, 4, 0) gives (2, 2, 0).
void AddWeightedVectors(NiPoint3* destination, float weight, const NiPoint3* source, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const float x = weight * source[i].x;
        const float y = weight * source[i].y;
        const float z = weight * source[i].z;
        destination[i].x += x;
        destination[i].y += y;
        destination[i].z += z;
    }
}
