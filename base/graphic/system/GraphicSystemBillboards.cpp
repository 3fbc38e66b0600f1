// The sprite atlases of icons, indications and billboards: built at start-up (or loaded from
// their cache while it is as new as everything they are made from) and looked up by id.
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/SpriteRepository.h"
#include "base/utils/Singleton.h"
#include "engine/main/textures/NiTexture.h"

#include <algorithm>
#include <array>

namespace
{
// The sprite of each icon kind 0..9 in "objecticons"; kind 0 has none.
constexpr std::array<const wchar_t*, 10> kIconSpriteNames = {nullptr,       L"happy",     L"unsatisfied", L"danger",
                                                             L"dead",       L"health",    L"closed",      L"research",
                                                             L"production", L"narcotized"};
// The data folders whose object types may ask for a billboard, in the order they are added.
constexpr std::array<const wchar_t*, 4> kBillboardFolders = {L"animaldevice", L"deco", L"special", L"service"};

constexpr std::uint32_t kSpritePage = 0;
constexpr std::uint32_t kBillboardPage = 1;
constexpr std::uint32_t kCell = 128;
constexpr std::uint32_t kPageSide = 1024;
constexpr std::uint32_t kPictureSide = 2048;

std::wstring ShaderFile(EShader shader)
{
    const char* name = CShaderSystem::GetShaderName(shader);
    return name ? std::wstring(name, name + std::char_traits<char>::length(name)) : std::wstring();
}

bool ShaderExists(EShader shader)
{
    return SingletonExists<CShaderSystem>() && SHADERSYSTEM()->PeekShader(shader) != nullptr;
}

// The indication folder and the names of its definitions.
void IndicationSprites(const IndicationSystem* indications, std::wstring& folder, std::vector<std::wstring>& names)
{
    folder.clear();
    names.clear();
    if (!indications)
    {
        return;
    }
    folder = indications->GetObjectName();
    for (const IndicationSystem::IndicationEntry& entry : indications->GetEntries())
    {
        names.push_back(entry.name);
    }
}

// Page C: the pictures of the indication entries that have them (and their folder), in a page whose cell is the
// first picture's width. No page without a picture.
void AddPicturePage(SpriteRepository& repository, const IndicationSystem* indications, const std::wstring& shader)
{
    if (!indications || !SingletonExists<GraphicData>())
    {
        return;
    }
    GraphicData* graphicData = GRAPHICDATA();
    bool havePage = false;
    std::uint16_t page = 0;
    for (const IndicationSystem::IndicationEntry& entry : indications->GetEntries())
    {
        // Pictures without their folder would be looked up in the cast's root.
        if (!entry.hasPictures || entry.pictureFolder.empty())
        {
            continue;
        }
        for (const std::wstring* picture : {&entry.pictureName, &entry.alternativePictureName})
        {
            if (picture->empty())
            {
                continue;
            }
            if (!havePage)
            {
                const bool loaded = graphicData->IsResourceLoaded(*picture, entry.pictureFolder);
                if (loaded || graphicData->LoadResource(*picture, entry.pictureFolder))
                {
                    const GraphicDataEntry* found = graphicData->FindEntry(*picture, entry.pictureFolder);
                    if (found && found->texture)
                    {
                        // A refused page answers 0, the id of the first page: count the pages.
                        const std::size_t pages = repository.GetSetCount();
                        page = repository.CreateTextureSet(kSpritePage, shader, found->texture->GetWidth(),
                                                           kPictureSide, kPictureSide);
                        havePage = repository.GetSetCount() > pages;
                    }
                    if (!loaded)
                    {
                        graphicData->UnloadResource(*picture, entry.pictureFolder);
                    }
                }
            }
            if (havePage)
            {
                repository.AddSprite(page, *picture, entry.pictureFolder);
            }
        }
    }
    // Without a picture there is no page C to finish (the first page is not finished twice).
    if (havePage)
    {
        repository.RenderTextureSet(page);
    }
}

void AddBillboardPage(SpriteRepository& repository)
{
    if (!SingletonExists<DataImpl>())
    {
        return;
    }
    const std::uint16_t page =
        repository.CreateTextureSet(kBillboardPage, ShaderFile(SHADER_Billboard), kCell, kPageSide, kPageSide);
    DataImpl* data = DATA();
    for (const wchar_t* folder : kBillboardFolders)
    {
        const std::uint32_t count = data->GetObjectCount(folder);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::wstring name = data->GetObjectName(i, folder);
            const DataObjectRef record(name, folder);
            if (record && Config::HasBool("billboard", record) && Config::GetBool("billboard", record, nullptr, false))
            {
                repository.AddObject(page, name, folder);
            }
        }
    }
    repository.RenderTextureSet(page);
}
} // namespace

