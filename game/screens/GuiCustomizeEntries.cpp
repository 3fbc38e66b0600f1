// The customisation screen's entry list: what each mode offers, in which order, how the entries
// are laid into the grid from the pools, and when an entry counts as attached.
#include "base/Application/Application.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/layers/ContainerLoad.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiCustomizableFoods.h"
#include "game/screens/GuiCustomize.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <array>
#include <set>

namespace
{
const wchar_t* const kFoodFolder = kGuiFoodFolder;
// Made once: the log's format is taken as a string, and a line per entry would make one each.
const std::wstring kButtonLine = L"Inventory button: #, #";

// The form definitionPath takes: folder "a\b" and name "c" give "a\b\c". AddObjectEntries undoes
// it by cutting at the last backslash.
std::wstring PathOf(const std::wstring& folder, const std::wstring& name)
{
    return folder + L"\\" + name;
}

// The first attached object of the definition, else 0.
std::uint32_t FirstOfDefinition(const std::vector<std::uint32_t>& attached, const std::wstring& name,
                                const std::wstring& folder)
{
    // The order of the ids decides which of several equal objects is taken; an id whose object no
    // longer exists is passed over.
    for (const std::uint32_t id : attached)
    {
        const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (object && object->GetName() == name && object->GetFolder() == folder)
        {
            return id;
        }
    }
    return 0;
}

// The comparison is exact, so definitionPath must be spelled as in the list. A null object or one
// without the list gives false.
bool InBaseList(const GameObjectPtr& object, const std::wstring& definitionPath)
{
    if (!object || !object->HasWStringList(DEFAULTBASEATTACHMENTLIST))
    {
        return false;
    }
    const std::vector<std::wstring>& base = *object->WStringListAt(DEFAULTBASEATTACHMENTLIST);
    return std::find(base.begin(), base.end(), definitionPath) != base.end();
}

// Cuts at the last backslash: "a\b\c" gives folder "a\b" and name "c", while "c" alone gives an
// empty folder. The path must not be one of the two outputs, since folder is written before name
// is read from it.
void SplitIconPath(const std::wstring& path, std::wstring& folder, std::wstring& name)
{
    const std::size_t cut = path.rfind(L'\\');
    folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
    name = cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// The helpers below write into the pooled entries' strings in place, so their storage is reused.
void AssignPath(std::wstring& out, const std::wstring& folder, const std::wstring& name)
{
    out.assign(folder);
    out.push_back(L'\\');
    out.append(name);
}

// The digits come out lowest first and are copied back in reverse: 305 is stored as 5, 0, 3 and
// written as "305". The do loop runs at least once, so 0 becomes "0" and not an empty string.
void AssignDecimal(std::wstring& out, std::uint32_t value)
{
    // Ten places are enough for the largest 32-bit value, 4294967295.
    wchar_t digits[10];
    std::size_t count = 0;
    do
    {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.clear();
    while (count > 0)
    {
        out.push_back(digits[--count]);
    }
}

// Plain ASCII widened character by character; anything else through the full conversion.
void AssignWide(std::wstring& out, const std::string& text)
{
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // for ASCII.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    {
        out = ToWide(text);
        return;
    }
    out.assign(text.begin(), text.end());
}
} // namespace

// The object must not be null; both callers test it first. An object without OBJECTNAME empties
// the caption.
void GuiCustomize::SetCaptionToNameOf(const GameObjectPtr& object)
{
    static const std::wstring none;
    const std::wstring& text = object->HasWString(OBJECTNAME) ? *object->WStringAt(OBJECTNAME) : none;
    // The same name again would only be wrapped again.
    if (m_caption->GetText() != text)
    {
        m_caption->SetText(text, true);
    }
}

// Hands out the next pooled entry, emptied, with its three fixed pictures. The animation and the
// small button are left to LayoutItems, because not every entry needs them.
GuiCustomizeItem* GuiCustomize::NewEntry()
{
    GuiCustomizeItem* entry = m_entryPool.Allocate();
    // Emptied but animated still: LayoutItems keeps its controllers when it can.
    entry->ClearForReuse();
    // The three pictures are taken together, so testing one is enough. An entry that comes round
    // again keeps them and takes nothing more from the picture pool, which is never rewound.
    if (!entry->boundBackground)
    {
        entry->boundBackground = m_picturePool.Allocate();
        entry->boundAttachedOverlay = m_picturePool.Allocate();
        entry->boundSelection = m_picturePool.Allocate();
    }
    return entry;
}

// Takes one of two ways: a changed key drops the old controllers and sets up new ones; an equal
// key restarts those the entry has. LayoutItems must have set the pictures, colours and rectangles
// before, as the controllers start from them.
void GuiCustomize::AnimateEntry(GuiCustomizeItem& entry)
{
    const GuiCustomizeItem::AnimationKey key{m_selectionKey.get(), m_layoutGeneration, itemsResizeOver,
                                             itemsResizePressed,   itemsResizeTime,    itemsShowing};
    gui::Component* animation = entry.GetPicture(0);
    if (entry.animationKey != key)
    {
        // Made for another layout or other values (or never): made anew. Only the entry's own
        // list and those of its bound pictures: the small button keeps its controllers.
        entry.gui::Component::ResetControllers();
        // The bound animation is reset even if this use of the entry does not show it.
        // boundAnimationAnimated then turns false, and the animation gets its controllers when it
        // is next shown, without an old set beside them.
        for (gui::Component* picture : std::array<gui::Component*, 4>{entry.boundBackground, entry.boundAttachedOverlay,
                                                                      entry.boundSelection, entry.boundAnimation})
        {
            if (picture)
            {
                picture->gui::Component::ResetControllers();
            }
        }
        GuiSetupItemAnimation(&entry, key.linked, key.hoverScale, key.pressedScale, key.resizeSteps, key.fadeSteps);
        entry.animationKey = key;
        entry.boundAnimationAnimated = animation != nullptr;
        return;
    }
    // Reached when the entry was set up while showing a plain icon and now shows numbered frames
    // under the same key: only the animation lacks controllers, so only it gets them.
    if (animation && !entry.boundAnimationAnimated)
    {
        GuiSetupItemPictureAnimation(&entry, animation, key.hoverScale, key.pressedScale, key.resizeSteps);
        entry.boundAnimationAnimated = true;
    }
    // The kept controllers run as new ones would: from the colours and rectangles set above.
    entry.linked = key.linked;
    entry.RestartControllers();
    for (gui::Component* picture :
         std::array<gui::Component*, 3>{entry.boundBackground, entry.boundAttachedOverlay, animation})
    {
        if (picture)
        {
            picture->RestartControllers();
        }
    }
    entry.Update();
}

// Finds the object an item would be attached to. In object mode that is the focused object,
// whatever the item. Otherwise the avatar is tried first and the active actor second; 0 means that
// the item does not exist or fits neither.
std::uint32_t GuiCustomize::GetEquipTarget(std::uint32_t itemId) const
{
    if (m_mode == kCustomizeModeObject)
    {
        return GetFocusedObjectId();
    }
    if (!SingletonExists<GameObjectManager>() || !GAMEOBJECTMANAGER()->ObjectOrNull(itemId))
    {
        return 0;
    }
    const std::uint32_t avatar = GetCustomizeAvatarId();
    if (avatar != 0 && CustomizeCanEquipOn(avatar, itemId))
    {
        return avatar;
    }
    const std::uint32_t actor = GetCustomizeActiveActorId();
    return actor != 0 && CustomizeCanEquipOn(actor, itemId) ? actor : 0;
}

// The grid is emptied first, while the entries still hold their parts; then the links between
// entries and parts are cut, and only then are the pools rewound. The selection is dropped here,
// so whoever wants it back has to find the entry again by its key.
void GuiCustomize::ClearItems()
{
    if (m_grid)
    {
        m_grid->DeleteItems();
    }
    m_selected = nullptr;
    m_entries.clear();
    m_entryPool.ForEach(
        [](GuiCustomizeItem& entry)
        {
            // Emptied in place: the list keeps its storage for the entry's next use.
            for (gui::Component* child : entry.children)
            {
                child->parent = nullptr;
            }
            entry.children.clear();
            entry.background = nullptr;
            std::fill(entry.pictures.begin(), entry.pictures.end(), nullptr);
        });
    // From here on NewEntry hands out the same entries again, so pointers to entries from before
    // the rebuild must not be kept.
    m_entryPool.Rewind();
    m_buttonPool.Rewind();
}

// Lists the avatar's inventory in the order it is delivered. Without an avatar nothing is added
// and the caption stays as it was.
void GuiCustomize::AddInventoryEntries(std::vector<GuiCustomizeItem*>& entries)
{
    GameObjectPtr avatar;
    GetUserAvatar(avatar);
    if (!avatar)
    {
        LogDebug(LOGSOURCE(), false, L"Could not get avatar");
        return;
    }
    SetCaptionToNameOf(avatar);
    const std::uint32_t avatarId = avatar->GetId();
    const std::int32_t categoryKey = ItemCategoryKey(m_mode);
    for (const std::uint32_t id : GetCustomizeInventory(avatarId))
    {
        GameObjectPtr item = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        // An item that only the active actor can take has that actor as its target and is left
        // out, as is one that fits nobody.
        if (!item || GetEquipTarget(id) != avatarId)
        {
            continue;
        }
        const std::wstring path = PathOf(item->GetFolder(), item->GetName());
        // Default attachments are left out in every inventory mode. The category test applies only
        // for modes with a key: mode 0 has -1 and lets the other items through.
        if (CustomizeIsDefaultAttachment(avatarId, path) ||
            (categoryKey >= 0 && !item->TestBool(static_cast<KeyId>(categoryKey))))
        {
            continue;
        }
        GuiCustomizeItem* entry = NewEntry();
        entry->objectName = item->GetName();
        entry->folder = item->GetFolder();
        entry->definitionPath = path;
        entry->objectId = id;
        // The decimal id is the entry's key: FindEntryByKey compares this name.
        entry->name = std::to_wstring(id);
        GuiGetObjectIconPath(entry->iconPath, item, item->GetFolder());
        entries.push_back(entry);
    }
}

// The grid order is set here: attachment options, then textures, fur textures and, for the avatar
// alone, foods. The focused object must not be null.
void GuiCustomize::AddObjectEntries(const GameObjectPtr& focused, std::vector<GuiCustomizeItem*>& entries)
{
    SetCaptionToNameOf(focused);
    const std::uint32_t focusedId = focused->GetId();
    const std::uint32_t avatar = GetCustomizeAvatarId();
    std::vector<std::uint32_t>& attached = m_attachedIds;
    attached.clear();
    // For an object the avatar owns, the equipped items count as attached; for others, everything
    // below it in the hierarchy does, in ascending id order because it comes from a set.
    if (avatar != 0 && CustomizeOwnsActor(avatar, focusedId))
    {
        attached = GetCustomizeEquippedItems(avatar, focusedId);
    }
    else
    {
        std::set<std::uint32_t> below;
        OBJECTSUBORDINATOR()->CollectDescendants(focusedId, below);
        attached.assign(below.begin(), below.end());
    }

    m_options.clear();
    CollectCustomizeOptions(focused, m_options);
    for (const std::wstring& path : m_options)
    {
        const std::size_t cut = path.rfind(L'\\');
        // A path without a backslash has no folder to look the definition up in and gets no entry.
        if (cut == std::wstring::npos)
        {
            continue;
        }
        GuiCustomizeItem* entry = NewEntry();
        entry->folder.assign(path, 0, cut);
        entry->objectName.assign(path, cut + 1);
        entry->definitionPath = path;
        entry->isDefault = InBaseList(focused, path);
        // An option with no attached object gets id 0 and so the name "0"; one attached as object
        // 305 gets the name "305".
        entry->objectId = FirstOfDefinition(attached, entry->objectName, entry->folder);
        AssignDecimal(entry->name, entry->objectId);
        entry->iconPath = DefinitionIconOf(path, entry->objectName, entry->folder);
        entries.push_back(entry);
    }

    const std::wstring& ownFolder = focused->GetFolder();
    if (focused->HasStringList(TEXTURELIST))
    {
        const std::vector<std::string>& textures = *focused->StringListAt(TEXTURELIST);
        const std::vector<std::string>* icons =
            focused->HasStringList(TEXTURELISTICONNAMES) ? focused->StringListAt(TEXTURELISTICONNAMES) : nullptr;
        const std::string* defaultTexture =
            focused->HasString(DEFAULTTEXTURE) ? focused->StringAt(DEFAULTTEXTURE) : nullptr;
        for (std::size_t i = 0; i < textures.size(); ++i)
        {
            GuiCustomizeItem* entry = NewEntry();
            AssignWide(entry->objectName, textures[i]);
            entry->folder = ownFolder;
            AssignPath(entry->definitionPath, ownFolder, entry->objectName);
            entry->isDefault = defaultTexture && *defaultTexture == textures[i];
            entry->name.assign(1, L'0');
            entry->textureIndex = static_cast<std::int32_t>(i);
            // The icon names run parallel to the textures but may be fewer. With three textures
            // and two icon names, the third entry gets no icon path here, and ChooseIcon goes by
            // folder and name when the path is empty.
            if (icons && i < icons->size())
            {
                AssignWide(entry->iconPath, (*icons)[i]);
            }
            entries.push_back(entry);
        }
    }
    if (focused->HasStringList(FURTEXTURELIST))
    {
        const std::vector<std::string>& furs = *focused->StringListAt(FURTEXTURELIST);
        for (std::size_t i = 0; i < furs.size(); ++i)
        {
            GuiCustomizeItem* entry = NewEntry();
            AssignWide(entry->objectName, furs[i]);
            entry->folder = ownFolder;
            AssignPath(entry->definitionPath, ownFolder, entry->objectName);
            entry->name.assign(1, L'0');
            // Fur textures are counted from 0 on their own, in a field apart from textureIndex;
            // IsEntryAttached tells the two kinds apart by it.
            entry->furTextureIndex = static_cast<std::int32_t>(i);
            entries.push_back(entry);
        }
    }

    // Foods are offered only when the focused object is the avatar itself; those in its base list
    // are skipped below.
    if (avatar == 0 || focusedId != avatar || !SingletonExists<DataImpl>())
    {
        return;
    }
    ListFoods();
    for (const auto& [name, path] : m_foods)
    {
        if (InBaseList(focused, path))
        {
            continue;
        }
        GuiCustomizeItem* entry = NewEntry();
        entry->objectName = name;
        entry->folder.assign(kFoodFolder);
        entry->definitionPath = path;
        entry->objectId = FirstOfDefinition(attached, name, entry->folder);
        AssignDecimal(entry->name, entry->objectId);
        entries.push_back(entry);
    }
}

// A flag and not the list's size tells whether the names were fetched, so an empty result is not
// asked for again until ForgetLookups.
void GuiCustomize::ListFoods()
{
    if (m_foodsListed)
    {
        return;
    }
    m_foodsListed = true;
    m_foods.clear();
    for (const std::wstring& name : GuiCustomizableFoodNames())
    {
        m_foods.emplace_back(name, PathOf(kFoodFolder, name));
    }
}

// The path alone is the key, so name and folder must be its two parts. An empty icon path is
// remembered too. The reference stays valid while other paths are added, as map nodes do not move,
// but not past ForgetLookups.
const std::wstring& GuiCustomize::DefinitionIconOf(const std::wstring& definitionPath, const std::wstring& name,
                                                   const std::wstring& folder)
{
    const auto known = m_definitionIcons.find(definitionPath);
    if (known != m_definitionIcons.end())
    {
        return known->second;
    }
    std::wstring icon;
    GuiGetDataIconPath(icon, DataObjectRef(name, folder), folder);
    return m_definitionIcons.emplace(definitionPath, std::move(icon)).first->second;
}

// The object name alone is the key, so entries with equal names show the same text whatever their
// folder.
const std::wstring& GuiCustomize::NameTextOf(const GuiCustomizeItem& entry)
{
    const auto known = m_nameTexts.find(entry.objectName);
    if (known != m_nameTexts.end())
    {
        return known->second;
    }
    return m_nameTexts.emplace(entry.objectName, entry.GetNameText()).first->second;
}

// Decides once per key whether the icon is numbered frames, a texture or nothing, and remembers
// the answer, a failed load included. The result is returned for writing because LayoutItems
// stores the loaded frames in it.
GuiCustomize::IconChoice& GuiCustomize::ChooseIcon(const GuiCustomizeItem& entry)
{
    // An icon path stands for itself; without one the icon follows the entry's folder and name.
    const bool byPath = !entry.iconPath.empty();
    // The two kinds of key cannot meet: one has a path and two empty parts, the other an empty
    // path. The views point into the entry's strings, which must stay unchanged until the key is
    // copied for the insertion below.
    const IconKeyView key{entry.iconPath, byPath ? std::wstring_view() : std::wstring_view(entry.folder),
                          byPath ? std::wstring_view() : std::wstring_view(entry.objectName)};
    const auto known = m_icons.find(key);
    if (known != m_icons.end())
    {
        return known->second;
    }
    if (m_iconRoot.empty())
    {
        const Application* application = GetApplication();
        m_iconRoot = application && !application->GetInitFolders().empty()
                         ? application->GetInitFolders().front() + L"\\menu\\icon\\"
                         : std::wstring(L"menu\\icon\\");
    }
    IconChoice choice;
    // With the root "d\menu\icon\" and the icon path "hat\red", the frames are sought in
    // "d\menu\icon\hat" under the name "red". Without an icon path the object name is looked up
    // directly in the root.
    SplitIconPath(m_iconRoot + (byPath ? entry.iconPath : entry.objectName), choice.frameFolder, choice.frameName);
    choice.numbered = gui::NumberedTextureExists(choice.frameFolder, choice.frameName);
    if (!choice.numbered)
    {
        std::wstring folder = entry.folder;
        std::wstring name = entry.objectName;
        if (byPath)
        {
            SplitIconPath(entry.iconPath, folder, name);
        }
        choice.texture = GuiLoadIconTexture(folder, choice.u, name, choice.v, L"icon");
    }
    return m_icons.emplace(IconKey{std::get<0>(key), std::get<1>(key), std::get<2>(key)}, std::move(choice))
        .first->second;
}

// Ends the life of every reference the lookups returned, so it must not run while LayoutItems is
// using one. The texture pointers are dropped, not released.
void GuiCustomize::ForgetLookups()
{
    m_icons.clear();
    m_definitionIcons.clear();
    m_nameTexts.clear();
    m_foods.clear();
    m_foodsListed = false;
    m_iconRoot.clear();
    m_noItemText.clear();
}

// Rebuilds the grid from nothing: clear, collect, lay out, then mark what is attached. In object
// mode without a focused object the grid ends up empty. The selection is not restored here.
void GuiCustomize::FillItems()
{
    if (!m_initialized)
    {
        return;
    }
    ClearItems();
    // A list apart from m_entries is needed, because LayoutItems empties m_entries before it reads
    // its argument.
    std::vector<GuiCustomizeItem*>& entries = m_fill;
    entries.clear();
    if (m_mode != kCustomizeModeObject)
    {
        AddInventoryEntries(entries);
    }
    else if (const GameObjectPtr focused = GetFocusedObject())
    {
        AddObjectEntries(focused, entries);
    }
    LayoutItems(entries);
    UpdateAttachedOverlays();
}

// Lays the collected entries into the grid in their order. Each gets its icon, then the optional
// small button, overlay and selection picture, and last its controllers and handlers. The argument
// must not be m_entries.
void GuiCustomize::LayoutItems(const std::vector<GuiCustomizeItem*>& entries)
{
    m_entries.clear();
    for (GuiCustomizeItem* entry : entries)
    {
        IconChoice& icon = ChooseIcon(*entry);
        gui::Picture* background = entry->boundBackground;
        gui::Animation* animation = nullptr;
        // Numbered frames play in the entry's picture with the cell picture behind them; a plain
        // icon takes the place of the cell picture itself.
        if (icon.numbered)
        {
            ApplyTemplate(*background, m_cell);
            if (!entry->boundAnimation)
            {
                entry->boundAnimation = m_animationPool.Allocate();
            }
            animation = entry->boundAnimation;
            // The first entry with this icon loads the frames and leaves them in the lookup; later
            // entries, and later rebuilds while the lookup is kept, take that list and do not load
            // again.
            if (icon.framesLoaded)
            {
                animation->SetFrames(icon.frames);
            }
            else
            {
                animation->LoadFrames(icon.frameName, icon.frameFolder);
                icon.frames = animation->frames;
                icon.framesLoaded = true;
            }
            entry->SetPicture(animation);
        }
        else
        {
            // The icon texture as the icon picture takes it, else the cell.
            if (icon.texture)
            {
                background->SetTexture(icon.texture, icon.u, icon.v);
                background->UpdateLayout();
            }
            else
            {
                ApplyTemplate(*background, m_cell);
            }
            entry->SetPicture(nullptr);
        }
        entry->SetBackground(background);
        // A pooled picture was laid out above without a parent, against the whole screen, and
        // attaching keeps its pixels: without this its rectangle would grow with every rebuild.
        background->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);

        m_grid->AddToGrid(entry, false, false);
        LogConsoleFormat(LOGSOURCE(), kButtonLine, entry->pixelWidth, entry->pixelHeight);
        // Has to come before AnimateEntry, whose controllers start from the colour set here.
        entry->SetColor(0.5f, 0.5f, 0.5f, 0.0f, true);

        gui::Button* small = nullptr;
        // The order of the tests matters: IsEntryAttached may first find the object of a default
        // attachment and record its id, and CanCustomizeEntry then looks up that id. The other way
        // round, such an entry would be tested with id 0 and get no button.
        if (m_smallButtonTemplate && entry->IsAttachment() && IsEntryAttached(entry) && CanCustomizeEntry(entry))
        {
            small = m_buttonPool.Allocate();
            auto* source = dynamic_cast<gui::Picture*>(m_smallButtonTemplate->GetPicture(0));
            // The picture is cloned only for a button that has none yet, so a pooled button keeps
            // its copy over later rebuilds.
            if (source && !small->background)
            {
                small->SetBackground(gui::ClonePicture(*source));
            }
            entry->AddChild(small, true, false);
            PlaceInCell(*small, m_smallButtonRect);
            if (small->background)
            {
                small->background->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
            }
            // A pooled button gets its controllers and its handler on its first use only.
            if (small->controllers.empty())
            {
                gui::AddStandardButtonControllers(small);
                small->AddEventHandlerWithSender(gui::GuiEventClicked,
                                                 NewCallback<MethodCallback1Param<GuiCustomize, void, gui::Component*>>(
                                                     this, &GuiCustomize::OnSmallCustomizeClicked));
            }
        }

        gui::Picture* overlay = entry->boundAttachedOverlay;
        ApplyTemplate(*overlay, m_attached);
        entry->AddChild(overlay, true, false);
        PlaceInCell(*overlay, m_attached.cellRect);
        entry->attachedOverlay = overlay;

        gui::Picture* selection = entry->boundSelection;
        ApplyTemplate(*selection, m_selection);
        // The selection picture starts hidden on every rebuild, since a reused entry may have been
        // the selected one before. The attached overlay gets its visibility later, from
        // UpdateAttachedOverlays.
        selection->SetVisible(false);
        entry->AddChild(selection, true, false);
        PlaceInCell(*selection, m_selection.cellRect);
        entry->selectionPicture = selection;

        if (animation)
        {
            animation->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
        }
        entry->SetToolTip(NameTextOf(*entry));
        m_entries.push_back(entry);
        // Counted first: the item controllers may bring handlers of their own.
        const bool firstUse = entry->CountEventHandlers() < 2;
        AnimateEntry(*entry);
        if (firstUse)
        {
            entry->AddEventHandlerWithSender(gui::GuiEventClicked,
                                             NewCallback<MethodCallback1Param<GuiCustomize, void, gui::Component*>>(
                                                 this, &GuiCustomize::OnItemClicked));
            entry->AddEventHandlerWithSender(gui::GuiEventMouseDoubleClickL,
                                             NewCallback<MethodCallback1Param<GuiCustomize, void, gui::Component*>>(
                                                 this, &GuiCustomize::OnItemDoubleClicked));
        }
        // The overlay and the selection picture were added after the button, so it is raised above
        // them.
        if (small)
        {
            entry->BringChildToFront(small);
        }
    }
    m_grid->SetTextColors(textColor, textShadowColor);
    // Called once after the loop and not per entry, when all entries are in place.
    m_grid->ChildrenChanged();
}

