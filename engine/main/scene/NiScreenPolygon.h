#pragma once
// A polygon given in screen pixels, drawn by the renderer after the camera's scene with its own
// property state and no effects. Texture coordinates and colours are optional.
#include "engine/main/core/NiObject.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiPropertyState.h"

#include <cstdint>

class NiRenderer;

class NiScreenPolygon : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    enum : std::uint16_t
    {
        // The screen positions must be read again.
        REVISION_POSITIONS = 0x0001
    };

    static NiObject* CreateObject();
    // Empty: no arrays and no property state.
    NiScreenPolygon();
    // Copies the given arrays (either of the last two may be null) and gets a default state.
    NiScreenPolygon(std::uint16_t vertices, const NiPoint3* positions, const TexCoord* textures,
                    const NiColorA* colors);
    ~NiScreenPolygon() override;

    std::uint16_t GetVertexCount() const { return m_usVertices; }
    NiPoint3* GetVertices() const { return m_pkVertex; }
    TexCoord* GetTextures() const { return m_pkTexture; }
    NiColorA* GetColors() const { return m_pkColor; }

    std::uint16_t GetRevisionFlags() const { return m_usRevisionFlags; }
    void SetRevisionFlags(std::uint16_t flags) { m_usRevisionFlags = flags; }
    void MarkPositionsChanged() { m_usRevisionFlags |= REVISION_POSITIONS; }
    NiPropertyState* GetPropertyState() const { return m_spPropertyState; }
    void SetPropertyState(NiPropertyState* state) { m_spPropertyState = state; }
    // The renderer's own data; it makes and frees it.
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* data) { m_pvRendererData = data; }

    // The renderer draws it with the polygon's own property state and no effects.
    virtual void Draw(NiRenderer* renderer);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    void FreeArrays();
    NiProperty* PropertyAt(std::int32_t typeId) const;

    NiPropertyStatePtr m_spPropertyState;
    std::uint16_t m_usVertices = 0;
    NiPoint3* m_pkVertex = nullptr;
    TexCoord* m_pkTexture = nullptr;
    NiColorA* m_pkColor = nullptr;
    std::uint16_t m_usRevisionFlags = 0;
    void* m_pvRendererData = nullptr;
};

using NiScreenPolygonPtr = NiPointer<NiScreenPolygon>;
