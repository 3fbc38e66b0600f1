#pragma once
// The base of render properties: small named records of render state attached to scene objects.
#include "engine/main/core/NiObjectNET.h"

#include <cstdint>

class NiProperty : public NiObjectNET
{
    NI_DECLARE_TYPE_RECORD

public:
    enum PropertyTypeIds : std::int32_t
    {
        ALPHA = 0,
        DITHER = 1,
        FOG = 2,
        MATERIAL = 3,
        RENDERER_SPECIFIC = 4,
        SHADE = 5,
        SPECULAR = 6,
        STENCIL = 7,
        TEXTURING = 8,
        VERTEX_COLOR = 9,
        WIREFRAME = 10,
        ZBUFFER = 11,
        MAX_TYPES = 12
    };

    virtual std::int32_t GetPropertyType() const = 0;
    // Runs every controller attached to the property.
    virtual void Update(float time);

    // Files older than 10.0.1.2 keep a 16-bit flag word here, left on the stream for the
    // derived class.
    void ReadFromStream(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiProperty* clone, CloneContext& context) { NiObjectNET::CopyMembers(clone, context); }
    static bool HasLegacyFlags(const NiStream& stream);
};

using NiPropertyPtr = NiPointer<NiProperty>;

// The shared default instance of each property type, made by the main library's init.
NiProperty* GetDefaultProperty(std::int32_t typeId);
void CreateDefaultProperties();
void ReleaseDefaultProperties();
