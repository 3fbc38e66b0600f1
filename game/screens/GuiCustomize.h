#pragma once
// The customisation screen: the avatar's inventory items (inventory modes, by category) or the
// attachments, textures and fur textures of the focused object (object mode) in a grid, with
// attach, detach, customise (walk down to an attachment), back (walk up to the holder) and exit.
// The entries and their pictures come from pools that every rebuild rewinds; the selection
// survives a rebuild only through its key. Main thread only.
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/components/ComponentPool.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiTexelRectPool.h"
#include "game/screens/GuiCustomizeItem.h"
#include "game/screens/GuiScreen.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

class DataObjectRef;

namespace gui
{
class Component;
class GuiTexture;
class ScrollableContainer;
class Text;
} // namespace gui

using CustomizeMode = std::int32_t;

// 0 every item that fits the avatar, 1 to 6 the item categories, 7 the focused object.
inline constexpr CustomizeMode kCustomizeModeAll = 0;
inline constexpr CustomizeMode kCustomizeModeObject = 7;
inline constexpr std::int32_t kCustomizeModeCount = 8;
// The category name of a mode ("cure" for 1 ...; empty for 0, 7 and any other value).
const wchar_t* ItemCategoryNames(CustomizeMode mode);
// The bool key an item of the mode's category carries; -1 for 0, 7 and any other value.
std::int32_t ItemCategoryKey(CustomizeMode mode);

class GuiCustomize : public GuiScreen<GuiCustomize>
{
public:
    GuiCustomize();
    ~GuiCustomize() override;

    bool OnInit() override;
    bool ReadCustomConfig(const DataObjectRef& config) override;
    void OnShow() override;
    void OnHide() override;
    // The layout goes: the entries leave the grid first and the screen counts as uninitialised, so
    // the next Init finds the new layout's parts.
    void Unload() override;

    void OpenForFocusedObject();
    void Refresh();
    bool IsSelectionInInventory() const;
    void SelectEntry(GuiCustomizeItem* entry);
    void ClearSelection();
    void UpdateButtons();

    void OnAttachClicked();
    void OnDetachClicked();
    void OnBackClicked();
    void OnCustomizeClicked();
    void OnItemClicked(gui::Component* sender);
    void OnItemDoubleClicked(gui::Component* sender);
    void AttachEntry(std::uint32_t itemId);
    void DetachEntry(GuiCustomizeItem* entry);

    // The entry list (GuiCustomizeEntries.cpp).
    void FillItems();
    void LayoutItems(const std::vector<GuiCustomizeItem*>& entries);
    void UpdateAttachedOverlays();
    // May record the object of a default attachment it finds below the target.
    bool IsEntryAttached(GuiCustomizeItem* entry);
    bool CanCustomizeEntry(const GuiCustomizeItem* entry) const;
    std::uint32_t GetEquipTarget(std::uint32_t itemId) const;
    void ClearItems();
    GuiCustomizeItem* FindEntryByKey(const std::wstring& key) const;
    GuiCustomizeItem* FindEntryByTextureIndex(std::int32_t index, bool fur) const;

    // The object the screen customises in object mode (the player's selection); 0 when none.
    static std::uint32_t GetFocusedObjectId();

    bool IsInitialized() const { return m_initialized; }
    bool IsScreenShown() const { return m_shown; }
    CustomizeMode GetMode() const { return m_mode; }
    const std::wstring& GetSelectionKey() const;
    GuiCustomizeItem* GetSelectedEntry() const { return m_selected; }
    const std::vector<GuiCustomizeItem*>& GetEntries() const { return m_entries; }
    gui::ScrollableContainer* GetGrid() const { return m_grid; }
    gui::Button* GetAttachButton() const { return m_attach; }
    gui::Button* GetDetachButton() const { return m_detach; }
    gui::Button* GetBackButton() const { return m_back; }
    gui::Button* GetExitButton() const { return m_exit; }
    gui::Button* GetCustomizeButton() const { return m_customize; }
    gui::Text* GetItemNameText() const { return m_itemName; }
    gui::Text* GetCaptionText() const { return m_caption; }
    const gui::ComponentPool<GuiCustomizeItem>& GetEntryPool() const { return m_entryPool; }
    const gui::ComponentPool<gui::Picture>& GetPicturePool() const { return m_picturePool; }
    bool HasSmallButtonTemplate() const { return m_smallButtonTemplate != nullptr; }

private:
    // A picture of the layout kept as texture, texel rectangle and place in the cell.
    struct PictureTemplate
    {
        gui::GuiTexture* texture = nullptr;
        gui::GuiTexelRect texel;
        bool hasTexel = false;
        std::array<float, 4> cellRect{0.0f, 0.0f, 1.0f, 1.0f};
    };
    static PictureTemplate TakeTemplate(const gui::Picture& picture, const gui::Component& cell);
    static void ApplyTemplate(gui::Picture& picture, const PictureTemplate& source);
    static void PlaceInCell(gui::Component& component, const std::array<float, 4>& cellRect);