std::int64_t GraphicSystemImpl::SpriteCacheStamp()
{
    std::int64_t stamp = -1;
    if (SingletonExists<DataImpl>())
    {
        stamp = std::max(stamp, DATA()->GetNewestFileTime());
    }
    if (SingletonExists<GraphicData>())
    {
        stamp = std::max(stamp, GRAPHICDATA()->GetNewestFileTime());
    }
    if (SingletonExists<CShaderSystem>())
    {
        stamp = std::max(stamp, SHADERSYSTEM()->newestEffectStamp);
    }
    return stamp;
}

void GraphicSystemImpl::InitializeBillboards()
{
    std::wstring folder;
    std::vector<std::wstring> names;
    IndicationSprites(indications.get(), folder, names);
    spriteRepository = std::make_unique<SpriteRepository>();
    LoadBillboardSprites(folder, names, false);
    billboardRenderer = std::make_unique<BillboardRenderer>();
    billboardRenderer->Initialize(spriteRepository.get(), SHADER_BillboardPick);
    if (indications)
    {
        indications->LinkBillboardRenderer(billboardRenderer.get());
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            indications->SetSpriteId(i, billboardRenderer->GetSpriteId(folder, names[i]));
        }
    }
    LoadObjectIconSprites();
}

void GraphicSystemImpl::ReloadBillboards()
{
    if (!spriteRepository)
    {
        return;
    }
    std::wstring folder;
    std::vector<std::wstring> names;
    IndicationSprites(indications.get(), folder, names);
    spriteRepository->Clear();
    LoadBillboardSprites(folder, names, true);
}

void GraphicSystemImpl::LoadObjectIconSprites()
{
    iconSprites.assign(kIconSpriteNames.size(), 0);
    for (std::size_t kind = 0; kind < kIconSpriteNames.size(); ++kind)
    {
        if (kIconSpriteNames[kind] && billboardRenderer)
        {
            iconSprites[kind] = billboardRenderer->GetSpriteId(L"objecticons", kIconSpriteNames[kind]);
        }
    }
}

void GraphicSystemImpl::LoadBillboardSprites(const std::wstring& folder, const std::vector<std::wstring>& names,
                                             bool reload)
{
    if (!spriteRepository)
    {
        return;
    }
    SpriteRepository& repository = *spriteRepository;
    const std::int64_t stamp = SpriteCacheStamp();
    // A cache that is damaged or older than its sources is refused (its pages and sprites
    // dropped) and everything is built again.
    if (repository.LoadCache(stamp, reload) && !reload)
    {
        return;
    }
    if (ShaderExists(SHADER_BillboardUnlit))
    {
        const std::wstring shader = ShaderFile(SHADER_BillboardUnlit);
        const std::uint16_t icons = repository.CreateTextureSet(kSpritePage, shader, kCell, kPageSide, kPageSide);
        if (repository.AddFolder(icons, L"objecticons"))
        {
            repository.RenderTextureSet(icons);
        }
        const std::uint16_t markers = repository.CreateTextureSet(kSpritePage, shader, kCell, kPageSide, kPageSide);
        for (const std::wstring& name : names)
        {
            repository.AddSprite(markers, name, folder);
        }
        repository.AddSprite(markers, L"lightray", L"environment");
        repository.RenderTextureSet(markers);
        AddPicturePage(repository, indications.get(), shader);
    }
    if (ShaderExists(SHADER_Billboard))
    {
        AddBillboardPage(repository);
    }
    repository.SaveCache(stamp);
}
