#include "base/graphic/system/SpriteRepository.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <algorithm>

std::uint32_t SpriteRepository::atlasCounter = 0;

namespace
{
bool IsPowerOfTwo(std::uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}
} // namespace

void SpriteObjectInfo::Release()
{
    if (object)
    {
        if (SingletonExists<GameObjectManager>())
        {
            GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
        }
        object = nullptr;
    }
    if (graphic)
    {
        if (SingletonExists<GraphicSystemImpl>())
        {
            GRAPHICSYSTEM()->DestroyUnregisteredGraphic(graphic);
        }
        graphic = nullptr;
    }
}

SpriteRepository::SpriteRepository()
{
    NiRenderer* renderer = NiRenderer::GetCurrent();
    if (!renderer)
    {
        return;
    }
    m_camera = new NiCamera;
    Frustum frustum = m_camera->GetViewFrustum();
    frustum.m_fNear = 100.0f;
    frustum.m_fFar = 20000.0f;
    ApplyFrustumToCamera(frustum, *m_camera);
    m_camera->SetRenderer(renderer);
    m_cachePath = GetBaseFolder(4, true) + L"sprites.def";
    m_ready = true;
}

SpriteRepository::~SpriteRepository()
{
    Clear();
    m_camera = nullptr;
    m_ready = false;
}

void SpriteRepository::DropSets()
{
    m_textureSets.clear();
    m_spriteInfos.clear();
}

void SpriteRepository::Clear()
{
    DropSets();
    atlasCounter = 0;
}

std::uint16_t SpriteRepository::CreateTextureSet(std::int32_t type, const std::wstring& shaderName,
                                                 std::uint32_t spriteSize, std::uint32_t width, std::uint32_t height)
{
    // Page sizes are kept in 16 bits; a larger page could not be addressed by the records.
    if (!IsPowerOfTwo(spriteSize) || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > 0x8000 ||
        height > 0x8000 || m_textureSets.size() >= 0xFFFF)
    {
        return 0;
    }
    auto set = std::make_unique<SpriteTextureSet>();
    set->type = type;
    set->shadername = shaderName;
    set->spritesize = spriteSize;
    set->width = static_cast<std::uint16_t>(width);
    set->height = static_cast<std::uint16_t>(height);
    m_textureSets.push_back(std::move(set));
    return static_cast<std::uint16_t>(m_textureSets.size() - 1);
}

bool SpriteRepository::AddSprite(std::uint16_t setIndex, const std::wstring& name, const std::wstring& folder)
{
    SpriteTextureSet* set = m_ready ? GetSet(setIndex) : nullptr;
    if (!set)
    {
        return false;
    }
    GraphicData* graphicData = GRAPHICDATA();
    if (!graphicData->IsResourceLoaded(name, folder) && !graphicData->LoadResource(name, folder))
    {
        LogDebugFormat(LOGSOURCE(), L"load graphic data (#/#) failed", folder, name);
        return false;
    }
    GraphicDataEntry* entry = graphicData->FindEntry(name, folder);
    if (!entry || !entry->texture)
    {
        return false;
    }
    auto image = std::make_unique<SpriteStageImage>();
    image->kind = 0;
    image->source = entry->texture.Get();
    auto info = std::make_unique<SpriteObjectInfo>();
    info->name = name;
    info->folder = folder;
    info->images.resize(1);
    info->images[0].push_back(std::move(image));
    set->objects.push_back(std::move(info));
    set->type = 0;
    set->spritesize = entry->texture->GetWidth();
    return true;
}

bool SpriteRepository::AddObject(std::uint16_t setIndex, const std::wstring& name, const std::wstring& folder)
{
    SpriteTextureSet* set = m_ready ? GetSet(setIndex) : nullptr;
    if (!set)
    {
        return false;
    }
    auto info = std::make_unique<SpriteObjectInfo>();
    GAMEOBJECTMANAGER()->CreateObject(info->object, name, folder, 0);
    if (!info->object)
    {
        LogDebugFormat(LOGSOURCE(), L"# in # not found", name, folder);
        return false;
    }
    // Release takes the temporary object out of the manager again on every failure below.
    if (!info->object->TestBool(GRAPHIC))
    {
        return false;
    }
    info->graphic = GRAPHICSYSTEM()->CreateUnregisteredGraphic(info->object);
    if (!info->graphic)
    {
        return false;
    }
    NiPoint3 minimum(1000.0f, 1000.0f, 1000.0f);
    NiPoint3 maximum(-1000.0f, -1000.0f, -1000.0f);
    if (info->graphic->root)
    {
        ComputeModelBounds(info->graphic->root, minimum, maximum);
    }
    const NiPoint3 extent = maximum - minimum;
    info->size = info->graphic->scale * std::max({extent.x, extent.y, extent.z});
    info->name = info->graphic->name;
    info->folder = info->graphic->folder;
    set->objects.push_back(std::move(info));
    set->type = 1;
    return true;
}

