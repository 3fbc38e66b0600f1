#pragma once
// The rotation that turns one local axis of an object towards another object, shared by the
// look-at interpolator and the look-at controller.
#include "engine/main/math/Matrix3x3.h"

#include <cstdint>

class NiAVObject;

namespace LookAtFlags
{
constexpr std::uint16_t FLIP_MASK = 0x0001;
constexpr std::uint16_t AXIS_MASK = 0x0006;
constexpr std::uint16_t AXIS_SHIFT = 1;
// Axis values: 0 X, 1 Y, 2 Z; 3 builds no frame of its own and is taken as Z.
inline std::uint16_t AxisOf(std::uint16_t flags)
{
    const std::uint16_t axis = static_cast<std::uint16_t>((flags & AXIS_MASK) >> AXIS_SHIFT);
    return axis > 2 ? 2 : axis;
}
inline std::uint16_t Make(std::uint16_t axis, bool flip)
{
    return static_cast<std::uint16_t>(((axis << AXIS_SHIFT) & AXIS_MASK) | (flip ? FLIP_MASK : 0));
}
} // namespace LookAtFlags

// The local rotation of the object (with the local translation given) that points the flags'
// axis at the look-at object: away from it with the flip bit clear, towards it with the bit
// set. Answers false, with the identity, when the two lie within sqrt(0.001) of each other.
bool ComputeLookAtRotation(const NiAVObject& lookAt, const NiAVObject& object, const NiPoint3& localTranslate,
                           std::uint16_t flags, Matrix3x3& rotation);
