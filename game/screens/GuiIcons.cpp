/*
 * Turns game objects and data entries into icon paths, and icon names into textures and pictures.
 * One shared table, reached through ICONTABLE, holds the hidden layout container, the pictures
 * that give each icon type its part of the texture, and the remembered results of file tests.
 * GuiLoadGameIcons has to fill that table before GuiLoadIconTexture or GuiCreateIconPicture can
 * deliver anything, because an unknown icon type ends the lookup. The path functions need no
 * layout, just the texture folders. GuiReleaseGameIcons empties the table, so a container pointer
 * fetched earlier must not be used after it.
 */
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiGraphicPictures.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Container.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/core/GuiApplication.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/layers/ContainerLoad.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <memory>
#include <unordered_map>

namespace
{
// The icon container and the icon-size table: the screens' only icon state.
class GuiIconTable
{
public:
    GuiIconTable() = default;
    ~GuiIconTable() { ReleaseSingleton(this); }
    GuiIconTable(const GuiIconTable&) = delete;
    GuiIconTable& operator=(const GuiIconTable&) = delete;

    std::unique_ptr<gui::Container> container;
    // Borrowed pointers to children of the container, keyed by picture name. They are valid only
    // while the container lives, so both are dropped together.
    std::unordered_map<std::wstring, gui::Picture*> sizes;
    // Whether each icon file asked for exists: lists of a thousand objects ask for the same
    // files again every time they are filled, and the data folders do not change while the
    // icons are loaded.
    std::unordered_map<std::wstring, bool> files;
};

GuiIconTable* ICONTABLE()
{
    return AccessSingleton<GuiIconTable>();
}

std::vector<std::wstring> IconFolders()
{
    const gui::IGuiApplication* application = gui::GetGuiApplication();
    // Without an application the list is empty: the search loops then run zero times and no icon
    // is found.
    return application ? application->GetTextureFolders() : std::vector<std::wstring>();
}

std::wstring IconFile(const std::wstring& folder, const std::wstring& subfolder, const std::wstring& name,
                      const wchar_t* extension)
{
    // Folder "data", subfolder "trees", name "oak" and ".png" give "data\menu\icon\trees\oak.png".
    // The separators are added here, so the parts should come without a trailing backslash.
    return folder + L"\\menu\\icon\\" + subfolder + L"\\" + name + extension;
}

// The order is the preference within one folder. The file test and the texture lookup both walk
// this array, which keeps them agreed on which file wins.
constexpr const wchar_t* kIconExtensions[] = {L".png", L".tga"};

bool IconFileExists(const std::wstring& path)
{
    auto& files = ICONTABLE()->files;
    const auto known = files.find(path);
    if (known != files.end())
    {
        return known->second;
    }
    const bool exists = FileExists(path);
    // A negative result is remembered too, so a file that appears later stays unknown until
    // GuiReleaseGameIcons clears the map.
    files.emplace(path, exists);
    return exists;
}

std::wstring BelowSubfolder(const std::wstring& subfolder, const std::wstring& name)
{
    return subfolder + L"\\" + name;
}

// An "import" value: a bare name below the subfolder, or a path whose title and folder are
// split off; the path only when that icon exists.
void ImportIconPath(std::wstring& path, const std::wstring& import, const std::wstring& subfolder)
{
    // Without a backslash the value can only be a name, so it is looked up in the caller's
    // subfolder; path stays as it was when nothing is found.
    if (import.find(L'\\') == std::wstring::npos)
    {
        if (GuiFindIconFile(subfolder, import))
        {
            path = BelowSubfolder(subfolder, import);
        }
        return;
    }
    std::wstring title;
    std::wstring folder;
    SplitFilePath(title, import, folder, true);
    // IconFile puts its own backslash after the subfolder, so a folder split off as "trees\" has
    // to become "trees" to give the same file name, and the same key in the file map, as
    // elsewhere.
    while (!folder.empty() && folder.back() == L'\\')
    {
        folder.pop_back();
    }
    if (GuiFindIconFile(folder, title))
    {
        path = import;
    }
}
} // namespace

bool GuiLoadGameIcons()
{
    GuiIconTable* table = ICONTABLE();
    // The container doubles as the mark that loading succeeded, which makes repeated calls cheap.
    if (table->container)
    {
        return true;
    }
    auto container = std::make_unique<gui::Container>(nullptr, gui::GuiTypeContainer);
    container->visible = false;
    // On failure the local pointer frees the container and the table still has none, so a later
    // call tries again.
    if (!gui::LoadContainer(container.get(), L"iconsize"))
    {
        return false;
    }
    for (gui::Component* child : container->children)
    {
        auto* picture = child->typeId == gui::GuiTypePicture ? static_cast<gui::Picture*>(child) : nullptr;
        if (!picture)
        {
            LogDebugFormat(LOGSOURCE(), L"only pictures allowed in iconsize layer!");
            continue;
        }
        // Should two pictures share a name, the later one replaces the earlier.
        table->sizes[picture->name] = picture;
    }
    // Handed over last, once the sizes are entered. Moving the unique_ptr does not move the
    // container itself, so the picture pointers stay valid.
    table->container = std::move(container);
    return true;
}

void GuiReleaseGameIcons()
{
    if (SingletonExists<GuiIconTable>())
    {
        // The graphic pictures live in the icon container, so they are released while it still
        // exists.
        GuiReleaseGraphicPictures();
        GuiIconTable* table = ICONTABLE();
        // The size entries point into the container and go before it does.
        table->sizes.clear();
        table->files.clear();
        table->container.reset();
    }
}

