#pragma once
// An indexed triangle list rebuilt from screen elements: polygons and rectangles given in pixels
// or in fractions of the render target. Each element becomes a triangle fan. Elements come from a
// process-wide pool and go back to it; loading keeps the elements but does not rebuild.
#include "engine/main/core/NiTArray.h"
#include "engine/main/geometry/NiTriShapeData.h"

#include <cstdint>

class NiScreenGeometryData : public NiTriShapeData
{
    NI_DECLARE_TYPE_RECORD

public:
    struct Point2
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    // One polygon. It owns its arrays (allocated with new[]); the texture coordinates are stored
    // set after set, set k of vertex v at k * vertex count + v.
    class ScreenElement
    {
    public:
        ScreenElement() = default;
        ScreenElement(const ScreenElement&) = delete;
        ScreenElement& operator=(const ScreenElement&) = delete;
        virtual ~ScreenElement();

        // Adopts the arrays; a changed vertex count frees the element's old arrays first.
        void SetData(std::uint16_t vertices, Point2* positions, NiColorA* colors, TexCoord* textures,
                     std::uint16_t textureSets);
        // Corners (left, top), (left, top + height), (left + width, top + height), (left + width, top).
        void SetRectangle(float left, float top, float width, float height, NiColorA* colors, TexCoord* textures,
                          std::uint16_t textureSets);

        std::uint16_t m_usVertices = 0;
        std::uint16_t m_usTextureSets = 0;
        Point2* m_pkVertex = nullptr;
        NiColorA* m_pkColor = nullptr;
        TexCoord* m_pkTexture = nullptr;
    };

    static NiObject* CreateObject();
    NiScreenGeometryData();
    ~NiScreenGeometryData() override;

    bool GetPixelAccurate() const { return m_bPixelAccurate; }
    void SetPixelAccurate(bool pixels) { m_bPixelAccurate = pixels; }
    bool GetReuseEmptySlots() const { return m_bReuseEmptySlots; }
    void SetReuseEmptySlots(bool reuse) { m_bReuseEmptySlots = reuse; }

    // Both adopt the arrays (allocated with new[]) and return the element's index.
    std::uint32_t AddPolygon(std::uint16_t vertices, Point2* positions, NiColorA* colors, TexCoord* textures,
                             std::uint16_t textureSets);
    std::uint32_t AddRectangle(float left, float top, float width, float height, NiColorA* colors, TexCoord* textures,
                               std::uint16_t textureSets);
    // Null for an empty slot or an index at or past the used size.
    ScreenElement* GetElement(std::uint32_t index) const;
    std::uint32_t GetElementArraySize() const { return m_kElements.GetSize(); }
    std::uint32_t GetElementCount() const { return m_kElements.GetEffectiveSize(); }
    // Every element goes back to the pool without its arrays; the array's storage is freed.
    void RemoveAllElements();
    // Makes the triangle list from the elements; the owner calls it after changing them.
    void Rebuild();

    std::uint16_t GetActiveVertexCount() const override { return static_cast<std::uint16_t>(m_uiActiveVertices); }
    void CalculateNormals() override {}

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

    // Elements taken from the pool and not yet returned, for leak checks.
    static std::uint32_t GetElementsInUse();

private:
    std::uint32_t InsertElement(ScreenElement* element);
    void ReadOldTriangleList(NiStream& stream);
    bool ReadElement(NiStream& stream, std::uint32_t index);

    bool m_bPixelAccurate = false;
    bool m_bReuseEmptySlots = false;
    std::uint32_t m_uiActiveVertices = 0;
    NiTArray<ScreenElement*> m_kElements{4, 4};
};

using NiScreenGeometryDataPtr = NiPointer<NiScreenGeometryData>;
