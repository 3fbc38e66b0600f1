#pragma once
// How the direct camera controller reads and writes the camera object's variables: a missing
// variable reads as the given fallback without a log line and is never created by a write, and a
// value that is not a finite number is never written, so a damaged save cannot spread NaN or
// infinity through the camera's variables.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyId.h"
#include "engine/main/math/NiPoint3.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace directcamera
{
inline bool IsFinitePoint(const NiPoint3& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

inline bool TestFlag(GameObject& object, KeyId key)
{
    const bool* value = FindValue<VariableMap::Bool>(object, key);
    return value && *value;
}

inline float FloatOr(GameObject& object, KeyId key, float fallback)
{
    const float* value = FindValue<VariableMap::Float>(object, key);
    return value ? *value : fallback;
}

inline NiPoint3 PointOr(GameObject& object, KeyId key, const NiPoint3& fallback)
{
    const NiPoint3* value = FindValue<VariableMap::Vec3>(object, key);
    return value ? *value : fallback;
}

inline std::uint32_t IdOr(GameObject& object, KeyId key)
{
    const std::uint32_t* value = FindValue<VariableMap::ULong>(object, key);
    return value ? *value : 0u;
}

inline std::string TextOr(GameObject& object, KeyId key)
{
    const std::string* value = FindValue<VariableMap::String>(object, key);
    return value ? *value : std::string();
}

// Each writes a changed value with its changed flag; false when the object lacks the variable
// or the value is not finite.
inline bool WriteFlag(GameObject& object, KeyId key, bool on)
{
    bool* value = FindValue<VariableMap::Bool>(object, key);
    if (!value)
    {
        return false;
    }
    if (*value != on)
    {
        *value = on;
        object.SetBoolChanged(key);
    }
    return true;
}

inline bool WriteFloat(GameObject& object, KeyId key, float number)
{
    float* value = FindValue<VariableMap::Float>(object, key);
    if (!value || !std::isfinite(number))
    {
        return false;
    }
    if (*value != number)
    {
        *value = number;
        object.SetFloatChanged(key);
    }
    return true;
}

inline bool WritePoint(GameObject& object, KeyId key, const NiPoint3& point)
{
    NiPoint3* value = FindValue<VariableMap::Vec3>(object, key);
    if (!value || !IsFinitePoint(point))
    {
        return false;
    }
    if (*value != point)
    {
        *value = point;
        object.SetVec3Changed(key);
    }
    return true;
}

inline bool WriteId(GameObject& object, KeyId key, std::uint32_t id)
{
    std::uint32_t* value = FindValue<VariableMap::ULong>(object, key);
    if (!value)
    {
        return false;
    }
    if (*value != id)
    {
        *value = id;
        object.SetULongChanged(key);
    }
    return true;
}

inline bool WriteLong(GameObject& object, KeyId key, std::int32_t number)
{
    std::int32_t* value = FindValue<VariableMap::Long>(object, key);
    if (!value)
    {
        return false;
    }
    if (*value != number)
    {
        *value = number;
        object.SetLongChanged(key);
    }
    return true;
}

inline bool WriteText(GameObject& object, KeyId key, const std::string& text)
{
    std::string* value = FindValue<VariableMap::String>(object, key);
    if (!value)
    {
        return false;
    }
    if (*value != text)
    {
        *value = text;
        object.SetStringChanged(key);
    }
    return true;
}
} // namespace directcamera
