#include "game/economy/CompareStringVariable.h"

#include "base/GameObject/GameObject.h"

bool CompareStringVariable(const GameObject& object, KeyId key, std::int32_t comparison, const std::string& text)
{
    if (!object.HasString(key))
    {
        return false;
    }
    // The variable is read in place: the accessor is not const, the reading changes nothing.
    const std::string& value = *const_cast<GameObject&>(object).StringAt(key);
    // std::string orders by unsigned bytes, shorter first where one begins the other.
    const int order = value.compare(text);
    switch (comparison)
    {
    case kStringLess:
        return order < 0;
    case kStringLessOrEqual:
        return order <= 0;
    case kStringEqual:
        return order == 0;
    case kStringGreaterOrEqual:
        return order >= 0;
    case kStringGreater:
        return order > 0;
    default:
        return false;
    }
}