bool SpriteRepository::AddFolder(std::uint16_t setIndex, const std::wstring& folder)
{
    SpriteTextureSet* set = GetSet(setIndex);
    if (!set)
    {
        return false;
    }
    if (set->type == 1)
    {
        DataImpl* data = DATA();
        const std::uint32_t count = data->GetObjectCount(folder);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            AddObject(setIndex, data->GetObjectName(i, folder), folder);
        }
        return count != 0;
    }
    GraphicData* graphicData = GRAPHICDATA();
    const std::uint32_t count = graphicData->GetEntryCount(folder);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        AddSprite(setIndex, graphicData->GetEntryName(folder, i), folder);
    }
    return count != 0;
}

bool SpriteRepository::FindSprite(std::uint16_t& index, const std::wstring& name, const std::wstring& folder) const
{
    const auto found = std::find_if(m_spriteInfos.begin(), m_spriteInfos.end(),
                                    [&](const SpriteInfo& info) { return info.name == name && info.folder == folder; });
    if (found == m_spriteInfos.end() || found - m_spriteInfos.begin() > 0xFFFF)
    {
        return false;
    }
    index = static_cast<std::uint16_t>(found - m_spriteInfos.begin());
    return true;
}

std::wstring SpriteRepository::GetSpriteName(std::uint16_t index) const
{
    const SpriteInfo* info = GetSpriteInfo(index);
    return info ? info->name : std::wstring();
}

float SpriteRepository::GetSpriteObjectSize(std::uint16_t index) const
{
    const SpriteInfo* info = GetSpriteInfo(index);
    return info ? info->objsize : 0.0f;
}

NiTexture* SpriteRepository::GetSpriteTexture(std::uint16_t index) const
{
    const SpriteInfo* info = GetSpriteInfo(index);
    return info ? GetSetTexture(info->setidx, info->texidx) : nullptr;
}

NiTexture* SpriteRepository::GetSetTexture(std::uint16_t setIndex, std::uint16_t texture) const
{
    const SpriteTextureSet* set = GetSet(setIndex);
    return set && texture < set->textures.size() ? set->textures[texture].Get() : nullptr;
}

std::wstring SpriteRepository::GetSetShaderName(std::uint16_t setIndex) const
{
    const SpriteTextureSet* set = GetSet(setIndex);
    return set ? set->shadername : std::wstring();
}

bool SpriteRepository::GetSpriteUV(std::uint16_t index, std::uint32_t stage, float& left, float& top, float& right,
                                   float& bottom) const
{
    const SpriteInfo* info = GetSpriteInfo(index);
    const SpriteTextureSet* set = info ? GetSet(info->setidx) : nullptr;
    const NiTexture* atlas = info ? GetSetTexture(info->setidx, info->texidx) : nullptr;
    if (!set || !atlas || atlas->GetWidth() == 0 || atlas->GetHeight() == 0)
    {
        return false;
    }
    const float width = static_cast<float>(atlas->GetWidth());
    const float height = static_cast<float>(atlas->GetHeight());
    const float cell = static_cast<float>(set->spritesize);
    left = static_cast<float>(info->offx) / width;
    top = (static_cast<float>(stage) * cell + static_cast<float>(info->offy)) / height;
    right = left + cell / width;
    bottom = top + cell / height;
    return true;
}

std::size_t SpriteRepository::GetMemoryUsage() const
{
    std::size_t bytes = sizeof(*this);
    for (const std::unique_ptr<SpriteTextureSet>& set : m_textureSets)
    {
        bytes += sizeof(SpriteTextureSet) + sizeof(void*);
        bytes += set->textures.size() * sizeof(void*);
        for (const std::unique_ptr<SpriteObjectInfo>& object : set->objects)
        {
            bytes += sizeof(SpriteObjectInfo) + sizeof(void*);
            for (const auto& variation : object->images)
            {
                bytes += sizeof(variation) + variation.size() * (sizeof(SpriteStageImage) + sizeof(void*));
            }
        }
    }
    bytes += m_spriteInfos.size() * (sizeof(SpriteInfo) + sizeof(void*));
    if (m_camera)
    {
        bytes += sizeof(NiCamera);
    }
    return bytes;
}
