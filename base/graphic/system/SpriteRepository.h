#pragma once
// The images of camera-facing quads: far billboard objects, object and indication icons, the light
// ray. Images are grouped into texture sets of equal-sized cells packed into atlas pages; each
// sprite has a record naming its atlas and pixel block. Building renders objects and compresses
// atlases, so the result is kept in "sprites.def" beside the atlas DDS files and a start with an
// up-to-date cache only loads it.
#include "base/GameObject/GameObjectPtr.h"
#include "base/graphic/focus/SpriteLookup.h"
#include "base/graphic/objects/GraphicObject.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/main/textures/NiTexture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XMLDocument;

// One sprite; the field names are the cache's keys.
struct SpriteInfo
{
    std::wstring name;
    std::wstring folder;
    std::uint16_t setidx = 0;
    std::uint16_t texidx = 0;
    // Position in its row of the atlas page.
    std::uint16_t objinfoidx = 0;
    // Top-left pixel of the sprite's block (variation 0, stage 0).
    std::uint16_t offx = 0;
    std::uint16_t offy = 0;
    // The set's cell edge when the sprite was placed.
    std::uint32_t size = 0;
    // World size of a rendered object; 0 for texture sprites.
    float objsize = 0.0f;
};

// One image on its way into an atlas: a texture of the graphic data (kind 0) or a rendered
// target (kind 1).
struct SpriteStageImage
{
    std::int32_t kind = 0;
    NiTexturePtr source;
    NiPointer<NiRenderedTexture> rendered;
};

// One sprite waiting for placement.
struct SpriteObjectInfo
{
    SpriteObjectInfo() = default;
    SpriteObjectInfo(const SpriteObjectInfo&) = delete;
    SpriteObjectInfo& operator=(const SpriteObjectInfo&) = delete;
    ~SpriteObjectInfo() { Release(); }
    // The temporary game object leaves the manager and the temporary graphic is destroyed.
    void Release();

    GameObjectPtr object;
    GraphicObjectPtr graphic;
    float size = 0.0f;
    std::wstring name;
    std::wstring folder;
    // One list per variation, one image per stage.
    std::vector<std::vector<std::unique_ptr<SpriteStageImage>>> images;
    std::uint16_t spriteIndex = 0;
};

struct SpriteTextureSet
{
    using Row = std::vector<std::unique_ptr<SpriteObjectInfo>>;
    using Page = std::vector<Row>;

    // 0 texture sprites, 1 rendered sprites; 3 until a real type is given.
    std::int32_t type = 3;
    std::wstring shadername;
    std::uint32_t spritesize = 0;
    // The page size used for packing.
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t numstages = 1;
    std::uint8_t numvariations = 1;
    std::uint16_t objectCount = 0;
    bool saveAtlases = true;
    std::vector<NiTexturePtr> textures;
    // The file of each atlas, kept wide beside the narrow engine name so that a settings folder
    // outside the ANSI code page still saves and loads.
    std::vector<std::wstring> texturePaths;
    std::vector<std::unique_ptr<SpriteObjectInfo>> objects;
    std::vector<Page> pages;
};

class SpriteRepository : public SpriteLookup
{
public:
    // Ready only when a renderer exists: the object-image camera (near 100, far 20000) and the
    // cache path in the settings folder.
    SpriteRepository();
    ~SpriteRepository() override;
    SpriteRepository(const SpriteRepository&) = delete;
    SpriteRepository& operator=(const SpriteRepository&) = delete;

    bool IsReady() const { return m_ready; }
    // Every set, atlas and record; the atlas counter starts again at 0. Camera and readiness stay.
    void Clear();

    // Sizes must be non-zero powers of two, else nothing is made and 0 is answered.
    std::uint16_t CreateTextureSet(std::int32_t type, const std::wstring& shaderName, std::uint32_t spriteSize,
                                   std::uint32_t width, std::uint32_t height);
    // A texture of the graphic data; the set's cell size becomes its width.
    bool AddSprite(std::uint16_t set, const std::wstring& name, const std::wstring& folder);
    // A billboard object to be rendered, made as a temporary game object with its graphic.
    bool AddObject(std::uint16_t set, const std::wstring& name, const std::wstring& folder);
    // Every object (rendered sets) or graphic-data entry (other sets) of the folder; false when the
    // folder is missing or empty, whatever the single adds answered.
    bool AddFolder(std::uint16_t set, const std::wstring& folder);

    // Atlases and records of the set's pending objects (SpriteRepositoryAtlases.cpp).
    bool RenderTextureSet(std::uint16_t set);
    bool RenderObjectImage(SpriteObjectInfo* info, NiRenderedTexture* target, float angle, float stage);
    bool PlaceCamera(SpriteObjectInfo* info, float angle);
    bool BuildAtlases(SpriteTextureSet& set, std::uint16_t setIndex);

    // The cache file (SpriteRepositoryCache.cpp).
    void SaveCache(std::int64_t newestStamp);
    bool LoadCache(std::int64_t newestStamp, bool rebuild);
    bool WriteCache(XMLDocument* document, std::int64_t newestStamp);
    bool ReadCache(XMLDocument* document, std::int64_t newestStamp);

    // Look-ups answer false, null, 0 or empty for what does not exist.
    bool FindSprite(std::uint16_t& index, const std::wstring& name, const std::wstring& folder) const override;
    std::wstring GetSpriteName(std::uint16_t index) const;
    float GetSpriteObjectSize(std::uint16_t index) const;
    NiTexture* GetSpriteTexture(std::uint16_t index) const;
    NiTexture* GetSetTexture(std::uint16_t set, std::uint16_t texture) const;
    std::wstring GetSetShaderName(std::uint16_t set) const;
    bool GetSpriteUV(std::uint16_t index, std::uint32_t stage, float& left, float& top, float& right,
                     float& bottom) const;
    // Estimated bytes for the graphic system's memory report.
    std::size_t GetMemoryUsage() const;

    std::size_t GetSetCount() const { return m_textureSets.size(); }
    std::size_t GetSpriteCount() const { return m_spriteInfos.size(); }
    SpriteTextureSet* GetSet(std::uint16_t set) const
    {
        return set < m_textureSets.size() ? m_textureSets[set].get() : nullptr;
    }
    const SpriteInfo* GetSpriteInfo(std::uint16_t index) const
    {
        return index < m_spriteInfos.size() ? &m_spriteInfos[index] : nullptr;
    }
    const std::wstring& GetCachePath() const { return m_cachePath; }
    // Tests and tools point the cache elsewhere.
    void SetCachePath(const std::wstring& path) { m_cachePath = path; }
    NiCamera* GetCamera() const { return m_camera; }

    static std::uint32_t atlasCounter;

private:
    // The sets and records only (a failed cache read); the atlas counter stays.
    void DropSets();

    std::vector<std::unique_ptr<SpriteTextureSet>> m_textureSets;
    std::vector<SpriteInfo> m_spriteInfos;
    NiCameraPtr m_camera;
    std::wstring m_cachePath;
    bool m_ready = false;
};
