/*
 * Examines one channel's keys without changing them: WidenRangeByKeys stretches a caller's time
 * span over them, and KeysAreConstant tells whether they amount to a single value. Euler keys are
 * handled apart in both, their axes being separate arrays with their own counts and key sizes.
 */
#include "engine/animation/KeyChannelRange.h"

#include "engine/animation/NiEulerRotKey.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiPosKey.h"

namespace
{
void Widen(const NiAnimKey* keys, std::uint32_t count, std::uint8_t keySize, float& start, float& end)
{
    if (!keys || count == 0)
    {
        return;
    }
    // Only the two end keys are read, which suffices because the times ascend. The span never
    // shrinks: 2 to 3 widened by keys from 1 to 2.5 becomes 1 to 3.
    const float first = keys->m_fTime;
    const float last = NiAnimKey::At(keys, count - 1, keySize)->m_fTime;
    start = first < start ? first : start;
    end = last > end ? last : end;
}

bool ValuesEqual(KeyKind content, const NiAnimKey* a, const NiAnimKey* b)
{
    switch (content)
    {
    case FLOATCONTENT:
        return static_cast<const NiFloatKey*>(a)->m_fValue == static_cast<const NiFloatKey*>(b)->m_fValue;
    case POSCONTENT:
        return static_cast<const NiPosKey*>(a)->m_kValue == static_cast<const NiPosKey*>(b)->m_kValue;
    case ROTCONTENT:
        return static_cast<const NiRotKey*>(a)->m_kQuat == static_cast<const NiRotKey*>(b)->m_kQuat;
    default:
        // Other contents never compare equal, so with two or more keys they are reported as not
        // constant.
        return false;
    }
}
} // namespace

void WidenRangeByKeys(const NiAnimKey* keys, std::uint32_t count, KeyForm type, std::uint8_t keySize, float& start,
                      float& end)
{
    if (!keys || count == 0)
    {
        return;
    }
    if (type != XYZROTKEY)
    {
        Widen(keys, count, keySize, start, end);
        return;
    }
    const auto* euler = static_cast<const NiEulerRotKey*>(keys);
    for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
    {
        Widen(euler->m_apkKeys[axis], euler->m_auiNumKeys[axis], euler->m_aucKeySize[axis], start, end);
    }
}

bool KeysAreConstant(KeyKind content, const NiAnimKey* keys, std::uint32_t count, KeyForm type, std::uint8_t keySize)
{
    if (!keys || count == 0 || type == XYZROTKEY)
    {
        return false;
    }
    if (count == 1)
    {
        return true;
    }
    // Other forms carry tangents or similar parameters that can bend the curve between equal
    // values, so equal keys prove nothing there.
    if (type != LINKEY && type != HOLDKEY)
    {
        return false;
    }
    for (std::uint32_t i = 1; i < count; ++i)
    {
        if (!ValuesEqual(content, keys, NiAnimKey::At(keys, i, keySize)))
        {
            return false;
        }
    }
    return true;
}
