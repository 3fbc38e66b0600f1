/*
 * Resets a pooled grid entry, looks up its translated name and hands a click on its customise
 * button to the customisation screen.
 */
#include "game/screens/GuiCustomizeItem.h"

#include "base/Application/LanguageImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiCustomize.h"

void GuiCustomizeItem::ClearForReuse()
{
    GuiItem::ClearForReuse();
    definitionPath.clear();
    isDefault = false;
    selected = false;
    selectionPicture = nullptr;
    attachedOverlay = nullptr;
    furTextureIndex = -1;
    textureIndex = -1;
}

std::wstring GuiCustomizeItem::GetNameText() const
{
    // Without a language singleton the lookup key itself serves as the name.
    if (!SingletonExists<LanguageImpl>())
    {
        return objectName;
    }
    LanguageImpl* language = LANGUAGE();
    const std::wstring previous = language->GetSelectedFolder();
    language->SelectFolder(L"customize");
    std::wstring text = language->GetText(objectName).textual;
    language->SelectFolder(previous);
    return text;
}

void GuiCustomizeItem::OnCustomizeButtonClicked()
{
    GuiCustomize* screen = GUICUSTOMIZE();
    // OnCustomizeClicked is told no entry, so this one has to be selected before it runs.
    screen->SelectEntry(this);
    screen->OnCustomizeClicked();
}