gui::Container* GuiGetIconContainer()
{
    return SingletonExists<GuiIconTable>() ? ICONTABLE()->container.get() : nullptr;
}

bool GuiFindIconFile(const std::wstring& subfolder, const std::wstring& name)
{
    // Folders form the outer loop: a ".tga" in the first folder wins over a ".png" in the second.
    for (const std::wstring& folder : IconFolders())
    {
        for (const wchar_t* extension : kIconExtensions)
        {
            if (IconFileExists(IconFile(folder, subfolder, name, extension)))
            {
                return true;
            }
        }
    }
    return false;
}

gui::GuiTexture* GuiLoadIconTexture(const std::wstring& subfolder, float& u, const std::wstring& name, float& v,
                                    const std::wstring& iconType)
{
    if (!SingletonExists<GuiIconTable>())
    {
        return nullptr;
    }
    const auto& sizes = ICONTABLE()->sizes;
    const auto size = sizes.find(iconType);
    if (size == sizes.end())
    {
        return nullptr;
    }
    // Written before the files are searched, so u and v already hold the icon type's fractions
    // even if the search then ends in null.
    u = size->second->uvWidth;
    v = size->second->uvHeight;
    gui::GuiTextureManager* textures = gui::GUITEXTUREMANAGER();
    // The pool is asked file by file in search order, so a file in an earlier folder still wins
    // over a pooled texture from a later one.
    for (const std::wstring& folder : IconFolders())
    {
        for (const wchar_t* extension : kIconExtensions)
        {
            const std::wstring file = IconFile(folder, subfolder, name, extension);
            // A cached icon needs no file test; a missing file is not asked for, so a missing
            // icon writes no texture-pool line.
            gui::GuiTexture* texture = textures->FindByName(file);
            if (!texture && IconFileExists(file))
            {
                texture = textures->LoadTexture(file);
            }
            if (texture)
            {
                return texture;
            }
        }
    }
    return nullptr;
}

gui::Picture* GuiCreateIconPicture(gui::Picture* picture, const std::wstring& name, const std::wstring& subfolder,
                                   gui::Picture* templatePicture, gui::Container* container,
                                   const std::wstring& iconType)
{
    float u = 1.0f;
    float v = 1.0f;
    // Fetched before anything is created or changed: without a texture no new picture is made and
    // a given one keeps its old look.
    gui::GuiTexture* texture = GuiLoadIconTexture(subfolder, u, name, v, iconType);
    if (!texture)
    {
        return nullptr;
    }
    if (!picture)
    {
        picture = new gui::Picture(gui::GuiTypePicture, container);
    }
    if (templatePicture)
    {
        picture->SetRectFrom(templatePicture, false);
    }
    picture->SetTexture(texture, u, v);
    picture->UpdateLayout();
    return picture;
}

void GuiGetObjectIconPath(std::wstring& path, GameObjectPtr& object, const std::wstring& subfolder)
{
    // Cleared first, so a null object or a failed search leaves an empty path and not the caller's
    // previous one.
    path.clear();
    if (!object)
    {
        return;
    }
    const std::string* iconName = object->StringAtByName("iconname");
    // An explicit name wins without a file test, so the resulting path can name an icon that does
    // not exist; the texture lookup then returns null.
    if (iconName && !iconName->empty())
    {
        path = ToWide(*iconName);
        if (path.find(L'\\') == std::wstring::npos)
        {
            path = BelowSubfolder(subfolder, path);
        }
        return;
    }
    if (GuiFindIconFile(subfolder, object->GetName()))
    {
        path = BelowSubfolder(subfolder, object->GetName());
        return;
    }
    const std::string* import = object->StringAt(IMPORT);
    if (import && !import->empty())
    {
        ImportIconPath(path, ToWide(*import), subfolder);
    }
}

void GuiGetDataIconPath(std::wstring& path, const DataObjectRef& entry, const std::wstring& subfolder)
{
    path.clear();
    if (!entry)
    {
        return;
    }
    const std::wstring iconName = Config::Has<VariableMap::String>("iconname", entry)
                                      ? ToWide(Config::GetString("iconname", entry, nullptr, std::string()))
                                      : std::wstring();
    if (!iconName.empty())
    {
        // With subfolder "trees", "oak" becomes "trees\oak", while "plants\oak" is kept as it is.
        path = iconName.find(L'\\') == std::wstring::npos ? BelowSubfolder(subfolder, iconName) : iconName;
        return;
    }
    const std::wstring& name = entry.GetObjectName();
    const std::wstring& folder = entry.GetFolder();
    // From here on the entry's own folder counts and the subfolder parameter is no longer used,
    // for the import below as well.
    if (GuiFindIconFile(folder, name))
    {
        path = BelowSubfolder(folder, name);
        return;
    }
    if (Config::Has<VariableMap::String>("import", entry))
    {
        const std::wstring import = ToWide(Config::GetString("import", entry, nullptr, std::string()));
        if (!import.empty())
        {
            ImportIconPath(path, import, folder);
        }
    }
}

std::wstring GuiIconFolder()
{
    const std::vector<std::wstring> folders = IconFolders();
    std::wstring folder = folders.empty() ? std::wstring() : folders.front();
    // "data\" and "data" both end up as "data\menu\icon\".
    while (!folder.empty() && folder.back() == L'\\')
    {
        folder.pop_back();
    }
    return folder + L"\\menu\\icon\\";
}