    GuiCustomizeItem* AsEntry(gui::Component* sender) const;
    GameObjectPtr GetFocusedObject() const;
    bool FocusedObjectHasParent() const;
    // Selects the object with that id in the world and lists its entries.
    void WalkTo(std::uint32_t objectId);
    void SetItemNameText(const std::wstring& text);
    void SetCaptionToNameOf(const GameObjectPtr& object);
    void ShowColorSettingFor(GuiCustomizeItem* entry);
    void AddObjectEntries(const GameObjectPtr& focused, std::vector<GuiCustomizeItem*>& entries);
    void AddInventoryEntries(std::vector<GuiCustomizeItem*>& entries);
    GuiCustomizeItem* NewEntry();
    // The entry's item animation: kept and restarted while made for this layout and these values,
    // else made anew (the bound animation gets its rectangles the first time it shows).
    void AnimateEntry(GuiCustomizeItem& entry);
    void OnSmallCustomizeClicked(gui::Component* sender);

    // What an entry's icon is: numbered frames (their name and folder, and the frames once
    // loaded), or an icon texture with its texel size, or nothing (the cell picture shows).
    struct IconChoice
    {
        bool numbered = false;
        std::wstring frameName;
        std::wstring frameFolder;
        bool framesLoaded = false;
        std::vector<gui::GuiTexture*> frames;
        gui::GuiTexture* texture = nullptr;
        float u = 1.0f;
        float v = 1.0f;
    };
    // The lookups of a rebuild, each made once and kept while the screen shows (the data store,
    // the icon files and the language do not change meanwhile): the icon of an entry (by its icon
    // path, else by its folder and name), a definition's icon path, a name's text, the foods.
    IconChoice& ChooseIcon(const GuiCustomizeItem& entry);
    const std::wstring& DefinitionIconOf(const std::wstring& definitionPath, const std::wstring& name,
                                         const std::wstring& folder);
    const std::wstring& NameTextOf(const GuiCustomizeItem& entry);
    void ListFoods();
    void ForgetLookups();
    using IconKey = std::tuple<std::wstring, std::wstring, std::wstring>;
    using IconKeyView = std::tuple<std::wstring_view, std::wstring_view, std::wstring_view>;
    // Keys are looked up by views of the entry's own strings, so a lookup makes no key.
    struct IconKeyLess
    {
        using is_transparent = void;
        static IconKeyView View(const IconKey& key) { return {std::get<0>(key), std::get<1>(key), std::get<2>(key)}; }
        static IconKeyView View(const IconKeyView& key) { return key; }
        template <class A, class B> bool operator()(const A& a, const B& b) const { return View(a) < View(b); }
    };

    CustomizeMode m_mode = kCustomizeModeAll;
    bool m_initialized = false;
    bool m_shown = false;
    gui::Text* m_itemName = nullptr;
    gui::Text* m_caption = nullptr;
    gui::Button* m_attach = nullptr;
    gui::Button* m_detach = nullptr;
    gui::Button* m_back = nullptr;
    gui::Button* m_exit = nullptr;
    gui::Button* m_customize = nullptr;
    gui::ScrollableContainer* m_grid = nullptr;
    // The remembered selection key is this text's name; it is no part of the layout.
    std::unique_ptr<gui::Text> m_selectionKey;
    GuiCustomizeItem* m_selected = nullptr;
    std::vector<GuiCustomizeItem*> m_entries;
    PictureTemplate m_cell;
    PictureTemplate m_selection;
    PictureTemplate m_attached;
    gui::Button* m_smallButtonTemplate = nullptr;
    std::array<float, 4> m_smallButtonRect{0.0f, 0.0f, 1.0f, 1.0f};
    std::map<CustomizeMode, std::vector<std::string>> m_equippableStates;
    // The lookups kept while the screen shows, and the lists a rebuild fills again (kept for
    // their storage: a refresh of an unchanged list allocates nothing).
    std::map<IconKey, IconChoice, IconKeyLess> m_icons;
    std::map<std::wstring, std::wstring, std::less<>> m_definitionIcons;
    std::map<std::wstring, std::wstring, std::less<>> m_nameTexts;
    // The foods an avatar may carry: names and definition paths.
    std::vector<std::pair<std::wstring, std::wstring>> m_foods;
    bool m_foodsListed = false;
    std::wstring m_iconRoot;
    std::wstring m_noItemText;
    std::vector<GuiCustomizeItem*> m_fill;
    std::vector<std::wstring> m_options;
    std::vector<std::uint32_t> m_attachedIds;
    std::vector<std::uint32_t> m_ordered;
    // Counts the layouts loaded: an entry's animation made for an earlier one is made again.
    std::uint32_t m_layoutGeneration = 0;
    // Destroyed before the layout: every pooled component leaves its parent as it goes. The
    // entries are rewound on every rebuild; the pictures and animations are bound to the entries
    // that first took them (see GuiCustomizeItem) and are never rewound.
    gui::ComponentPool<gui::Picture> m_picturePool{100};
    gui::ComponentPool<gui::Animation> m_animationPool{100};
    gui::ComponentPool<gui::Button> m_buttonPool{100};
    gui::ComponentPool<GuiCustomizeItem> m_entryPool{100};
};

GuiCustomize* GUICUSTOMIZE();
