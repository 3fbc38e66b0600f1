/*
 * Keeps one icon entry per pair of name and folder and dresses pooled buttons from it. Find fills
 * an entry on first use with either the frame folder or a still texture; GuiPutLookedUpIcon then
 * adds the frames when the first animated button needs them. The entry is shared and changed in
 * place, so it must be passed on by reference.
 */
#include "game/screens/GuiItemLookups.h"

#include "base/gui/layers/ContainerLoad.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiItem.h"

GuiItemLookups::Icon& GuiItemLookups::Find(const std::wstring& name, const std::wstring& folder)
{
    // The key is searched as a pair of views, so a hit copies no string.
    const auto known = m_icons.find(KeyView{name, folder});
    if (known != m_icons.end())
    {
        return known->second;
    }
    if (m_iconFolder.empty())
    {
        m_iconFolder = GuiIconFolder();
    }
    Icon icon;
    icon.alternativeIcon = folder + L"\\" + name;
    icon.frameFolder = m_iconFolder + icon.alternativeIcon;
    icon.numbered = gui::NumberedTextureExists(icon.frameFolder, name);
    if (!icon.numbered)
    {
        // A null texture is kept as well, so a missing icon is not searched for again until
        // Forget.
        icon.texture = GuiLoadIconTexture(folder, icon.u, name, icon.v, L"icon");
    }
    // Map entries do not move when others are added, so the returned reference holds until Forget.
    return m_icons.emplace(Key{name, folder}, std::move(icon)).first->second;
}

void GuiItemLookups::Forget()
{
    m_icons.clear();
    m_iconFolder.clear();
}

gui::Animation* GuiPutLookedUpIcon(GuiItem& item, GuiItemLookups::Icon& icon,
                                   gui::ComponentPool<gui::Picture>& pictures,
                                   gui::ComponentPool<gui::Animation>& animations, const GuiCellPicture& cell)
{
    item.alternativeIcon = icon.alternativeIcon;
    gui::Picture* background = pictures.Allocate();
    background->ResetControllers();
    gui::Animation* animation = nullptr;
    if (icon.numbered)
    {
        background->SetTexture(cell.texture, cell.u, cell.v);
        item.SetBackground(background);
        animation = animations.Allocate();
        animation->ResetControllers();
        // The first button of the type finds the frames; the others take what it found.
        if (icon.framesLoaded)
        {
            animation->SetFrames(icon.frames);
        }
        else
        {
            // objectName must be the name the entry was found with, since the numbered frames were
            // tested under that name.
            animation->LoadFrames(item.objectName, icon.frameFolder);
            icon.frames = animation->frames;
            // Set whatever was loaded, so even an empty frame list is not loaded a second time.
            icon.framesLoaded = true;
        }
        item.SetPicture(animation);
    }
    else
    {
        if (icon.texture)
        {
            background->SetTexture(icon.texture, icon.u, icon.v);
            background->UpdateLayout();
        }
        else
        {
            background->SetTexture(cell.texture, cell.u, cell.v);
        }
        item.SetBackground(background);
        // Removes the animation a reused button may have kept from an earlier item.
        item.SetPicture(nullptr);
    }
    background->SetVisible(true);
    return animation;
}
