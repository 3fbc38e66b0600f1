#include "game/screens/GuiCustomizeItem.h"

#include "base/Application/LanguageImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiCustomize.h"

void GuiCustomizeItem::Reset()
{
    GuiItem::Reset();
    attachedOverlay = nullptr;
    furTextureIndex = -1;
    textureIndex = -1;
}

std::wstring GuiCustomizeItem::GetNameText() const
{
    if (!SingletonExists<LanguageImpl>())
    {
        return itemName;
    }
    LanguageImpl* language = LANGUAGE();
    const std::wstring previous = language->GetSelectedFolder();
    language->SelectFolder(L"customize");
    std::wstring text = language->GetText(itemName).textual;
    language->SelectFolder(previous);
    return text;
}

void GuiCustomizeItem::OnCustomizeButtonClicked()
{
    GuiCustomize* screen = GUICUSTOMIZE();
    screen->SelectEntry(this);
    screen->OnCustomizeClicked();
}
