#pragma once
// Overlays a camera draws over its scene: screen polygons with their own property state and
// screen textures. The overlay code adds their geometry and streamed blocks.
#include "engine/main/NiObject.h"
#include "engine/main/NiPropertyState.h"

#include <cstdint>

class NiRenderer;

class NiScreenPolygon : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    // Bit 0: the screen positions must be read again.
    std::uint32_t GetRevisionFlags() const { return m_uiRevisionFlags; }
    void SetRevisionFlags(std::uint32_t flags) { m_uiRevisionFlags = flags; }
    void MarkPositionsChanged() { m_uiRevisionFlags |= 1u; }
    NiPropertyState* GetPropertyState() const { return m_spPropertyState; }
    void SetPropertyState(NiPropertyState* state) { m_spPropertyState = state; }

    // The renderer draws it with the polygon's own property state and no effects.
    virtual void Draw(NiRenderer* renderer);

protected:
    std::uint32_t m_uiRevisionFlags = 0;
    NiPropertyStatePtr m_spPropertyState;
};

class NiScreenTexture : public NiObject
{
    NI_DECLARE_TYPE_RECORD
};

using NiScreenPolygonPtr = NiPointer<NiScreenPolygon>;
using NiScreenTexturePtr = NiPointer<NiScreenTexture>;
