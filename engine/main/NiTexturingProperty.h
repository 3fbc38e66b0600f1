#pragma once
// The texturing property's place among the property types. Its maps, their streamed form and
// its create function come with the texture code; until then scene files that name it are
// refused rather than misread.
#include "engine/main/NiProperty.h"

class NiTexturingProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD

public:
    std::int32_t GetPropertyType() const override { return TEXTURING; }
};
