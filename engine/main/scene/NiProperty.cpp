/*
 * Keeps one shared default instance per property type and implements what all properties have in
 * common: running controllers and reading the old flag word. The table is filled up front by
 * CreateDefaultProperties or slot by slot on demand in GetDefaultProperty, both through
 * MakeDefault. ReleaseDefaultProperties empties it again.
 */
#include "engine/main/scene/NiProperty.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiFogProperty.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiRendererSpecificProperty.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/main/scene/NiZBufferProperty.h"

NI_IMPLEMENT_TYPE_RECORD(NiProperty, NiObjectNET)

namespace
{
NiPropertyPtr s_aspDefaults[NiProperty::MAX_TYPES];

// Returns a new object that nothing references yet, so the caller must store it in a NiPointer at
// once. A new type id needs a case here, or its default stays null.
NiProperty* MakeDefault(std::int32_t typeId)
{
    switch (typeId)
    {
    case NiProperty::ALPHA:
        return new NiAlphaProperty;
    case NiProperty::DITHER:
        return new NiDitherProperty;
    case NiProperty::FOG:
        return new NiFogProperty;
    case NiProperty::MATERIAL:
        return new NiMaterialProperty;
    case NiProperty::RENDERER_SPECIFIC:
        return new NiRendererSpecificProperty;
    case NiProperty::SHADE:
        return new NiShadeProperty;
    case NiProperty::SPECULAR:
        return new NiSpecularProperty;
    case NiProperty::STENCIL:
        return new NiStencilProperty;
    case NiProperty::TEXTURING:
        return new NiTexturingProperty;
    case NiProperty::VERTEX_COLOR:
        return new NiVertexColorProperty;
    case NiProperty::WIREFRAME:
        return new NiWireframeProperty;
    case NiProperty::ZBUFFER:
        return new NiZBufferProperty;
    default:
        return nullptr;
    }
}
} // namespace

void NiProperty::Update(float time)
{
    for (NiTimeController* walk = GetControllers(); walk; walk = walk->GetNext())
    {
        // The next controller is read after this call, so the current one must still exist when it
        // returns.
        walk->UpdateAtTime(time);
    }
}

bool NiProperty::HasLegacyFlags(const NiStream& stream)
{
    return stream.GetFileVersion() < NiStream::Version(10, 0, 1, 2);
}

void NiProperty::ReadFromStream(NiStream& stream)
{
    NiObjectNET::ReadFromStream(stream);
    if (HasLegacyFlags(stream))
    {
        // The stream has a single slot for this word and newer files leave it untouched, so a
        // derived class must check HasLegacyFlags before using it.
        stream.Read(stream.m_usLegacyPropertyFlags);
    }
}

void NiProperty::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObjectNET::AddViewerStrings(strings);
}

void CreateDefaultProperties()
{
    for (std::int32_t i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        // Filled slots are kept, so a default handed out before init remains the shared instance
        // and repeated calls are harmless.
        if (!s_aspDefaults[i])
        {
            s_aspDefaults[i] = MakeDefault(i);
        }
    }
}

void ReleaseDefaultProperties()
{
    for (NiPropertyPtr& property : s_aspDefaults)
    {
        // Drops only the table's reference; a property state that still holds the default keeps it
        // alive.
        property = nullptr;
    }
}

NiProperty* GetDefaultProperty(std::int32_t typeId)
{
    if (typeId < 0 || typeId >= NiProperty::MAX_TYPES)
    {
        return nullptr;
    }
    // A state made before the engine's init still gets a complete set.
    if (!s_aspDefaults[typeId])
    {
        s_aspDefaults[typeId] = MakeDefault(typeId);
    }
    return s_aspDefaults[typeId];
}
