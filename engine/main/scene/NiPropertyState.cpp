/*
 * Maps each property type id to one property, starting from the shared defaults; SetProperty
 * overwrites a slot, so the last property set for a type wins.
 */
#include "engine/main/scene/NiPropertyState.h"

NiPropertyState::NiPropertyState()
{
    for (std::int32_t i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        m_aspProps[i] = GetDefaultProperty(i);
    }
}

NiPropertyState::NiPropertyState(const NiPropertyState& other) : NiRefObject()
{
    for (std::int32_t i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        // Both states share the same property objects; only the pointers are copied, so replacing
        // a slot in one leaves the other unchanged.
        m_aspProps[i] = other.m_aspProps[i];
    }
}

NiPropertyState::~NiPropertyState()
{
    for (std::int32_t i = NiProperty::MAX_TYPES; i-- > 0;)
    {
        m_aspProps[i] = nullptr;
    }
}

NiProperty* NiPropertyState::GetProperty(std::int32_t typeId) const
{
    return typeId >= 0 && typeId < NiProperty::MAX_TYPES ? m_aspProps[typeId].Get() : nullptr;
}

void NiPropertyState::SetProperty(NiProperty* property)
{
    if (!property)
    {
        return;
    }
    const std::int32_t typeId = property->GetPropertyType();
    if (typeId >= 0 && typeId < NiProperty::MAX_TYPES)
    {
        m_aspProps[typeId] = property;
    }
}
