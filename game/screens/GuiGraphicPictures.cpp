/*
 * Loads the pictures named by indication entries once and gives screens clones of them.
 * GuiGetGraphicPicture goes through GuiFindGraphicPicture, which on an entry's first request fills
 * the cache by way of LoadEntryPictures. The cache holds plain pointers to pictures that the icon
 * container owns, so GuiReleaseGraphicPictures has to empty it when that container goes, or later
 * requests would return dangling pointers.
 */
#include "game/screens/GuiGraphicPictures.h"

#include "base/graphic/data/GraphicData.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/components/Container.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiIcons.h"

#include <unordered_map>
#include <utility>

namespace
{
// Entry name to (normal, alternative); two nulls for an entry without pictures.
class GuiGraphicPictureCache
{
public:
    GuiGraphicPictureCache() = default;
    ~GuiGraphicPictureCache() { ReleaseSingleton(this); }
    GuiGraphicPictureCache(const GuiGraphicPictureCache&) = delete;
    GuiGraphicPictureCache& operator=(const GuiGraphicPictureCache&) = delete;

    std::unordered_map<std::wstring, std::pair<gui::Picture*, gui::Picture*>> pictures;
};

// The entry's pictures, each only when named. A screen never makes the graphic system: without
// one there are no entries.
std::pair<gui::Picture*, gui::Picture*> LoadEntryPictures(const std::wstring& entryName)
{
    if (!SingletonExists<GraphicSystemImpl>() || !GRAPHICSYSTEM()->indications)
    {
        return {};
    }
    const IndicationSystem& indications = *GRAPHICSYSTEM()->indications;
    const int index = indications.FindEntryIndexByName(entryName);
    if (index < 0)
    {
        return {};
    }
    const IndicationSystem::IndicationEntry& entry = indications.GetEntries()[static_cast<std::size_t>(index)];
    if (entry.name.empty() || !entry.hasPictures || entry.pictureFolder.empty())
    {
        return {};
    }
    // An empty name gives null for that picture alone, so an entry can end up with one picture of
    // the two.
    const auto load = [&entry](const std::wstring& name)
    { return name.empty() ? nullptr : GuiLoadGraphicPicture(entry.pictureFolder, name); };
    return {load(entry.pictureName), load(entry.alternativePictureName)};
}
} // namespace

gui::Picture* GuiLoadGraphicPicture(const std::wstring& folder, const std::wstring& name)
{
    gui::Container* icons = GuiGetIconContainer();
    GraphicData* graphicData = GRAPHICDATA();
    if (!icons || !graphicData->HasEntry(name, folder, false))
    {
        return nullptr;
    }
    const std::wstring file = graphicData->GetEntryFile(name, folder);
    if (file.empty())
    {
        return nullptr;
    }
    auto* picture = new gui::Picture(gui::GuiTypePicture, icons);
    picture->SetTextureName(file, true);
    // The picture has to exist before its texture can be tried, so a failed load deletes it again
    // and the caller gets null instead of a blank picture.
    if (!picture->texture)
    {
        delete picture;
        return nullptr;
    }
    return picture;
}

const gui::Picture* GuiFindGraphicPicture(const std::wstring& entryName, bool alternative)
{
    // Without the icon container nothing can load, and a miss remembered now would outlast it.
    if (!GuiGetIconContainer())
    {
        return nullptr;
    }
    auto& pictures = AccessSingleton<GuiGraphicPictureCache>()->pictures;
    auto cached = pictures.find(entryName);
    if (cached == pictures.end())
    {
        // A failed load is stored too, as two nulls, so the entry is not searched for again until
        // the cache is cleared.
        cached = pictures.emplace(entryName, LoadEntryPictures(entryName)).first;
    }
    const auto [normal, alternate] = cached->second;
    // Asking for a missing alternative falls back to the normal picture, but not the other way
    // round: with an alternative alone, a request for the normal one gives null.
    return alternative && alternate ? alternate : normal;
}

gui::Picture* GuiGetGraphicPicture(const std::wstring& entryName, bool alternative, gui::Container* container)
{
    const gui::Picture* chosen = GuiFindGraphicPicture(entryName, alternative);
    if (!chosen || !container)
    {
        return nullptr;
    }
    // The cached picture stays in the icon container for later requests, so the screen gets a
    // clone.
    gui::Picture* copy = gui::ClonePicture(*chosen);
    container->AddChild(copy, true, false);
    return copy;
}

void GuiReleaseGraphicPictures()
{
    if (SingletonExists<GuiGraphicPictureCache>())
    {
        AccessSingleton<GuiGraphicPictureCache>()->pictures.clear();
    }
}
