#pragma once
// The look-ups an item grid's fill makes per item type (the inventory's and the shop's), made once
// and kept until the screen forgets them when it opens anew (the data, the icon files and the
// language do not change while it shows): the alternative icon path "folder\name", the icon (the
// numbered frames of an animated one, else the "icon" texture), and the name or hint text the
// button shows as its tool tip. A refill of known items then builds no path, tests no file and
// copies its strings into the pooled buttons' own storage. Main thread only.
#include "base/gui/components/ComponentPool.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Picture.h"
#include "game/screens/GuiItemCells.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GuiItem;

namespace gui
{
class GuiTexture;
} // namespace gui

class GuiItemLookups
{
public:
    struct Icon
    {
        std::wstring alternativeIcon;
        bool numbered = false;
        std::wstring frameFolder;
        std::vector<gui::GuiTexture*> frames;
        bool framesLoaded = false;
        gui::GuiTexture* texture = nullptr;
        float u = 1.0f;
        float v = 1.0f;
        // Filled by the screen on first need (which text depends on the screen).
        std::wstring toolTip;
        bool toolTipKnown = false;
    };

    // The entry of the item type, its icon looked up on first use.
    Icon& Find(const std::wstring& name, const std::wstring& folder);
    void Forget();
    std::size_t GetCount() const { return m_icons.size(); }

private:
    using Key = std::pair<std::wstring, std::wstring>;
    using KeyView = std::pair<std::wstring_view, std::wstring_view>;
    struct KeyLess
    {
        using is_transparent = void;
        static KeyView View(const Key& key) { return {key.first, key.second}; }
        static KeyView View(const KeyView& key) { return key; }
        template <class A, class B> bool operator()(const A& a, const B& b) const { return View(a) < View(b); }
    };
    std::map<Key, Icon, KeyLess> m_icons;
    // GuiIconFolder, asked once.
    std::wstring m_iconFolder;
};

// GuiPutItemIcon from a looked-up icon (the item's object name and folder are those of the
// entry): the item's alternative icon is set, its background (and animation for numbered frames)
// come from the pools; the first animated button of the type loads the frames for the others.
// Answers the animation (null for a still icon).
gui::Animation* GuiPutLookedUpIcon(GuiItem& item, GuiItemLookups::Icon& icon,
                                   gui::ComponentPool<gui::Picture>& pictures,
                                   gui::ComponentPool<gui::Animation>& animations, const GuiCellPicture& cell);
