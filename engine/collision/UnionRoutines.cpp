// A union against any volume, another union or a triangle: each child in order, through the
// dispatchers, with the union's velocity. The first child that answers decides, not the
// earliest contact among them.
#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/NiUnionBV.h"

// The cast is unchecked, so the first volume must really be a union. An empty union returns false,
// and a miss leaves the hit child index as it was.
MENAGERIE_PAIR_TEST(UnionVolumeTest)
{
    const auto& u = static_cast<const NiUnionBV&>(a);
    for (std::uint32_t i = 0; i < u.GetSize(); ++i)
    {
        const NiBoundingVolume* child = u.GetBoundingVolume(i);
        // Empty slots are skipped; the pointer check must come first because the child is
        // dereferenced in the call.
        if (child && NiBoundingVolume::TestPair(timeSpan, *child, velocityA, b, velocityB))
        {
            // The index is recorded through a const reference, so even a plain test changes state
            // on the union. Read it only after true.
            u.SetHitChildIndex(static_cast<std::int32_t>(i));
            return true;
        }
    }
    return false;
}

MENAGERIE_PAIR_FIND(UnionVolumeFind)
{
    const auto& u = static_cast<const NiUnionBV&>(a);
    for (std::uint32_t i = 0; i < u.GetSize(); ++i)
    {
        const NiBoundingVolume* child = u.GetBoundingVolume(i);
        // Time, point and normals go straight to the child, and nothing here resets them between
        // children. Use them only when the result is true.
        if (child && NiBoundingVolume::FindPair(timeSpan, *child, velocityA, b, velocityB, time, point, computeNormals,
                                                normalA, normalB))
        {
            u.SetHitChildIndex(static_cast<std::int32_t>(i));
            return true;
        }
    }
    return false;
}

// Pairs are tried with the second union's index running fastest, so a hit at (0, 2) is taken
// before (1, 0) is looked at.
MENAGERIE_PAIR_TEST(UnionUnionTest)
{
    const auto& u0 = static_cast<const NiUnionBV&>(a);
    const auto& u1 = static_cast<const NiUnionBV&>(b);
    for (std::uint32_t i = 0; i < u0.GetSize(); ++i)
    {
        const NiBoundingVolume* child0 = u0.GetBoundingVolume(i);
        // Having child0 in the loop condition skips the inner loop for an empty slot while the
        // outer loop carries on.
        for (std::uint32_t j = 0; child0 && j < u1.GetSize(); ++j)
        {
            const NiBoundingVolume* child1 = u1.GetBoundingVolume(j);
            if (child1 && NiBoundingVolume::TestPair(timeSpan, *child0, velocityA, *child1, velocityB))
            {
                // Both indices are set together, so they name the two children of the same hit.
                u0.SetHitChildIndex(static_cast<std::int32_t>(i));
                u1.SetHitChildIndex(static_cast<std::int32_t>(j));
                return true;
            }
        }
    }
    return false;
}

MENAGERIE_PAIR_FIND(UnionUnionFind)
{
    const auto& u0 = static_cast<const NiUnionBV&>(a);
    const auto& u1 = static_cast<const NiUnionBV&>(b);
    for (std::uint32_t i = 0; i < u0.GetSize(); ++i)
    {
        const NiBoundingVolume* child0 = u0.GetBoundingVolume(i);
        for (std::uint32_t j = 0; child0 && j < u1.GetSize(); ++j)
        {
            const NiBoundingVolume* child1 = u1.GetBoundingVolume(j);
            // Swapping the loops would change which pair supplies the time, point and normals when
            // several pairs touch.
            if (child1 && NiBoundingVolume::FindPair(timeSpan, *child0, velocityA, *child1, velocityB, time, point,
                                                     computeNormals, normalA, normalB))
            {
                u0.SetHitChildIndex(static_cast<std::int32_t>(i));
                u1.SetHitChildIndex(static_cast<std::int32_t>(j));
                return true;
            }
        }
    }
    return false;
}

MENAGERIE_TRIANGLE_TEST(UnionTriangleTest)
{
    const auto& u = static_cast<const NiUnionBV&>(volume);
    for (std::uint32_t i = 0; i < u.GetSize(); ++i)
    {
        const NiBoundingVolume* child = u.GetBoundingVolume(i);
        // The triangle's corners and its own velocity are passed on unchanged, so each child sees
        // the same motion.
        if (child && NiBoundingVolume::TestTriangle(timeSpan, *child, velocity, v0, v1, v2, triangleVelocity))
        {
            u.SetHitChildIndex(static_cast<std::int32_t>(i));
            return true;
        }
    }
    return false;
}

MENAGERIE_TRIANGLE_FIND(UnionTriangleFind)
{
    const auto& u = static_cast<const NiUnionBV&>(volume);
    for (std::uint32_t i = 0; i < u.GetSize(); ++i)
    {
        const NiBoundingVolume* child = u.GetBoundingVolume(i);
        if (child && NiBoundingVolume::FindTriangle(timeSpan, *child, velocity, v0, v1, v2, triangleVelocity, time,
                                                    point, computeNormals, volumeNormal, triangleNormal))
        {
            // Set only once the child has answered, so the index matches the child that filled the
            // outputs.
            u.SetHitChildIndex(static_cast<std::int32_t>(i));
            return true;
        }
    }
    return false;
}
