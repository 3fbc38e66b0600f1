#pragma once
// One property per property type, the nearest on the path from the root winning.
#include "engine/main/core/NiRefObject.h"
#include "engine/main/scene/NiProperty.h"

class NiPropertyState : public NiRefObject
{
public:
    // Every slot holds the shared default instance of its type.
    NiPropertyState();
    NiPropertyState(const NiPropertyState& other);
    ~NiPropertyState() override;

    NiProperty* GetProperty(std::int32_t typeId) const;
    // Puts the property into the slot of its type.
    void SetProperty(NiProperty* property);

private:
    NiPropertyPtr m_aspProps[NiProperty::MAX_TYPES];
};

using NiPropertyStatePtr = NiPointer<NiPropertyState>;