// Changes only visibility and no layout, though IsEntryAttached may fill in an entry's object id
// on the way.
void GuiCustomize::UpdateAttachedOverlays()
{
    for (GuiCustomizeItem* entry : m_entries)
    {
        if (entry->attachedOverlay)
        {
            entry->attachedOverlay->SetVisible(IsEntryAttached(entry));
        }
    }
}

// A texture entry counts as attached when its index is the one the focused object uses; an
// attachment when its object exists and is equipped on, or has a parent under, the rules below.
bool GuiCustomize::IsEntryAttached(GuiCustomizeItem* entry)
{
    if (!entry || !SingletonExists<GameObjectManager>())
    {
        return false;
    }
    if (!entry->IsAttachment())
    {
        const GameObjectPtr focused = GetFocusedObject();
        if (m_mode != kCustomizeModeObject || !focused)
        {
            return false;
        }
        const bool fur = entry->furTextureIndex >= 0;
        const KeyId key = fur ? FURTEXTUREINDEX : TEXTUREINDEX;
        // With TEXTUREINDEX at 2, the third entry of TEXTURELIST is marked. An object without the
        // key marks none.
        return focused->HasLong(key) && *focused->LongAt(key) == (fur ? entry->furTextureIndex : entry->textureIndex);
    }
    const std::uint32_t target = GetEquipTarget(entry->objectId);
    // A default attachment may have had no object when the entry was made, so it is searched for
    // again among everything below the target, lowest id first.
    if (entry->objectId == 0 && entry->isDefault)
    {
        std::set<std::uint32_t> below;
        OBJECTSUBORDINATOR()->CollectDescendants(target, below);
        m_ordered.assign(below.begin(), below.end());
        entry->objectId = FirstOfDefinition(m_ordered, entry->objectName, entry->folder);
    }
    if (!GAMEOBJECTMANAGER()->ObjectOrNull(entry->objectId))
    {
        return false;
    }
    const std::uint32_t avatar = GetCustomizeAvatarId();
    // The equipment can be asked only for the avatar and the actors it owns. For any other target,
    // or without an avatar, having a parent is what counts.
    if (avatar == 0 || (target != avatar && !CustomizeOwnsActor(avatar, target)))
    {
        return OBJECTSUBORDINATOR()->GetParentId(entry->objectId) != 0;
    }
    return CustomizeIsItemEquipped(avatar, entry->objectId, target);
}

// The entry needs an existing object to walk down to, so an option with id 0 that has none is
// refused, and so is an object that carries TEXTURELAYER.
bool GuiCustomize::CanCustomizeEntry(const GuiCustomizeItem* entry) const
{
    if (!entry || !entry->IsAttachment() || !SingletonExists<GameObjectManager>())
    {
        return false;
    }
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(entry->objectId);
    return object && !object->HasString(TEXTURELAYER);
}

// Names are not unique: textures, foods and options without an object can share "0", and the first
// in grid order is returned. Texture entries are told apart by FindEntryByTextureIndex.
GuiCustomizeItem* GuiCustomize::FindEntryByKey(const std::wstring& key) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&key](const GuiCustomizeItem* entry) { return entry->name == key; });
    return found != m_entries.end() ? *found : nullptr;
}

// Both lists count from 0, so the index alone is ambiguous; fur chooses which of the two fields is
// compared. No match gives null.
GuiCustomizeItem* GuiCustomize::FindEntryByTextureIndex(std::int32_t index, bool fur) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [index, fur](const GuiCustomizeItem* entry)
                                    { return (fur ? entry->furTextureIndex : entry->textureIndex) == index; });
    return found != m_entries.end() ? *found : nullptr;
}
