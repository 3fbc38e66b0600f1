/*
 * Texture state of a geometry, kept as owned Map records in a slot-indexed vector, plus a shader
 * map list that is allocated separately. Lookups hand out raw pointers that the property still
 * owns, so a caller must not delete them or keep them past a replacement of the slot. The base map
 * setters go through the same slot storage as GetMapAt and SetMapAt, with slot 0 as their target.
 * Map, BumpMap and ShaderMap each read and write their own fields, and the property's stream
 * methods work on top of them.
 */
#pragma once
// Which textures a geometry is drawn with: fixed map slots (base, dark, detail, gloss, glow,
// bump, then decals) and an optional list of shader maps. The property owns its map records;
// the textures are shared.
#include "engine/main/scene/NiProperty.h"
#include "engine/main/textures/NiTexture.h"
#include "engine/main/textures/TextureTransform.h"

#include <cstdint>
#include <memory>
#include <vector>

// Only a pointer to it appears in this header, so the full type is not needed here.
class NiPixelData;

class NiTexturingProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD

public:
    // Bit 1 stands for wrapping in S and bit 0 for wrapping in T: 2 is binary 10, so S wraps and T
    // clamps.
    enum ClampMode : std::uint32_t
    {
        CLAMP_S_CLAMP_T = 0,
        CLAMP_S_WRAP_T = 1,
        WRAP_S_CLAMP_T = 2,
        WRAP_S_WRAP_T = 3
    };
    enum FilterMode : std::uint32_t
    {
        FILTER_NEAREST = 0,
        FILTER_BILERP = 1,
        FILTER_TRILERP = 2,
        FILTER_NEAREST_MIPNEAREST = 3,
        FILTER_NEAREST_MIPLERP = 4,
        FILTER_BILERP_MIPNEAREST = 5
    };
    enum MapSlot : std::uint32_t
    {
        BASE_INDEX = 0,
        DARK_INDEX = 1,
        DETAIL_INDEX = 2,
        GLOSS_INDEX = 3,
        GLOW_INDEX = 4,
        BUMP_INDEX = 5,
        // First decal slot; decals follow it without a gap in the numbering, so the third one
        // belongs at index 6 + 2 = 8.
        DECAL_BASE = 6
    };

    class Map
    {
    public:
        Map() = default;
        Map(NiTexture* texture, std::uint32_t texCoord, std::uint32_t clamp = WRAP_S_WRAP_T,
            std::uint32_t filter = FILTER_BILERP, const TextureTransform* transform = nullptr);
        // Has to be written by hand, because the unique_ptr to the transform rules out a generated
        // copy.
        Map(const Map& other);
        Map& operator=(const Map&) = delete;
        // Virtual because the slot vector deletes bump maps through a Map pointer.
        virtual ~Map() = default;

        virtual void ReadFromStream(NiStream& stream);
        virtual void WriteToStream(NiStream& stream) const;
        // Not virtual, and BumpMap hides it with its own version: called through a Map reference,
        // it runs this one and leaves the bump fields out.
        bool IsEqualTo(const Map& other) const;

        NiTexturePtr m_spTexture;
        std::uint32_t m_eClamp = WRAP_S_WRAP_T;
        std::uint32_t m_eFilter = FILTER_BILERP;
        std::uint32_t m_uiTexCoord = 0;
        std::int16_t m_sL = 0;
        std::int16_t m_sK = -75;
        // Null when the map has no texture transform.
        std::unique_ptr<TextureTransform> m_pkTransform;
    };

    class BumpMap : public Map
    {
    public:
        using Map::Map;
        void ReadFromStream(NiStream& stream) override;
        void WriteToStream(NiStream& stream) const override;
        bool IsEqualTo(const BumpMap& other) const;

        float m_fLumaScale = 1.0f;
        float m_fLumaOffset = 0.0f;
        // The four matrix values default to half the identity: 0.5 on the diagonal, 0 elsewhere.
        float m_fBumpMat00 = 0.5f;
        float m_fBumpMat01 = 0.0f;
        float m_fBumpMat10 = 0.0f;
        float m_fBumpMat11 = 0.5f;
    };

    class ShaderMap : public Map
    {
    public:
        ShaderMap() = default;
        // Clamp, filter and transform are not parameters here, so they take Map's defaults
        // (wrapped both ways, bilinear, none) and must be set on the members afterwards if others
        // are wanted.
        ShaderMap(NiTexture* texture, std::uint32_t texCoord, std::uint32_t id = 0) : Map(texture, texCoord), m_uiID(id)
        {
        }
        void ReadFromStream(NiStream& stream) override;
        void WriteToStream(NiStream& stream) const override;

        std::uint32_t m_uiID = 0;
    };

    static NiObject* CreateObject();
    NiTexturingProperty();
    // A base map showing a new texture made from the pixels.
    explicit NiTexturingProperty(NiPixelData* pixels);
    ~NiTexturingProperty() override;

    std::int32_t GetPropertyType() const override { return TEXTURING; }

    std::uint32_t GetApplyMode() const { return m_uiApplyMode; }
    void SetApplyMode(std::uint32_t mode) { m_uiApplyMode = mode; }
    bool IsMultiTexture() const { return m_bMultiTexture; }
    std::uint32_t GetDecalCount() const { return m_uiDecals; }

    // The index after the last used slot, and the number of filled slots.
    std::uint32_t GetMapArrayLength() const { return static_cast<std::uint32_t>(m_kMaps.size()); }
    std::uint32_t GetUsedMapCount() const;
    // Null means either an empty slot or an index past the end. With only slots 0 and 4 filled the
    // length is 5, and both slot 2 and slot 9 give null.
    Map* GetMapAt(std::uint32_t slot) const { return slot < m_kMaps.size() ? m_kMaps[slot].get() : nullptr; }
    // Takes ownership; null empties the slot.
    void SetMapAt(std::uint32_t slot, Map* map);
    Map* GetBaseMap() const { return GetMapAt(BASE_INDEX); }
    // The cast is unchecked, so slot 5 may hold nothing but a BumpMap. SetMapAt accepts any Map
    // for that slot; SetBumpMap lets the compiler enforce the type.
    BumpMap* GetBumpMap() const { return static_cast<BumpMap*>(GetMapAt(BUMP_INDEX)); }
    void SetBumpMap(BumpMap* map) { SetMapAt(BUMP_INDEX, map); }
    void SetBaseClampMode(std::uint32_t mode);
    void SetBaseMapTexture(NiTexture* texture);
    // Without a base map a default one (no texture, wrapped, bilinear, coordinate set 0) is made
    // first.
    void SetBaseFilterMode(std::uint32_t mode);

    // Tells a missing list from an empty one: an allocated list without entries gives true here
    // and a count of 0.
    bool HasShaderMapArray() const { return m_pkShaderMaps != nullptr; }
    std::uint32_t GetShaderMapCount() const
    {
        return m_pkShaderMaps ? static_cast<std::uint32_t>(m_pkShaderMaps->size()) : 0;
    }
    ShaderMap* GetShaderMapAt(std::uint32_t index) const;
    // Takes ownership. Beyond the end an empty map is ignored.
    void PutShaderMapAt(std::uint32_t index, ShaderMap* map);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Returns a reference, so it has no way to report an empty base slot to its caller.
    Map& BaseMapForWrite();

    std::uint32_t m_uiApplyMode = 2;
    bool m_bMultiTexture = false;
    std::vector<std::unique_ptr<Map>> m_kMaps;
    std::uint32_t m_uiDecals = 0;
    std::unique_ptr<std::vector<std::unique_ptr<ShaderMap>>> m_pkShaderMaps;
};

using NiTexturingPropertyPtr = NiPointer<NiTexturingProperty>;
